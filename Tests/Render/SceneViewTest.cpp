#include "Utils/GameLaunchInfo.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Support/CountingOperatorNew.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/GC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
	// A model made node by node. The eye of the fixture sits at the origin looking down +X with a square
	// 90-degree view; quads face it at a distance.
	struct ModelMaker
	{
		ModelMaker() { Model = GC::New<UModel>(NameString("SceneModel"), nullptr, ObjectFlags::NoFlags); }

		// A node on the plane x = d (normal +X, so the eye at the origin is behind it) holding a square of
		// half size h around (d, y, z).
		int32_t Quad(float d, float h, uint32_t flags = 0, float y = 0.0f, float z = 0.0f)
		{
			return Polygon({ vec3(d, y - h, z - h), vec3(d, y + h, z - h), vec3(d, y + h, z + h), vec3(d, y - h, z + h) }, vec4(1, 0, 0, d),
				flags);
		}

		int32_t Polygon(const std::vector<vec3>& corners, const vec4& plane, uint32_t flags)
		{
			BspSurface surface;
			surface.PolyFlags = flags;
			surface.Base = int32_t(Model->Points.size());
			surface.Normal = int32_t(Model->Vectors.size());
			surface.TextureU = surface.Normal + 1;
			surface.TextureV = surface.Normal + 2;
			Model->Vectors.push_back(vec3(plane.x, plane.y, plane.z));
			Model->Vectors.push_back(vec3(0, 1, 0));
			Model->Vectors.push_back(vec3(0, 0, 1));
			BspNode node;
			node.Plane = plane;
			node.Surface = int32_t(Model->Surfaces.size());
			node.FirstVertex = int32_t(Model->Verts.size());
			node.VertexCount = uint8_t(corners.size());
			node.Zone[0] = node.Zone[1] = 1;
			for (const vec3& corner : corners)
			{
				Model->Verts.push_back({ int32_t(Model->Points.size()), 0 });
				Model->Points.push_back(corner);
			}
			Model->Surfaces.push_back(surface);
			Model->Nodes.push_back(node);
			return int32_t(Model->Nodes.size() - 1);
		}

		// A node without a polygon.
		int32_t Plane(const vec4& plane)
		{
			BspNode node;
			node.Plane = plane;
			Model->Nodes.push_back(node);
			return int32_t(Model->Nodes.size() - 1);
		}

		BspNode& Node(int32_t index) { return Model->Nodes[uint64_t(index)]; }

		UModel* Model = nullptr;
	};

	struct SceneFixture
	{
		SceneFixture()
		{
			World.Viewport->SizeX = 1024;
			World.Viewport->SizeY = 1024;
		}

		void Use(ModelMaker& maker) { World.World.Level->Model = maker.Model; }

		// The node indices of a list of surface entries, in order.
		std::vector<int32_t> NodesOf(const Array<SurfaceEntry>& entries) const
		{
			std::vector<int32_t> nodes;
			for (const SurfaceEntry& entry : entries)
				nodes.push_back(int32_t(entry.Node - World.World.Level->Model->Nodes.data()));
			return nodes;
		}

		std::vector<int32_t> Translucent() const
		{
			Array<SurfaceEntry> entries;
			for (const TranslucentEntry& entry : Render.RootView.Translucents)
				entries.push_back(entry.Surface);
			return NodesOf(entries);
		}

		void SetupRoot(bool mirrored = false, int32_t depth = 0)
		{
			Render.RootView.Setup(World.CameraLocation, CameraWorldToView(CameraAxes(World.CameraRotation), World.CameraLocation),
				CameraAxes(World.CameraRotation), mirrored, depth, {}, vec4(0, 0, 0, 1));
		}

		SceneWorld World;
		SceneRecordingDevice Device;
		RenderSubsystem Render{ &Device, &World };
	};
}

