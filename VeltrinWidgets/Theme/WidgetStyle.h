#pragma once

#include "VeltrinWidgets/Theme/StyleValue.h"

#include <memory>
#include <string>
#include <unordered_map>

class Canvas;
class Font;
class Image;
class Widget;

// The property values of one style class, per style state (the empty state is the plain one). A value
// missing for a state is taken from the plain state, then from the parent style the same way.
class WidgetStyle
{
public:
	// The parent is consulted for missing values; it is not owned and outlives this style.
	explicit WidgetStyle(WidgetStyle* parent = nullptr) : Parent(parent) {}
	virtual ~WidgetStyle() = default;

	WidgetStyle(const WidgetStyle&) = delete;
	WidgetStyle& operator=(const WidgetStyle&) = delete;

	// Paints the frame of a widget of this style, width x height units from the canvas origin.
	virtual void Paint(Widget* widget, Canvas* canvas, double width, double height) = 0;

	WidgetStyle* GetParent() const { return Parent; }

	// The value for the state and property: the state's own, the plain one, then the parent's; null
	// when no style has one.
	const StyleValue* GetStyleValue(const std::string& state, const std::string& name) const;

	// Typed reads: an absent value, and a value of another kind than asked for, read as the default
	// (false, 0, 0.0, empty text, transparent black, null). A value is never converted to another kind.
	bool GetBool(const std::string& state, const std::string& name) const;
	int GetInt(const std::string& state, const std::string& name) const;
	double GetDouble(const std::string& state, const std::string& name) const;
	std::string GetString(const std::string& state, const std::string& name) const;
	Colorf GetColor(const std::string& state, const std::string& name) const;
	std::shared_ptr<Image> GetImage(const std::string& state, const std::string& name) const;

	// The font of "font-family" and "font-size" for the state, made once and kept for the style's life.
	std::shared_ptr<Font> GetFont(const std::string& state);

	// Each replaces whatever value, of any kind, the state held under the name.
	void SetBool(const std::string& state, const std::string& name, bool value);
	void SetInt(const std::string& state, const std::string& name, int value);
	void SetDouble(const std::string& state, const std::string& name, double value);
	void SetString(const std::string& state, const std::string& name, const std::string& value);
	void SetColor(const std::string& state, const std::string& name, const Colorf& value);
	void SetImage(const std::string& state, const std::string& name, std::shared_ptr<Image> value);

	using StateValues = std::unordered_map<std::string, StyleValue>;
	// The values this style holds itself, by state; for listings and tools.
	const std::unordered_map<std::string, StateValues>& GetValues() const { return Values; }

private:
	template<typename T>
	const T* Find(const std::string& state, const std::string& name) const
	{
		const StyleValue* value = GetStyleValue(state, name);
		return value ? std::get_if<T>(value) : nullptr;
	}
	void Store(const std::string& state, const std::string& name, StyleValue value);

	WidgetStyle* Parent = nullptr;
	std::unordered_map<std::string, StateValues> Values;
	std::unordered_map<std::string, std::shared_ptr<Font>> Fonts;
};

// The style every stylesheet theme makes: its frame is a background colour, one-pixel border lines and
// an optional border image.
class BasicWidgetStyle : public WidgetStyle
{
public:
	using WidgetStyle::WidgetStyle;

	void Paint(Widget* widget, Canvas* canvas, double width, double height) override;
};
