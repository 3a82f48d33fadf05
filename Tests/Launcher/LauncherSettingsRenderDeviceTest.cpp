/*
 * Reads the RenderDevice section of the launcher settings from JSON, where a choice may be given
 * by name or by number, and checks that input which is absent, cut off or of the wrong kind leaves
 * the defaults in place.
 */
#include "Launcher/LauncherSettings.h"
#include "Support/TestFiles.h"
#include "Utils/JsonValue.h"

#include <gtest/gtest.h>

TEST(LauncherSettingsTest, RenderDeviceSectionByNameOrNumber)
{
	LauncherSettings s = LauncherSettings::FromJson(JsonValue::Parse(R"({"RenderDevice": {"Type": "OpenGL", "UseVSync": false,
		"Antialias": "MSAA2x", "Light": 2, "Gamma": "Parabolic", "GammaCorrectScreenshots": true, "Hdr": true,
		"HdrScale": 300, "Bloom": true, "BloomAmount": 7, "UseDebugLayer": true}})"));
	const RenderDeviceSettings& r = s.RenderDevice;
	// "OpenGL" becomes 3, and below "MSAA2x" and "Parabolic" each become 1, while Light is given
	// as the number 2 and taken as it is.
	EXPECT_EQ(r.Type, 3);
	EXPECT_FALSE(r.UseVSync);
	EXPECT_EQ(r.Antialias, 1);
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
	WriteTestFile(folder.Path("odd.json"), R"({"RenderDevice": {"Type": "Glide", "UseVSync": 0, "HdrScale": "high", "Bloom": null}})");
	// The first file is never written and the second ends in mid-object. The third is valid JSON
	// with unusable values: the 0 for UseVSync is not read as false, so it stays true.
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
