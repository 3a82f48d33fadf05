/*
 * Builds four small scenes in memory, together with the textures, meshes and actors that fill
 * them. Build sets a default camera and picks a scene function by name; that function first makes
 * the room's BSP, then paints its surfaces and places a player and further actors. The order
 * matters: Face searches the nodes of the finished level, and Player spawns the pawn at whatever
 * camera location the world holds at that moment. Special surfaces such as mirrors are found
 * through Face and marked in their PolyFlags. The SceneWorld passed along carries the shared
 * state: the level, the viewport and the camera.
 */
#include "Support/SceneFixtures.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UInventory.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/GC.h"

#include <cmath>

namespace
{
	// Bits that the scenes OR into a surface's PolyFlags, so that the flags the builder gave it
	// stay.
	constexpr uint32_t Mirror = 0x08000000;
	constexpr uint32_t WarpPortal = 0x04000000;

	// The eight corners of the box and its twelve triangles, two per face, wound so that their normals
	// point outward; the first two make the +X face.
	const vec3 BoxCorners[8] = { vec3(-32, -32, -32), vec3(32, -32, -32), vec3(32, 32, -32), vec3(-32, 32, -32), vec3(-32, -32, 32),
		vec3(32, -32, 32), vec3(32, 32, 32), vec3(-32, 32, 32) };
	// The order of the three indices decides the normal. Corners 1, 2, 6 give the edges (0, 64, 0)
	// and (0, 64, 64), whose cross product (4096, 0, 0) points along +X; swapping two indices
	// would turn the face inward.
	const uint16_t BoxTriangles[12][3] = { { 1, 2, 6 }, { 1, 6, 5 }, { 0, 4, 7 }, { 0, 7, 3 }, { 3, 7, 6 }, { 3, 6, 2 }, { 0, 1, 5 },
		{ 0, 5, 4 }, { 4, 5, 6 }, { 4, 6, 7 }, { 0, 3, 2 }, { 0, 2, 1 } };
	// One pair per corner, shared by the faces that meet there. The Y and Z faces span the whole
	// texture, while U stays constant on the X faces: 255 on +X and 0 on -X.
	const uint8_t CornerUV[8][2] = { { 0, 0 }, { 255, 0 }, { 255, 255 }, { 0, 255 }, { 0, 255 }, { 255, 255 }, { 255, 0 }, { 0, 0 } };

	// Both frames of the box: the second is 1.5 times as tall.
	void FillBoxFrames(UMesh* mesh, int32_t leading, const std::vector<vec3>& leadingVertices)
	{
		// Frames lie one after the other in Vertices, so vertex i of frame f is at f *
		// FrameVertexCount + i. Both frames must add the same number of vertices in the same
		// order.
		for (int frame = 0; frame < 2; frame++)
		{
			// The leading vertices are the same in both frames; the stretch applies to the box
			// alone.
			for (const vec3& v : leadingVertices)
				mesh->Vertices.push_back(v);
			for (const vec3& corner : BoxCorners)
				mesh->Vertices.push_back(frame == 0 ? corner : vec3(corner.x, corner.y, corner.z * 1.5f));
		}
		// The stride between frames: 8 for the plain box, 11 with three leading vertices, which
		// makes 16 or 22 vertices in all.
		mesh->FrameVertexCount = leading + 8;
		mesh->FrameCount = 2;
		MeshAnimSequence all;
		all.Name = NameString("All");
		all.StartFrame = 0;
		all.FrameCount = 2;
		all.Rate = 2.0f;
		mesh->AnimSequences.push_back(all);
		mesh->Scale = vec3(1, 1, 1);
		mesh->Origin = vec3(0, 0, 0);
		// Wide enough for the second frame, whose corners reach z 32 * 1.5 = 48, and for leading
		// vertices at x 40.
		mesh->Bounds = BoundingBox(vec3(-48, -48, -48), vec3(48, 48, 48));
		// The radius 84 just covers the corners of these bounds, which lie 48 * sqrt(3), about
		// 83.1, from the centre.
		mesh->BoundingSphere = vec4(0, 0, 0, 84);
		mesh->ComputeMeshTransform();
	}

	void Region(UActor* actor)
	{
		actor->SetRegion(actor->FindRegion(vec3(0, 0, 0)));
	}

	// Shorthand for the scenes' textures, 32 texels wide unless told otherwise. The size must be a
	// power of two, as Texture halves it down to 1.
	UTexture* Paint(SceneWorld& world, const std::string& name, uint32_t a, uint32_t b, int32_t size = 32)
	{
		(void)world;
		return SceneFixtures::Texture(name, size, a, b);
	}