TEST(SceneView, WalksFrontToBackAndSkipsWhatIsCovered)
{
	SceneFixture f;
	ModelMaker m;
	// The eye is behind every plane: each node's back child is walked before it, its front child after.
	int32_t a = m.Quad(500, 400);
	int32_t b = m.Quad(200, 20);
	int32_t hidden = m.Quad(800, 100);
	int32_t edge = m.Quad(900, 50, 0, 740, 0);
	m.Node(a).Back = b;
	m.Node(a).Front = hidden;
	m.Node(hidden).Front = edge;
	f.Use(m);
	f.Render.DrawScene();
	EXPECT_EQ(f.NodesOf(f.Render.RootView.OpaqueSurfaces), (std::vector<int32_t>{ b, a, edge }));
	for (const SurfaceEntry& entry : f.Render.RootView.OpaqueSurfaces)
		EXPECT_EQ(entry.EyeBehind, 1);
	EXPECT_EQ(f.Device.Surfaces.size(), 3u);
	EXPECT_EQ(f.Render.Stats.SurfacesThisFrame, 3u);

	// An eye on a node's plane counts as in front: its front child comes first, and so nearer.
	ModelMaker on;
	int32_t split = on.Plane(vec4(0, 1, 0, 0));
	int32_t wide = on.Quad(300, 50);
	int32_t narrow = on.Quad(300, 30);
	on.Node(split).Back = wide;
	on.Node(split).Front = narrow;
	on.Node(narrow).Zone[0] = 4;
	on.Node(wide).Zone[0] = 6;
	f.Use(on);
	f.Render.DrawScene();
	EXPECT_EQ(f.NodesOf(f.Render.RootView.OpaqueSurfaces), (std::vector<int32_t>{ narrow, wide }));
	EXPECT_EQ(f.Render.RootView.EyeZone, 4u);
	EXPECT_EQ(f.Render.RootView.FindZone(vec4(0, -1, 0, 1), split), 6u);
}

TEST(SceneView, SurfaceFlagsDecideListAndOcclusion)
{
	enum class Goes
	{
		Opaque,
		Translucent,
		Portal,
		Nowhere
	};
	struct Case
	{
		uint32_t Flags;
		int32_t Depth;
		Goes Near;
		bool FarShows;
		bool SeenThrough = false; // the view is seen through the near surface
	};
	const Case cases[] = {
		{ 0x00000000, 0, Goes::Opaque, false },
		{ 0x00000002, 0, Goes::Opaque, true },      // masked: drawn with the opaque ones, does not occlude
		{ 0x00000004, 0, Goes::Translucent, true },
		{ 0x00000040, 0, Goes::Translucent, true },
		{ 0x80000000, 0, Goes::Translucent, false }, // occludes, but is drawn with the translucent items
		{ 0x00000001, 0, Goes::Nowhere, true },
		{ 0x00000081, 0, Goes::Nowhere, true },      // an invisible sky backdrop is an ordinary invisible surface
		{ 0x00000080, 0, Goes::Opaque, false },      // no sky zone behind it: an ordinary surface
		{ 0x04000000, 0, Goes::Opaque, false },      // zone behind it is no warp zone
		{ 0x08000000, 0, Goes::Portal, false },      // a mirror covers what it shows
		// Nested views reflect no mirrors: one seen through a portal is an ordinary surface there, except
		// the mirror the view is seen through, which is not drawn and hides nothing.
		{ 0x08000000, 1, Goes::Opaque, false },
		{ 0x08000000, 3, Goes::Opaque, false },
		{ 0x08000000, 1, Goes::Nowhere, true, true },
		{ 0x08000000, 4, Goes::Opaque, false },      // too deep for portals: an ordinary surface
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Flags) + " at depth " + std::to_string(c.Depth) + (c.SeenThrough ? ", seen through" : ""));
		SceneFixture f;
		ModelMaker m;
		int32_t nearNode = m.Quad(200, 100, c.Flags);
		int32_t farNode = m.Quad(400, 100);
		m.Node(nearNode).Front = farNode;
		f.Use(m);
		PortalEntry window;
		window.Nodes.push_back({ &f.World.World.Level->Model->Nodes[uint64_t(nearNode)], 0, c.Flags });
		f.Render.RootView.SeenThrough = c.SeenThrough ? &window : nullptr;
		f.SetupRoot(false, c.Depth);
		f.Render.RootView.SeenThrough = nullptr;
		const SceneView& view = f.Render.RootView;
		std::vector<int32_t> opaque = f.NodesOf(view.OpaqueSurfaces);
		std::vector<int32_t> translucent = f.Translucent();
		auto has = [](const std::vector<int32_t>& list, int32_t node) { return std::find(list.begin(), list.end(), node) != list.end(); };
		EXPECT_EQ(has(opaque, nearNode), c.Near == Goes::Opaque);
		EXPECT_EQ(has(translucent, nearNode), c.Near == Goes::Translucent);
		EXPECT_EQ(view.Portals.size(), c.Near == Goes::Portal ? 1u : 0u);
		EXPECT_EQ(has(opaque, farNode), c.FarShows);
		if (c.Near == Goes::Portal)
		{
			EXPECT_EQ(view.Portals[0].Nodes.size(), 1u);
			EXPECT_FALSE(view.Portals[0].Pieces.empty());
			EXPECT_EQ(view.Portals[0].SkyZone, nullptr);
			EXPECT_EQ(view.Portals[0].WarpZone, nullptr);
		}
		if (c.Near == Goes::Translucent)
		{
			EXPECT_EQ(view.Translucents[0].DistanceSquared, 200.0f * 200.0f + 2 * 100.0f * 100.0f);
		}
	}
}

