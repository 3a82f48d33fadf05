#include "Render/ActorScene.h"

#include "UObject/World/UInventory.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
	constexpr vec3 MeshAt(500, 256, 128);

	// A box mesh actor in the box room, drawn one pass at a time straight through the root view.
	struct MeshScene : ActorScene
	{
		explicit MeshScene(const std::string& game = "UnrealTournament", int32_t version = 436) : ActorScene(game, version)
		{
			Skin = SceneFixtures::Texture("BoxSkin", 64, 0, 0);
			Mesh = SceneFixtures::BoxMesh("Box", Skin);
			Subject = Actor("Boxed", MeshAt, 2);
			Subject->Mesh() = Mesh;
			Subject->AnimSequence() = NameString("All");
			Setup();
		}

		// Draws one pass; answers DrawMeshActor's result.
		bool Pass(bool translucent, UActor* actor = nullptr)
		{
			Device.Polygons.clear();
			Points.resize(0);
			return Render.RootView.DrawMeshActor(Points, actor ? actor : Subject, 0, translucent);
		}

		// The first corner of the first triangle drawn.
		vec3 FirstCorner()
		{
			Pass(false);
			return Device.Polygons.empty() ? vec3(-1, -1, -1) : Device.Polygons[0].Vertices[0].Point;
		}

		UTexture* Skin = nullptr;
		UMesh* Mesh = nullptr;
		UActor* Subject = nullptr;
		Array<vec3> Points;
	};

	void ExpectNear(const vec3& a, const vec3& b, float tolerance = 1e-3f)
	{
		EXPECT_NEAR(a.x, b.x, tolerance);
		EXPECT_NEAR(a.y, b.y, tolerance);
		EXPECT_NEAR(a.z, b.z, tolerance);
	}
}

TEST(MeshDrawing, PoseFollowsTheFrameAndTweensFromTheRecordedPose)
{
	// The first corner is the box's (32, -32, -32): z -32 in the first frame, -48 in the second.
	struct Case
	{
		float AnimFrame;
		bool Recorded;
		float Z;
	};
	const Case cases[] = {
		{ 0.0f, true, -32 },
		{ 0.25f, true, -40 },
		{ 0.5f, true, -48 },
		{ 0.75f, true, -40 },  // between the second frame and the first again
		{ -0.5f, true, -48 },  // Tween 0: the recorded pose alone
		{ -0.25f, true, -40 }, // Tween 0.5 toward the sequence's first frame
		{ -0.5f, false, -32 }, // nothing recorded: offsets 0 and Alpha -1 give the first frame
		{ std::nanf(""), true, -48 }, // not a number: the recorded pose, untweened
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.AnimFrame) + (c.Recorded ? " recorded" : " none"));
		MeshScene s;
		s.Subject->AnimFrame() = c.AnimFrame;
		s.Subject->AnimFrames[0] = c.Recorded ? AnimFrameCache{ 8, 8, 0.0f } : AnimFrameCache{};
		ExpectNear(s.FirstCorner(), MeshAt + vec3(32, -32, c.Z));
	}

	// A sequence without frames shows its first frame; a mesh without sequences draws nothing.
	MeshScene s;
	s.Mesh->AnimSequences[0].FrameCount = 0;
	s.Subject->AnimFrame() = 0.7f;
	ExpectNear(s.FirstCorner(), MeshAt + vec3(32, -32, -32));
	s.Mesh->AnimSequences.clear();
	EXPECT_FALSE(s.Pass(false));
	EXPECT_TRUE(s.Device.Polygons.empty());
}

TEST(MeshDrawing, FatnessMovesVerticesAlongTheirNormals)
{
	const struct
	{
		uint8_t Fatness;
		float Distance;
	} cases[] = { { 128, 0.0f }, { 0, -8.0f }, { 255, 7.9375f } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(int(c.Fatness));
		MeshScene s;
		s.Subject->Fatness() = c.Fatness;
		ExpectNear(s.FirstCorner(), MeshAt + vec3(32, -32, -32) + s.Mesh->GetVertexNormals()[1] * c.Distance);
	}
}