	// Soft brown walls and a grey floor (the face at z 0), so the pictures show the room.
	void PaintRoom(SceneWorld& world)
	{
		UModel* model = world.World.Level->Model;
		UTexture* wall = Paint(world, "WallTexture", 0xFF806040, 0xFF604830, 256);
		// Every surface gets the wall texture first, the ceiling included; the floor is
		// overwritten afterwards, so the two steps can't be swapped.
		for (BspSurface& surface : model->Surfaces)
			surface.Texture = wall;
		if (BspNode* floor = SceneFixtures::Face(world, 2, 0))
			model->Surfaces[uint64_t(floor->Surface)].Texture = Paint(world, "FloorTexture", 0xFF404040, 0xFF707070, 256);
	}

	// The far and near walls of the box room as mirrors, a sprite between them.
	void MirrorRoom(SceneWorld& world)
	{
		world.Build(SceneWorld::BoxRoom());
		PaintRoom(world);
		SceneFixtures::Player(world);
		// Face answers null when no node lies on that plane, so these lines depend on the box room
		// having walls at exactly x 1024 and x 0.
		world.World.Level->Model->Surfaces[uint64_t(SceneFixtures::Face(world, 0, 1024)->Surface)].PolyFlags |= Mirror;
		world.World.Level->Model->Surfaces[uint64_t(SceneFixtures::Face(world, 0, 0)->Surface)].PolyFlags |= Mirror;
		UActor* sprite = SceneFixtures::Place(world, "Actor", "MirroredSprite", vec3(500, 256, 128));
		// The scenes use DrawType 1 for sprites, 2 for meshes and 3 for the mover.
		sprite->DrawType() = 1;
		sprite->Texture() = Paint(world, "MirroredSpriteTexture", 0xFFFFFF00, 0xFFFF8000);
	}

	void WarpRoom(SceneWorld& world)
	{
		world.Build(SceneWorld::TwoRooms());
		PaintRoom(world);
		// Has to come before Player, which spawns the pawn at this location.
		world.CameraLocation = vec3(500, 256, 128);
		SceneFixtures::Player(world);
		UModel* model = world.World.Level->Model;
		BspNode* portal = SceneFixtures::Face(world, 0, 1000);
		model->Surfaces[uint64_t(portal->Surface)].PolyFlags |= WarpPortal;
		UWarpZoneInfo* here = UObject::Cast<UWarpZoneInfo>(SceneFixtures::Place(world, "WarpZoneInfo", "WarpHere", vec3(1000, 256, 128)));
		UWarpZoneInfo* there = UObject::Cast<UWarpZoneInfo>(SceneFixtures::Place(world, "WarpZoneInfo", "WarpThere", vec3(1040, 256, 128)));
		// Both coordinate frames keep unit axes and differ by 40 in x alone, the distance between
		// the two origins, so the warp shifts the view without turning it.
		here->WarpCoords() = Coords::Unit();
		here->WarpCoords().Origin = vec3(1000, 256, 128);
		there->WarpCoords() = Coords::Unit();
		there->WarpCoords().Origin = vec3(1040, 256, 128);
		// The link is set in both directions, so each zone actor leads to the other.
		here->Value<UObject*>(PropOffsets_WarpZoneInfo.OtherSideActor) = there;
		there->Value<UObject*>(PropOffsets_WarpZoneInfo.OtherSideActor) = here;
		// Makes index 2 valid without shrinking a model that already has more zones.
		if (model->Zones.size() < 3)
			model->Zones.resize(3);
		model->Zones[2].ZoneActor = here;
		// This number must match the Zones entry that holds the near warp actor; the portal node
		// reaches the far one through that actor's OtherSideActor.
		portal->Zone[0] = 2;
	}

	// The camera, the mesh at x 300 and the sprite at x 400 share y 256 and z 128. The mesh would
	// therefore stand between the camera and the sprite if bOwnerNoSee did not hide it from its
	// owner.
	void ActorRoom(SceneWorld& world)
	{
		world.Build(SceneWorld::BoxRoom());
		PaintRoom(world);
		UPlayerPawn* player = SceneFixtures::Player(world);
		UModel* model = world.World.Level->Model;
		model->Surfaces[uint64_t(SceneFixtures::Face(world, 0, 1024)->Surface)].PolyFlags |= PolyFlag::Translucent;
		UActor* sprite = SceneFixtures::Place(world, "Actor", "NearSprite", vec3(400, 256, 128));
		sprite->DrawType() = 1;
		sprite->Texture() = Paint(world, "NearSpriteTexture", 0xFF00FF00, 0xFF008000);
		UActor* owned = SceneFixtures::Place(world, "Actor", "OwnedMesh", vec3(300, 256, 128));
		owned->DrawType() = 2;
		owned->Mesh() = SceneFixtures::BoxMesh("OwnedBox", Paint(world, "OwnedBoxTexture", 0xFFFF0000, 0xFF800000));
		owned->Owner() = player;
		owned->bOwnerNoSee() = true;
	}

