/*
 * Builds an engine around a box-room level and draws that level through a viewport window into a
 * recording device, so the test can inspect the resulting frame, camera and device calls without a
 * real renderer. The fixture owns the engine and the renderer, and the test body changes the
 * window and level through it. The same window is drawn twice, first with a level and then without
 * one.
 */
#include "Engine.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UWindow.h"
#include "Render/LightCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
	// A Deus Ex engine whose current level is a box room, with its root window and the renderer over
	// a recording device.
	struct ViewportScene
	{
		ViewportScene()
		{
			Eng = std::make_unique<Engine>(Game.Info);
			Eng->Objects.Viewport->SizeX = 800;
			Eng->Objects.Viewport->SizeY = 600;
			Level = GC::New<ULevel>(NameString("MyLevel"), nullptr, ObjectFlags::NoFlags);
			Level->Model = SceneWorld::BoxRoom().Build();
			Eng->Maps.CurrentLevel.Level = Level;
			Root = URootWindow::Create(Class("Extension.RootWindow"), nullptr);
			Eng->Extension.RootWindow = Root;
			Render = std::make_unique<RenderSubsystem>(&Device);
		}
		~ViewportScene()
		{
			// The body of a destructor runs before the members are destroyed, so Eng is still
			// alive here and drops both raw pointers before its own teardown.
			Eng->Maps.CurrentLevel.Level = nullptr;
			Eng->Extension.RootWindow = nullptr;
		}

		// Reads Eng, so the constructor can call it only once Eng has been created.
		UClass* Class(const std::string& path) { return Eng->Packages()->FindClass(NameString(path)); }

		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		std::unique_ptr<Engine> Eng;
		ULevel* Level = nullptr;
		URootWindow* Root = nullptr;
		// Declared before Render, which holds its address: members are destroyed in reverse order,
		// so the device outlives the renderer.
		SceneRecordingDevice Device;
		std::unique_ptr<RenderSubsystem> Render;
	};
}

TEST(ViewportWindowScene, DrawsTheLevelInsideTheWindowFromItsOwnCamera)
{
	ViewportScene s;
	UViewportWindow* window = UObject::Cast<UViewportWindow>(s.Root->NewChild(s.Class("Extension.ViewportWindow"), true));
	window->SetConfiguration(100, 50, 200, 100);
	s.Root->ConfigureTree();
	window->Value<vec3>(PropOffsets_ViewportWindow.Location) = vec3(500, 256, 128);
	// The two yaws differ and neither is zero, so leaving either one out would turn the view away
	// from the expected axes.
	window->Value<Rotator>(PropOffsets_ViewportWindow.Rotation) = Rotator(0, 30000, 0);
	window->Value<Rotator>(PropOffsets_ViewportWindow.relRotation) = Rotator(0, 40000, 0);
	window->BoolValue(PropOffsets_ViewportWindow.bClearZ) = true;
	s.Render->SetupCanvas();
	s.Render->DrawViewportWindowScene(window);

	// The view covers the window's rectangle of the root, in pixels of the UI scale 1 of a 600-pixel view.
	const SceneFrame& frame = s.Render->RootView.Frame;
	EXPECT_EQ(frame.X, 100);
	EXPECT_EQ(frame.Y, 50);
	EXPECT_EQ(frame.XL, 200);
	EXPECT_EQ(frame.YL, 100);
	// Yaw 30000 + 40000 wraps to 4464.
	Coords expected = CameraAxes(Rotator(0, 4464, 0));
	EXPECT_NEAR(s.Render->RootView.ViewCoords.XAxis.x, expected.XAxis.x, 1e-6f);
	EXPECT_NEAR(s.Render->RootView.ViewCoords.XAxis.y, expected.XAxis.y, 1e-6f);
	EXPECT_EQ(s.Render->RootView.Eye.x, 500.0f);
	EXPECT_FALSE(s.Root->RenderViewportSet);
	// Stops the test here when nothing was recorded, because front() and back() on an empty
	// container are undefined.
	ASSERT_FALSE(s.Device.Calls.empty());
	EXPECT_EQ(s.Device.Calls.front(), "ClearDepth");
	EXPECT_FALSE(s.Device.Surfaces.empty());
	// The last call puts back the full 800 x 600 frame, centred at 400, 300, in place of the
	// window's rectangle.
	EXPECT_EQ(s.Device.Calls.back(), "SetSceneFrame 0 0 800 600 800 600 400 300 fov 95");
	// It neither advances the scene counter nor touches the light cache.
	EXPECT_EQ(s.Render->Clock.FrameCounter, 0);
	EXPECT_EQ(LevelLights(s.Level).LightFrame, 0);

	// Without a level nothing happens.
	s.Device.Calls.clear();
	// The window keeps its configuration, so the missing level is the only difference from the
	// first draw.
	s.Eng->Maps.CurrentLevel.Level = nullptr;
	s.Render->DrawViewportWindowScene(window);
	EXPECT_TRUE(s.Device.Calls.empty());
}
