/*
 * Parses the built-in stylesheet and checks it twice: as raw rules through CSSDocument, then as
 * finished themes whose values are read back by style class, state and property name. The light
 * and dark themes are built directly, while bordeaux loads images during construction and so runs
 * in a fixture whose Loader must be filled first. The getters fall back from a state to the plain
 * value and then to "widget", so a value read here need not be set by the class that is asked.
 */
#include "Support/MemoryResources.h"
#include "Support/BuiltinThemes.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Theme/CSSDocument.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
	// The casts keep the low byte of each shift: 0x62929e >> 8 is 0x6292, which becomes 0x92.
	// Alpha is left to the default of FromRgba8.
	Colorf Hex(uint32_t rgb) { return Colorf::FromRgba8(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

	// Looks only in the style's own map, state first and then property name, so a value inherited
	// from "widget" does not count. GetColor could not tell the two apart.
	bool Holds(const WidgetTheme& theme, const std::string& styleClass, const std::string& state, const std::string& name)
	{
		const auto& values = theme.GetStyle(styleClass)->GetValues();
		auto found = values.find(state);
		return found != values.end() && found->second.count(name) != 0;
	}
}

TEST(BuiltinStylesheet, ThemeRulesThenElementRulesInOrder)
{
	CSSDocument document(GetBuiltinStylesheet());
	const auto& rules = document.GetRules();
	// An assertion rather than an expectation, because the lines below index the rules. Adding or
	// removing a rule in the stylesheet means changing this number.
	ASSERT_EQ(rules.size(), 51u) << "four theme-class rules and 47 element rules";
	const char* const themes[] = { "dark", "bordeaux", "light", "dust" };
	for (size_t i = 0; i < 4; i++)
	{
		SCOPED_TRACE(themes[i]);
		// A selector written as a class alone, such as ".dark", gets "*" as its element.
		EXPECT_EQ(rules[i].Selectors[0].Element, "*");
		EXPECT_EQ(rules[i].Selectors[0].Class, themes[i]);
		// The themes must stay level: a custom property added to one needs a counterpart in the
		// other three, or this count fails for some of them.
		ASSERT_EQ(rules[i].Declarations.size(), 68u);
		for (const CSSDeclaration& declaration : rules[i].Declarations)
		{
			EXPECT_EQ(declaration.Name.substr(0, 2), "--");
			ASSERT_EQ(declaration.Value.size(), 1u);
			// Each theme colour is a single literal, so none of them refers to another custom
			// property.
			EXPECT_EQ(declaration.Value[0].Type, CSSTokenType::Hash);
		}
	}
	EXPECT_EQ(rules[4].Selectors[0].Element, "widget");
	EXPECT_EQ(rules.back().Selectors[0].Element, "statusbar");
	// The rule written without ";" after its declaration is still whole.
	bool found = false;
	for (const CSSRule& rule : rules)
	{
		// The empty state picks the plain rule and passes over those for states such as hover.
		if (rule.Selectors[0].Element == "menubaritem" && rule.Selectors[0].State.empty())
		{
			found = true;
			ASSERT_EQ(rule.Declarations.size(), 1u);
			EXPECT_EQ(rule.Declarations[0].Name, "color");
		}
	}
	// Without this flag a stylesheet that had lost the rule would pass, since the checks in the
	// loop would not run.
	EXPECT_TRUE(found);
}

TEST(BuiltinStylesheet, EveryThemeHasTheSystemFontAndItsColours)
{
	const struct
	{
		const char* Theme;
		uint32_t Text, Window;
	} themes[] = {
		{ "dark", 0xffffff, 0x383838 },
		{ "light", 0x000000, 0xd8d8d8 },
		{ "dust", 0x000000, 0xc8c7bc },
	};
	for (const auto& t : themes)
	{
		SCOPED_TRACE(t.Theme);
		std::unique_ptr<WidgetTheme> theme = MakeBuiltinTheme(t.Theme);
		WidgetStyle* widget = theme->GetStyle("widget");
		EXPECT_EQ(widget->GetString("", "font-family"), "system");
		EXPECT_EQ(widget->GetDouble("", "font-size"), 13.0);
		EXPECT_EQ(widget->GetColor("", "color"), Hex(t.Text));
		EXPECT_EQ(widget->GetColor("", "window-background"), Hex(t.Window));
		// "textedit" sets its own family, which comes before the "system" of the root style.
		EXPECT_EQ(theme->GetStyle("textedit")->GetString("", "font-family"), "monospace");
	}
}

TEST(BuiltinStylesheet, LightPushButtonByState)
{
	LightWidgetTheme theme;
	WidgetStyle* button = theme.GetStyle("pushbutton");
	EXPECT_EQ(button->GetColor("", "background-color"), Hex(0x62929e));
	EXPECT_EQ(button->GetColor("hover", "background-color"), Hex(0x7ba4ae));
	EXPECT_EQ(button->GetColor("down", "background-color"), Hex(0x96b6be));
	EXPECT_EQ(button->GetColor("hover", "color"), Hex(0xffffff));
	EXPECT_EQ(button->GetColor("", "border-top-color"), Hex(0x517a84));
	EXPECT_EQ(button->GetDouble("", "noncontent-left"), 10.0);
	// A null here means that the "down" state, the plain button and the root style all lack the
	// property; light buttons draw no border image.
	EXPECT_EQ(button->GetStyleValue("down", "border-image-source"), nullptr);
	// A tool that is on shows as one held down, apart from its resting look.
	WidgetStyle* tool = theme.GetStyle("toolbarbutton");
	EXPECT_EQ(tool->GetColor("checked", "background-color"), tool->GetColor("down", "background-color"));
	// If neither "checked" nor "down" were set, both would fall back to the plain colour and the
	// line above would still hold. This one rules that out.
	EXPECT_NE(tool->GetColor("checked", "background-color"), tool->GetColor("", "background-color"));
}

// Properties that name custom properties no theme defines stay absent; "color" then comes from "widget".
TEST(BuiltinStylesheet, UndefinedCustomPropertiesStayAbsent)
{
	DarkWidgetTheme theme;
	// The next line gets white for the same property through the root style, so absence has to be
	// asked of the map itself.
	EXPECT_FALSE(Holds(theme, "dropdown", "", "color"));
	EXPECT_EQ(theme.GetStyle("dropdown")->GetColor("", "color"), Hex(0xffffff));
	EXPECT_EQ(theme.GetStyle("dropdown")->GetColor("", "arrow-color"), Hex(0xffffff));
	EXPECT_FALSE(Holds(theme, "menu", "", "color"));
	// The boxes' field is the text field's colour and the mark the ring's, so that checked shows the
	// mark in every theme.
	for (const char* styleClass : { "checkbox-label", "radiobutton-label" })
	{
		EXPECT_EQ(theme.GetStyle(styleClass)->GetColor("", "checked-inner-border-color"), Hex(0x111111));
		EXPECT_EQ(theme.GetStyle(styleClass)->GetColor("", "unchecked-inner-border-color"), Hex(0x111111));
		EXPECT_EQ(theme.GetStyle(styleClass)->GetColor("", "checked-outer-border-color"), Hex(0xdb5a42));
		EXPECT_EQ(theme.GetStyle(styleClass)->GetColor("", "checked-color"), Hex(0xdb5a42));
	}
	WidgetStyle* progress = theme.GetStyle("progressbar");
	EXPECT_EQ(progress->GetColor("error", "progress-color"), Hex(0xd62a2b));
	EXPECT_EQ(progress->GetColor("paused", "progress-color"), Hex(0xffed59));
	EXPECT_EQ(progress->GetColor("error", "background-color"), Hex(0x111111));
	EXPECT_EQ(theme.GetStyle("tabbar-tab")->GetColor("active", "border-bottom-color"), Colorf::Transparent());
	EXPECT_EQ(theme.GetStyle("tabbar-tab")->GetColor("active", "border-top-color"), Hex(0x202020));
}

// Brings in the Loader of MemoryResourcesTest, from which the bordeaux theme gets its images.
class BuiltinBordeaux : public MemoryResourcesTest
{
};

TEST_F(BuiltinBordeaux, ImagesAndTransparentBackgroundsByState)
{
	// Has to come before the theme, whose constructor loads the images and throws on a missing
	// one.
	AddThemeImages(*Loader);
	BordeauxWidgetTheme theme;
	WidgetStyle* button = theme.GetStyle("pushbutton");
	const struct
	{
		const char* State;
		const char* Image;
	} states[] = { { "", "PushButton.png" }, { "hover", "PushButtonHover.png" }, { "down", "PushButtonPressed.png" } };
	for (const auto& s : states)
	{
		SCOPED_TRACE(s.State);
		EXPECT_EQ(button->GetColor(s.State, "background-color"), Colorf::Transparent());
		std::shared_ptr<Image> image = button->GetImage(s.State, "border-image-source");
		ASSERT_NE(image, nullptr);
		bool matched = false;
		// The image is recognised by its size: width and height must equal those listed under the
		// expected name.
		for (const ThemeImage& expected : BuiltinThemeImages())
			matched |= expected.Name == s.Image && expected.Width == image->GetWidth() && expected.Height == image->GetHeight();
		EXPECT_TRUE(matched);
	}
	EXPECT_TRUE(button->GetBool("hover", "border-center-image-slice"));
	EXPECT_EQ(button->GetDouble("", "border-left-image-slice"), 8.0);
	EXPECT_EQ(theme.GetStyle("lineedit")->GetDouble("hover", "border-right-image-slice"), 10.0);
	EXPECT_EQ(theme.GetStyle("dropdown")->GetColor("", "color"), Hex(0x000000));
	EXPECT_NE(theme.GetStyle("treeview-body")->GetImage("", "node-open-image"), nullptr);
	// Null shows that the image belongs to the tree view alone and is not inherited from the root
	// style.
	EXPECT_EQ(theme.GetStyle("listview-body")->GetImage("", "node-open-image"), nullptr);
	EXPECT_NE(theme.GetStyle("radiobutton-label")->GetImage("hover", "unchecked-image"), nullptr);
}

TEST_F(BuiltinBordeaux, MissingImageStopsTheTheme)
{
	// AddThemeImages is left out on purpose here, so the constructor throws at the first image it
	// needs. FAIL is reached only if construction succeeds.
	try
	{
		BordeauxWidgetTheme theme;
		FAIL() << "the theme was built without its images";
	}
	catch (const std::runtime_error& e)
	{
		// The message names the file, and loading stops there instead of going on to the other
		// images.
		EXPECT_EQ(std::string(e.what()), "Could not load PushButton.png");
	}
}
