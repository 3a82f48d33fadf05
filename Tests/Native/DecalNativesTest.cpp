/*
 * Lays decals on a small BSP floor and compares the pieces left on its nodes, point by point, with
 * expected text. FloorWorld builds the level; a test calls Chain to link the two top faces, Decal
 * to place an actor, then NDecal::AttachDecal, and reads the outcome on both sides: the Decals of
 * the nodes and the AttachedNodes of the actor. Chain comes before the first attachment, since an
 * overhang reaches the second slab over that link.
 */
#include "Native/NDecal.h"

#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "NativeTestSupport.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/World/UDecal.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
	// A floor at height 0 from two slabs side by side, x -64..64 and 64..192, whose top faces form one
	// coplanar chain, and a decal looking up at (x, 0, 100) with a 64 x 64 texture.
	struct FloorWorld : CollisionWorld
	{
		FloorWorld()
		{
			BspBuilder builder;
			builder.Slab(vec3(-64, -64, 0), vec3(64, 64, 0), -16, 0).Slab(vec3(64, -64, 0), vec3(192, 64, 0), -16, 0);
			Build(builder);
			UModel* model = Level->Model;
			for (size_t i = 0; i < model->Nodes.size(); i++)
			{
				// Side walls and undersides fail the z test, so only faces looking up at height 0
				// are kept.
				const vec4& plane = model->Nodes[i].Plane;
				if (plane.z > 0.99f && std::abs(plane.w) < 0.01f)
					TopNodes.push_back(int32_t(i));
			}
			// The fatal ASSERT_ macros do not compile in a constructor, hence EXPECT_EQ. Chain and
			// the tests index TopNodes[0] and TopNodes[1] and rely on this count.
			EXPECT_EQ(TopNodes.size(), 2u);
			Texture = UObject::Cast<UTexture>(Packages().GetPackage(NameString("Transient"))->NewObject(NameString("DecalTexture"),
				WorldEventRecorder::EngineClass("Texture"), ObjectFlags::NoFlags, true));
			// At DrawScale 1 this size gives a quad reaching 32 units to each side of the decal,
			// with texture coordinates from 0 to 64.
			Texture->USize() = 64;
			Texture->VSize() = 64;
		}

		// The node of the floor under a point, as the trace finds it, heads the chain that goes on to the
		// other top face.
		void Chain(const vec3& above)
		{
			TraceHitList hits = Level->Hash.TraceWorld(dvec3(above.x, above.y, above.z), dvec3(0, 0, -1), false, 0, 1000);
			ASSERT_FALSE(hits.empty());
			// The trace hands back a pointer into the model's node array; subtracting the start of
			// the array turns it into an index, as Coplanar needs.
			int32_t head = int32_t(hits[0].PlaneNode - Level->Model->Nodes.data());
			int32_t other = head == TopNodes[0] ? TopNodes[1] : TopNodes[0];
			// The link is set one way only, from the face under the point to the other. A decal
			// must therefore stand over the same slab as the point given here.
			Level->Model->Nodes[size_t(head)].Coplanar = other;
		}

		// Count keeps the actor names unique within one world. ActorIndex is taken before the
		// push, so it equals the slot the decal then fills. A pitch of 16384 is a quarter of the
		// 65536-unit full turn.
		UDecal* Decal(const vec3& at)
		{
			UDecal* decal = UObject::Cast<UDecal>(Spawn("Decal", "Decal" + std::to_string(Count++), at, 1, 1));
			decal->Rotation() = Rotator(16384, 0, 0);
			decal->Texture() = Texture;
			decal->DrawScale() = 1;
			decal->ActorIndex = int32_t(Level->Actors.size());
			Level->Actors.push_back(decal);
			return decal;
		}

		// The pieces on a node as "x,y,z u,v" per point, rounded to whole units.
		std::vector<std::string> Pieces(int32_t node, UDecal* decal)
		{
			// A node holds the pieces of every decal laid on it, so they are filtered by owner.
			// Rounding to integers hides float noise and negative zero, which lets the tests
			// compare whole strings.
			std::vector<std::string> lines;
			for (const DecalAttachment& piece : Level->Model->Nodes[size_t(node)].Decals)
			{
				if (piece.Decal != decal)
					continue;
				std::string line;
				for (size_t i = 0; i < piece.Vertices.size(); i++)
				{
					const vec3& p = piece.Vertices[i];
					const vec2& uv = piece.TexCoords[i];
					auto r = [](float f) { return std::to_string(int(std::lround(f))); };
					line += (i ? " " : "") + r(p.x) + "," + r(p.y) + "," + r(p.z) + " " + r(uv.x) + "," + r(uv.y);
				}
				lines.push_back(line);
			}
			return lines;
		}

		std::vector<int32_t> TopNodes;
		UTexture* Texture = nullptr;
		int Count = 0;
	};

	using Lines = std::vector<std::string>;
}

