/*
 * Holds the styles of a theme by class name, and the one installed theme in a function-local
 * static that owns it.
 */
#include "VeltrinWidgets/Theme/WidgetTheme.h"

namespace
{
	std::unique_ptr<WidgetTheme>& InstalledTheme()
	{
		static std::unique_ptr<WidgetTheme> theme;
		return theme;
	}
}

void WidgetTheme::SetTheme(std::unique_ptr<WidgetTheme> theme)
{
	// Style pointers obtained from the former theme must not be used after this assignment, which
	// destroys it.
	InstalledTheme() = std::move(theme);
}

WidgetTheme* WidgetTheme::GetTheme()
{
	return InstalledTheme().get();
}

WidgetStyle* WidgetTheme::GetStyle(const std::string& styleClass) const
{
	static const std::string root = "widget";
	auto found = Styles.find(styleClass);
	if (found == Styles.end())
		found = Styles.find(root);
	return found != Styles.end() ? found->second.get() : nullptr;
}

void WidgetTheme::AddStyle(const std::string& styleClass, std::unique_ptr<WidgetStyle> style)
{
	Styles.insert_or_assign(styleClass, std::move(style));
}
