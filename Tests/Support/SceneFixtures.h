#pragma once

#include "Support/SceneWorld.h"

#include <cstdint>
#include <string>
#include <vector>

class UActor;
class ULodMesh;
class UMesh;
class UPlayerPawn;
class UTexture;
struct BspNode;

// The fixed scenes of the scene renderer's tests and probes, in memory on the shared BSP builder. Every
// scene is a room seen from a player pawn whose camera the world holds:
// - "actor-room": the box room with a sprite at x 400 in front of a translucent far wall, and a mesh
//   that the player owns with bOwnerNoSee set at x 300;
// - "mirror-room": the box room whose far wall (x 1024) and near wall (x 0) are mirrors, with a sprite at x 500;
// - "warp-room": the two rooms whose wall's near face (x 1000) is a portal into a warp zone whose other
//   side lies past the wall (x 1040), so that the far room shows through it;
// - "showroom": the box room with textured walls, a two-frame mesh, a LOD-mesh pawn holding a weapon,
//   a sprite, a corona light, a decal on the floor, a mover and a mirror on the far wall.
namespace SceneFixtures
{
	std::vector<std::string> Names();
	// Builds the named scene into a fresh world; false for an unknown name.
	bool Build(SceneWorld& world, const std::string& name);

	// A BGRA texture with its mips down to 1 x 1: soft spots of two colours (0xAARRGGBB) that blend along
	// a cosine, one period across the texture; its sizes set. size is a power of two.
	UTexture* Texture(const std::string& name, int32_t size, uint32_t colorA, uint32_t colorB);
	// A box of half size 32 around the origin as a vertex mesh of two frames (the second stretched to 1.5
	// times the height), one sequence "All" of both frames and one texture slot. Its first triangle lies
	// on the +X face.
	UMesh* BoxMesh(const std::string& name, UTexture* texture);
	// The same box as a LOD mesh through wedges and one material, with one attachment face of three
	// vertices ahead of the box (x 40) that come first in every frame.
	ULodMesh* LodBoxMesh(const std::string& name, UTexture* texture);

	// An actor of the class placed in the world's level: in its actor list and region, drawn as given.
	UActor* Place(SceneWorld& world, const std::string& className, const std::string& name, const vec3& location);
	// The player pawn at the camera, made the viewport's actor and the camera actor.
	UPlayerPawn* Player(SceneWorld& world);
	// The node of the level's model whose plane is the room's face at that coordinate along an axis.
	BspNode* Face(SceneWorld& world, int axis, float at);
}
