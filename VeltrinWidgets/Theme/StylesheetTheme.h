#pragma once

#include "VeltrinWidgets/Theme/WidgetTheme.h"

#include <string>

// A theme built from a stylesheet for one theme class ("light", "dark", ...). A selector's class names
// the theme it applies to, its element the style class, its state the style state; rules without an
// element define the custom properties that var() reads. Later rules override earlier ones.
class StylesheetTheme : public WidgetTheme
{
public:
	// Images named by url() are loaded here, through the resource loader; a failed load is thrown.
	StylesheetTheme(const std::string& stylesheet, const std::string& themeClass);
};

// The stylesheet the built-in themes are made of.
std::string GetBuiltinStylesheet();

class DarkWidgetTheme : public StylesheetTheme
{
public:
	DarkWidgetTheme() : StylesheetTheme(GetBuiltinStylesheet(), "dark") {}
};

class LightWidgetTheme : public StylesheetTheme
{
public:
	LightWidgetTheme() : StylesheetTheme(GetBuiltinStylesheet(), "light") {}
};

class DustWidgetTheme : public StylesheetTheme
{
public:
	DustWidgetTheme() : StylesheetTheme(GetBuiltinStylesheet(), "dust") {}
};

class BordeauxWidgetTheme : public StylesheetTheme
{
public:
	BordeauxWidgetTheme() : StylesheetTheme(GetBuiltinStylesheet(), "bordeaux") {}
};