	void Showroom(SceneWorld& world)
	{
		world.Build(SceneWorld::BoxRoom());
		world.CameraLocation = vec3(100, 256, 128);
		UPlayerPawn* player = SceneFixtures::Player(world);
		UModel* model = world.World.Level->Model;
		PaintRoom(world);
		model->Surfaces[uint64_t(SceneFixtures::Face(world, 0, 1024)->Surface)].PolyFlags |= Mirror;
		(void)player;

		UActor* mesh = SceneFixtures::Place(world, "Actor", "BoxActor", vec3(500, 150, 64));
		mesh->DrawType() = 2;
		mesh->Mesh() = SceneFixtures::BoxMesh("ShowBox", Paint(world, "ShowBoxTexture", 0xFFFF2020, 0xFF901010));
		// The name must match the sequence that FillBoxFrames adds.
		mesh->AnimSequence() = NameString("All");
		mesh->AnimFrame() = 0.25f;
		// A full turn is 65536 units, so 8192 is 45 degrees.
		mesh->Rotation() = Rotator(0, 8192, 0);

		UPawn* pawn = UObject::Cast<UPawn>(SceneFixtures::Place(world, "Pawn", "LodPawn", vec3(600, 340, 64)));
		pawn->DrawType() = 2;
		pawn->Mesh() = SceneFixtures::LodBoxMesh("PawnBox", Paint(world, "PawnTexture", 0xFF2040FF, 0xFF102080));
		UWeapon* weapon = UObject::Cast<UWeapon>(SceneFixtures::Place(world, "Weapon", "PawnWeapon", vec3(600, 340, 64)));
		// The mesh goes into the third-person slot and the weapon actor itself is hidden, so the
		// weapon appears through the pawn that holds it. At scale 0.25 the 64 unit box becomes 16
		// units wide.
		weapon->ObjectValue<UMesh>(PropOffsets_Inventory.ThirdPersonMesh) = SceneFixtures::BoxMesh("WeaponBox", Paint(world, "WeaponTexture", 0xFFFFFFFF, 0xFF20FF20));
		weapon->Value<float>(PropOffsets_Inventory.ThirdPersonScale) = 0.25f;
		weapon->bHidden() = true;
		pawn->Weapon() = weapon;

		UActor* sprite = SceneFixtures::Place(world, "Actor", "ShowSprite", vec3(450, 300, 180));
		sprite->DrawType() = 1;
		sprite->Style() = 3;
		sprite->Texture() = Paint(world, "ShowSpriteTexture", 0xFFFFFF00, 0xFFFFA000);

		UActor* light = SceneFixtures::Place(world, "Light", "CoronaLight", vec3(700, 256, 220));
		light->bHidden() = true;
		light->bCorona() = true;
		light->LightHue() = 170;
		light->LightSaturation() = 64;
		// Replaces the scale of 1 that Place gave the actor. The corona's texture is kept in Skin,
		// not in Texture.
		light->DrawScale() = 0.1f;
		light->Skin() = Paint(world, "CoronaTexture", 0xFFFFFFFF, 0xFFC0C0C0);

		// The mover doesn't go through Place, so its region and its entry in the actor list are
		// set here by hand, and the glow and scale values of Place are not applied to it.
		UActor* mover = world.World.SpawnMover("ShowMover", vec3(800, 100, 0), vec3(-40, -40, 0), vec3(40, 40, 120));
		mover->SetRegion(mover->FindRegion(vec3(0, 0, 0)));
		world.World.Level->Actors.push_back(mover);
		mover->DrawType() = 3;
		UTexture* moverTexture = Paint(world, "MoverTexture", 0xFF30C0C0, 0xFF206060);
		// The mover's texture is set on its own brush polygons, which PaintRoom does not touch.
		for (BspPolygon& polygon : mover->Brush()->Polys->Polygons)
			polygon.Texture = moverTexture;

		UActor* decal = SceneFixtures::Place(world, "Decal", "FloorDecal", vec3(400, 256, 0));
		decal->Texture() = Paint(world, "DecalTexture", 0xFF000000, 0xFF808080);
		decal->bHidden() = true;
		DecalAttachment attachment;
		attachment.Decal = decal;
		// Vertices and TexCoords run in parallel, corner by corner. The coordinates count texels:
		// 32 is the full width of the decal texture, so the 100 x 100 quad shows it once.
		for (const vec3& corner : { vec3(350, 200, 0), vec3(450, 200, 0), vec3(450, 300, 0), vec3(350, 300, 0) })
			attachment.Vertices.push_back(corner);
		for (const vec2& uv : { vec2(0, 0), vec2(32, 0), vec2(32, 32), vec2(0, 32) })
			attachment.TexCoords.push_back(uv);
		SceneFixtures::Face(world, 2, 0)->Decals.push_back(attachment);
	}
}