TEST(MeshDrawing, PlacementByLocationRotationScaleAndPivot)
{
	MeshScene s;
	s.Subject->Rotation() = Rotator(0, 16384, 0);
	s.Subject->DrawScale() = 2.0f;
	s.Subject->PrePivot() = vec3(0, 0, 10);
	// (32, -32, -32) doubled and turned a quarter about Z.
	ExpectNear(s.FirstCorner(), MeshAt + vec3(64, 64, -64 + 10));
	EXPECT_EQ(s.Render.Stats.ActorsThisFrame, 1u);
}

TEST(MeshDrawing, TextureSlots)
{
	struct Case
	{
		const char* Name;
		int32_t Version;
		bool MeshTextures;
		bool Skin;
		bool Texture;
		int MultiSkin; // the MultiSkins slot set, or -1
		const char* Slot0;
		const char* Slot1;
	};
	const Case cases[] = {
		{ "the mesh's own", 436, true, false, false, -1, "Mesh0", "Mesh1" },
		{ "a skin goes before the mesh's first texture only", 436, true, true, false, -1, "Skin", "Mesh1" },
		{ "a multi-skin goes first", 436, true, true, false, 1, "Skin", "Multi" },
		{ "no multi-skins before 220", 219, true, true, false, 1, "Skin", "Mesh1" },
		{ "the actor's texture", 436, false, false, true, -1, "Texture", "Texture" },
		{ "the last multi-skin as a last resort", 436, false, false, false, 1, "Multi", "Multi" },
		{ "nothing", 436, false, false, false, -1, "none", "none" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		MeshScene s("UnrealTournament", c.Version);
		UTexture* mesh0 = s.Skin;
		UTexture* mesh1 = SceneFixtures::Texture("Mesh1", 8, 0, 0);
		UTexture* skin = SceneFixtures::Texture("Skin", 8, 0, 0);
		UTexture* texture = SceneFixtures::Texture("Texture", 8, 0, 0);
		UTexture* multi = SceneFixtures::Texture("Multi", 8, 0, 0);
		s.Mesh->Textures[0] = c.MeshTextures ? mesh0 : nullptr;
		s.Mesh->Textures.push_back(c.MeshTextures ? mesh1 : nullptr);
		s.Subject->Skin() = c.Skin ? skin : nullptr;
		s.Subject->Texture() = c.Texture ? texture : nullptr;
		if (c.MultiSkin >= 0)
			s.Subject->MultiSkins(size_t(c.MultiSkin)) = multi;
		s.Pass(false);
		auto name = [&](uint64_t slot) {
			UTexture* t = s.Render.Scratch.MeshTextures[slot];
			return t == mesh0 ? std::string("Mesh0") : t ? t->Name.ToString() : std::string("none");
		};
		EXPECT_EQ(name(0), c.Slot0);
		EXPECT_EQ(name(1), c.Slot1);
	}
}

TEST(MeshDrawing, StylesAndFlagsChooseThePassTextureAndLight)
{
	struct Case
	{
		const char* Name;
		uint8_t Style;
		bool Unlit;
		bool ZoneZero;
		bool EnviroMap;
		bool EnvironmentTexture;
		int OpaqueDrawn;
		bool Deferred;
		int TranslucentDrawn;
		uint32_t Flags;
		float Light;
	};
	const Case cases[] = {
		{ "normal", 1, false, false, false, false, 12, false, 0, 0x40000000, 1.0f },
		{ "masked", 2, false, false, false, false, 12, false, 0, 0x40000002, 1.0f },
		{ "translucent", 3, false, false, false, false, 0, true, 12, 0x40000004, 1.0f },
		{ "modulated", 4, false, false, false, false, 0, true, 12, 0x40000040, 1.0f },
		{ "unlit", 1, true, false, false, false, 12, false, 0, 0x40400000, 0.5f },
		{ "in zone 0", 1, false, true, false, false, 12, false, 0, 0x40400000, 0.5f },
		{ "environment map without a map", 1, false, false, true, false, 0, false, 0, 0, 0.0f },
		{ "environment map", 1, false, false, true, true, 12, false, 0, 0x40000010, 1.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		MeshScene s;
		s.Subject->Style() = c.Style;
		s.Subject->bUnlit() = c.Unlit;
		s.Subject->bMeshEnviroMap() = c.EnviroMap;
		UTexture* environment = SceneFixtures::Texture("Shiny", 32, 0, 0);
		if (c.EnvironmentTexture)
			s.Subject->Texture() = environment;
		if (c.ZoneZero)
		{
			PointRegion region = s.Subject->Region();
			region.ZoneNumber = 0;
			s.Subject->SetRegion(region);
		}
		EXPECT_EQ(s.Pass(false), c.Deferred);
		ASSERT_EQ(int(s.Device.Polygons.size()), c.OpaqueDrawn);
		s.Pass(true);
		EXPECT_EQ(int(s.Device.Polygons.size()), c.TranslucentDrawn);
		s.Pass(c.Deferred);
		if (s.Device.Polygons.empty())
			continue;
		const SceneRecordingDevice::PolygonCall& first = s.Device.Polygons[0];
		EXPECT_EQ(first.PolyFlags, c.Flags);
		EXPECT_EQ(first.Vertices[0].Light, vec3(c.Light));
		EXPECT_EQ(first.Texture, c.EnvironmentTexture ? environment : s.Skin);
		if (!c.EnvironmentTexture)
		{
			// The first corner's bytes (255, 0) times the texture's 64 texels over 255.
			EXPECT_FLOAT_EQ(first.Vertices[0].U, 64.0f);
			EXPECT_FLOAT_EQ(first.Vertices[0].V, 0.0f);
			continue;
		}
		// The reflection of the corner's world direction off its normal, in view axes.
		vec3 e = normalize(first.Vertices[0].Point);
		vec3 n = s.Mesh->GetVertexNormals()[1];
		vec3 r = e - n * (2.0f * dot(e, n));
		mat3 viewRotation(s.Render.RootView.Frame.WorldToView);
		vec3 q = viewRotation * r;
		float scale = 32.0f / 255.0f;
		EXPECT_NEAR(first.Vertices[0].U, (q.x + 1.0f) * 128.0f * scale, 1e-3);
		EXPECT_NEAR(first.Vertices[0].V, (q.y + 1.0f) * 128.0f * scale, 1e-3);
	}
}

TEST(MeshDrawing, BrokenMeshesStopOrSkip)
{
	// A triangle whose texture index is -1 or past the slots is skipped; the others draw.
	MeshScene s;
	s.Mesh->Triangles[0].TextureIndex = -1;
	s.Mesh->Triangles[1].TextureIndex = 5;
	s.Pass(false);
	EXPECT_EQ(s.Device.Polygons.size(), 10u);

	// A vertex outside the mesh ends it: what was drawn stays, and a pending translucent pass is dropped.
	MeshScene broken;
	broken.Mesh->Triangles[0].PolyFlags = PolyFlag::Translucent;
	broken.Mesh->Triangles[5].VertexIndex[1] = 60000;
	EXPECT_FALSE(broken.Pass(false));
	EXPECT_EQ(broken.Device.Polygons.size(), 4u);

	// A LOD mesh maps a corner's vertex (after the three attachment vertices) through its remap table;
	// a table that ends before the vertex stops the mesh there: the first triangle reaches vertex 9.
	MeshScene lod;
	ULodMesh* mesh = SceneFixtures::LodBoxMesh("ShortRemap", lod.Skin);
	for (uint16_t i = 0; i < 11; i++)
		mesh->VertexRemap.push_back(i);
	lod.Subject->Mesh() = mesh;
	lod.Pass(false);
	EXPECT_EQ(lod.Device.Polygons.size(), 12u);
	mesh->VertexRemap.resize(9);
	EXPECT_FALSE(lod.Pass(false));
	EXPECT_EQ(lod.Device.Polygons.size(), 0u);
}

TEST(MeshDrawing, ALodPawnHoldsItsWeaponAtTheAttachmentFace)
{
	MeshScene s;
	ULodMesh* body = SceneFixtures::LodBoxMesh("Body", s.Skin);
	UPawn* pawn = UObject::Cast<UPawn>(s.Actor("Holder", MeshAt, 2, "Pawn"));
	pawn->Mesh() = body;
	UTexture* gunSkin = SceneFixtures::Texture("GunSkin", 8, 0, 0);
	UWeapon* weapon = UObject::Cast<UWeapon>(s.Actor("Gun", MeshAt, 0, "Weapon"));
	weapon->ObjectValue<UMesh>(PropOffsets_Inventory.ThirdPersonMesh) = SceneFixtures::BoxMesh("GunBox", gunSkin);
	weapon->Value<float>(PropOffsets_Inventory.ThirdPersonScale) = 0.25f;
	pawn->Weapon() = weapon;
	s.Pass(false, pawn);
	ASSERT_EQ(s.Points.size(), 3u);
	ExpectNear(s.Points[0], MeshAt + vec3(40, -8, 0));
	std::vector<SceneRecordingDevice::PolygonCall> gun = s.PolygonsOf(gunSkin);
	ASSERT_EQ(gun.size(), 12u);
	EXPECT_EQ(s.PolygonsOf(s.Skin).size(), 12u);
	// X along the first two points, Y across toward the third, Z = X × Y, at the middle of the first and third.
	ExpectNear(gun[0].Vertices[0].Point, MeshAt + vec3(40, -8, 8) + vec3(-8, 8, 8));

	// Two equal attachment points collapse the weapon onto the middle of the first and third.
	body->Vertices[0] = body->Vertices[1];
	s.Pass(false, pawn);
	gun = s.PolygonsOf(gunSkin);
	ASSERT_FALSE(gun.empty());
	ExpectNear(gun[0].Vertices[0].Point, MeshAt + vec3(40, 0, 8));

	// A hidden material draws nothing; a vertex-mesh pawn shows no weapon.
	body->Materials[0].PolyFlags = 0x1;
	s.Pass(false, pawn);
	EXPECT_TRUE(s.PolygonsOf(s.Skin).empty());
	pawn->Mesh() = SceneFixtures::BoxMesh("PlainBody", s.Skin);
	s.Pass(false, pawn);
	EXPECT_TRUE(s.PolygonsOf(gunSkin).empty());
	EXPECT_EQ(s.PolygonsOf(s.Skin).size(), 12u);
}

TEST(MeshDrawing, DeusExBlendChannelsAddTheirOffsetFromTheFirstFrame)
{
	struct Case
	{
		const char* Name;
		const char* Sequence;
		float Frame;
		float Z;
	};
	const Case cases[] = {
		{ "a channel at the second frame", "All", 0.5f, -48 },
		{ "a channel whose sequence is missing", "Missing", 0.5f, -32 },
		// Nothing recorded: the sequence's first frame (the second of the mesh) fades in by Tween 0.5.
		{ "a channel tweening in", "Stretch", -0.5f, -40 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		MeshScene s("DeusEx", 1112);
		MeshAnimSequence stretch;
		stretch.Name = NameString("Stretch");
		stretch.StartFrame = 1;
		stretch.FrameCount = 1;
		s.Mesh->AnimSequences.push_back(stretch);
		s.Subject->BlendAnimSequence(0) = NameString(c.Sequence);
		s.Subject->BlendAnimFrame(0) = c.Frame;
		ExpectNear(s.FirstCorner(), MeshAt + vec3(32, -32, c.Z));
	}
}

TEST(MeshDrawing, AnActorAnimatedByItsOwnerFrom220)
{
	for (int32_t version : { 219, 220 })
	{
		SCOPED_TRACE(version);
		MeshScene s("UnrealTournament", version);
		UActor* owner = s.Actor("Animator", vec3(300, 256, 128), 0);
		owner->AnimSequence() = NameString("All");
		owner->AnimFrame() = 0.5f;
		s.Subject->Owner() = owner;
		s.Subject->bAnimByOwner() = true;
		ExpectNear(s.FirstCorner(), MeshAt + vec3(32, -32, version == 219 ? -32 : -48));
	}
}

TEST(MeshDrawing, CanvasActorsDrawBothPassesAndStayHidden)
{
	MeshScene s;
	s.Subject->Style() = 3;
	s.Subject->bHidden() = false;
	s.Render.SetupCanvas();
	s.Device.Calls.clear();
	s.Device.Polygons.clear();
	s.Render.DrawActor(s.Subject, false, true);
	EXPECT_EQ(s.Device.Polygons.size(), 12u);
	// The actor is left hidden, as the scripts that spawn canvas actors expect.
	EXPECT_TRUE(s.Subject->bHidden());
	EXPECT_EQ(s.Device.Calls.front().rfind("SetSceneFrame", 0), 0u);
	EXPECT_EQ(s.Device.Calls[1], "ClearDepth");
	EXPECT_EQ(s.Device.Frame, &s.Render.Canvas.CanvasFrame);

	// In a view of its own rectangle the location is relative to the view: 500 ahead.
	s.Device.Calls.clear();
	s.Device.Frames.clear();
	s.Device.Polygons.clear();
	s.Subject->Style() = 1;
	s.Render.DrawClippedActor(s.Subject, false, 200, 100, 10, 20, false);
	EXPECT_EQ(s.Device.Polygons.size(), 12u);
	ASSERT_FALSE(s.Device.Frames.empty());
	const SceneFrame& own = s.Device.Frames[0];
	EXPECT_EQ(own.X, 10);
	EXPECT_EQ(own.Y, 20);
	EXPECT_EQ(own.XL, 200);
	EXPECT_EQ(own.YL, 100);
	vec4 ahead = own.WorldToView * (own.ObjectToWorld * vec4(500, 0, 0, 1));
	EXPECT_FLOAT_EQ(ahead.z, 500.0f);
	EXPECT_EQ(s.Find("ClearDepth"), -1);
	EXPECT_TRUE(s.Subject->bHidden());
}

TEST(MeshDrawing, DamagedLodMeshesDrawWhatTheyCanAndNeverReadOutside)
{
	struct Case
	{
		const char* Name;
		void (*Damage)(ULodMesh& mesh, UActor& actor);
		size_t Drawn;
		size_t Points;
	};
	const Case cases[] = {
		{ "a face through a missing wedge", [](ULodMesh& m, UActor&) { m.Faces[0].Index[2] = 500; }, 11, 3 },
		{ "a face of a missing material", [](ULodMesh& m, UActor&) { m.Faces[1].MaterialIndex = 3; }, 11, 3 },
		{ "a material of a missing texture slot", [](ULodMesh& m, UActor&) { m.Materials[0].TextureIndex = -1; }, 0, 3 },
		{ "an attachment face past the frame", [](ULodMesh& m, UActor&) { m.SpecialFaces[0].Index[1] = 60000; }, 12, 1 },
		{ "a negative attachment vertex count", [](ULodMesh& m, UActor&) { m.SpecialVertexCount = -100000; }, 0, 3 },
		{ "a recorded pose far outside", [](ULodMesh&, UActor& a) { a.AnimFrame() = -0.5f; a.AnimFrames[0] = { 1 << 30, -(1 << 30), 0.5f }; }, 0, 0 },
		{ "a sequence starting past the frames", [](ULodMesh& m, UActor&) { m.AnimSequences[0].StartFrame = 0x7FFFFFFF; }, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		MeshScene s;
		ULodMesh* mesh = SceneFixtures::LodBoxMesh("Damaged", s.Skin);
		s.Subject->Mesh() = mesh;
		c.Damage(*mesh, *s.Subject);
		EXPECT_FALSE(s.Pass(false));
		EXPECT_EQ(s.Device.Polygons.size(), c.Drawn);
		EXPECT_EQ(s.Points.size(), c.Points);
	}
}