// With direction (1,0,0) the corners follow u = 32 - y and v = 32 - x, so (32,-32) gets 64,0.
// Direction (0,0,1) has no part along the floor, and there u = 32 - x and v = y + 32.
TEST(DecalNatives, TheFloorExampleLaysTheExactQuadForEachDirection)
{
	FloorWorld world;
	world.Chain(vec3(0, 0, 100));
	struct Case
	{
		vec3 Direction;
		const char* Quad;
	};
	for (const Case& c : { Case{ vec3(1, 0, 0), "32,32,0 0,0 32,-32,0 64,0 -32,-32,0 64,64 -32,32,0 0,64" },
			 Case{ vec3(0, 0, 1), "32,-32,0 0,0 -32,-32,0 64,0 -32,32,0 64,64 32,32,0 0,64" } })
	{
		UDecal* decal = world.Decal(vec3(0, 0, 100));
		UObject* result = nullptr;
		NDecal::AttachDecal(decal, 200.0f, c.Direction, result);
		EXPECT_EQ(result, world.LevelInfo);
		// Which top face was hit depends on the node order, so the one holding pieces is taken. If
		// neither does, the comparison below fails on an empty list.
		int32_t hitNode = world.Pieces(world.TopNodes[0], decal).empty() ? world.TopNodes[1] : world.TopNodes[0];
		EXPECT_EQ(world.Pieces(hitNode, decal), Lines({ c.Quad }));
		ASSERT_EQ(decal->AttachedNodes.size(), 1u) << "the quad lies wholly on one node";
	}
}

TEST(DecalNatives, AnOverhangGoesOnTheCoplanarNeighbourAndDetachTakesBothSetsOff)
{
	FloorWorld world;
	world.Chain(vec3(48, 0, 100));
	UDecal* decal = world.Decal(vec3(48, 0, 100));
	UObject* result = nullptr;
	NDecal::AttachDecal(decal, 200.0f, vec3(1, 0, 0), result);
	ASSERT_EQ(result, world.LevelInfo);
	// The quad spans x 16..80 with v running from x = 80 down; the seam at x = 64 cuts it at v = 16.
	std::vector<std::string> all;
	for (int32_t node : world.TopNodes)
		for (const std::string& line : world.Pieces(node, decal))
			all.push_back(line);
	EXPECT_EQ(all, Lines({ "64,-32,0 64,16 16,-32,0 64,64 16,32,0 0,64 64,32,0 0,16",
		"80,32,0 0,0 80,-32,0 64,0 64,-32,0 64,16 64,32,0 0,16" }));
	EXPECT_EQ(decal->AttachedNodes.size(), 2u);

	// A second attachment adds a second set; one detach removes both, leaving other decals' pieces.
	UDecal* other = world.Decal(vec3(0, 0, 100));
	NDecal::AttachDecal(other, 200.0f, vec3(1, 0, 0), result);
	NDecal::AttachDecal(decal, 200.0f, vec3(1, 0, 0), result);
	// AttachedNodes gets one entry per piece and not per distinct node: two attachments over two
	// nodes make four.
	EXPECT_EQ(decal->AttachedNodes.size(), 4u);
	NDecal::DetachDecal(decal);
	EXPECT_TRUE(decal->AttachedNodes.empty());
	for (int32_t node : world.TopNodes)
	{
		EXPECT_TRUE(world.Pieces(node, decal).empty());
		for (const DecalAttachment& piece : world.Level->Model->Nodes[size_t(node)].Decals)
			EXPECT_EQ(piece.Decal, other);
	}

	// Destroying a decal takes its pieces off; a level that goes empties the rest.
	other->Destroy();
	// The other decal's pieces were the last ones left here, so both lists must now be empty.
	for (int32_t node : world.TopNodes)
		EXPECT_TRUE(world.Level->Model->Nodes[size_t(node)].Decals.empty());
	NDecal::AttachDecal(decal, 200.0f, vec3(1, 0, 0), result);
	UDecal::ReleaseLevelDecals(world.Level);
	EXPECT_TRUE(decal->AttachedNodes.empty());
	for (const BspNode& node : world.Level->Model->Nodes)
		EXPECT_TRUE(node.Decals.empty());
}