TEST(SceneView, DamagedTreesEndAndSkipWhatPointsOutside)
{
	SceneFixture f;
	ModelMaker m;
	int32_t a = m.Quad(200, 10, 0, -100);
	int32_t b = m.Quad(300, 10, 0, 100);
	int32_t c = m.Quad(400, 10, 0, 0, 150);
	// Loops through the children and the coplanar chain, and indices beyond every array.
	m.Node(a).Front = b;
	m.Node(a).Back = 5000;
	m.Node(a).Coplanar = a;
	m.Node(b).Front = a;
	m.Node(b).Back = c;
	m.Node(b).RenderBound = 77;
	m.Node(c).Front = b;
	int32_t badSurface = m.Quad(250, 10);
	m.Node(badSurface).Surface = 9999;
	int32_t badVertices = m.Quad(260, 10, 0, 0, -200);
	m.Node(badVertices).FirstVertex = 1 << 30;
	int32_t badPoints = m.Quad(270, 10);
	m.Model->Verts[uint64_t(m.Node(badPoints).FirstVertex)].Point = -3;
	m.Node(c).Coplanar = badSurface;
	m.Node(badSurface).Coplanar = badVertices;
	m.Node(badVertices).Coplanar = badPoints;
	f.Use(m);
	f.Render.DrawScene();
	std::vector<int32_t> drawn = f.NodesOf(f.Render.RootView.OpaqueSurfaces);
	std::sort(drawn.begin(), drawn.end());
	// The polygon that lost one corner of four still has three.
	EXPECT_EQ(drawn, (std::vector<int32_t>{ a, b, c, badPoints }));

	// A model without nodes shows nothing.
	ModelMaker empty;
	f.Use(empty);
	f.Device.Surfaces.clear();
	f.Render.DrawScene();
	EXPECT_TRUE(f.Render.RootView.OpaqueSurfaces.empty());
	EXPECT_TRUE(f.Device.Surfaces.empty());
}

