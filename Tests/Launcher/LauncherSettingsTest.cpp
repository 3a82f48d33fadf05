/*
 * Checks how launcher settings are read from JSON, fall back to defaults and survive being saved.
 * A key that cannot be used keeps its default while usable keys beside it still count, and a
 * damaged text is reported by a single log line however many faults it has. LogCapture counts
 * those lines by holding the logger's callback for as long as it lives, so it has to be created
 * before the settings are read. Antialiasing also carries a mark that tells a user's choice from
 * the default and decides whether the key is written back.
 */
#include "Launcher/LauncherSettings.h"

#include "Support/TestFiles.h"
#include "Utils/JsonValue.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The log lines written while the settings are read.
	struct LogCapture
	{
		// The callback keeps a pointer to this object, so the object must stay where it is while
		// installed. There is one callback slot: a second capture would replace the first.
		LogCapture()
		{
			Logger::Get().LineCallback = [this](const LogMessageLine& line) { Lines.push_back(line.Text); };
		}
		// Empties the slot, since the next log line would otherwise be added to a destroyed
		// vector. A callback set before the capture is not put back.
		~LogCapture() { Logger::Get().LineCallback = nullptr; }
		std::vector<std::string> Lines;
	};
}

TEST(LauncherSettingsTest, MissingFileGivesTheDefaultsSilently)
{
	TempFolder folder;
	LogCapture log;
	LauncherSettings settings = LauncherSettings::Load(folder.Root / "Settings.json");
	const RenderDeviceSettings& render = settings.RenderDevice;
	EXPECT_EQ(render.Type, 0);
	EXPECT_TRUE(render.UseVSync);
	EXPECT_EQ(render.Antialias, 2);
	EXPECT_EQ(render.Light, 0);
	EXPECT_EQ(render.Gamma, 0);
	EXPECT_FALSE(render.GammaCorrectScreenshots);
	EXPECT_FALSE(render.Hdr);
	EXPECT_EQ(render.HdrScale, 128);
	EXPECT_FALSE(render.Bloom);
	EXPECT_EQ(render.BloomAmount, 128);
	EXPECT_FALSE(render.UseDebugLayer);
	EXPECT_EQ(settings.AudioDevice.Type, 0);
	EXPECT_TRUE(settings.Games.SearchList.empty());
	// A missing file is told apart from a damaged one, which does log a line.
	EXPECT_TRUE(log.Lines.empty());
}

TEST(LauncherSettingsTest, ReadsEverySectionAndKeepsDefaultsOfMissingKeys)
{
	LogCapture log;
	LauncherSettings settings = LauncherSettings::FromJson(R"({
		"RenderDevice": { "Type": 3, "UseVSync": false, "Antialias": "MSAA2x", "Light": "BrighterActors", "Hdr": true, "BloomAmount": 40 },
		"AudioDevice": { "Type": 2 },
		"Games": { "SearchList": [ "/games/ut", "/games/dx" ] } })");
	EXPECT_EQ(settings.RenderDevice.Type, 3);
	EXPECT_FALSE(settings.RenderDevice.UseVSync);
	EXPECT_EQ(settings.RenderDevice.Antialias, 1);
	// The name "BrighterActors" stands for 2.
	EXPECT_EQ(settings.RenderDevice.Light, 2);
	EXPECT_TRUE(settings.RenderDevice.Hdr);
	EXPECT_EQ(settings.RenderDevice.BloomAmount, 40);
	// HdrScale and Bloom are left out of a section that is otherwise present, so defaults apply
	// key by key and not only to whole sections.
	EXPECT_EQ(settings.RenderDevice.HdrScale, 128);
	EXPECT_FALSE(settings.RenderDevice.Bloom);
	EXPECT_EQ(settings.AudioDevice.Type, 2);
	EXPECT_EQ(settings.Games.SearchList, (std::vector<std::string>{ "/games/ut", "/games/dx" }));
	EXPECT_TRUE(log.Lines.empty());
}