namespace SceneFixtures
{
	std::vector<std::string> Names()
	{
		// These strings must match the comparisons in Build; a name missing there makes Build
		// return false.
		return { "actor-room", "mirror-room", "warp-room", "showroom" };
	}

	bool Build(SceneWorld& world, const std::string& name)
	{
		// Set before the scene function runs, so that a scene can move the camera. An unknown name
		// still leaves these defaults in the world, but builds no room.
		world.CameraLocation = vec3(100, 256, 128);
		world.CameraRotation = Rotator();
		if (name == "actor-room")
			ActorRoom(world);
		else if (name == "mirror-room")
			MirrorRoom(world);
		else if (name == "warp-room")
			WarpRoom(world);
		else if (name == "showroom")
			Showroom(world);
		else
			return false;
		return true;
	}

	UTexture* Texture(const std::string& name, int32_t size, uint32_t colorA, uint32_t colorB)
	{
		UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", name));
		texture->Format = 5;
		texture->USize() = size;
		texture->VSize() = size;
		texture->DrawScale() = 1.0f;
		// Soft spots: the two colours blend along a cosine across the texture, so that the devices'
		// filtering, which rounds apart, moves a sample by little.
		TextureMip mip;
		mip.USize = mip.VSize = size;
		mip.Data.resize(uint64_t(size) * uint64_t(size) * 4);
		// The angle per texel, 2 pi over the size: column size would repeat column 0, so the
		// texture tiles without a seam.
		const float turn = 6.2831853f / float(size);
		for (int32_t y = 0; y < size; y++)
		{
			for (int32_t x = 0; x < size; x++)
			{
				// The weight of colour A stays between 0 and 1: it is 1 at texel (0, 0), where
				// both cosines are 1, 0 at the centre, where both are -1, and 0.5 halfway along an
				// edge.
				float t = 0.5f + 0.25f * (std::cos(float(x) * turn) + std::cos(float(y) * turn));
				uint8_t* p = mip.Data.data() + (uint64_t(y) * uint64_t(size) + uint64_t(x)) * 4;
				for (int channel = 0; channel < 4; channel++)
				{
					// Channel 0 is the lowest byte, so 0xFF806040 is stored as 40 60 80 FF, the
					// BGRA order of format 5.
					float a = float((colorA >> (8 * channel)) & 0xFF), b = float((colorB >> (8 * channel)) & 0xFF);
					p[channel] = uint8_t(std::lround(a * t + b * (1.0f - t)));
				}
			}
		}
		texture->Mips.push_back(std::move(mip));
		// Each smaller mip averages four texels of the one before.
		while (texture->Mips.back().USize > 1)
		{
			// This reference points into Mips and is taken anew on each pass, because adding the
			// smaller mip at the end of the loop may move the elements. It must not be used after
			// that.
			const TextureMip& big = texture->Mips.back();
			TextureMip small;
			// Halving reaches 1 without losing a row or column for a power of two: 32 gives six
			// mips in all, 256 gives nine. An odd size would leave its last row and column out of
			// the average.
			small.USize = small.VSize = big.USize / 2;
			small.Data.resize(uint64_t(small.USize) * uint64_t(small.VSize) * 4);
			for (int32_t y = 0; y < small.VSize; y++)
			{
				for (int32_t x = 0; x < small.USize; x++)
				{
					for (int channel = 0; channel < 4; channel++)
					{
						auto at = [&](int32_t u, int32_t v) { return int(big.Data[(uint64_t(v) * uint64_t(big.USize) + uint64_t(u)) * 4 + uint64_t(channel)]); };
						int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
						// Adding 2 rounds to the nearest value, halves upward: a sum of 9 gives 2,
						// a sum of 10 gives 3.
						small.Data[(uint64_t(y) * uint64_t(small.USize) + uint64_t(x)) * 4 + uint64_t(channel)] = uint8_t((sum + 2) / 4);
					}
				}
			}
			texture->Mips.push_back(std::move(small));
		}
		return texture;
	}

