#pragma once

#include "VeltrinWidgets/Theme/WidgetStyle.h"

#include <memory>
#include <string>
#include <unordered_map>

// The styles of every style class, and the process-wide theme that the widgets read.
class WidgetTheme
{
public:
	WidgetTheme() = default;
	virtual ~WidgetTheme() = default;

	WidgetTheme(const WidgetTheme&) = delete;
	WidgetTheme& operator=(const WidgetTheme&) = delete;

	// Installs the theme, deleting the one installed before.
	static void SetTheme(std::unique_ptr<WidgetTheme> theme);
	// The installed theme, or null.
	static WidgetTheme* GetTheme();

	// The style of that exact class, else the "widget" style; null only when there is no "widget" style.
	WidgetStyle* GetStyle(const std::string& styleClass) const;
	// Stores the style under the class, deleting the one stored there before.
	void AddStyle(const std::string& styleClass, std::unique_ptr<WidgetStyle> style);

	// Every style by class; for listings and tools.
	const std::unordered_map<std::string, std::unique_ptr<WidgetStyle>>& GetStyles() const { return Styles; }

private:
	std::unordered_map<std::string, std::unique_ptr<WidgetStyle>> Styles;
};
