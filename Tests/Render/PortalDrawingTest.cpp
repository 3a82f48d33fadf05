#include "Render/ActorScene.h"

#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The frame that the SetSceneFrame call at a call index set.
	const SceneFrame& FrameOfCall(const ActorScene& s, int call)
	{
		size_t k = 0;
		for (int i = 0; i < call; i++)
			k += s.Device.Calls[size_t(i)].rfind("SetSceneFrame", 0) == 0 ? 1 : 0;
		return s.Device.Frames.at(k);
	}

	vec3 Apply(const mat4& m, const vec3& p)
	{
		vec4 r = m * vec4(p, 1.0f);
		return vec3(r.x, r.y, r.z);
	}

	void ExpectNear(const vec3& a, const vec3& b)
	{
		EXPECT_NEAR(a.x, b.x, 1e-2);
		EXPECT_NEAR(a.y, b.y, 1e-2);
		EXPECT_NEAR(a.z, b.z, 1e-2);
	}

	// The calls of the portal sequence, each after the one before; the index of each.
	std::vector<int> Sequence(const ActorScene& s, const std::vector<std::string>& prefixes)
	{
		std::vector<int> at;
		int from = 0;
		for (const std::string& prefix : prefixes)
		{
			int i = s.Find(prefix, from);
			at.push_back(i);
			if (i < 0)
				break;
			from = i + 1;
		}
		return at;
	}

	const std::vector<std::string> PortalSequence = { "DrawStencilPolygon 0", "SetStencilReference 1", "DrawStencilPolygon 2", "SetSceneFrame",
		"DrawComplexSurface", "SetSceneFrame", "DrawStencilPolygon 1", "SetStencilReference 0" };
}