	UMesh* BoxMesh(const std::string& name, UTexture* texture)
	{
		UMesh* mesh = GC::New<UMesh>(NameString(name), nullptr, ObjectFlags::NoFlags);
		FillBoxFrames(mesh, 0, {});
		for (const auto& corners : BoxTriangles)
		{
			MeshTriangle triangle;
			for (int c = 0; c < 3; c++)
			{
				triangle.VertexIndex[c] = corners[c];
				triangle.TexCoords[c][0] = CornerUV[corners[c]][0];
				triangle.TexCoords[c][1] = CornerUV[corners[c]][1];
			}
			mesh->Triangles.push_back(triangle);
		}
		mesh->Textures.push_back(texture);
		// Comes after the vertices and triangles are filled in, since the normals derive from
		// them.
		mesh->ComputeTriangleNormals();
		return mesh;
	}

	ULodMesh* LodBoxMesh(const std::string& name, UTexture* texture)
	{
		ULodMesh* mesh = GC::New<ULodMesh>(NameString(name), nullptr, ObjectFlags::NoFlags);
		FillBoxFrames(mesh, 3, { vec3(40, -8, 0), vec3(40, 8, 0), vec3(40, -8, 16) });
		// Must equal the number of leading vertices passed to FillBoxFrames.
		mesh->SpecialVertexCount = 3;
		LodFace attachment;
		// The attachment face indexes the leading vertices directly, without wedges.
		attachment.Index[0] = 0;
		attachment.Index[1] = 1;
		attachment.Index[2] = 2;
		mesh->SpecialFaces.push_back(attachment);
		// Wedge v carries corner v, so BoxTriangles can serve as wedge indices. The vertex number
		// counts from the first box corner, past the three leading vertices: wedge 1 stands for
		// slot 3 + 1 = 4 of a frame.
		for (uint16_t v = 0; v < 8; v++)
			mesh->Wedges.push_back({ v, CornerUV[v][0], CornerUV[v][1] });
		for (const auto& corners : BoxTriangles)
		{
			LodFace face;
			for (int c = 0; c < 3; c++)
				face.Index[c] = corners[c];
			mesh->Faces.push_back(face);
		}
		mesh->Materials.push_back({ 0, 0 });
		mesh->Textures.push_back(texture);
		mesh->ComputeFaceNormals();
		return mesh;
	}

	UActor* Place(SceneWorld& world, const std::string& className, const std::string& name, const vec3& location)
	{
		UActor* actor = world.World.Spawn(className, name, location, 16, 16);
		// Common starting values; a scene overrides them on the returned actor.
		actor->DrawScale() = 1.0f;
		actor->ScaleGlow() = 1.0f;
		// A glow of 85 is a third of full light, which the mesh light's triple brings to full-bright: the
		// scenes' meshes show their textures as they are without lights of their own.
		actor->AmbientGlow() = 85;
		actor->Fatness() = 128;
		Region(actor);
		world.World.Level->Actors.push_back(actor);
		return actor;
	}

	UPlayerPawn* Player(SceneWorld& world)
	{
		// Reads the camera location once, so moving the world's camera later does not move the
		// pawn.
		UPlayerPawn* player = UObject::Cast<UPlayerPawn>(Place(world, "PlayerPawn", "Player", world.CameraLocation));
		world.Viewport->Actor() = player;
		world.CameraActor = player;
		// The screen's neutral flash.
		player->FlashScale() = vec3(0.5f, 0.5f, 0.5f);
		return player;
	}

	// Returns the first matching node, or null. The pointer refers into the model's Nodes and
	// lasts as long as that array is left unchanged. The axis is 0, 1 or 2 for x, y or z.
	BspNode* Face(SceneWorld& world, int axis, float at)
	{
		UModel* model = world.World.Level->Model;
		for (BspNode& node : model->Nodes)
		{
			const float n[3] = { node.Plane.x, node.Plane.y, node.Plane.z };
			// Multiplying by the normal's component accepts a face turned either way: a wall at x
			// 1000 with normal -1 has w -1000, and -1 * 1000 - (-1000) is 0. Nodes without a
			// surface are skipped, so callers can use Surface as an index.
			if (std::fabs(n[axis]) > 0.99f && std::fabs(n[axis] * at - node.Plane.w) < 0.01f && node.Surface >= 0)
				return &node;
		}
		return nullptr;
	}
}
