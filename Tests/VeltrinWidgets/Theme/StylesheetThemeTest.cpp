/*
 * Builds themes from small stylesheets and reads them back through WidgetStyle, covering rule
 * selection by theme class, custom properties, conversion of values, fallback between states and
 * styles, fonts and images. All the work on the text, image loading included, happens in the
 * StylesheetTheme constructor, so resources must be in place before it and errors come out of it.
 * The style pointers belong to the theme and are used only while it lives. The last test covers
 * the single installed theme that WidgetTheme keeps for the program.
 */
#include "Support/MemoryResources.h"
#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
	Colorf Rgb(int r, int g, int b) { return Colorf::FromRgba8(uint8_t(r), uint8_t(g), uint8_t(b)); }

	// The theme lives only for this call; the colour is returned by value and so outlives it.
	Colorf ColorOf(const std::string& stylesheet, const std::string& themeClass, const std::string& styleClass,
		const std::string& state, const std::string& name)
	{
		StylesheetTheme theme(stylesheet, themeClass);
		return theme.GetStyle(styleClass)->GetColor(state, name);
	}

	// Whether the style of the class holds a value of its own for the state and name.
	bool Holds(const WidgetTheme& theme, const std::string& styleClass, const std::string& state, const std::string& name)
	{
		// The getters search other states and the parent as well, so they cannot answer this. For
		// a class without a rule GetStyle returns the root style, and the answer is then about
		// that one.
		const auto& values = theme.GetStyle(styleClass)->GetValues();
		auto found = values.find(state);
		return found != values.end() && found->second.count(name) != 0;
	}
}

TEST(StylesheetTheme, EmptyStylesheetHasOnlyTheRootStyleAndDefaults)
{
	StylesheetTheme theme("", "light");
	// The root style "widget" is made even when no rule mentions it, which gives every other class
	// something to fall back on.
	ASSERT_EQ(theme.GetStyles().size(), 1u);
	WidgetStyle* root = theme.GetStyle("widget");
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->GetParent(), nullptr);
	EXPECT_EQ(theme.GetStyle("pushbutton"), root) << "a class without a rule resolves to the root style";
	// GetStyleValue returns null for an absent value, whereas the typed getters below return a
	// default. Only the former tells a missing value from a stored 0 or false.
	EXPECT_EQ(root->GetStyleValue("hover", "color"), nullptr);
	EXPECT_FALSE(root->GetBool("", "x"));
	EXPECT_EQ(root->GetInt("", "x"), 0);
	EXPECT_EQ(root->GetDouble("", "x"), 0.0);
	EXPECT_EQ(root->GetString("", "x"), "");
	EXPECT_EQ(root->GetColor("", "x"), Colorf::Transparent());
	EXPECT_EQ(root->GetImage("", "x"), nullptr);

	// A theme not built from a stylesheet has no root style until one is added, so GetStyle can
	// return null here. AddStyle takes ownership of the style.
	WidgetTheme handBuilt;
	EXPECT_EQ(handBuilt.GetStyle("widget"), nullptr);
	handBuilt.AddStyle("pushbutton", std::make_unique<BasicWidgetStyle>());
	EXPECT_EQ(handBuilt.GetStyle("lineedit"), nullptr);
}

