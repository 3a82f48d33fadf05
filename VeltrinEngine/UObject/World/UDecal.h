#pragma once

#include "UObject/World/UActor.h"

struct BspNode;
class ULevel;

// A Decal actor: its texture laid onto the level's BSP surfaces behind it, in pieces the nodes hold.
class UDecal : public UActor
{
public:
	using UActor::UActor;

	// Traces from Location against the facing direction of Rotation (not reaching traceDistance) and
	// lays a DrawScale-sized quad of Texture on the surface hit, clipped to each node of the plane's
	// coplanar chain; direction turns the texture (a random turn when shorter than 0.1). Answers the
	// decal's Level on success (even when no node kept a piece), null without a texture, without a hit
	// or on a surface that refuses decals. A second attachment adds a second set of pieces.
	UObject* AttachDecal(float traceDistance, const vec3& direction);
	// Takes every piece of this decal off the nodes that hold one.
	void DetachDecal();

	// Before a level goes: empties its nodes' decal lists and the lists of the decals they named.
	static void ReleaseLevelDecals(ULevel* level);

	// The nodes that received a piece, once per piece, in order; the nodes belong to the level's model.
	Array<BspNode*> AttachedNodes;
};
