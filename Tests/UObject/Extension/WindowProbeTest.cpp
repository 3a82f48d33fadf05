/*
 * Drives the window system through ve_probe scripts and checks the printed layout, events, timers,
 * draw calls and key routing. ExtRun returns a script's whole output, and Only narrows it to one
 * kind of line. Some tests compare the entire text, which fixes the order of different kinds of
 * lines. Joining several Only results loses that order, so where it matters it is checked
 * separately.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
	// The output of ve_probe ext-run of a script on the fixture's Deus Ex game.
	std::string ExtRun(const std::string& script)
	{
		TempFolder folder;
		WriteTestFile(folder.Path("script.txt"), script);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "ext-run", folder.Path("script.txt") });
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return result.Out;
	}

	// The lines of text that start with prefix, in order.
	std::string Only(const std::string& text, const std::string& prefix)
	{
		std::string lines;
		size_t pos = 0;
		while (pos < text.size())
		{
			size_t end = text.find('\n', pos);
			// Without a final newline the count is oversized and substr stops at the end of the
			// text.
			std::string line = text.substr(pos, end - pos);
			if (line.rfind(prefix, 0) == 0)
				lines += line + "\n";
			pos = end == std::string::npos ? text.size() : end + 1;
		}
		return lines;
	}
}

TEST(WindowProbe, LaysOutTheRootAndItsChildrenPerScreen)
{
	std::string out = ExtRun("viewport 1920 1080\nroot R\nnew A Window R\ncall A SetWindowAlignments 2 0\ncall A SetSize 100 20\n"
		"layout\nprint R\nprint A\nviewport 1280 1024\nlayout\nprint R\n");
	// R is printed after both layouts but A after the first alone, which gives three lines. The
	// second shows that a changed viewport takes effect at the next layout.
	EXPECT_EQ(Only(out, "window "), "window R x 120 y 0 w 720 h 540\nwindow A x 740 y 0 w 100 h 20\nwindow R x -21.5 y 0 w 683 h 512\n");
}

TEST(WindowProbe, PrintsTreeEventsTimersAndAnswers)
{
	std::string out = ExtRun("root R\nnew A Window R\nnew B Window A hidden\ncall B Destroy\n");
	// A window's own InitWindow comes before its parent hears ChildAdded, and DestroyWindow comes
	// after all the removal events. The two directions differ: A hears ChildAdded alone for B, but
	// both ChildRemoved and DescendantRemoved.
	EXPECT_EQ(out, "event R InitWindow\nevent A InitWindow\nevent R ChildAdded A\nevent B InitWindow\nevent A ChildAdded B\n"
		"event R DescendantAdded B\nevent A ChildRemoved B\nevent A DescendantRemoved B\nevent R DescendantRemoved B\nevent B DestroyWindow\n");

	out = ExtRun("root R\nnew A Window R\ncall A AddTimer 0.5 false 7 Bump\ncall A AddTimer 1.0\ntick 0.2\ntick 0.2\nprint A\ntick 0.2\n"
		"call A AddTimer 0.1 true 1 Loop\ntick 0.35\n");
	// A timer without a function name is refused with -1. The one-shot timer of 0.5 fires in the
	// third tick, at 0.6, and its id 0 is not given out again. The looping timer of 0.1 fires
	// three times in the single tick of 0.35.
	EXPECT_EQ(Only(out, "result") + Only(out, "window") + Only(out, "event A Bump") + Only(out, "event A Loop"),
		"result 0\nresult -1\nresult 1\nwindow A x 0 y 0 w 0 h 0\nevent A Bump 7\nevent A Loop 1\nevent A Loop 1\nevent A Loop 1\n");
	// A is printed at 0.4, before the timer is due.
	EXPECT_LT(out.find("window A"), out.find("event A Bump"));

	// A scripted answer stops the reconfiguration request at the parent; the test class's handlers set out floats.
	out = ExtRun("root R\nnew A Window R\nnew B Window A\nanswer A ChildRequestedReconfiguration true\ncall B AskParentForReconfigure\n"
		"new T WindowTests.TestWindow R\ncall T QueryPreferredSize\ncall T QueryGranularity\n");
	EXPECT_EQ(Only(out, "event A ChildRequested") + Only(out, "event R ChildRequested") + Only(out, "result"),
		"event A ChildRequestedReconfiguration B\nresult 42 17\nresult 3 4\n");
}

TEST(WindowProbe, DrawsTilesAndTextThroughTheGraphicsContext)
{
	std::string out = ExtRun("viewport 1600 1200\ntexture T 32 16\norigin 100 50\ngc SetStyle 1\ngc EnableSmoothing false\n"
		"gc SetTileColor 255 255 255 255\ngc DrawIcon 10 20 T\n");
	// The origin is added before scaling: (100 + 10) * 2 = 220 and (50 + 20) * 2 = 140. The target
	// size doubles to 64 x 32, while the source area stays 32 x 16.
	EXPECT_EQ(out, "tile 2048 220 140 64 32 0 0 32 16 255 255 255\n");

	out = ExtRun("viewport 800 600\nfont F\ngc SetStyle 1\ngc SetFont F\ngc EnableWordWrap true\ngc GetTextExtent 12 \"ab cd\"\ngc GetTextExtent 15 \"ab cd\"\n"
		"gc GetTextExtent 12 abcd\ngc EnableWordWrap false\ngc GetTextExtent 12 \"ab cd\"\ngc GetFontHeight\n"
		"gc DrawText 0 0 100 20 \"|p4warning\"\ngc SetTextColor 0 0 255 255\ngc DrawText 0 0 100 20 \"|p9x\"\n");
	// Widths are the letters at 5 and the space at 3, plus 1. At 12 the first line holds "ab", 10
	// + 1; at 15 the space fits too, 13 + 1. The word "abcd" is not split and reports 21, beyond
	// the limit.
	EXPECT_EQ(Only(out, "result"), "result 11 20\nresult 14 20\nresult 21 20\nresult 24 10\nresult 8\n");
	std::string tiles = Only(out, "tile");
	// Seven letters and one: the colour codes draw nothing.
	EXPECT_EQ(std::count(tiles.begin(), tiles.end(), '\n'), 8);
	// The prefix picks the first glyph of each text. Code 4 overrides the colour, while the letter
	// after code 9 has the blue set by SetTextColor.
	EXPECT_EQ(Only(out, "tile 2050 0 0 5 10 5"), "tile 2050 0 0 5 10 50 10 5 10 255 255 0\ntile 2050 0 0 5 10 55 10 5 10 0 0 255\n");
}

TEST(WindowProbe, RoutesKeysToTheFocusAndDrawsFrames)
{
	std::string out = ExtRun("root R\nnew M ModalWindow R\nnew A Window M\ncall A SetSelectability true\nkey down 65\nhold 18 on\n"
		"call A SetAcceleratorText \"|&Save\"\nkey down 83\nkey down 84\n");
	// 14 is the length of "consumed true" with its newline, so the text ends with the first key's
	// answer.
	std::string first = out.substr(0, out.find("consumed true\n") + 14);
	// The raw key travels from the focus window up to the root before the virtual key starts on
	// the same path.
	EXPECT_EQ(first.substr(first.find("event A FocusEnteredWindow")),
		"event A FocusEnteredWindow\nevent M FocusEnteredDescendant A\nevent R FocusEnteredDescendant A\n"
		"event A RawKeyPressed 65 1 false\nevent M RawKeyPressed 65 1 false\nevent R RawKeyPressed 65 1 false\n"
		"event A VirtualKeyPressed 65 false\nevent M VirtualKeyPressed 65 false\nevent R VirtualKeyPressed 65 false\nconsumed true\n");
	// Of the two keys pressed while 18 is held, 83 matches the marked S and 84 raises no
	// accelerator event.
	EXPECT_EQ(Only(out, "event A Acc"), "event A AcceleratorKeyPressed \"S\"\n");
	// Without the modal window the same key is not consumed.
	EXPECT_EQ(Only(ExtRun("root R\nnew A Window R\ncall A SetSelectability true\nkey down 65\n"), "consumed"), "consumed false\n");

	out = ExtRun("viewport 800 600\ntexture T 8 8\nroot R\nnew A Window R\ncall A SetPos 10 10\ncall A SetSize 100 50\ncall A SetBackground T\n"
		"new C Window A\ncall C SetPos 80 40\ncall C SetSize 40 40\ncall C SetBackground T\nnew H Window R hidden\ncall H SetBackground T\n"
		"frame\ndebug on\nframe\n");
	// C starts at (10 + 80, 10 + 40) and is clipped to A, which ends at (110, 60), so 20 x 10 of
	// its 40 x 40 remain. The hidden H draws nothing, and debug mode leaves the tiles unchanged.
	EXPECT_EQ(Only(out, "tile"), "tile 2052 10 10 100 50 0 0 100 50 255 255 255\ntile 2052 90 50 20 10 0 0 20 10 255 255 255\n"
		"tile 2052 10 10 100 50 0 0 100 50 255 255 255\ntile 2052 90 50 20 10 0 0 20 10 255 255 255\n");
	std::string text = Only(out, "text");
	// Three text lines over both frames, as many as there are visible windows: R, A and C.
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}