TEST(PortalDrawing, AMirrorShowsTheReflectedRoomThroughTheStencil)
{
	ActorScene s;
	SceneFixtures::Build(s.World, "mirror-room");
	s.Draw();
	std::vector<int> at = Sequence(s, PortalSequence);
	ASSERT_EQ(at.size(), PortalSequence.size());
	ASSERT_GE(at.back(), 0);
	// The nested frame reflects the world in the mirror's plane (x = 1024) before the camera sees it.
	const SceneFrame& root = FrameOfCall(s, 0);
	const SceneFrame& mirrored = FrameOfCall(s, at[3]);
	ExpectNear(Apply(mirrored.WorldToView, vec3(900, 100, 50)), Apply(root.WorldToView, vec3(1148, 100, 50)));
	// Between the marks, the reflected surfaces arrive with their corners reversed, and the sprite in the room.
	int surfaces = 0, sprites = 0;
	for (int i = at[3]; i < at[6]; i++)
	{
		surfaces += s.Device.Calls[size_t(i)].rfind("DrawComplexSurface", 0) == 0 ? 1 : 0;
		sprites += s.Device.Calls[size_t(i)].rfind("DrawGouraudPolygon", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(surfaces, 5);
	EXPECT_EQ(sprites, 1);
	const SceneRecordingDevice::SurfaceCall& reflected = s.Device.Surfaces[0];
	const SceneRecordingDevice::SurfaceCall& direct = s.Device.Surfaces[5];
	ASSERT_EQ(reflected.Points.size(), direct.Points.size());
	EXPECT_EQ(reflected.Points.front(), direct.Points.back());
	// The near wall, a mirror too, is not reflected again in the mirror but shows its own texture there:
	// one portal, three stencil draws, and the near wall drawn once, inside the mirror's view.
	EXPECT_EQ(s.Device.StencilPoints.size(), 3u);
	std::vector<int> nearWall;
	for (size_t i = 0; i < s.Device.Calls.size(); i++)
		if (s.Device.Calls[i].find("centre 0 256 128") != std::string::npos)
			nearWall.push_back(int(i));
	ASSERT_EQ(nearWall.size(), 1u);
	EXPECT_GT(nearWall[0], at[3]);
	EXPECT_LT(nearWall[0], at[6]);
	EXPECT_EQ(s.Render.Stats.ViewsThisFrame, 2u);
}

TEST(PortalDrawing, SeeThroughPortalSurfacesAreDrawnAgainAfterTheirView)
{
	struct Case
	{
		uint32_t Flags;
		bool Opaque;
		bool Translucent;
	};
	const Case cases[] = { { 0, false, false }, { PolyFlag::Masked, true, false }, { PolyFlag::Translucent, false, true },
		{ PolyFlag::Modulated, false, true } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Flags);
		ActorScene s;
		SceneFixtures::Build(s.World, "mirror-room");
		BspNode* wall = SceneFixtures::Face(s.World, 0, 1024);
		s.World.World.Level->Model->Surfaces[uint64_t(wall->Surface)].PolyFlags |= c.Flags;
		s.Draw();
		bool opaque = false, translucent = false;
		for (const SurfaceEntry& entry : s.Render.RootView.OpaqueSurfaces)
			opaque |= entry.Node == wall;
		for (const TranslucentEntry& entry : s.Render.RootView.Translucents)
			translucent |= entry.Surface.Node == wall;
		EXPECT_EQ(opaque, c.Opaque);
		EXPECT_EQ(translucent, c.Translucent);
		// Drawn after the stencil is closed again.
		int closed = s.Find("SetStencilReference 0");
		int drawnAt = s.Find("DrawComplexSurface 0x0800", closed);
		EXPECT_EQ(drawnAt >= 0, c.Opaque || c.Translucent);
	}
}

TEST(PortalDrawing, WarpTransformsAreUnWarpThenWarpOfTheOtherSide)
{
	ActorScene s;
	UWarpZoneInfo* here = UObject::Cast<UWarpZoneInfo>(SceneFixtures::Place(s.World, "WarpZoneInfo", "Here", vec3(100, 0, 0)));
	UWarpZoneInfo* there = UObject::Cast<UWarpZoneInfo>(SceneFixtures::Place(s.World, "WarpZoneInfo", "There", vec3(0, 500, 0)));
	here->WarpCoords() = { vec3(100, 0, 0), vec3(0, 1, 0), vec3(-1, 0, 0), vec3(0, 0, 1) };
	there->WarpCoords() = { vec3(0, 500, 0), vec3(0.6f, 0.8f, 0), vec3(-0.8f, 0.6f, 0), vec3(0, 0, 1) };
	const vec3 p(130, 10, 7), d(1, 2, 3);
	// Without another side nothing moves.
	EXPECT_EQ(SceneView::WarpPoint(here, p), p);
	EXPECT_EQ(SceneView::WarpDirection(here, d), d);
	EXPECT_FALSE(SceneView::HasOtherSide(here));
	here->Value<UObject*>(PropOffsets_WarpZoneInfo.OtherSideActor) = there;
	EXPECT_TRUE(SceneView::HasOtherSide(here));

	vec3 location = p, velocity = d;
	Rotator rotation;
	UWarpZoneInfo::UnWarpThrough(here->WarpCoords(), location, velocity, rotation);
	UWarpZoneInfo::WarpThrough(there->WarpCoords(), location, velocity, rotation);
	ExpectNear(SceneView::WarpPoint(here, p), location);
	ExpectNear(SceneView::WarpDirection(here, d), velocity);
	Coords axes = CameraAxes(Rotator(1000, 2000, 3000));
	axes.Origin = vec3(5, 6, 7);
	Coords warped = SceneView::WarpAxes(here, axes);
	EXPECT_EQ(warped.Origin, axes.Origin);
	ExpectNear(warped.YAxis, SceneView::WarpDirection(here, axes.YAxis));
}

TEST(PortalDrawing, AWarpPortalShowsTheOtherSide)
{
	ActorScene s;
	SceneFixtures::Build(s.World, "warp-room");
	s.Draw();
	std::vector<int> at = Sequence(s, PortalSequence);
	ASSERT_GE(at.back(), 0);
	// The nested eye stands as far behind the other side (x 1040) as the camera stands before the portal
	// (x 1000): world points seen from it are the points 40 units further on seen from the camera.
	const SceneFrame& root = FrameOfCall(s, 0);
	const SceneFrame& warped = FrameOfCall(s, at[3]);
	ExpectNear(Apply(warped.WorldToView, vec3(1600, 100, 50)), Apply(root.WorldToView, vec3(1560, 100, 50)));
	// What shows lies past the other side: the pillar and the far wall, not the wall's far face at 1032.
	std::vector<std::string> seen;
	for (int i = at[3]; i < at[6]; i++)
	{
		if (s.Device.Calls[size_t(i)].rfind("DrawComplexSurface", 0) == 0)
			seen.push_back(s.Device.Calls[size_t(i)]);
	}
	auto shows = [&](const std::string& centre) {
		for (const std::string& call : seen)
		{
			if (call.find("centre " + centre) != std::string::npos)
				return true;
		}
		return false;
	};
	EXPECT_TRUE(shows("2048 256 128"));
	EXPECT_TRUE(shows("1500 250 128"));
	EXPECT_FALSE(shows("1032 256 128"));

	// A warp zone without another side is an ordinary wall.
	for (UActor* actor : s.World.World.Level->Actors)
	{
		if (UWarpZoneInfo* warp = UObject::TryCast<UWarpZoneInfo>(actor))
			warp->Value<UObject*>(PropOffsets_WarpZoneInfo.OtherSideActor) = nullptr;
	}
	s.Draw();
	EXPECT_EQ(s.Find("DrawStencilPolygon"), -1);
	EXPECT_GE(s.Find("DrawComplexSurface 0x04000000"), 0);
}

TEST(PortalDrawing, ASkyZoneIsSeenFromItsOwnLocationAndTurn)
{
	ActorScene s;
	UModel* model = s.World.World.Level->Model;
	BspNode* ceiling = SceneFixtures::Face(s.World, 2, 256);
	BspNode* floor = SceneFixtures::Face(s.World, 2, 0);
	USkyZoneInfo* sky = UObject::Cast<USkyZoneInfo>(SceneFixtures::Place(s.World, "SkyZoneInfo", "Sky", vec3(500, 256, 128)));
	sky->Location() = vec3(600, 300, 100);
	sky->Rotation() = Rotator(0, 16384, 0);
	UZoneInfo* outside = UObject::Cast<UZoneInfo>(SceneFixtures::Place(s.World, "ZoneInfo", "Outside", vec3(500, 256, 128)));
	outside->SkyZone() = sky;
	model->Zones.resize(3);
	model->Zones[2].ZoneActor = outside;
	for (BspNode* node : { ceiling, floor })
	{
		model->Surfaces[uint64_t(node->Surface)].PolyFlags |= 0x80;
		node->Zone[0] = 2;
	}
	s.World.CameraLocation = vec3(500, 256, 128);
	s.Draw();
	// Both backdrops share one view. The sky zone stands in the room, so each sky view sees the backdrops
	// again, down to depth 4, where they are ordinary surfaces: five views, and at depths 0 to 3 both
	// backdrops marked, opened and closed.
	EXPECT_EQ(s.Render.Stats.ViewsThisFrame, 5u);
	EXPECT_EQ(s.Device.StencilPoints.size(), 4u * 2u * 3u);
	std::vector<int> at = Sequence(s, PortalSequence);
	ASSERT_GE(at.back(), 0);
	const SceneFrame& root = FrameOfCall(s, 0);
	const SceneFrame& seen = FrameOfCall(s, at[3]);
	// The sky zone's location is the nested eye, and its rotation turns what lies around it: +X of the
	// sky zone shows where +Y (its turned X axis) shows from the camera.
	ExpectNear(Apply(seen.WorldToView, vec3(600, 300, 100)), vec3(0, 0, 0));
	ExpectNear(Apply(seen.WorldToView, vec3(600, 300, 100) + vec3(100, 0, 0)), Apply(root.WorldToView, vec3(500, 256, 128) + vec3(0, 100, 0)));
}
