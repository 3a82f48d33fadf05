#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
	// The probe in a child with the variable set (or unset) and no display to talk to.
	std::string ChooseBackend(const char* value, const std::string& extra = {})
	{
		std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
		bool hadDisplay = std::getenv("DISPLAY") != nullptr;
		if (value)
			setenv("VELTRINWIDGETS_DISPLAY_BACKEND", value, 1);
		else
			unsetenv("VELTRINWIDGETS_DISPLAY_BACKEND");
		setenv("DISPLAY", "", 1);
		std::vector<std::string> args = { "display-backend" };
		if (!extra.empty())
			args.insert(args.end(), { "--windows", extra });
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		unsetenv("VELTRINWIDGETS_DISPLAY_BACKEND");
		if (hadDisplay)
			setenv("DISPLAY", oldDisplay.c_str(), 1);
		else
			unsetenv("DISPLAY");
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return result.Out;
	}
}

TEST(DisplayBackendChoiceTest, OnlyTheExactNamesChooseAndEverythingElseGivesX11)
{
	// "SDL2" is left out while no SDL2 backend is built: it falls back to X11 like the rest.
	const std::pair<const char*, const char*> cases[] = {
		{ nullptr, "backend X11\n" }, { "", "backend X11\n" }, { "X11", "backend X11\n" }, { "x11", "backend X11\n" },
		{ "Win32", "backend X11\n" }, { "Cocoa", "backend X11\n" }, { "SDL3", "backend X11\n" }, { "SDL2 ", "backend X11\n" },
	};
	for (const auto& [value, expected] : cases)
	{
		SCOPED_TRACE(value ? value : "(unset)");
		EXPECT_EQ(ChooseBackend(value), expected);
	}
}

TEST(DisplayBackendChoiceTest, AMissingDisplayFailsAtFirstUseAndIsTriedAgain)
{
	EXPECT_EQ(ChooseBackend(nullptr, "2"), "backend X11\nwindow-error Could not open X11 display\nwindow-error Could not open X11 display\n");
}
