/*
 * Checks which actors end up in a view and which device calls they turn into, for sprites, meshes,
 * movers, decals and light coronas. A test places actors in an ActorScene by writing their
 * properties directly, then takes one of two routes. Setup fills the lists in s.Render.RootView
 * (Actors, Coronas), which are inspected as they are, while Draw goes on to the device and the
 * test reads what s.Device recorded: text lines in Calls, structured entries in Polygons and
 * Surfaces. Properties have to be set before Setup or Draw runs. Many expected numbers rest on the
 * scene's default camera at (100, 256, 128) looking along +X.
 */
#include "Render/ActorScene.h"

#include "UObject/World/UBrush.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Resources/UMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ActorDrawing, WhoSeesAnActor)
{
	enum Relation
	{
		Stranger,
		Owned,
		Viewer
	};
	struct Case
	{
		const char* Name;
		Relation Of;
		bool OnlyOwnerSee;
		bool OwnerNoSee;
		bool BehindView;
		int32_t Depth;
		int32_t Version;
		bool Drawn;
	};
	// Each row differs from a neighbour in as little as possible, so a failing row points at one
	// rule. Rows 3 to 5 change only BehindView or Depth: the owner sees the weapon at depth 0 in
	// first person and loses it in either other case. Versions 219 and 220 pin the first version
	// that honours bOwnerNoSee.
	const Case cases[] = {
		{ "a stranger's actor", Stranger, false, false, false, 0, 436, true },
		{ "only-owner-see, not owned", Stranger, true, false, false, 0, 436, false },
		{ "only-owner-see weapon in first person", Owned, true, false, false, 0, 436, true },
		{ "only-owner-see weapon in behind view", Owned, true, false, true, 0, 436, false },
		{ "only-owner-see weapon in a mirror", Owned, true, false, false, 1, 436, false },
		{ "owner-no-see from 220", Owned, false, true, false, 0, 220, false },
		{ "owner-no-see before 220", Owned, false, true, false, 0, 219, true },
		{ "owner-no-see in behind view", Owned, false, true, true, 0, 436, true },
		{ "the viewer in first person", Viewer, false, false, false, 0, 436, false },
		{ "the viewer in behind view", Viewer, false, false, true, 0, 436, true },
		{ "the viewer in a warp view", Viewer, false, false, false, 2, 436, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ActorScene s("UnrealTournament", c.Version);
		UPlayerPawn* player = SceneFixtures::Player(s.World);
		player->Location() = vec3(400, 256, 128);
		player->bBehindView() = c.BehindView;
		// The pawn gets a mesh to go with draw type 2, so when it is absent from the list the
		// cause is the visibility rule and not a missing resource.
		player->DrawType() = 2;
		player->Mesh() = SceneFixtures::BoxMesh("PlayerBox", SceneFixtures::Texture("PlayerSkin", 8, 0, 0));
		// In the Viewer rows the subject is the player pawn itself, so the flags set below land on
		// the pawn. Otherwise it is a separate sprite 100 units further along X.
		UActor* actor = c.Of == Viewer ? player : s.Actor("Subject", vec3(500, 256, 128), 1);
		actor->Texture() = SceneFixtures::Texture("SubjectTexture", 8, 0, 0);
		if (c.Of == Owned)
			actor->Owner() = player;
		actor->bOnlyOwnerSee() = c.OnlyOwnerSee;
		actor->bOwnerNoSee() = c.OwnerNoSee;
		s.Setup(c.Depth);
		// Looks for the subject by pointer instead of counting entries, because the player pawn
		// may be in the list as well.
		bool drawn = std::any_of(s.Render.RootView.Actors.begin(), s.Render.RootView.Actors.end(),
			[&](const ActorEntry& entry) { return entry.Actor == actor; });
		EXPECT_EQ(drawn, c.Drawn);
	}
}

// Each rejected actor lacks one thing: draw type 1 has no texture, type 2 no mesh, type 3 is not a
// mover. Type 5 is left out although it has a texture. Only the type 7 actor with a texture
// remains.
TEST(ActorDrawing, DrawTypesNeedTheirResourceAndCoronasComeFirst)
{
	ActorScene s;
	UTexture* texture = SceneFixtures::Texture("Plain", 8, 0, 0);
	UActor* noTexture = s.Actor("NoTexture", vec3(500, 200, 128), 1);
	UActor* noMesh = s.Actor("NoMesh", vec3(500, 220, 128), 2);
	UActor* notMover = s.Actor("NotMover", vec3(500, 240, 128), 3);
	// With a brush model in place, a missing Brush cannot be the reason this actor is left out.
	notMover->Brush() = s.World.World.Level->Model;
	UActor* once = s.Actor("Once", vec3(500, 260, 128), 7);
	once->Texture() = texture;
	UActor* otherType = s.Actor("Particles", vec3(500, 280, 128), 5);
	otherType->Texture() = texture;
	UActor* hiddenLight = s.Actor("HiddenLight", vec3(600, 256, 128), 0, "Light");
	hiddenLight->bHidden() = true;
	hiddenLight->bCorona() = true;
	s.Setup();
	ASSERT_EQ(s.Render.RootView.Actors.size(), 1u);
	EXPECT_EQ(s.Render.RootView.Actors[0].Actor, once);
	EXPECT_EQ(s.Render.RootView.Actors[0].DrawType, 7u);
	// A hidden light still shows its corona.
	ASSERT_EQ(s.Render.RootView.Coronas.size(), 1u);
	EXPECT_EQ(s.Render.RootView.Coronas[0], hiddenLight);
	(void)noTexture;
	(void)noMesh;
	(void)otherType;

	// Deus Ex shows coronas within 2000 units only; other games at any distance.
	UActor* farLight = s.Actor("FarLight", vec3(900, 256, 128), 0, "Light");
	farLight->bCorona() = true;
	farLight->bHidden() = true;
	for (const char* game : { "UnrealTournament", "DeusEx" })
	{
		SCOPED_TRACE(game);
		RunningGameScope running(game, 1112);
		// AddActor appends, so the coronas of the previous game have to go before counting.
		s.Render.RootView.Coronas.resize(0);
		// The camera is at x 100, which puts the light 1999 and then exactly 2000 units away. One
		// corona for Deus Ex therefore means that the limit itself is already too far.
		farLight->Location() = vec3(100 + 1999, 256, 128);
		s.Render.RootView.AddActor(farLight);
		farLight->Location() = vec3(100 + 2000, 256, 128);
		s.Render.RootView.AddActor(farLight);
		EXPECT_EQ(s.Render.RootView.Coronas.size(), std::string(game) == "DeusEx" ? 1u : 2u);
	}
}

TEST(ActorDrawing, SpritesAreDrawnWithTranslucentSurfacesNearestFirst)
{
	ActorScene s;
	SceneFixtures::Build(s.World, "actor-room");
	UTexture* spriteTexture = nullptr;
	for (UActor* actor : s.World.World.Level->Actors)
	{
		// The actor array can hold null entries, hence the check before reading the draw type.
		if (actor && actor->DrawType() == 1)
			spriteTexture = actor->Texture();
	}
	s.Draw();
	int sprite = -1;
	for (size_t i = 0; i < s.Device.Calls.size(); i++)
	{
		// rfind with position 0 matches only at the start of the line, so this is a prefix test.
		// The loop keeps the last matching call.
		if (s.Device.Calls[i].rfind("DrawGouraudPolygon 0x00000100", 0) == 0)
			sprite = int(i);
	}
	int wall = s.Find("DrawComplexSurface 0x00000004");
	ASSERT_GE(sprite, 0);
	ASSERT_GE(wall, 0);
	// These are positions in the call log: a smaller index means the sprite was drawn before the
	// wall.
	EXPECT_LT(sprite, wall);
	ASSERT_EQ(s.PolygonsOf(spriteTexture).size(), 1u);
	const Array<TranslucentEntry>& list = s.Render.RootView.Translucents;
	ASSERT_EQ(list.size(), 2u);
	EXPECT_TRUE(list[0].Actor != nullptr);
	EXPECT_EQ(list[0].DistanceSquared, 300.0f * 300.0f);
	// An entry without an actor stands for a surface, here the translucent wall.
	EXPECT_EQ(list[1].Actor, nullptr);
	EXPECT_LT(list[0].DistanceSquared, list[1].DistanceSquared);
}

TEST(ActorDrawing, SpriteFlagsSizeAndGlow)
{
	struct Case
	{
		uint8_t Style;
		bool NoSmooth;
		bool Masked;
		float ScaleGlow;
		uint32_t Flags;
		float Light;
	};
	// Every row carries 0x100. Style 3 adds 0x4 and style 2 adds 0x2, while the 0x840 in the third
	// row comes from style 4 and bNoSmooth together. Light is ScaleGlow held between 0 and 1: 3.0
	// gives 1, -1.0 gives 0 and 0.5 stays.
	const Case cases[] = {
		{ 1, false, false, 1.0f, 0x100, 1.0f },
		{ 3, false, false, 0.5f, 0x104, 0.5f },
		{ 4, true, false, 3.0f, 0x940, 1.0f },
		{ 2, false, true, -1.0f, 0x102, 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Style));
		ActorScene s;
		UActor* sprite = s.Actor("Sprite", vec3(500, 256, 128), 1);
		UTexture* texture = SceneFixtures::Texture("SpriteTexture", 16, 0, 0);
		// A height that differs from the width makes swapped axes show up in both the corners and
		// the UVs.
		texture->Mips[0].VSize = 8;
		texture->bMasked() = c.Masked;
		texture->TextureChanged = true;
		sprite->Texture() = texture;
		sprite->Style() = c.Style;
		sprite->bNoSmooth() = c.NoSmooth;
		sprite->ScaleGlow() = c.ScaleGlow;
		sprite->DrawScale() = 2.0f;
		s.Draw();
		std::vector<SceneRecordingDevice::PolygonCall> drawn = s.PolygonsOf(texture);
		ASSERT_EQ(drawn.size(), 1u);
		EXPECT_EQ(drawn[0].PolyFlags, c.Flags);
		ASSERT_EQ(drawn[0].Vertices.size(), 4u);
		// The quad faces the camera: 16 x 8 texels at DrawScale 2 span 32 x 16 units around the location.
		const vec3 corners[4] = { vec3(500, 256 - 16, 128 - 8), vec3(500, 256 + 16, 128 - 8), vec3(500, 256 + 16, 128 + 8),
			vec3(500, 256 - 16, 128 + 8) };
		// Texture coordinates are in texels, not 0 to 1, and are not affected by DrawScale. V 0
		// belongs to the low z edge.
		const float uv[4][2] = { { 0, 0 }, { 16, 0 }, { 16, 8 }, { 0, 8 } };
		for (int i = 0; i < 4; i++)
		{
			EXPECT_EQ(drawn[0].Vertices[size_t(i)].Point, corners[i]) << i;
			EXPECT_EQ(drawn[0].Vertices[size_t(i)].U, uv[i][0]);
			EXPECT_EQ(drawn[0].Vertices[size_t(i)].V, uv[i][1]);
			EXPECT_EQ(drawn[0].Vertices[size_t(i)].Light, vec3(c.Light));
		}
		// The change goes to the device once.
		EXPECT_FALSE(texture->TextureChanged);
		EXPECT_EQ(s.Render.Stats.ActorsThisFrame, 1u);
	}

	// An invisible texture draws nothing.
	ActorScene s;
	UActor* sprite = s.Actor("Sprite", vec3(500, 256, 128), 1);
	sprite->Texture() = SceneFixtures::Texture("Ghost", 16, 0, 0);
	sprite->Texture()->bInvisible() = true;
	s.Draw();
	EXPECT_TRUE(s.PolygonsOf(sprite->Texture()).empty());
}

