#pragma once

#include "Support/PackageBuilder.h"
#include "UObject/Level/UModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UObject;

// The reference a body writes for an object (0 for null).
using ObjectRefOf = std::function<int32_t(UObject*)>;

// The body of a Model export after its tagged properties, encoded from the file format for a file
// version: the primitive part, then the arrays inline (version > 61) or the five old-form references
// (refs of the objects in model's VectorsObject ... VertsObject), then the rest. Written apart from the
// engine's saver, so a fault the loader and saver share shows.
// oldFormRefs, when given, are the five references written in place of those of the model's objects.
std::vector<uint8_t> EncodeModelBody(const UModel& model, int version, const ObjectRefOf& refOf, const std::vector<int32_t>& oldFormRefs = {});

class MapPackageBuilder;

// Makes a BSP model from a few convex solids, in open air or inside a room, for tests of the code that
// walks a model: the tree, one surface and polygon per face, points, vectors and vertices, collision
// hulls, zones, leaves and render bounds, and optionally light maps.
//
// The tree tests the solids one after another: each face's node has the next face of its solid behind
// it and the next solid in front, so a point stops behind a solid's last face when it is inside that
// solid, and in front of a face of the last solid when it is in none. A room comes first: its faces
// look inward, and a point behind one of them is outside the room, in solid space.
class BspBuilder
{
public:
	// A convex solid as planes (X, Y, Z, W) whose normals point out of it; inside is behind every plane.
	struct Solid
	{
		std::vector<vec4> Planes;
		// 0: solid matter; another number: open space of that zone (a water volume, say).
		int32_t Zone = 0;
	};

	// The zone of the open space around the solids (inside the room, if there is one).
	int32_t OpenZone = 1;
	// The first LitSurfaces surfaces get a light map each (4 × 4 texels of 32 units).
	int32_t LitSurfaces = 0;

	BspBuilder& Box(const vec3& min, const vec3& max, int32_t zone = 0);
	// A horizontal slab: a box from bottom to top height.
	BspBuilder& Slab(const vec3& min, const vec3& max, float bottom, float top) { return Box(vec3(min.x, min.y, bottom), vec3(max.x, max.y, top)); }
	// A stair step of two boxes: the lower full size, the upper over the back half (larger x).
	BspBuilder& Step(const vec3& min, const vec3& max);
	// A ramp of the given thickness whose upper face rises from min.z at min.x to max.z at max.x.
	BspBuilder& SlantedPlane(const vec3& min, const vec3& max, float thickness);
	// A wedge on the floor min.z: full height max.z at min.x, falling to the floor at max.x.
	BspBuilder& Wedge(const vec3& min, const vec3& max);
	// The open space of the map is this box; everything outside it is solid.
	BspBuilder& Room(const vec3& min, const vec3& max);
	BspBuilder& Add(const Solid& solid);

	// The model, created on the collected heap with a polygon list of its own. Its zone table holds one
	// entry per zone number used (a loaded model's table is filled to 64 entries).
	UModel* Build(const std::string& name = "Model0") const;

	// Leaf numbers: 0 outside the room, 1 the open space, 2 + k inside solid k.
	static constexpr int32_t OutsideLeaf = 0;
	static constexpr int32_t OpenLeaf = 1;
	static int32_t SolidLeaf(size_t solid) { return 2 + static_cast<int32_t>(solid); }

	std::vector<Solid> Solids;
	bool HasRoom = false;
	Solid RoomSolid;
};

// The body of a Polys export (int32 count twice, then the polygons); the polygons' item names must be
// None or in the map's name table.
std::vector<uint8_t> EncodePolysBody(const UPolys& polys, MapPackageBuilder& map, const ObjectRefOf& refOf);

// Adds the model (its Polys export first, and for files of version 61 and below the five objects that
// hold its arrays) to a map; references to other objects are written as otherRefs gives them (None
// without it). Returns the model's reference.
int32_t AddModelToMap(MapPackageBuilder& map, const UModel& model, const std::string& name = "Model0", const ObjectRefOf& otherRefs = {});
