/*
 * Runs small window scripts through the probe program and compares the lines it prints with the
 * expected ones. Each run gets a new temporary folder and its own script, so a script has to build
 * every window it uses. The helper keeps only lines with the wanted prefixes, in the order they
 * were printed.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The lines of ve_probe ext-run of a script on the fixture's Deus Ex game that start with one of the
	// prefixes; its log goes to err when asked for.
	std::vector<std::string> ExtRunLines(const std::string& script, std::initializer_list<const char*> prefixes, std::string* err = nullptr)
	{
		TempFolder folder;
		WriteTestFile(folder.Path("script.txt"), script);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "ext-run", folder.Path("script.txt") });
		// A failed run is noted together with its log, but the helper goes on and returns what was
		// printed.
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		if (err)
			*err = result.Err;
		std::vector<std::string> lines;
		size_t pos = 0;
		while (pos < result.Out.size())
		{
			size_t end = result.Out.find('\n', pos);
			// Without a final line break the end is npos; the count is then far too large and
			// substr stops at the end of the text.
			std::string line = result.Out.substr(pos, end - pos);
			for (const char* prefix : prefixes)
			{
				if (line.rfind(prefix, 0) == 0)
				{
					lines.push_back(line);
					// A line that matches two prefixes is kept once.
					break;
				}
			}
			// Adding 1 to npos would wrap to 0 and read the output again from the start, without
			// end.
			pos = end == std::string::npos ? result.Out.size() : end + 1;
		}
		return lines;
	}

	using Lines = std::vector<std::string>;
}

TEST(TextWindowProbe, EditsTextAndUsesTheDesktopClipboard)
{
	Lines out = ExtRunLines("root R\nnew E EditWindow R\ncall E SetText hello\ncall E SetInsertionPoint 2\ncall E InsertText a\n"
		"call E GetText\ncall E GetInsertionPoint\ncall E SetText hello\ncall E SetSelectedArea 2 2\ncall E InsertText X\ncall E GetText\n"
		"call E GetInsertionPoint\n", { "event E TextChanged", "event R TextChanged", "result" });
	// Inserting raises the event, setting the text does not. The area 2 2 covers two letters from
	// index 2, the "ll", so X turns hello into heXo and the insertion point ends behind it at 3.
	Lines expected = { "event E TextChanged E true", "event R TextChanged E true", "result true", "result heallo", "result 3",
		"event E TextChanged E true", "event R TextChanged E true", "result true", "result heXo", "result 3" };
	EXPECT_EQ(out, expected);

	out = ExtRunLines("root R\nnew E EditWindow R\ncall E SetText \"hello world\"\ncall E MoveInsertionPoint 4\ncall E GetInsertionPoint\n"
		"call E MoveInsertionPoint 4\ncall E GetInsertionPoint\ncall E MoveInsertionPoint 5\ncall E GetInsertionPoint\n"
		"call E MoveInsertionPoint 5\ncall E GetInsertionPoint\nclipboard abc\ncall E Paste\ncall E GetText\ncall E SetSelectedArea 0 0\n"
		"call E Copy\nprint-clipboard\n", { "result", "clipboard" });
	// Move 4 goes back from 5 to 0, move 5 forward to 5 and then to the end at 11, where the paste
	// lands. After the area 0 0 the copy takes the whole text.
	expected = { "result 5", "result 0", "result 5", "result 11", "result hello worldabc", "clipboard hello worldabc" };
	EXPECT_EQ(out, expected);
}

TEST(TextWindowProbe, ButtonsActivateOnAReleaseInsideAndNotOnTheWheel)
{
	Lines out = ExtRunLines("viewport 800 600\nroot R\nnew B ButtonWindow R\ncall B SetPos 10 10\ncall B SetSize 50 20\nlayout\n"
		"move 20 20\nbutton down 1\nmove 200 200\nbutton up 1\nmove 20 20\nbutton down 2\nbutton up 2\nwheel 236\n",
		{ "event B ButtonActivated", "event R ButtonActivated", "event R MouseButtonPressed" });
	// The first press is released at 200 200, outside the button, and activates nothing. Button 2
	// does activate it, and the wheel press goes up to the root instead.
	EXPECT_EQ(out, (Lines{ "event B ButtonActivated B", "event R ButtonActivated B", "event R MouseButtonPressed 20 20 236 1" }));
}

TEST(TextWindowProbe, TextLogLinesLastUntilTheClockPassesTheirExpiry)
{
	Lines out = ExtRunLines("root R\nnew L TextLogWindow R\ncall L SetTextTimeout 5\ncall L AddLog one 255,0,0,255\ntick 1\n"
		"call L SetTextTimeout 1\ncall L AddLog two 0,255,0,255\nprint L\ntick 4\nprint L\ntick 0.25\nprint L\n", { "lines" });
	// The second line is due at 1 + 1 = 2 but stays behind the first, due at 5. At exactly 5 both
	// remain; at 5.25 both are gone.
	EXPECT_EQ(out, (Lines{ "lines 2", "lines 2", "lines 0" }));
}

TEST(TextWindowProbe, UnimplementedNativesReportThemselvesOnce)
{
	std::string err;
	ExtRunLines("root R\nnew E EditWindow R\ncall E Undo\ncall E Undo\ncall E Redo\ncall E ClearUndo\ncall E ResetLines\ncall E ResetMinWidth\n", {},
		&err);
	for (const char* text : { "EditWindow.Undo", "EditWindow.Redo", "EditWindow.ClearUndo", "TextWindow.ResetLines", "TextWindow.ResetMinWidth" })
	{
		SCOPED_TRACE(text);
		// The first search has to find the name and the second, starting behind it, must not,
		// although Undo is called twice.
		size_t first = err.find(text);
		EXPECT_NE(first, std::string::npos);
		EXPECT_EQ(err.find(text, first + 1), std::string::npos);
	}
}
