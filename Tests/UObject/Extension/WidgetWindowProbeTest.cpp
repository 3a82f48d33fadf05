/*
 * Runs short window scripts in the separate ve_probe program and compares the lines it prints with
 * exact expected text, one widget behaviour per test. ExtRunLines carries a script to the probe
 * and brings back the output lines that start with the requested prefixes, so a test sees the
 * results, values, events, placements or draw calls it asks for and no others. Apart from the
 * constant script text TileRow, which two tests extend, the tests share no state. Order matters
 * inside a script: a "layout" has to come before the "print" lines whose placements are compared.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace
{
	// The lines of ve_probe ext-run of a script on the fixture's Deus Ex game that start with one of the
	// prefixes, in order; the log lines of the run go to err when asked for.
	std::string ExtRunLines(const std::string& script, const std::vector<std::string>& prefixes, std::string* err = nullptr)
	{
		TempFolder folder;
		WriteTestFile(folder.Path("script.txt"), script);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "ext-run", folder.Path("script.txt") });
		// A failed run is recorded but does not stop the helper, so the caller still gets the
		// lines printed so far; the probe's error output is attached to explain the failure.
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		if (err)
			*err = result.Err;
		std::string lines;
		size_t pos = 0;
		const std::string& out = result.Out;
		while (pos < out.size())
		{
			size_t end = out.find('\n', pos);
			// For a last line without a newline, end is npos and the count is far too large;
			// substr cuts it to the rest of the text.
			std::string line = out.substr(pos, end - pos);
			for (const std::string& prefix : prefixes)
			{
				if (line.rfind(prefix, 0) == 0)
				{
					lines += line + "\n";
					// A line that matches two prefixes is kept once.
					break;
				}
			}
			pos = end == std::string::npos ? out.size() : end + 1;
		}
		return lines;
	}

	// A tile window T of 100 x 30 with margins 5 and spacing 2, and children C1, C2 preferring widths 10 and
	// 20 (their backgrounds), a hidden child H between them.
	const std::string TileRow = "viewport 800 600\nroot R\ntexture A 10 20\ntexture B 20 15\ntexture Z 7 7\nnew T TileWindow R\n"
		"new C1 Window T\nnew H Window T hidden\nnew C2 Window T\ncall C1 SetBackground A\ncall H SetBackground Z\ncall C2 SetBackground B\n"
		"call T SetMargins 5 5\ncall T SetMinorSpacing 2\ncall T SetSize 100 30\n";
}

// Row ids are not reused: after row 1 is deleted the next AddRow answers 3, not 1. The text "a;;b"
// splits at the semicolons into three fields, the middle one empty. Rows 2, 3 and 4 remain, so the
// press at y 15 lands on the second of them, id 3, and the selection event reaches the list and
// then its parent R.
TEST(WidgetWindowProbe, ListRowsFieldsAndASelectingPress)
{
	std::string out = ExtRunLines("viewport 800 600\nroot R\nfont F\nnew L ListWindow R\ncall L AddRow x\ncall L AddRow y\ncall L DeleteRow 1\n"
		"call L AddRow z\ncall L AddRow \"a;;b\"\ncall L GetField 4 0\ncall L GetField 4 1\ncall L GetField 4 2\ncall L SetFont F\n"
		"call L SetSize 100 50\nframe\nmove 5 15\nbutton down 1\n", { "result", "event L ListSelection", "event R ListSelection" });
	EXPECT_EQ(out, "result 1\nresult 2\nresult 3\nresult 4\nresult a\nresult \nresult b\n"
		"event L ListSelectionChanged L 1 3\nevent R ListSelectionChanged L 1 3\n");
}

// Eleven ticks over 0 to 10 lie 1 apart. Value 3.4 is reported with tick 3 but is not snapped to
// it, while tick 20 is limited to the last tick, 10, and does move the value. The final two calls,
// with a single tick, add one event at tick 0 and value 0.
TEST(WidgetWindowProbe, ScaleValuesAndTicks)
{
	std::string out = ExtRunLines("root R\nnew S ScaleWindow R\ncall S SetValueRange 0 10\ncall S SetNumTicks 11\ncall S SetValue 3.4\n"
		"call S GetTickPosition\ncall S SetTickPosition 20\ncall S SetNumTicks 1\ncall S SetTickPosition 0\n", { "result", "event S Scale" });
	EXPECT_EQ(out, "event S ScalePositionChanged S 3 3.4 true\nresult 3\nevent S ScalePositionChanged S 10 10 true\n"
		"event S ScalePositionChanged S 0 0 true\n");
}

TEST(WidgetWindowProbe, RadioBoxLayouts)
{
	const std::string toggles = "root R\ntexture T1 40 10\ntexture T2 60 12\ntexture T3 50 8\nnew B RadioBoxWindow R\nnew A Window B\n"
		"new T Window B\nnew C Window B\ncall A SetBackground T1\ncall T SetBackground T2\ncall C SetBackground T3\n";
	std::string out = ExtRunLines(toggles + "call B QueryPreferredSize\nlayout\nprint A\nprint T\nprint C\n", { "result", "window" });
	// The preferred width is the sum 40 + 60 + 50 and the height is that of the tallest child, 12.
	// The children sit side by side, each in its own preferred size.
	EXPECT_EQ(out, "result 150 12\nwindow A x 0 y 0 w 40 h 10\nwindow T x 40 y 0 w 60 h 12\nwindow C x 100 y 0 w 50 h 8\n");

	out = ExtRunLines(toggles + "set B bSizeChildrenToParent true\ncall B SetSize 90 12\nlayout\nprint A\nprint T\nprint C\n", { "window" });
	// Sized to the parent, the three children share its width equally, 90 / 3 = 30, and take its
	// full height, whatever their textures prefer.
	EXPECT_EQ(out, "window A x 0 y 0 w 30 h 12\nwindow T x 30 y 0 w 30 h 12\nwindow C x 60 y 0 w 30 h 12\n");
}

// The position is set while the clip window has no child. It reads as 0 0 until W is created, and
// W then takes up the stored -10 25.
TEST(WidgetWindowProbe, ClipChildPositions)
{
	std::string out = ExtRunLines("root R\nnew K ClipWindow R\ncall K SetChildPosition -10 25\ncall K GetChildPosition\nnew W Window K\n"
		"call K GetChildPosition\ncall K GetChild\n", { "result" });
	EXPECT_EQ(out, "result 0 0\nresult -10 25\nresult W\n");
}

TEST(WidgetWindowProbe, TileRowsAndColumnsPlaceOnlyVisibleChildren)
{
	struct Case
	{
		const char* Setup;
		const char* Expected;
	};
	const Case cases[] = {
		{ "", "window C1 x 5 y 5 w 10 h 20\nwindow C2 x 17 y 5 w 20 h 20\n" },
		{ "call T SetDirections 1 0\n", "window C1 x 85 y 5 w 10 h 20\nwindow C2 x 63 y 5 w 20 h 20\n" },
		// Order 3: a column from the bottom, each child stretched across less both margins.
		{ "call T SetOrder 3\n", "window C1 x 5 y 5 w 90 h 20\nwindow C2 x 5 y -12 w 90 h 15\n" },
	};
	for (const Case& c : cases)
	{
		std::string out = ExtRunLines(TileRow + c.Setup + "layout\nprint C1\nprint C2\n", { "window C" });
		EXPECT_EQ(out, c.Expected) << c.Setup;
	}
	// The hidden child takes no space: 5 + 10 + 2 + 20 + 5 wide, the taller child plus both margins high.
	std::string unsized = TileRow.substr(0, TileRow.find("call T SetSize"));
	// The script is cut before SetSize, so the answer comes from the children and not from a fixed
	// size.
	EXPECT_EQ(ExtRunLines(unsized + "call T QueryPreferredSize\n", { "result" }), "result 42 30\n");
}

// Wrapping is switched off between the two SetOrder calls, so the True read at the end must come
// from order 12, while the orientation stays 1. The ChildAdded prefix is requested to prove an
// absence: adding children to T raises no such event on it.
TEST(WidgetWindowProbe, TileOrderAboveElevenOnlyWrapsAndChildrenOnlyMarkTheLayout)
{
	std::string out = ExtRunLines(TileRow + "call T SetOrder 2\ncall T EnableWrapping false\ncall T SetOrder 12\nget T bWrap\nget T orientation\n"
		"new C3 Window T\n", { "value", "event T ChildAdded" });
	EXPECT_EQ(out, "value True\nvalue 1\n");
}

TEST(WidgetWindowProbe, BorderSizesStacksAndOutlinesItsChildren)
{
	const std::string border = "viewport 1600 1200\nroot R\ntexture A 100 20\ntexture B 80 30\nnew W BorderWindow R\nnew C1 Window W\n"
		"new C2 Window W\ncall C1 SetBackground A\ncall C2 SetBackground B\ncall W SetBorderMargins 5 5 10 10\n";
	// Width is 5 + 100 + 5 for the widest child and height is 10 + 20 + 30 + 10 for the stack.
	// Offering 300 x 300 does not change the answer.
	EXPECT_EQ(ExtRunLines(border + "call W QueryPreferredSize\ncall W QueryPreferredSize 300 300\n", { "result" }), "result 110 70\nresult 110 70\n");
	// C2 starts at 10 + 20 = 30 and keeps its height of 30, which takes it to 60 in a window 50
	// high: the children are neither shrunk nor stretched.
	EXPECT_EQ(ExtRunLines(border + "call W SetPos 10 20\ncall W SetSize 200 50\nlayout\nprint C1\nprint C2\n", { "window C" }),
		"window C1 x 5 y 10 w 100 h 20\nwindow C2 x 5 y 30 w 80 h 30\n");
	std::string err;
	// The 1600 x 1200 screen doubles every coordinate: the window from (10, 20) to (110, 70)
	// becomes (20, 40) to (220, 140). The lines come as top, bottom, left, right.
	EXPECT_EQ(ExtRunLines(border + "call W SetPos 10 20\ncall W SetSize 100 50\nframe\n", { "line" }, &err),
		"line 0 0 20 40 220 40\nline 0 0 20 140 220 140\nline 0 0 20 40 20 140\nline 0 0 220 40 220 140\n");
	EXPECT_NE(err.find("GC.DrawBorders"), std::string::npos) << err;
	// W has no children and no margins set here, and the log must then not mention GC.DrawBorders.
	// The run replaces the earlier contents of err.
	ExtRunLines("root R\nnew W BorderWindow R\ncall W SetSize 100 50\nframe\n", { "line" }, &err);
	EXPECT_EQ(err.find("GC.DrawBorders"), std::string::npos) << err;
}

// A dash in the script leaves an argument out. The fifth argument of SetBorders reaches
// borderLeft, and borderTop stays None because nothing was given for it.
TEST(WidgetWindowProbe, BorderSettersTakeOnlyGivenArguments)
{
	std::string out = ExtRunLines("root R\ntexture T 8 8\nnew W BorderWindow R\ncall W SetBorders - - - - T\ncall W BaseMarginsFromBorder\n"
		"call W EnableResizing false\nget W borderLeft\nget W borderTop\nget W bMarginsFromBorder\nget W bResizeable\n", { "value" });
	// The first line holds the texture's printed name, so it is split off here and merely checked
	// below for not being None.
	EXPECT_EQ(out.substr(out.find('\n') + 1), "value None\nvalue True\nvalue False\n");
	EXPECT_NE(out.substr(0, out.find('\n')), "value None");
}

TEST(WidgetWindowProbe, ComputerScreenBufferSizeAndDrawing)
{
	const std::string screen = "viewport 800 600\nroot R\nfont F\nnew C ComputerWindow R\ncall C SetTextFont F\ncall C SetTextSize 80 24\n";
	// 80 columns and 24 rows of 8 x 8 cells give 640 x 192. The height of 5 passed to
	// QueryPreferredWidth has no effect.
	EXPECT_EQ(ExtRunLines(screen + "call C QueryPreferredSize\ncall C QueryPreferredWidth 5\n", { "result" }), "result 640 192\nresult 640\n");
	// Print ends the line only when its second argument is true, so Hello and World join and a
	// single line feed follows.
	EXPECT_EQ(ExtRunLines(screen + "call C Print Hello\ncall C Print World true\ncall C EnableWordWrap false\nprint C\n"
		"call C ClearScreen\nprint C\n", { "buffer" }), "buffer \"HelloWorld\\x0a\"\nbuffer \"\"\n");
	// The text is drawn before the script's DrawWindow event; without a font only the event is raised.
	EXPECT_EQ(ExtRunLines(screen + "call C Print hi\ncall C SetSize 100 50\nframe\n", { "tile", "event C DrawWindow" }),
		"tile 2050 0 0 5 10 35 0 5 10 255 255 255\ntile 2050 5 0 5 10 40 0 5 10 255 255 255\nevent C DrawWindow gc\n");
	EXPECT_EQ(ExtRunLines("root R\nnew C ComputerWindow R\ncall C Print hi\ncall C SetSize 100 50\nframe\n", { "tile", "event C DrawWindow" }),
		"event C DrawWindow gc\n");
	std::string err;
	EXPECT_EQ(ExtRunLines(screen + "call C IsPaused\ncall C IsPaused\n", { "result" }, &err), "result false\nresult false\n");
	size_t first = err.find("ComputerWindow.IsPaused");
	// This check has to be fatal: with first at npos, the search below would start at 0, find
	// nothing and pass. That search begins one past the first hit to show that two calls log the
	// message once.
	ASSERT_NE(first, std::string::npos) << err;
	EXPECT_EQ(err.find("ComputerWindow.IsPaused", first + 1), std::string::npos) << err;
}

TEST(WidgetWindowProbe, ScrollAreaBuildsItsPartsAndHidesABarWithoutEvents)
{
	const std::string area = "viewport 800 600\nroot R\nnew S ScrollAreaWindow R\nalias H S hScaleMgr\nalias V S vScaleMgr\nalias K S ClipWindow\n"
		"alias HS S hScale\nalias U S UpButton\n";
	// The first eight characters are the whole line "value 0" with its newline; the value printed
	// for vScale is not compared.
	EXPECT_EQ(ExtRunLines(area + "get HS orientation\nget S vScale\n", { "value" }).substr(0, 8), "value 0\n");
	// With horizontal scrolling off, the clip window forces its child's width but not its height.
	// Events are requested as well, so that a VisibilityChanged would show up.
	std::string out = ExtRunLines(area + "call S EnableScrolling false true\nget H bIsVisible\nget V bIsVisible\nget U bIsVisible\n"
		"get K bForceChildWidth\nget K bForceChildHeight\n", { "value", "event" });
	EXPECT_EQ(out.find("VisibilityChanged"), std::string::npos) << out;
	std::string values;
	// Picks the value lines out of the mixed output, each with its newline.
	for (size_t pos = out.find("value"); pos != std::string::npos; pos = out.find("value", pos + 1))
		values += out.substr(pos, out.find('\n', pos) - pos + 1);
	EXPECT_EQ(values, "value False\nvalue True\nvalue True\nvalue True\nvalue False\n");
}

TEST(WidgetWindowProbe, ScrollAreaLaysOutBarsToTheFarEdges)
{
	// Buttons of 10 x 10; the area is 100 x 80 with both bars showing.
	std::string out = ExtRunLines("viewport 800 600\nroot R\nnew S ScrollAreaWindow R\nalias K S ClipWindow\n"
		"alias H S hScaleMgr\nalias V S vScaleMgr\nalias U S UpButton\nalias D S DownButton\nalias L S LeftButton\nalias RB S RightButton\n"
		"call U SetSize 10 10\ncall D SetSize 10 10\ncall L SetSize 10 10\ncall RB SetSize 10 10\ncall S SetSize 100 80\nlayout\n"
		"print K\nprint H\nprint V\nprint U\nprint D\nprint L\nprint RB\n", { "window" });
	// The strips take 10 from the right and 10 from the bottom, which leaves the clip window 90 x
	// 70. The vertical parts therefore stand at x 90 and the horizontal ones at y 70.
	EXPECT_EQ(out, "window K x 0 y 0 w 90 h 70\nwindow H x 10 y 70 w 80 h 10\nwindow V x 90 y 10 w 10 h 60\n"
		"window U x 90 y 0 w 10 h 10\nwindow D x 90 y 60 w 10 h 10\nwindow L x 0 y 70 w 10 h 10\nwindow RB x 80 y 70 w 10 h 10\n");
}

// The scene comes before the script's DrawWindow event, so the script can draw over it. That event
// is raised whether or not the viewport is enabled.
TEST(WidgetWindowProbe, ViewportDrawsTheSceneOnlyWhenEnabled)
{
	const std::string view = "viewport 800 600\nroot R\nnew P ViewportWindow R\ncall P SetSize 50 50\nget P bClearZ\n";
	EXPECT_EQ(ExtRunLines(view + "frame\n", { "viewport", "value", "event P DrawWindow" }), "value True\nevent P DrawWindow gc\n");
	EXPECT_EQ(ExtRunLines(view + "call P EnableViewport\nframe\n", { "viewport", "value", "event P DrawWindow" }),
		"value True\nviewport ViewportWindow\nevent P DrawWindow gc\n");
}

TEST(WidgetWindowProbe, SaveInfoTimeStampIsRawLocalTime)
{
	std::string out = ExtRunLines("object I DeusExSaveInfo\ncall I UpdateTimeStamp\nget I Year\nget I Month\nget I Day\n", { "value" });
	time_t now = time(nullptr);
	std::tm local = {};
	localtime_r(&now, &local);
	// tm_year counts from 1900, so the year 2001 would print as 101. Month and Day are merely
	// counted as printed lines.
	EXPECT_EQ(out.substr(0, out.find('\n')), "value " + std::to_string(local.tm_year));
	EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}
