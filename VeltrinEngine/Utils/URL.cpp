/*
 * Splits a travel text into map, options and portal, lays one target over another, and writes a
 * target back as text. Parsed and merged options both go through AddOrReplaceOption, so a later
 * option takes the place of an earlier one with the same key and form. Parsing leaves protocol,
 * host and port at their defaults.
 */
#include "Utils/URL.h"
#include "Utils/StrUtil.h"

namespace
{
	// The key of an option: its text up to the first '=', or the whole text.
	std::string OptionKey(const std::string& option)
	{
		return option.substr(0, option.find('='));
	}
}

URL::URL(std::string text)
{
	// Only spaces are trimmed; tabs stay part of the text.
	size_t last = text.find_last_not_of(' ');
	// An empty or all-space text ends with an empty Map, not with the default map name.
	if (last == std::string::npos)
		text.clear();
	else
		text = text.substr(0, last + 1).substr(text.find_first_not_of(' '));

	const char* separators = "?/#";
	size_t pos = text.find_first_of(separators);
	Map = text.substr(0, pos);
	while (pos != std::string::npos)
	{
		// Each piece belongs to the separator before it: Map?A=1#P gives option A=1 and portal P.
		// When several portal pieces occur, the last one stays.
		char separator = text[pos];
		size_t next = text.find_first_of(separators, pos + 1);
		std::string piece = text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
		if (separator == '?')
			AddOrReplaceOption(piece);
		else
			Portal = piece;
		pos = next;
	}
}

URL::URL(const URL& base, const URL& url) : URL(base)
{
	Map = url.Map;
	Portal = url.Portal;
	for (const std::string& option : url.Options)
		AddOrReplaceOption(option);
}

void URL::AddOrReplaceOption(const std::string& option)
{
	size_t equals = option.find('=');
	for (std::string& existing : Options)
	{
		bool sameKey;
		if (equals != std::string::npos)
		{
			// The '=' must stand at the same index, so keys of different length never match.
			sameKey = existing.size() > equals && existing[equals] == '=' &&
				EqualsIgnoreCase(existing.substr(0, equals), option.substr(0, equals));
		}
		else
		{
			// A bare Key does not match Key=1, so both can be in the list together.
			sameKey = EqualsIgnoreCase(existing, option);
		}
		if (sameKey)
		{
			existing = option;
			return;
		}
	}
	Options.push_back(option);
}

bool URL::HasOption(const std::string& name) const
{
	for (const std::string& option : Options)
	{
		if (EqualsIgnoreCase(OptionKey(option), name))
			return true;
	}
	return false;
}

std::string URL::GetOption(const std::string& name) const
{
	for (const std::string& option : Options)
	{
		size_t equals = option.find('=');
		// Bare options are passed over, although HasOption finds them.
		if (equals != std::string::npos && EqualsIgnoreCase(option.substr(0, equals), name))
			return option.substr(equals + 1);
	}
	return {};
}

std::string URL::GetOptions() const
{
	std::string text;
	for (const std::string& option : Options)
		text += "?" + option;
	return text;
}

void URL::ClearMapAndOptions()
{
	Map.clear();
	Portal.clear();
	Options.clear();
}

bool URL::IsEmpty() const
{
	return Map.empty() && Portal.empty() && Options.empty();
}

std::string URL::ToString() const
{
	std::string text;
	if (Protocol != "unreal")
	{
		text += Protocol + ":";
		if (!Host.empty())
			text += "//";
	}
	// A changed port alone is enough: an empty host with port 7778 writes :7778/ before the map.
	if (!Host.empty() || Port != 7777)
		text += GetHostAndPort() + "/";
	text += Map;
	text += GetOptions();
	if (!Portal.empty())
		text += "#" + Portal;
	return text;
}

std::string URL::GetHostAndPort() const
{
	return Host + ":" + std::to_string(Port);
}