TEST(ActorDrawing, ASpriteAnimatedOnceShowsTheFrameOfItsLife)
{
	ActorScene s;
	UTexture* frames[3];
	for (int i = 0; i < 3; i++)
		frames[i] = SceneFixtures::Texture("LifeFrame" + std::to_string(i), 8, 0, 0);
	UActor* sprite = s.Actor("Burst", vec3(500, 256, 128), 7);
	sprite->Texture() = frames[0];
	// A reference into the class defaults, so writing through it changes the default for the class
	// and not just this sprite. It is put back at the end; the loop uses EXPECT only, because a
	// failing ASSERT would return before that.
	float& defaultLife = sprite->Class->Value<float>(PropOffsets_Actor.LifeSpan);
	float savedDefault = defaultLife;
	struct Case
	{
		const char* Name;
		UTexture* Next[3];
		float Default;
		float Life;
		int Shown; // -1: nothing
	};
	// The frame shown fits the share of life gone times the chain length, rounded down. Half way:
	// (2 - 1) / 2 x 3 = 1.5, so frame 1. At life 0 the result is 3, one past the last frame: null
	// in an open chain, the first frame in a loop. Life -5 also gives 0, so the share stops at 1;
	// unclamped it would be step 10, which is frame 1.
	const Case cases[] = {
		{ "start of an open chain", { frames[1], frames[2], nullptr }, 2.0f, 2.0f, 0 },
		{ "half way", { frames[1], frames[2], nullptr }, 2.0f, 1.0f, 1 },
		{ "end of an open chain", { frames[1], frames[2], nullptr }, 2.0f, 0.0f, -1 },
		{ "end of a looping chain", { frames[1], frames[2], frames[0] }, 2.0f, 0.0f, 0 },
		{ "past the end", { frames[1], frames[2], frames[0] }, 2.0f, -5.0f, 0 },
		{ "a longer life than the default", { frames[1], frames[2], nullptr }, 2.0f, 3.0f, 0 },
		// T -> A -> B -> A never returns to T: the count stops at A seen twice (three frames).
		{ "a loop that skips the first", { frames[1], frames[2], frames[1] }, 3.0f, 0.5f, 2 },
		{ "no default life", { frames[1], frames[2], nullptr }, 0.0f, 1.0f, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The same three textures serve all rows, so every link is rewritten, including those that
		// must become null.
		for (int i = 0; i < 3; i++)
			frames[i]->AnimNext() = c.Next[i];
		defaultLife = c.Default;
		sprite->LifeSpan() = c.Life;
		s.Draw();
		// Relies on each Draw starting with a fresh record: the third row expects nothing after
		// two rows that drew a frame.
		int shown = -1;
		for (int i = 0; i < 3; i++)
		{
			if (!s.PolygonsOf(frames[i]).empty())
				shown = i;
		}
		EXPECT_EQ(shown, c.Shown);
	}
	defaultLife = savedDefault;
}

TEST(ActorDrawing, CoronaTiles)
{
	struct Case
	{
		const char* Game;
		uint8_t Hue;
		uint8_t Saturation;
		vec3 Color;
		float Size;
	};
	const float b = 104.00004f / 255.0f;
	// Saturation 0 is the full hue and 255 is white. Hues 0, 85 and 170 are a third of the range
	// apart and give pure red, green and blue. The Deus Ex colour, b x 2.5, is about 1.02, so the
	// tile colour is expected to pass 1 without being clamped.
	const Case cases[] = {
		{ "UnrealTournament", 0, 255, vec3(b, b, b), 0.8f },
		{ "UnrealTournament", 0, 0, vec3(b, 0, 0), 0.8f },
		{ "UnrealTournament", 85, 0, vec3(0, b, 0), 0.8f },
		{ "UnrealTournament", 170, 0, vec3(0, 0, b), 0.8f },
		{ "DeusEx", 0, 250, vec3(b * 2.5f, b * 2.5f, b * 2.5f), 0.2f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " hue " + std::to_string(c.Hue) + " saturation " + std::to_string(c.Saturation));
		ActorScene s(c.Game, 436);
		UActor* light = s.Actor("CoronaLight", vec3(500, 256, 128), 0, "Light");
		light->bCorona() = true;
		light->bHidden() = true;
		light->LightHue() = c.Hue;
		light->LightSaturation() = c.Saturation;
		light->DrawScale() = 0.5f;
		light->Skin() = SceneFixtures::Texture("Glow", 16, 0, 0);
		// Fixes the viewport, since the tile is sized from the width of 800 and centred on (400,
		// 300). The light is straight ahead of the camera, so it projects to the centre.
		s.World.Viewport->SizeX = 800;
		s.World.Viewport->SizeY = 600;
		s.Draw();
		int tile = s.Find("DrawTile");
		ASSERT_GE(tile, 0);
		// Drawn in screen space: the frame before it has identity matrices.
		EXPECT_GE(s.Find("SetSceneFrame"), 0);
		const std::string& call = s.Device.Calls[size_t(tile)];
		// With size factor 0.8 this is 0.5 x 800 x 0.8 = 320, which puts the tile's corner at
		// (240, 140). With 0.2 it is 80, and the corner is (360, 260).
		float size = 0.5f * 800.0f * c.Size;
		// Stops before the cache number, whose value is not part of the check.
		std::string expected = "DrawTile 0x00000004 cache 0x";
		EXPECT_EQ(call.rfind(expected, 0), 0u) << call;
		std::string at = " " + FormatShortest(400.0f - size / 2) + " " + FormatShortest(300.0f - size / 2) + " " + FormatShortest(size) + " " +
			FormatShortest(size) + " uv 0 0 16 16 z 2 color " + FormatShortest(c.Color.x) + " " + FormatShortest(c.Color.y) + " " +
			FormatShortest(c.Color.z) + " 1";
		EXPECT_NE(call.find(at), std::string::npos) << call << "\nwanted" << at;
	}

	// Behind the camera, or hidden by a wall, a corona is not drawn.
	ActorScene s;
	s.World.Build(SceneWorld::TwoRooms());
	// The camera now stands at x 500, which leaves the light at x 300 behind it.
	s.World.CameraLocation = vec3(500, 256, 128);
	UActor* behind = s.Actor("Behind", vec3(300, 256, 128), 0, "Light");
	UActor* walled = s.Actor("Walled", vec3(1500, 100, 128), 0, "Light");
	for (UActor* light : { behind, walled })
	{
		light->bCorona() = true;
		light->Skin() = SceneFixtures::Texture("Glow", 16, 0, 0);
	}
	s.Setup();
	// The list is filled by hand, so the result depends on DrawCoronas alone and not on which
	// lights Setup let through.
	s.Render.RootView.Coronas.resize(0);
	s.Render.RootView.Coronas.push_back(behind);
	s.Render.RootView.Coronas.push_back(walled);
	s.Device.Calls.clear();
	s.Render.RootView.DrawCoronas();
	EXPECT_EQ(s.Find("DrawTile"), -1);
	// The same light in the open is drawn.
	walled->Location() = vec3(900, 100, 128);
	// Both lights are still listed, but only the walled one has moved, so a tile now must be its
	// own.
	s.Render.RootView.DrawCoronas();
	EXPECT_GE(s.Find("DrawTile"), 0);
}

TEST(ActorDrawing, DecalsLieOneUnitTowardTheEyeAndModulate)
{
	ActorScene s;
	UActor* decal = s.Actor("Decal", vec3(500, 256, 0), 0, "Decal");
	decal->bHidden() = true;
	UTexture* texture = SceneFixtures::Texture("Scorch", 16, 0, 0);
	UTexture* frame = SceneFixtures::Texture("ScorchFrame", 16, 0, 0);
	// The decal is drawn with the current animation frame, so the polygon is looked up under this
	// texture and not under the decal's own.
	texture->AnimCurrent() = frame;
	decal->Texture() = texture;
	BspNode* floor = SceneFixtures::Face(s.World, 2, 0);
	DecalAttachment attachment;
	attachment.Decal = decal;
	for (const vec3& p : { vec3(450, 200, 0), vec3(550, 200, 0), vec3(550, 300, 0) })
		attachment.Vertices.push_back(p);
	for (const vec2& uv : { vec2(0, 0), vec2(16, 0), vec2(16, 16) })
		attachment.TexCoords.push_back(uv);
	floor->Decals.push_back(attachment);
	// A second decal with the same shape but no texture. It must be skipped, which is why the
	// device holds one polygon in total.
	DecalAttachment bare;
	bare.Decal = s.Actor("Bare", vec3(500, 256, 0), 0, "Decal");
	bare.Vertices = attachment.Vertices;
	bare.TexCoords = attachment.TexCoords;
	floor->Decals.push_back(bare);
	s.Draw();
	std::vector<SceneRecordingDevice::PolygonCall> drawn = s.PolygonsOf(frame);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(s.Device.Polygons.size(), 1u);
	EXPECT_EQ(drawn[0].PolyFlags, 0x40u);
	ASSERT_EQ(drawn[0].Vertices.size(), 3u);
	// The corner went in at (550, 200, 0). Only x changes, so the shift runs along the view
	// direction, not along the line from this corner to the eye, which would change y and z too.
	EXPECT_EQ(drawn[0].Vertices[1].Point, vec3(549, 200, 0));
	EXPECT_EQ(drawn[0].Vertices[1].U, 16.0f);
	EXPECT_EQ(drawn[0].Vertices[1].Light, vec3(1, 1, 1));
	floor->Decals.clear();
}

TEST(ActorDrawing, MoverPolygonsByPass)
{
	ActorScene s;
	UActor* mover = s.World.World.SpawnMover("Door", vec3(600, 256, 64), vec3(-10, -50, -64), vec3(10, 50, 64), Rotator(0, 16384, 0),
		vec3(2, 1, 1), vec3(0, 0, 8));
	mover->SetRegion(mover->FindRegion(vec3(0, 0, 0)));
	// The test adds the mover to the level's actor list itself; the scene is drawn from that list.
	s.World.World.Level->Actors.push_back(mover);
	mover->DrawType() = 3;
	UTexture* defaultTexture = SceneFixtures::Texture("Default", 8, 0, 0);
	UTexture* macro = SceneFixtures::Texture("DefaultMacro", 8, 0, 0);
	defaultTexture->MacroTexture() = macro;
	// The brush polygons without a texture of their own fall back to this one, and its macro
	// texture has to come along.
	s.World.World.LevelInfo->DefaultTexture() = defaultTexture;
	Array<BspPolygon>& polygons = mover->Brush()->Polys->Polygons;
	ASSERT_EQ(polygons.size(), 6u);
	UTexture* glass = SceneFixtures::Texture("Glass", 8, 0, 0);
	// Of the six faces one becomes translucent and one invisible, which leaves four for the opaque
	// pass.
	polygons[0].PolyFlags = PolyFlag::Translucent;
	polygons[0].Texture = glass;
	polygons[1].PolyFlags = PolyFlag::Invisible;
	s.Draw();
	size_t opaque = 0, translucent = 0, glassDrawn = 0;
	for (const SceneRecordingDevice::SurfaceCall& call : s.Device.Surfaces)
	{
		// The room's own surfaces come with the identity.
		if (call.ObjectToWorld(0, 3) == 0.0f)
			continue;
		if (call.Texture.Texture == glass)
			glassDrawn++;
		else
		{
			opaque++;
			EXPECT_EQ(call.Texture.Texture, defaultTexture);
			EXPECT_EQ(call.Macro, macro);
		}
		// Counted over every mover surface, so an opaque face that picked up the flag from the
		// glass would push the total past 1.
		translucent += call.PolyFlags & PolyFlag::Translucent ? 1 : 0;
		// Brush space to world: scaled about the pre-pivot, turned a quarter, placed at the location.
		vec4 corner = call.ObjectToWorld * vec4(10, 50, 8, 1);
		// Traced by hand: (10, 50, 8) less the pre-pivot is (10, 50, 0), scaled (20, 50, 0),
		// turned a quarter (-50, 20, 0), and at the location (550, 276, 64).
		EXPECT_NEAR(corner.x, 600 - 50, 1e-3);
		EXPECT_NEAR(corner.y, 256 + 20, 1e-3);
		EXPECT_NEAR(corner.z, 64, 1e-3);
	}
	EXPECT_EQ(opaque, 4u);
	EXPECT_EQ(glassDrawn, 1u);
	EXPECT_EQ(translucent, 1u);
	// The glass polygon is the last surface: drawn with the translucent items, after the opaque pass.
	EXPECT_EQ(s.Device.Surfaces.back().Texture.Texture, glass);
	// The single mover counts twice, once in the opaque pass and once with the translucent items;
	// the lone sprite in the earlier test counts once.
	EXPECT_EQ(s.Render.Stats.ActorsThisFrame, 2u);
}
