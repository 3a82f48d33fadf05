/*
 * Runs the probe executable at VE_PROBE_PATH as a child process and judges it by exit code,
 * standard output and standard error. Query and dump results are compared as text, so the output
 * format is part of what is tested. The bordeaux theme also needs image files, which one probe
 * command writes into a temporary folder for later commands to load.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The probe's theme commands over the built-in stylesheet.

TEST(ThemeProbe, QueriesPrintKindAndValue)
{
	const struct
	{
		std::vector<std::string> Args;
		const char* Out;
	} cases[] = {
		{ { "light", "pushbutton", "hover", "background-color" }, "colour #7ba4aeff\n" },
		{ { "light", "pushbutton", "down", "background-color" }, "colour #96b6beff\n" },
		{ { "dark", "dropdown", "", "color" }, "colour #ffffffff\n" },
		{ { "dust", "widget", "", "font-size" }, "double 13\n" },
		{ { "dust", "textedit", "hover", "font-family" }, "string monospace\n" },
		{ { "light", "menu", "", "checked-inner-border-color" }, "absent\n" },
	};
	for (const auto& c : cases)
	{
		// The four Args follow the command in fixed order: theme, widget, state, property. An
		// empty state is still passed as an argument, so the property stays in fourth place.
		std::vector<std::string> args = { "theme-query" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		SCOPED_TRACE(c.Args[1] + " " + c.Args[2] + " " + c.Args[3]);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_EQ(result.Out, c.Out);
	}
}

TEST(ThemeProbe, DumpListsEveryStoredValueSorted)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "theme-dump", "light" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	std::vector<std::string> lines;
	std::istringstream in(result.Out);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
	// The doubled space in the widget lines is an empty state name between its two separators.
	for (const char* expected : { "widget  font-family string system", "widget  font-size double 13",
		     "pushbutton hover background-color colour #7ba4aeff", "progressbar error progress-color colour #d62a2bff" })
		EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
	for (const std::string& line : lines)
		EXPECT_EQ(line.find("border-image-source"), std::string::npos) << line;
}

TEST(ThemeProbe, BordeauxImagesComeFromTheResourceFolder)
{
	// The folder must outlive the queries below, which read the images that theme-images writes
	// here.
	TempFolder folder;
	ProbeResult written = RunProbe(VE_PROBE_PATH, { "theme-images", folder.Root.string() });
	ASSERT_EQ(written.ExitCode, 0) << written.Err;
	EXPECT_NE(written.Out.find("PushButtonPressed.png 19x11\n"), std::string::npos);

	ProbeResult image = RunProbe(VE_PROBE_PATH, { "theme-query", "bordeaux", "pushbutton", "down", "border-image-source", "--resources", folder.Root.string() });
	EXPECT_EQ(image.ExitCode, 0) << image.Err;
	EXPECT_EQ(image.Out, "image 19x11\n");

	ProbeResult dump = RunProbe(VE_PROBE_PATH, { "theme-dump", "bordeaux", "--resources", folder.Root.string() });
	EXPECT_NE(dump.Out.find("widget  font-family string system\n"), std::string::npos);
	EXPECT_NE(dump.Out.find("pushbutton  background-color colour #00000000\n"), std::string::npos);

	// Without --resources the same query fails, and the error names PushButton.png, not the
	// pressed image behind the down state.
	ProbeResult missing = RunProbe(VE_PROBE_PATH, { "theme-query", "bordeaux", "pushbutton", "down", "border-image-source" });
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_NE(missing.Err.find("PushButton.png"), std::string::npos) << missing.Err;
}
