#pragma once

#include "UObject/Level/UModelRecords.h"
#include "UObject/Level/UPrimitive.h"
#include "Utils/Array.h"
#include "Utils/PointRegion.h"
#include "Utils/Vec.h"

#include <cstdint>

class ULevelInfo;
class UPolys;
class UBspNodes;
class UBspSurfs;
class UVectors;
class UVerts;

// The BSP model: the geometry of a level and of brush actors. Files of version 61 and below keep its
// main arrays in five objects of their own, which the model refers to and copies in; newer files store
// them inline. A new model has every array empty and every reference null; only the validity flag of
// the primitive's box is set.
//
// Indices held by the records come from the file and are kept as read, so the model saves what it
// loaded. Code that follows them goes through the checked look-ups (NodeAt, SurfaceAt, ...), which
// answer null for a negative index or one outside its array.
class UModel : public UPrimitive
{
public:
	using UPrimitive::UPrimitive;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	// The zone actor, leaf and zone number of a point. A zone whose actor is not a ZoneInfo answers the
	// caller's level info.
	PointRegion FindRegion(const vec3& point, ULevelInfo* levelInfo);
	// The box of the node's collision hull; an invalid box when the node has none or its run in
	// HullData is damaged.
	BoundingBox GetNodeCollisionBound(const BspNode& node) const;
	// The sphere around the light map of every surface that has one, from the loaded arrays.
	void ComputeLightMapBounds();

	const BspNode* NodeAt(int32_t index) const { return Checked(Nodes, index); }
	const BspSurface* SurfaceAt(int32_t index) const { return Checked(Surfaces, index); }
	const BspVert* VertAt(int32_t index) const { return Checked(Verts, index); }
	const vec3* PointAt(int32_t index) const { return Checked(Points, index); }
	const vec3* VectorAt(int32_t index) const { return Checked(Vectors, index); }
	const ::LightMap* LightMapAt(int32_t index) const { return Checked(LightMaps, index); }
	const BoundingBox* RenderBoundAt(int32_t index) const { return Checked(RenderBounds, index); }

	// Calls visit(index, node) for the node and each node of its coplanar chain, at most as many times
	// as the model has nodes (a damaged chain may loop).
	template<typename F>
	void ForEachCoplanar(int32_t index, F&& visit) const
	{
		for (uint64_t steps = 0; steps < Nodes.size(); steps++)
		{
			const BspNode* node = NodeAt(index);
			if (!node)
				return;
			visit(index, *node);
			index = node->Coplanar;
		}
	}

	// The number of indices in the records that point outside their arrays (logged once per model
	// when it loads).
	uint64_t CountBadIndices() const;

	Array<vec3> Vectors;
	Array<vec3> Points;
	Array<BspNode> Nodes;
	Array<BspSurface> Surfaces;
	Array<BspVert> Verts;
	// Old form only: the objects whose contents the arrays above were copied from.
	UVectors* VectorsObject = nullptr;
	UVectors* PointsObject = nullptr;
	UBspNodes* NodesObject = nullptr;
	UBspSurfs* SurfacesObject = nullptr;
	UVerts* VertsObject = nullptr;
	// Read and written for file versions below 62 only.
	UObject* KeptObject1 = nullptr;
	UObject* KeptObject2 = nullptr;
	int32_t SideCount = 0;
	// Indexed by zone number; at least 64 entries after a load.
	Array<ModelZone> Zones;
	UPolys* Polys = nullptr;
	Array<::LightMap> LightMaps;
	Array<uint8_t> LightBits;
	// The render bounds nodes refer to by RenderBound (named apart from the primitive's own Bounds).
	Array<BoundingBox> RenderBounds;
	Array<int32_t> HullData;
	Array<ModelLeaf> Leaves;
	// Runs of light actors, each ended by a null entry.
	Array<UActor*> LightActors;
	int32_t KeptValue1 = 0;
	int32_t KeptValue2 = 0;

	// Zone numbers are one byte of a node's zone, so 64 entries cover the numbers maps use.
	static constexpr uint64_t MinZoneCount = 64;

	// The serial the next loaded light map gets; starts at 0 with the process and never goes back.
	static int32_t PeekNextLightMapSerial();
	// Takes the next serial, for a light map loaded or made.
	static int32_t TakeLightMapSerial();

private:
	template<typename T>
	static const T* Checked(const Array<T>& array, int32_t index)
	{
		return index >= 0 && static_cast<uint64_t>(index) < array.size() ? &array[static_cast<uint64_t>(index)] : nullptr;
	}

	void LoadOldFormArrays(ObjectStream& stream);
	void LoadInlineArrays(ObjectStream& stream);
	void SaveInlineArrays(ObjectStreamWriter& writer) const;
	void FillZoneTable();
	void ReportBadIndices() const;
};

class UPolys : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	Array<BspPolygon> Polygons;
};

// The nodes and zone table of a model in files of version 61 and below.
class UBspNodes : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	Array<BspNode> Nodes;
	Array<ModelZone> Zones;
};

// The surfaces of a model in files of version 61 and below.
class UBspSurfs : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	Array<BspSurface> Surfaces;
};

// The vectors or the points of a model in files of version 61 and below.
class UVectors : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<vec3> Elements;
};

// The vertex pool of a model in files of version 61 and below.
class UVerts : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<BspVert> Verts;
	int32_t SideCount = 0;
};

class UStaticLightData : public UObject
{
public:
	using UObject::UObject;
};