TEST(StylesheetTheme, LookupGoesStatePlainThenParentStateAndPlain)
{
	// For "hover" and "color" the empty pushbutton:hover gives nothing, so the plain #ff0000 is
	// taken and widget:hover is never reached. "caption" is missing from both button rules, so the
	// search goes on to widget:hover and finds #020202.
	StylesheetTheme theme(R"(
		widget { font-family: "system"; color: #00ff00; caption: #010101 }
		widget:hover { color: #0000ff; caption: #020202 }
		pushbutton { color: #ff0000 }
		pushbutton:hover { }
		pushbutton:down { color: #ffffff }
	)", "light");
	WidgetStyle* button = theme.GetStyle("pushbutton");
	ASSERT_NE(button, theme.GetStyle("widget"));
	EXPECT_EQ(button->GetParent(), theme.GetStyle("widget"));
	EXPECT_EQ(button->GetColor("hover", "color"), Rgb(255, 0, 0)) << "the class's plain value comes before the parent's state";
	EXPECT_EQ(button->GetColor("down", "color"), Rgb(255, 255, 255));
	EXPECT_EQ(button->GetColor("hover", "caption"), Rgb(2, 2, 2));
	EXPECT_EQ(button->GetColor("", "caption"), Rgb(1, 1, 1));
	EXPECT_EQ(button->GetString("hover", "font-family"), "system");
	// "lineedit" has no rule and is the root style itself, so its hover colour is found at the
	// first step.
	EXPECT_EQ(theme.GetStyle("lineedit")->GetColor("hover", "color"), Rgb(0, 0, 255));
}

TEST(StylesheetTheme, SelectorClassPicksTheThemeAndLaterRulesWin)
{
	// Order decides, not how specific a selector is: for "bordeaux" the last rule, though it names
	// no class, replaces the background #222222 with #444444. Class names match by exact case, so
	// "Bordeaux" takes #333333 and skips the second rule.
	const std::string stylesheet = R"(
		pushbutton { color: #111111; background-color: #111111 }
		pushbutton.bordeaux { color: #222222; background-color: #222222 }
		pushbutton.Bordeaux { color: #333333 }
		pushbutton { background-color: #444444 }
	)";
	EXPECT_EQ(ColorOf(stylesheet, "dark", "pushbutton", "", "color"), Rgb(0x11, 0x11, 0x11));
	EXPECT_EQ(ColorOf(stylesheet, "bordeaux", "pushbutton", "", "color"), Rgb(0x22, 0x22, 0x22));
	EXPECT_EQ(ColorOf(stylesheet, "bordeaux", "pushbutton", "", "background-color"), Rgb(0x44, 0x44, 0x44));
	EXPECT_EQ(ColorOf(stylesheet, "Bordeaux", "pushbutton", "", "color"), Rgb(0x33, 0x33, 0x33));
}

TEST(StylesheetTheme, CustomPropertiesAndVar)
{
	// Rules are applied from top to bottom, and var() sees only what earlier rules have defined.
	// "late" asks for --later before the "*" rule defines it and is dropped, while "after" in the
	// last rule finds it.
	const std::string stylesheet = R"(
		.dark { --main: #123456; --other: #654321 }
		widget { color: #ffffff; late: var(--later) }
		widget { color: var(--main); caption: var(--main, red); spaced: var( --main); twice: var(--main) var(--other) }
		* { --later: #0000ff; background-color: #ff0000 }
		*:hover { --hovered: #00ff00 }
		pushbutton { --local: #00ff00; border: var(--local); after: var(--later); hovered: var(--hovered) }
	)";
	StylesheetTheme light(stylesheet, "light");
	// The ".dark" rule does not match here, so --main is undefined and the second "color" is
	// dropped without clearing the first.
	EXPECT_EQ(light.GetStyle("widget")->GetColor("", "color"), Rgb(255, 255, 255)) << "an undefined var() keeps the earlier value";

	StylesheetTheme dark(stylesheet, "dark");
	WidgetStyle* widget = dark.GetStyle("widget");
	EXPECT_EQ(widget->GetColor("", "color"), Rgb(0x12, 0x34, 0x56));
	EXPECT_EQ(widget->GetColor("", "twice"), Rgb(0x12, 0x34, 0x56)) << "a colour reads the first of the expanded tokens";
	// Each is dropped for its own reason: "caption" has a fallback argument, "spaced" a blank
	// inside the parentheses, "late" comes before its definition, and "background-color" stands in
	// a "*" rule, which gives only custom properties.
	for (const char* name : { "caption", "spaced", "late", "background-color" })
		EXPECT_FALSE(Holds(dark, "widget", "", name)) << name;
	EXPECT_FALSE(Holds(dark, "widget", "hover", "--hovered"));
	// --local is not defined for var(), so "border" is dropped, and the next line shows that it is
	// not stored as an ordinary property either.
	EXPECT_FALSE(Holds(dark, "pushbutton", "", "border")) << "a custom property in an element rule defines nothing";
	EXPECT_FALSE(Holds(dark, "pushbutton", "", "--local"));
	EXPECT_EQ(dark.GetStyle("pushbutton")->GetColor("", "after"), Rgb(0, 0, 255));
	EXPECT_EQ(dark.GetStyle("pushbutton")->GetColor("", "hovered"), Rgb(0, 255, 0)) << "a state on a \"*\" rule is not looked at";
}

TEST(StylesheetTheme, ValuesConvertByTheirFirstToken)
{
	// Numbers are stored as doubles even when whole, and tokens after the first are ignored, so
	// "2.5 px" gives 2.5.
	const struct
	{
		const char* Value;
		StyleValueKind Kind;
		const char* Expected; // the text of a string, or of a number; empty for other kinds
	} stored[] = {
		{ "true", StyleValueKind::Bool, "1" },
		{ "false", StyleValueKind::Bool, "0" },
		{ "13", StyleValueKind::Double, "13" },
		{ "2.5 px", StyleValueKind::Double, "2.5" },
		{ "-5", StyleValueKind::Double, "-5" },
		{ "\"system\"", StyleValueKind::String, "system" },
		{ "'a' 'b'", StyleValueKind::String, "a" },
		{ "transparent", StyleValueKind::Color, "" },
		{ "#fff", StyleValueKind::Color, "" },
		{ "rgb(1, 2, 3)", StyleValueKind::Color, "" },
	};
	// "13px" is a single dimension token and not a number, unlike "2.5 px". A minus must be
	// followed directly by a number that ends the value, so "-5" is kept but "- 5" and "-5 px" are
	// not. Keywords such as "true" match by case, and colour names other than "transparent" are
	// unknown.
	const char* const dropped[] = { "13px", "True", "- 5", "-5 px", "-x", "red", "50%", "#12345", "" };

	std::string stylesheet = "widget {";
	// Each value gets a property name of its own, s0, s1 and so on, so that one dropped value
	// cannot be hidden by another.
	for (size_t i = 0; i < std::size(stored); i++)
		stylesheet += " s" + std::to_string(i) + ": " + stored[i].Value + ";";
	for (size_t i = 0; i < std::size(dropped); i++)
		stylesheet += " d" + std::to_string(i) + ": " + dropped[i] + ";";
	StylesheetTheme theme(stylesheet + " }", "light");
	WidgetStyle* style = theme.GetStyle("widget");

	for (size_t i = 0; i < std::size(stored); i++)
	{
		SCOPED_TRACE(stored[i].Value);
		const StyleValue* value = style->GetStyleValue("", "s" + std::to_string(i));
		ASSERT_NE(value, nullptr);
		EXPECT_EQ(GetStyleValueKind(*value), stored[i].Kind);
		// std::get throws when the variant holds another kind, so the branch follows the kind the
		// table expects. Colours are checked by kind alone.
		if (stored[i].Kind == StyleValueKind::Bool)
		{
			EXPECT_EQ(std::get<bool>(*value), std::string(stored[i].Expected) == "1");
		}
		else if (stored[i].Kind == StyleValueKind::Double)
		{
			EXPECT_EQ(std::get<double>(*value), std::stod(stored[i].Expected));
		}
		else if (stored[i].Kind == StyleValueKind::String)
		{
			EXPECT_EQ(std::get<std::string>(*value), stored[i].Expected);
		}
	}
	// The root style has no parent, so null means that the value itself was dropped.
	for (size_t i = 0; i < std::size(dropped); i++)
		EXPECT_EQ(style->GetStyleValue("", "d" + std::to_string(i)), nullptr) << dropped[i];
}

// A value is never read as another kind: "transparent" asked for as a double is absent, not 0 by accident
// of a conversion, and a setter replaces a value of any kind.
TEST(StylesheetTheme, WrongKindReadsAsAbsentAndSettersReplaceAnyKind)
{
	StylesheetTheme theme("widget { noncontent-left: transparent; font-size: 13 } pushbutton { noncontent-left: 4 }", "light");
	WidgetStyle* widget = theme.GetStyle("widget");
	EXPECT_EQ(widget->GetDouble("", "noncontent-left"), 0.0);
	EXPECT_EQ(widget->GetColor("", "font-size"), Colorf::Transparent());
	EXPECT_EQ(widget->GetString("", "font-size"), "");
	EXPECT_EQ(theme.GetStyle("pushbutton")->GetDouble("hover", "noncontent-left"), 4.0);

	widget->SetInt("hover", "font-size", 7);
	EXPECT_EQ(widget->GetInt("hover", "font-size"), 7);
	// The hover value is found first and is an int, so the read gives the default 0. The search
	// does not go on to the plain 13 because of the wrong kind.
	EXPECT_EQ(widget->GetDouble("hover", "font-size"), 0.0);
	EXPECT_EQ(widget->GetDouble("", "font-size"), 13.0);
	widget->SetString("hover", "font-size", "big");
	EXPECT_EQ(widget->GetString("hover", "font-size"), "big");
	EXPECT_EQ(widget->GetInt("hover", "font-size"), 0);
	widget->SetBool("", "flag", true);
	widget->SetColor("", "flag", Rgb(1, 2, 3));
	// One name holds one value per state: the colour has taken the place of the bool.
	EXPECT_FALSE(widget->GetBool("", "flag"));
	EXPECT_EQ(widget->GetColor("", "flag"), Rgb(1, 2, 3));
}

TEST(StylesheetTheme, FontsAreMadeOncePerState)
{
	// Family and size are looked up separately. The hover font takes "monospace" from the plain
	// textedit rule and 20 from its own, while the plain font takes 13 from "widget".
	StylesheetTheme theme("widget { font-family: \"system\"; font-size: 13 } textedit { font-family: \"monospace\" } textedit:hover { font-size: 20 }", "dark");
	WidgetStyle* edit = theme.GetStyle("textedit");
	std::shared_ptr<Font> hover = edit->GetFont("hover");
	// The same pointer comes back, so the font is kept after the first request.
	EXPECT_EQ(edit->GetFont("hover"), hover);
	EXPECT_EQ(hover->GetName(), "monospace");
	EXPECT_EQ(hover->GetHeight(), 20.0);
	std::shared_ptr<Font> plain = edit->GetFont("");
	EXPECT_NE(plain, hover);
	EXPECT_EQ(plain->GetHeight(), 13.0);
	EXPECT_EQ(theme.GetStyle("widget")->GetFont("")->GetName(), "system");
}

// Provides the Loader from which url() values are read.
class StylesheetThemeImages : public MemoryResourcesTest
{
};

TEST_F(StylesheetThemeImages, UrlValuesLoadImagesWhileTheThemeIsBuilt)
{
	Loader->AddResource("frame.png", EncodePngFile(MakeBlankPngImage(3, 2, 8, 6), {}));
	// missing.png is not in the Loader, but its rule is for the class "other". Rules that do not
	// match the theme class are passed over before their images load, or this constructor would
	// throw.
	StylesheetTheme theme("pushbutton { border-image-source: url(frame.png) } pushbutton.other { x: url(missing.png) }", "light");
	std::shared_ptr<Image> image = theme.GetStyle("pushbutton")->GetImage("hover", "border-image-source");
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->GetWidth(), 3);
	EXPECT_EQ(image->GetHeight(), 2);

	// frame.bmp was never added either, yet its error is about the format, so an unsupported name
	// is refused before a missing file is noticed.
	const struct
	{
		const char* Stylesheet;
		const char* Error;
	} failures[] = {
		{ "pushbutton { border-image-source: url(missing.png) }", "Could not load missing.png" },
		{ "pushbutton { border-image-source: url(frame.bmp) }", "Unsupported image format" },
	};
	for (const auto& failure : failures)
	{
		SCOPED_TRACE(failure.Stylesheet);
		try
		{
			StylesheetTheme failed(failure.Stylesheet, "light");
			// Unlike FAIL, this does not return, so the remaining case still runs.
			ADD_FAILURE() << "the theme was built";
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_EQ(std::string(e.what()), failure.Error);
		}
	}
}

TEST(WidgetTheme, SetThemeReplacesAndDeletesTheInstalledTheme)
{
	// Counts its own deletions through a reference, so the counter must outlive the theme.
	struct CountingTheme : WidgetTheme
	{
		explicit CountingTheme(int& deleted) : Deleted(deleted) {}
		~CountingTheme() override { Deleted++; }
		int& Deleted;
	};
	int deleted = 0;
	WidgetTheme::SetTheme(std::make_unique<CountingTheme>(deleted));
	WidgetTheme* first = WidgetTheme::GetTheme();
	ASSERT_NE(first, nullptr);
	WidgetTheme::SetTheme(std::make_unique<LightWidgetTheme>());
	// The old theme is deleted during the replacement, not at some later time.
	EXPECT_EQ(deleted, 1);
	// "first" now points to a deleted theme, so only its address is compared. The new theme was
	// made while the old one still existed, so the two addresses must differ.
	EXPECT_NE(WidgetTheme::GetTheme(), first);
	EXPECT_EQ(WidgetTheme::GetTheme()->GetStyle("widget")->GetDouble("", "font-size"), 13.0);
	// Null removes the theme. It also keeps the installed theme from carrying over into tests that
	// run later in the same process.
	WidgetTheme::SetTheme(nullptr);
	EXPECT_EQ(WidgetTheme::GetTheme(), nullptr);
}
