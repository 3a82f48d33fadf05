/*
 * Checks how an engine's client, render device and network device objects give settings as text,
 * take them from text and exchange them with the System ini. Each test compares up to three views
 * of a setting: the object's field, the text from GetPropertyAsString and the raw ini entry. A set
 * by name writes the ini at once, SaveConfig rewrites it from the fields, and LoadConfig fills the
 * fields from it.
 */
#include "Engine.h"

#include "Support/ErrorText.h"
#include "Support/HomeScope.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/World/UClient.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

namespace
{
	// Members are built in the order written and destroyed in reverse, so Eng, which takes
	// Game.Info, starts after Home and Game and is gone before them.
	struct SettingsFixture : testing::Test
	{
		HomeScope Home;
		MiniGame Game;
		Engine Eng{ Game.Info };
		// The logger is shared by the whole process. Being last, this count covers lines of
		// earlier tests and of the engine's construction, and Logged skips both.
		size_t LogStart = Logger::Get().Lines.size();

		// "(none)" is the fallback handed to the lookup, so a key never written can be told from
		// one that holds text.
		std::string Ini(const char* section, const char* key)
		{
			return Eng.Packages()->Config().GetIniValue(NameString("System"), NameString(section), NameString(key), "(none)");
		}
		void SetIni(const char* section, const char* key, const std::string& value)
		{
			Eng.Packages()->Config().SetIniValue(NameString("System"), NameString(section), NameString(key), value);
		}
		// Compares whole lines and uses none up: a second check for the same text would be met by
		// the first message.
		bool Logged(const std::string& text) const
		{
			const auto& lines = Logger::Get().Lines;
			for (size_t i = LogStart; i < lines.size(); i++)
			{
				if (lines[i].Text == text)
					return true;
			}
			return false;
		}
	};

	// A space follows each pair, the last one too, so the expected texts end in a space.
	std::string AllSettings(UObject* object, const Array<std::string>& names)
	{
		std::string text;
		for (const std::string& name : names)
			text += name + "=" + object->GetPropertyAsString(NameString(name)) + " ";
		return text;
	}
}

TEST_F(SettingsFixture, FreshObjectsReportTheirDefaultsInTableOrder)
{
	EXPECT_EQ(AllSettings(Eng.Objects.Client, UVeltrinClient::GetSettingNames()),
		"StartupFullscreen=False WindowedViewportX=1920 WindowedViewportY=1080 WindowedColorBits=32 FullscreenViewportX=0 "
		"FullscreenViewportY=0 FullscreenColorBits=32 Brightness=0.500000 UseJoystick=False UseDirectInput=True "
		"MinDesiredFrameRate=200 Decals=True NoDynamicLights=False TextureDetail=High SkinDetail=High ");
	EXPECT_EQ(AllSettings(Eng.Objects.RenderDev, UVeltrinRenderDevice::GetSettingNames()),
		"Translucency=True VolumetricLighting=True ShinySurfaces=True Coronas=True HighDetailActors=True ");
	EXPECT_EQ(Eng.Objects.Client->GetPropertyAsString(NameString("Class")), "class'Engine.VeltrinClient'");
	EXPECT_EQ(Eng.Objects.RenderDev->GetPropertyAsString(NameString("Class")), "class'Engine.VeltrinRenderDevice'");
	EXPECT_EQ(Eng.Objects.NetDev->GetPropertyAsString(NameString("Class")), "class'Engine.VeltrinNetworkDevice'");

	// An unknown name gives empty text and a log line, not an error. The client appears there as
	// Veltrin.ViewportManager, not under its class name.
	EXPECT_EQ(Eng.Objects.Client->GetPropertyAsString(NameString("Gamma")), "");
	EXPECT_TRUE(Logged("Queried unknown property for Veltrin.ViewportManager: Gamma"));
	EXPECT_EQ(Eng.Objects.RenderDev->GetPropertyAsString(NameString("Gamma")), "");
	EXPECT_TRUE(Logged("Queried unknown property for VeltrinRenderDevice: Gamma"));
	EXPECT_EQ(Eng.Objects.NetDev->GetPropertyAsString(NameString("MaxClientRate")), "");
	EXPECT_TRUE(Logged("Queried unknown property for VeltrinNetworkDevice: MaxClientRate"));
}

TEST_F(SettingsFixture, ASetStoresItsRawTextAndSaveConfigTheTextForm)
{
	Eng.Objects.Client->SetPropertyFromString(NameString("bRIGHTNESS"), "0.75");
	EXPECT_EQ(Eng.Objects.Client->Brightness, 0.75f);
	EXPECT_EQ(Ini("Engine.VeltrinClient", "Brightness"), "0.75");
	// Until here the ini holds the text as it was given; the save writes the float with six
	// decimals. It also writes settings that were not set, such as SkinDetail.
	Eng.Objects.Client->SaveConfig();
	EXPECT_EQ(Ini("Engine.VeltrinClient", "Brightness"), "0.750000");
	EXPECT_EQ(Ini("Engine.VeltrinClient", "SkinDetail"), "High");

	// The start-up mode and "Class" are not set by name, but still reach the ini.
	Eng.Objects.Client->SetPropertyFromString(NameString("StartupFullscreen"), "True");
	EXPECT_FALSE(Eng.Objects.Client->StartupFullscreen);
	EXPECT_TRUE(Logged("Setting unknown property for Veltrin.ViewportManager: StartupFullscreen"));
	EXPECT_EQ(Ini("Engine.VeltrinClient", "StartupFullscreen"), "True");
	// An empty name selects the object's own section, so the load picks up the True that the
	// refused set left only in the ini.
	Eng.Objects.Client->LoadConfig(NameString());
	EXPECT_TRUE(Eng.Objects.Client->StartupFullscreen);
	Eng.Objects.Client->SetPropertyFromString(NameString("Class"), "Other");
	EXPECT_TRUE(Logged("Setting unknown property for Veltrin.ViewportManager: Class"));
	EXPECT_EQ(Ini("Engine.VeltrinClient", "Class"), "Other");

	Eng.Objects.RenderDev->SetPropertyFromString(NameString("ShinySurfaces"), "0");
	EXPECT_FALSE(Eng.Objects.RenderDev->ShinySurfaces);
	EXPECT_EQ(Ini("Engine.VeltrinRenderDevice", "ShinySurfaces"), "0");
	Eng.Objects.RenderDev->SaveConfig();
	EXPECT_EQ(Ini("Engine.VeltrinRenderDevice", "ShinySurfaces"), "False");

	Eng.Objects.NetDev->SetPropertyFromString(NameString("MaxClientRate"), "20000");
	EXPECT_TRUE(Logged("Setting unknown property for VeltrinNetworkDevice: MaxClientRate"));
	EXPECT_EQ(Ini("Engine.VeltrinNetworkDevice", "MaxClientRate"), "20000");
}