TEST(LauncherSettingsTest, DamagedFilesGiveDefaultsAndOneLogLine)
{
	struct Case
	{
		const char* Text;
		int32_t Type;
		int32_t Antialias;
	};
	const Case cases[] = {
		{ "{ \"RenderDevice\": { \"Type\": 3 ", 0, 2 },                          // not complete
		{ "RenderDevice", 0, 2 },                                                   // not JSON
		{ "[ 1, 2 ]", 0, 2 },                                                       // not an object
		{ "{ \"RenderDevice\": 3 }", 0, 2 },                                        // section of the wrong kind
		{ "{ \"RenderDevice\": { \"Type\": \"Metal\", \"Antialias\": 1 } }", 0, 1 }, // one bad key, one good
		{ "{ \"RenderDevice\": { \"Type\": 1.5, \"Antialias\": true } }", 0, 2 },   // two bad keys, one line
		{ "{ \"Games\": { \"SearchList\": [ \"/a\", 7 ] } }", 0, 2 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		// A new capture for each case starts the count at zero.
		LogCapture log;
		LauncherSettings settings = LauncherSettings::FromJson(c.Text);
		EXPECT_EQ(settings.RenderDevice.Type, c.Type);
		EXPECT_EQ(settings.RenderDevice.Antialias, c.Antialias);
		// In the last case one entry of the wrong kind discards the whole list: "/a" is not kept
		// although it is a valid string.
		EXPECT_TRUE(settings.Games.SearchList.empty());
		EXPECT_EQ(log.Lines.size(), 1u);
	}
}

TEST(LauncherSettingsTest, OnlyAUsersOwnAntialiasingIsMarkedChosenAndWrittenBack)
{
	struct Case
	{
		const char* Json;
		bool Chosen;
		int32_t Antialias;
	};
	const Case cases[] = {
		{ R"({"RenderDevice": {"Type": 3}})", false, 2 },
		{ R"({"RenderDevice": {"Antialias": "MSAA4x"}})", true, 2 },
		{ R"({"RenderDevice": {"Antialias": 0}})", true, 0 },
		{ R"({"RenderDevice": {"Antialias": true}})", false, 2 }, // the wrong kind keeps the default
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Json);
		LogCapture log;
		LauncherSettings settings = LauncherSettings::FromJson(std::string(c.Json));
		// The mark follows from a usable key being present, not from its value: "MSAA4x" gives 2,
		// the same as the default, and still counts as chosen.
		EXPECT_EQ(settings.RenderDevice.AntialiasChosen, c.Chosen);
		EXPECT_EQ(settings.RenderDevice.Antialias, c.Antialias);
		// Saving the other settings does not turn the default into the user's choice.
		const JsonValue written = JsonValue::Parse(settings.ToJson());
		// Looking the section up with at throws if it is absent, so ToJson has to write
		// RenderDevice even when it leaves Antialias out.
		const JsonValue& render = written.Members.at("RenderDevice");
		EXPECT_EQ(render.Members.count("Antialias"), c.Chosen ? 1u : 0u);
		// For the first case the key is absent from the written text, so reading it gives the
		// default 2 again and the mark stays false.
		LauncherSettings read = LauncherSettings::FromJson(written);
		EXPECT_EQ(read.RenderDevice.AntialiasChosen, c.Chosen);
		EXPECT_EQ(read.RenderDevice.Antialias, c.Antialias);
	}
	RenderDeviceSettings chosen;
	// Sets the value and the mark together, which is what makes the choice last through a save.
	chosen.ChooseAntialias(1);
	EXPECT_TRUE(chosen.AntialiasChosen);
	EXPECT_EQ(chosen.Antialias, 1);
}

TEST(LauncherSettingsTest, SavedSettingsReadBackAndReadingLeavesADamagedFileAlone)
{
	TempFolder folder;
	// The test does not create the VeltrinEngine folder, so Save has to. Without it Load would
	// find no file and give Type 0 instead of 3.
	std::filesystem::path path = folder.Root / "VeltrinEngine" / "Settings.json";
	LauncherSettings settings;
	settings.RenderDevice.Type = 3;
	settings.RenderDevice.Bloom = true;
	settings.AudioDevice.Type = 1;
	settings.Games.SearchList = { "/games/unreal" };
	settings.Save(path);

	LauncherSettings read = LauncherSettings::Load(path);
	EXPECT_EQ(read.RenderDevice.Type, 3);
	EXPECT_TRUE(read.RenderDevice.Bloom);
	EXPECT_EQ(read.AudioDevice.Type, 1);
	EXPECT_EQ(read.Games.SearchList, settings.Games.SearchList);

	// Replaces the good file just saved, so the Type of 0 below comes from the defaults and not
	// from the saved 3.
	WriteTestFile(path.string(), "{ broken");
	LogCapture log;
	EXPECT_EQ(LauncherSettings::Load(path).RenderDevice.Type, 0);
	// Load must not write defaults over a file it cannot read, or whatever the user had in it
	// would be lost.
	EXPECT_EQ(ReadTestFile(path.string()), "{ broken");
}

TEST(LauncherSettingsTest, RenderDeviceSectionByNameOrNumber)
{
	LauncherSettings s = LauncherSettings::FromJson(JsonValue::Parse(R"({"RenderDevice": {"Type": "OpenGL", "UseVSync": false,
		"Antialias": "MSAA2x", "Light": 2, "Gamma": "Parabolic", "GammaCorrectScreenshots": true, "Hdr": true,
		"HdrScale": 300, "Bloom": true, "BloomAmount": 7, "UseDebugLayer": true}})"));
	const RenderDeviceSettings& r = s.RenderDevice;
	EXPECT_EQ(r.Type, 3);
	EXPECT_FALSE(r.UseVSync);
	EXPECT_EQ(r.Antialias, 1);
	// Given as a number here; the same setting is read by name in the test of every section.
	EXPECT_EQ(r.Light, 2);
	EXPECT_EQ(r.Gamma, 1);
	EXPECT_TRUE(r.GammaCorrectScreenshots);
	EXPECT_TRUE(r.Hdr);
	EXPECT_EQ(r.HdrScale, 300);
	EXPECT_TRUE(r.Bloom);
	EXPECT_EQ(r.BloomAmount, 7);
	EXPECT_TRUE(r.UseDebugLayer);
}

TEST(LauncherSettingsTest, MissingOrDamagedKeepsDefaults)
{
	TempFolder folder;
	WriteTestFile(folder.Path("broken.json"), "{\"RenderDevice\": {\"Type\": ");
	// Each value fails in its own way: an unknown name, a number for a bool, a string for a number
	// and a null. None of them may disturb the other keys.
	WriteTestFile(folder.Path("odd.json"), R"({"RenderDevice": {"Type": "Glide", "UseVSync": 0, "HdrScale": "high", "Bloom": null}})");
	for (const char* name : { "missing.json", "broken.json", "odd.json" })
	{
		SCOPED_TRACE(name);
		RenderDeviceSettings r = LauncherSettings::Load(folder.Path(name)).RenderDevice;
		EXPECT_EQ(r.Type, 0);
		EXPECT_TRUE(r.UseVSync);
		EXPECT_EQ(r.Antialias, 2);
		EXPECT_EQ(r.HdrScale, 128);
		EXPECT_FALSE(r.Bloom);
		EXPECT_EQ(r.BloomAmount, 128);
	}
}