TEST(SceneView, RenderBoundsRejectSubtreesAndSmallPolygonsAddNothing)
{
	SceneFixture f;
	ModelMaker m;
	int32_t root = m.Quad(300, 50);
	int32_t boxed = m.Quad(200, 20, 0, 0, 150);
	int32_t below = m.Quad(100, 5, 0, 0, 50);
	m.Node(root).Back = boxed;
	m.Node(boxed).Back = below;
	// The box lies behind the eye: the node and everything under it go unseen, visible or not.
	m.Model->RenderBounds.push_back(BoundingBox(vec3(-500, -10, -10), vec3(-400, 10, 10)));
	m.Node(boxed).RenderBound = 0;
	// A polygon of two points adds nothing, but its coplanar successor is still processed.
	int32_t line = m.Polygon({ vec3(300, 100, 0), vec3(300, 100, 50) }, vec4(1, 0, 0, 300), 0);
	int32_t afterLine = m.Quad(300, 20, 0, 200);
	m.Node(root).Coplanar = line;
	m.Node(line).Coplanar = afterLine;
	f.Use(m);
	f.Render.DrawScene();
	EXPECT_EQ(f.NodesOf(f.Render.RootView.OpaqueSurfaces), (std::vector<int32_t>{ root, afterLine }));

	m.Node(boxed).RenderBound = -1;
	f.Render.DrawScene();
	EXPECT_EQ(f.NodesOf(f.Render.RootView.OpaqueSurfaces), (std::vector<int32_t>{ below, boxed, root, afterLine }));
}

TEST(SceneView, ActorsOnSeveralNodesAreOfferedOncePerView)
{
	SceneFixture f;
	ModelMaker m;
	int32_t a = m.Quad(500, 400);
	int32_t b = m.Quad(600, 400);
	m.Node(a).Front = b;
	f.Use(m);
	UActor* sprite = f.World.World.Spawn("Actor", "Sprite", vec3(300, 0, 0), 10, 10);
	UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "SpriteTexture"));
	TextureMip mip;
	mip.USize = mip.VSize = 16;
	texture->Mips.push_back(mip);
	sprite->DrawType() = 1;
	sprite->Texture() = texture;
	sprite->DrawScale() = 1.0f;
	UActor* light = f.World.World.Spawn("Actor", "HiddenLight", vec3(300, 0, 0), 10, 10);
	light->bHidden() = true;
	light->bCorona() = true;
	// Out of the level's hash and node links, so that only the chains set here hold them.
	for (UActor* actor : { sprite, light })
	{
		f.World.World.Level->Hash.RemoveActor(actor);
		actor->XLevel() = nullptr;
		f.World.World.Level->Actors.push_back(actor);
	}
	m.Node(a).NodeActors = sprite;
	m.Node(b).NodeActors = sprite;
	sprite->NextInNode = light;
	f.Render.DrawScene();
	ASSERT_EQ(f.Render.RootView.Actors.size(), 1u);
	EXPECT_EQ(f.Render.RootView.Actors[0].Actor, sprite);
	EXPECT_EQ(f.Render.RootView.Coronas.size(), 1u);
	int32_t firstStamp = sprite->RenderMark;
	f.Render.DrawScene();
	EXPECT_EQ(f.Render.RootView.Actors.size(), 1u);
	EXPECT_NE(sprite->RenderMark, firstStamp);

	// The camera's own actor is not drawn in first person; a sprite without a texture never.
	f.World.CameraActor = sprite;
	f.Render.DrawScene();
	EXPECT_TRUE(f.Render.RootView.Actors.empty());
	f.World.CameraActor = nullptr;
	sprite->Texture() = nullptr;
	f.Render.DrawScene();
	EXPECT_TRUE(f.Render.RootView.Actors.empty());
	m.Node(a).NodeActors = m.Node(b).NodeActors = nullptr;
	sprite->NextInNode = nullptr;
}