TEST(DecalNatives, RefusalsLeaveEveryNodeAsItWas)
{
	FloorWorld world;
	world.Chain(vec3(0, 0, 100));
	UModel* model = world.Level->Model;
	struct Case
	{
		const char* Label;
		float Distance;
		uint32_t PolyFlags;
		bool NoTexture;
		bool NoSurface;
	};
	// The floor lies 100 below the decal, so the first case shows that the end of the trace does
	// not count as a hit.
	for (const Case& c : { Case{ "a hit exactly at the trace distance", 100, 0, false, false }, Case{ "distance 0", 0, 0, false, false },
			 Case{ "invisible surface", 200, 0x01, false, false }, Case{ "surface flag 0x80", 200, 0x80, false, false },
			 Case{ "no texture", 200, 0, true, false }, Case{ "node without a surface", 200, 0, false, true } })
	{
		SCOPED_TRACE(c.Label);
		UDecal* decal = world.Decal(vec3(0, 0, 100));
		if (c.NoTexture)
			decal->Texture() = nullptr;
		std::vector<int32_t> surfaces;
		for (int32_t node : world.TopNodes)
		{
			BspNode& n = model->Nodes[size_t(node)];
			surfaces.push_back(n.Surface);
			// The flags are written while n.Surface is still a valid index; the next step may set
			// it to -1.
			model->Surfaces[size_t(n.Surface)].PolyFlags = c.PolyFlags;
			if (c.NoSurface)
				n.Surface = -1;
		}
		// Starting from a non-null value proves that a refusal writes null to the result.
		UObject* result = world.LevelInfo;
		NDecal::AttachDecal(decal, c.Distance, vec3(1, 0, 0), result);
		EXPECT_EQ(result, nullptr);
		EXPECT_TRUE(decal->AttachedNodes.empty());
		for (size_t i = 0; i < world.TopNodes.size(); i++)
		{
			BspNode& n = model->Nodes[size_t(world.TopNodes[i])];
			EXPECT_TRUE(n.Decals.empty());
			// The surface index has to be restored first, because the line after it uses it to
			// reset the flags for the next case.
			n.Surface = surfaces[i];
			model->Surfaces[size_t(n.Surface)].PolyFlags = 0;
		}
	}
}

TEST(DecalNatives, ARandomTurnWithoutADirectionAndBadVertexIndicesAreSkipped)
{
	FloorWorld world;
	world.Chain(vec3(0, 0, 100));
	RandomStateScope random(12345);
	UDecal* first = world.Decal(vec3(0, 0, 100));
	UDecal* second = world.Decal(vec3(0, 0, 100));
	UObject* result = nullptr;
	NDecal::AttachDecal(first, 200.0f, std::nullopt, result);
	NDecal::AttachDecal(second, 200.0f, vec3(0.05f, 0, 0), result);
	ASSERT_FALSE(first->AttachedNodes.empty());
	ASSERT_FALSE(second->AttachedNodes.empty());
	// Even when turned, the quad reaches at most 32 * sqrt(2), about 45 units, from x = 0 and
	// stays short of the seam at 64. Both decals thus share one node, with the first attached at
	// the front and the second at the back.
	EXPECT_NE(first->AttachedNodes[0]->Decals[0].Vertices[0], second->AttachedNodes[0]->Decals.back().Vertices[0]);

	// A node whose vertices point outside the pool gets nothing; the call still succeeds.
	for (int32_t node : world.TopNodes)
		world.Level->Model->Nodes[size_t(node)].FirstVertex = int32_t(world.Level->Model->Verts.size());
	UDecal* third = world.Decal(vec3(0, 0, 100));
	NDecal::AttachDecal(third, 200.0f, vec3(1, 0, 0), result);
	EXPECT_EQ(result, world.LevelInfo);
	EXPECT_TRUE(third->AttachedNodes.empty());
}

TEST(DecalNatives, DeusExAnswersABool)
{
	FloorWorld world;
	world.Chain(vec3(0, 0, 100));
	UDecal* decal = world.Decal(vec3(0, 0, 100));
	BoolSlot slot;
	NDecal::AttachDecal(decal, 200.0f, vec3(1, 0, 0), slot.Ref);
	EXPECT_TRUE(slot.Check());
	// Reusing the slot that holds true shows that a refusal overwrites it with false.
	NDecal::AttachDecal(decal, 100.0f, vec3(1, 0, 0), slot.Ref);
	EXPECT_FALSE(slot.Check());
}
