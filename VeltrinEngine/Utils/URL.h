#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <string>

// A travel target: the map to load, the portal to arrive at, the options that go with the travel
// (bare keys or key=value, keys compared without regard to ASCII case), and protocol, host and port.
class URL
{
public:
	URL() = default;

	// Parses "Map?Option?Key=Value#Portal" ('/' also starts a portal). Every text parses.
	explicit URL(std::string text);

	// The target url taken over base: url's map and portal, base's other fields, base's options with
	// url's options added or replacing them.
	URL(const URL& base, const URL& url);

	URL(const URL&) = default;
	URL& operator=(const URL&) = default;
	// Moving takes the texts and the options over, leaving the source without options.
	URL(URL&&) = default;
	URL& operator=(URL&&) = default;

	// Replaces the first option of the same key and form (bare or key=value), else appends.
	void AddOrReplaceOption(const std::string& option);

	bool HasOption(const std::string& name) const;

	// The value of the first key=value option of that key; the empty text when there is none.
	std::string GetOption(const std::string& name) const;

	// "?" + option for each option, in order.
	std::string GetOptions() const;

	std::string GetPortal() const { return Portal; }
	void ClearMapAndOptions();
	bool IsEmpty() const;

	std::string ToString() const;
	std::string GetHostAndPort() const;

	std::string Protocol = "unreal";
	std::string ProtocolDescription = "Unreal Protocol";
	std::string Name = "Player";
	std::string Map = "Index.unr";
	std::string Host;
	std::string Portal;
	std::string MapExtension = "unr";
	std::string SaveExtension = "usa";
	int32_t Port = 7777;
	Array<std::string> Options;
};
