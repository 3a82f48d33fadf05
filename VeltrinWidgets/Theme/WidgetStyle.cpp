/*
 * Looks up style properties by state and name, starting at this style and climbing through its
 * parents. The typed getters go through Find, which calls GetStyleValue and rejects a value of
 * another kind; the setters go through Store, which writes only this style's own map, so a parent
 * shared by several styles is not changed. GetFont builds on the getters and caches its result per
 * state.
 */
#include "VeltrinWidgets/Theme/WidgetStyle.h"

#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/Image.h"

const StyleValue* WidgetStyle::GetStyleValue(const std::string& state, const std::string& name) const
{
	static const std::string plain;
	// A nearer style wins over a closer state match: for "hover" the order is own hover, own
	// plain, parent hover, parent plain. A plain colour set here therefore hides the parent's
	// hover colour.
	for (const WidgetStyle* style = this; style; style = style->Parent)
	{
		auto found = style->Values.find(state);
		if (found != style->Values.end())
		{
			auto value = found->second.find(name);
			if (value != found->second.end())
				return &value->second;
		}
		if (!state.empty())
		{
			found = style->Values.find(plain);
			if (found != style->Values.end())
			{
				auto value = found->second.find(name);
				if (value != found->second.end())
					return &value->second;
			}
		}
	}
	return nullptr;
}

bool WidgetStyle::GetBool(const std::string& state, const std::string& name) const
{
	const bool* value = Find<bool>(state, name);
	return value ? *value : false;
}

int WidgetStyle::GetInt(const std::string& state, const std::string& name) const
{
	const int* value = Find<int>(state, name);
	return value ? *value : 0;
}

// A value stored with SetInt reads as 0.0 here, so sizes read as doubles must be stored with
// SetDouble.
double WidgetStyle::GetDouble(const std::string& state, const std::string& name) const
{
	const double* value = Find<double>(state, name);
	return value ? *value : 0.0;
}

std::string WidgetStyle::GetString(const std::string& state, const std::string& name) const
{
	const std::string* value = Find<std::string>(state, name);
	return value ? *value : std::string();
}

Colorf WidgetStyle::GetColor(const std::string& state, const std::string& name) const
{
	const Colorf* value = Find<Colorf>(state, name);
	return value ? *value : Colorf::Transparent();
}

std::shared_ptr<Image> WidgetStyle::GetImage(const std::string& state, const std::string& name) const
{
	const std::shared_ptr<Image>* value = Find<std::shared_ptr<Image>>(state, name);
	return value ? *value : nullptr;
}

std::shared_ptr<Font> WidgetStyle::GetFont(const std::string& state)
{
	// The cache is keyed by state alone, so changing the font properties after the first call for
	// a state does not change its font. A null entry is tried again on the next call.
	std::shared_ptr<Font>& font = Fonts[state];
	if (!font)
		font = Font::Create(GetString(state, "font-family"), GetDouble(state, "font-size"));
	return font;
}

void WidgetStyle::Store(const std::string& state, const std::string& name, StyleValue value)
{
	Values[state].insert_or_assign(name, std::move(value));
}

void WidgetStyle::SetBool(const std::string& state, const std::string& name, bool value) { Store(state, name, value); }
void WidgetStyle::SetInt(const std::string& state, const std::string& name, int value) { Store(state, name, value); }
void WidgetStyle::SetDouble(const std::string& state, const std::string& name, double value) { Store(state, name, value); }
void WidgetStyle::SetString(const std::string& state, const std::string& name, const std::string& value) { Store(state, name, value); }
void WidgetStyle::SetColor(const std::string& state, const std::string& name, const Colorf& value) { Store(state, name, value); }
void WidgetStyle::SetImage(const std::string& state, const std::string& name, std::shared_ptr<Image> value) { Store(state, name, std::move(value)); }