TEST_F(SettingsFixture, MalformedTextsRaiseAndChangeNothing)
{
	// The text is converted before anything is stored, so a failure leaves both the field and the
	// ini as they were.
	EXPECT_EQ(FirstErrorLine([&] { Eng.Objects.RenderDev->SetPropertyFromString(NameString("ShinySurfaces"), "off"); }), "Encountered a non-boolean value: off");
	EXPECT_TRUE(Eng.Objects.RenderDev->ShinySurfaces);
	EXPECT_EQ(Ini("Engine.VeltrinRenderDevice", "ShinySurfaces"), "(none)");
	EXPECT_NE(FirstErrorLine([&] { Eng.Objects.Client->SetPropertyFromString(NameString("WindowedViewportX"), "wide"); }), "(no error)");
	EXPECT_EQ(Eng.Objects.Client->WindowedViewportX, 1920);
	EXPECT_EQ(Ini("Engine.VeltrinClient", "WindowedViewportX"), "(none)");

	// A load stops at the bad key with the keys before it read.
	SetIni("Engine.VeltrinClient", "WindowedViewportX", "800");
	SetIni("Engine.VeltrinClient", "Brightness", "bright");
	SetIni("Engine.VeltrinClient", "SkinDetail", "Low");
	// Keys are read in the order of the settings list: WindowedViewportX takes 800, Brightness
	// raises and keeps 0.5, and SkinDetail, further down, is not reached.
	EXPECT_NE(FirstErrorLine([&] { Eng.Objects.Client->LoadConfig(NameString()); }), "(no error)");
	EXPECT_EQ(Eng.Objects.Client->WindowedViewportX, 800);
	EXPECT_EQ(Eng.Objects.Client->Brightness, 0.5f);
	EXPECT_EQ(Eng.Objects.Client->SkinDetail, "High");
}

TEST_F(SettingsFixture, LoadConfigReadsTheGivenSectionAndKeepsMissingKeys)
{
	SetIni("WinDrv.WindowsClient", "WindowedViewportX", "1024");
	SetIni("WinDrv.WindowsClient", "UseJoystick", "true");
	SetIni("D3DDrv.Direct3DRenderDevice", "Coronas", "False");
	Eng.Objects.Client->LoadConfig(NameString("WinDrv.WindowsClient"));
	Eng.Objects.RenderDev->LoadConfig(NameString("D3DDrv.Direct3DRenderDevice"));
	EXPECT_EQ(Eng.Objects.Client->WindowedViewportX, 1024);
	EXPECT_TRUE(Eng.Objects.Client->UseJoystick);
	// The section lacks this key, so the field keeps its default instead of becoming 0.
	EXPECT_EQ(Eng.Objects.Client->WindowedViewportY, 1080);
	EXPECT_FALSE(Eng.Objects.RenderDev->Coronas);
	EXPECT_TRUE(Eng.Objects.RenderDev->Translucency);
	EXPECT_TRUE(Eng.Objects.RenderDev->HighDetailActors);
}

TEST_F(SettingsFixture, ClientBeforeEngine220NeitherLoadsNorSaves)
{
	// Changed after the engine was built, so the client has to look at the version when it loads
	// or saves, not when it is made.
	Eng.Session.LaunchInfo.EngineVersion = 219;
	SetIni("Engine.VeltrinClient", "WindowedViewportX", "640");
	Eng.Objects.Client->LoadConfig(NameString());
	EXPECT_EQ(Eng.Objects.Client->WindowedViewportX, 1920);
	Eng.Objects.Client->SaveConfig();
	EXPECT_EQ(Ini("Engine.VeltrinClient", "Brightness"), "(none)");
	// The render device does not depend on the version.
	SetIni("Engine.VeltrinRenderDevice", "Coronas", "False");
	Eng.Objects.RenderDev->LoadConfig(NameString());
	EXPECT_FALSE(Eng.Objects.RenderDev->Coronas);

	// Setting by name does not depend on the version: both the field and the ini take the value.
	Eng.Objects.Client->SetPropertyFromString(NameString("Brightness"), "0.25");
	EXPECT_EQ(Eng.Objects.Client->GetPropertyAsString(NameString("Brightness")), "0.250000");
	EXPECT_EQ(Ini("Engine.VeltrinClient", "Brightness"), "0.25");
}
