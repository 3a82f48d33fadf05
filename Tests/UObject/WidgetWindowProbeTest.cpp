/*
 * Runs short scripts through the probe program's ext-run command and compares the lines it prints
 * about list, scale, radio box and clip windows. Each test writes its script as one string, in
 * which later commands use windows, fonts and textures that earlier ones named. ExtRunLines keeps
 * the lines with the wanted prefixes in output order, so a changed order of events fails a test
 * just as a changed value does.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace
{
	// The lines of ve_probe ext-run of a script on the fixture's Deus Ex game that start with one of the
	// prefixes, in order.
	std::string ExtRunLines(const std::string& script, const std::vector<std::string>& prefixes)
	{
		TempFolder folder;
		WriteTestFile(folder.Path("script.txt"), script);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "ext-run", folder.Path("script.txt") });
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		std::string lines;
		size_t pos = 0;
		const std::string& out = result.Out;
		while (pos < out.size())
		{
			// Without a final newline end is npos: substr then cuts the huge length to the rest of
			// the text, and pos is set to the size to end the loop.
			size_t end = out.find('\n', pos);
			std::string line = out.substr(pos, end - pos);
			for (const std::string& prefix : prefixes)
			{
				if (line.rfind(prefix, 0) == 0)
				{
					lines += line + "\n";
					// A line that matches two prefixes is still kept once.
					break;
				}
			}
			pos = end == std::string::npos ? out.size() : end + 1;
		}
		return lines;
	}
}

TEST(WidgetWindowProbe, ListRowsFieldsAndASelectingPress)
{
	// The rows added after row 1 is deleted get 3 and 4, so a freed number is not handed out
	// again. Empty text between two semicolons counts as a field of its own.
	std::string out = ExtRunLines("viewport 800 600\nroot R\nfont F\nnew L ListWindow R\ncall L AddRow x\ncall L AddRow y\ncall L DeleteRow 1\n"
		"call L AddRow z\ncall L AddRow \"a;;b\"\ncall L GetField 4 0\ncall L GetField 4 1\ncall L GetField 4 2\ncall L SetFont F\n"
		"call L SetSize 100 50\nframe\nmove 5 15\nbutton down 1\n", { "result", "event L ListSelection", "event R ListSelection" });
	EXPECT_EQ(out, "result 1\nresult 2\nresult 3\nresult 4\nresult a\nresult \nresult b\n"
		"event L ListSelectionChanged L 1 3\nevent R ListSelectionChanged L 1 3\n");
}

TEST(WidgetWindowProbe, ScaleValuesAndTicks)
{
	// Eleven ticks over 0 to 10 lie 1 apart: 3.4 reports tick 3 but stays 3.4, and tick 20 is cut
	// to the last one, 10.
	std::string out = ExtRunLines("root R\nnew S ScaleWindow R\ncall S SetValueRange 0 10\ncall S SetNumTicks 11\ncall S SetValue 3.4\n"
		"call S GetTickPosition\ncall S SetTickPosition 20\ncall S SetNumTicks 1\ncall S SetTickPosition 0\n", { "result", "event S Scale" });
	EXPECT_EQ(out, "event S ScalePositionChanged S 3 3.4 true\nresult 3\nevent S ScalePositionChanged S 10 10 true\n"
		"event S ScalePositionChanged S 0 0 true\n");
}

TEST(WidgetWindowProbe, RadioBoxLayouts)
{
	const std::string toggles = "root R\ntexture T1 40 10\ntexture T2 60 12\ntexture T3 50 8\nnew B RadioBoxWindow R\nnew A Window B\n"
		"new T Window B\nnew C Window B\ncall A SetBackground T1\ncall T SetBackground T2\ncall C SetBackground T3\n";
	// The preferred width is the sum 40 + 60 + 50 = 150 and the height the largest of 10, 12 and
	// 8; each child starts where the one before it ends.
	std::string out = ExtRunLines(toggles + "call B QueryPreferredSize\nlayout\nprint A\nprint T\nprint C\n", { "result", "window" });
	EXPECT_EQ(out, "result 150 12\nwindow A x 0 y 0 w 40 h 10\nwindow T x 40 y 0 w 60 h 12\nwindow C x 100 y 0 w 50 h 8\n");

	// Now the parent's size decides: 90 / 3 = 30 for each child, at the full height of 12.
	out = ExtRunLines(toggles + "set B bSizeChildrenToParent true\ncall B SetSize 90 12\nlayout\nprint A\nprint T\nprint C\n", { "window" });
	EXPECT_EQ(out, "window A x 0 y 0 w 30 h 12\nwindow T x 30 y 0 w 30 h 12\nwindow C x 60 y 0 w 30 h 12\n");
}

TEST(WidgetWindowProbe, ClipChildPositions)
{
	// A position set before there is a child reads back as 0 0, but it is kept and holds once W
	// exists.
	std::string out = ExtRunLines("root R\nnew K ClipWindow R\ncall K SetChildPosition -10 25\ncall K GetChildPosition\nnew W Window K\n"
		"call K GetChildPosition\ncall K GetChild\n", { "result" });
	EXPECT_EQ(out, "result 0 0\nresult -10 25\nresult W\n");
}