TEST(SceneView, SurfacesPanWithTheZoneOnTheEyesSideAndShowTheirAnimationFrame)
{
	SceneFixture f;
	ModelMaker m;
	int32_t node = m.Quad(300, 50, 0x200);
	m.Model->Surfaces[0].PanU = 10;
	UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "Panned"));
	UTexture* frame = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "PannedFrame"));
	UTexture* detail = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "PannedDetail"));
	UTexture* frameDetail = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "FrameDetail"));
	for (UTexture* t : { texture, frame, detail, frameDetail })
		t->DrawScale() = 1.0f;
	texture->AnimCurrent() = frame;
	texture->DetailTexture() = detail;
	frame->DetailTexture() = frameDetail;
	m.Model->Surfaces[0].Texture = texture;
	UZoneInfo* back = UObject::Cast<UZoneInfo>(f.World.World.Spawn("ZoneInfo", "BackZone", vec3(0, 0, 0), 0, 0));
	UZoneInfo* front = UObject::Cast<UZoneInfo>(f.World.World.Spawn("ZoneInfo", "FrontZone", vec3(0, 0, 0), 0, 0));
	back->TexUPanSpeed() = 1.0f;
	front->TexUPanSpeed() = 2.0f;
	m.Model->Zones.resize(3);
	m.Model->Zones[1].ZoneActor = back;
	m.Model->Zones[2].ZoneActor = front;
	m.Node(node).Zone[0] = 1;
	m.Node(node).Zone[1] = 2;
	f.Use(m);
	// One second of frames: the automatic pan has moved 64 units.
	f.Render.Clock.AutoPanTime = 64.0f;
	f.Render.DrawScene();
	ASSERT_EQ(f.Device.Surfaces.size(), 1u);
	const SceneRecordingDevice::SurfaceCall& seen = f.Device.Surfaces[0];
	EXPECT_EQ(seen.Texture.Texture, frame);
	EXPECT_EQ(seen.Detail, detail);
	EXPECT_EQ(seen.Macro, nullptr);
	EXPECT_FALSE(seen.LightMap);
	EXPECT_FLOAT_EQ(seen.Texture.UPan, -10.0f - 64.0f);
	EXPECT_EQ(seen.Points.front(), vec3(300, -50, -50));

	// From the front the front zone's speed pans it; a mirrored view hands the corners over reversed.
	f.World.CameraLocation = vec3(600, 0, 0);
	f.World.CameraRotation = Rotator(0, 32768, 0);
	f.Device.Surfaces.clear();
	f.SetupRoot(true);
	f.Render.RootView.Process();
	ASSERT_EQ(f.Device.Surfaces.size(), 1u);
	EXPECT_FLOAT_EQ(f.Device.Surfaces[0].Texture.UPan, -10.0f - 128.0f);
	EXPECT_EQ(f.Device.Surfaces[0].Points.front(), vec3(300, -50, 50));
	EXPECT_EQ(f.Device.Surfaces[0].Points.back(), vec3(300, -50, -50));

	PortalEntry portal;
	portal.Nodes.push_back(f.Render.RootView.OpaqueSurfaces[0]);
	portal.Nodes.push_back(f.Render.RootView.OpaqueSurfaces[0]);
	f.Render.RootView.DrawStencilNodes(portal, 2);
	ASSERT_EQ(f.Device.StencilPoints.size(), 2u);
	EXPECT_EQ(f.Device.StencilPoints[0], f.Device.Surfaces[0].Points);
}

TEST(SceneView, ASteadyFrameAllocatesNothing)
{
	// A device that keeps nothing, so that every allocation counted is the renderer's.
	struct QuietDevice : RecordingRenderDevice
	{
		void SetSceneFrame(SceneFrame*) override {}
		void DrawSurface(SurfaceInfo*, SurfaceFacet*) override { Surfaces++; }
		int Surfaces = 0;
	};
	SceneWorld world;
	world.Build(SceneWorld::TwoRooms());
	world.CameraLocation = vec3(500, 256, 128);
	QuietDevice device;
	RenderSubsystem render(&device, &world);
	for (int i = 0; i < 3; i++)
		render.DrawScene();
	const SceneView& view = render.RootView;
	const void* lists[] = { view.OpaqueSurfaces.data(), render.Scratch.ScratchVertices.data() };
	device.Surfaces = 0;
	AllocationCount::Allocations = 0;
	AllocationCount::Counting = true;
	render.DrawScene();
	AllocationCount::Counting = false;
	EXPECT_EQ(AllocationCount::Allocations, 0u);
	EXPECT_EQ(device.Surfaces, 5);
	// The lists grow with malloc, which the count does not see: their blocks must stay put.
	const void* after[] = { view.OpaqueSurfaces.data(), render.Scratch.ScratchVertices.data() };
	for (int i = 0; i < 2; i++)
		EXPECT_EQ(lists[i], after[i]) << i;
}
