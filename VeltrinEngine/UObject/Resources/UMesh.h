#pragma once

#include "UObject/Level/UPrimitive.h"
#include "Utils/Array.h"
#include "Utils/Mat.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"
#include "Utils/MappedBytes.h"

#include <algorithm>
#include <cstdint>

class UAnimation;
class UTexture;

// One triangle of a vertex mesh, shared by all its frames.
struct MeshTriangle
{
	// Vertex numbers within one frame.
	uint16_t VertexIndex[3] = { 0, 0, 0 };
	// U and V of each corner, in the order of VertexIndex.
	uint8_t TexCoords[3][2] = { { 0, 0 }, { 0, 0 }, { 0, 0 } };
	uint32_t PolyFlags = 0;
	// Index into the mesh's Textures.
	int32_t TextureIndex = 0;

	static constexpr int64_t SerialSize = 20;
};

// A script function an animation calls when its position passes Time (on the 0-to-1 scale of AnimFrame).
struct MeshAnimNotify
{
	float Time = 0.0f;
	NameString Function;
};

struct MeshAnimSequence
{
	NameString Name;
	NameString Group;
	int32_t StartFrame = 0;
	int32_t FrameCount = 0;
	// Frames per second.
	float Rate = 0.0f;
	// Ascending Time; notifies of equal times in their file order.
	Array<MeshAnimNotify> Notifies;
};

struct MeshKeptPair
{
	int32_t A = 0;
	int32_t B = 0;
};

// A vertex-animated mesh: every frame is a full copy of the vertex positions. The normals and the
// transform into the showing actor's frame are derived, not stored: the transform when the mesh loads, the
// normals when they are first used (most loaded meshes are never drawn).
//
// Vertex and texture numbers come from the file and are kept as read; code that follows them checks
// them against the arrays.
class UMesh : public UPrimitive
{
public:
	using UPrimitive::UPrimitive;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	// The first sequence of that name (names compare without case); null when none has it.
	const MeshAnimSequence* FindSequence(NameString name) const;
	// The sequence of that name, else the mesh's first sequence; null for a mesh without sequences.
	const MeshAnimSequence* FindSequenceOrFirst(NameString name) const;

	// Vertex positions of all frames, frame after frame, FrameVertexCount each.
	Array<vec3> Vertices;
	Array<MeshTriangle> Triangles;
	Array<MeshAnimSequence> AnimSequences;
	Array<MeshKeptPair> KeptPairs;
	Array<BoundingBox> BoundingBoxes;
	Array<vec4> BoundingSpheres;
	// The mesh's own bounds; the actor's bounding box uses the primitive's.
	BoundingBox MeshBounds;
	vec4 MeshBoundingSphere;
	Array<int32_t> KeptIndices;
	// The textures a triangle's TextureIndex selects; entries may be null.
	Array<UTexture*> Textures;
	Array<float> KeptFloats;
	int32_t FrameVertexCount = 0;
	int32_t FrameCount = 0;
	uint32_t KeptWord1 = 0;
	uint32_t KeptWord2 = 0;
	// Mesh space is scaled after Origin is subtracted, then rotated by RotationOrigin.
	vec3 Scale;
	vec3 Origin;
	// Pitch, yaw and roll; only the low 16 bits of each count (65536 units per turn).
	int32_t RotationOrigin[3] = { 0, 0, 0 };
	uint32_t KeptWord3 = 0;
	uint32_t KeptWord4 = 0;

	// A unit normal (or zero) per entry of Vertices; a loaded mesh works them out here on first use, a mesh
	// built in memory has those its Compute call made (none before it).
	const Array<vec3>& GetVertexNormals() const
	{
		if (NormalsPending)
			ComputeLoadedNormals();
		return VertexNormals;
	}
	// Mesh space to actor frame, derived at load.
	mat4 MeshTransform = mat4::null();

	// Computes MeshTransform from Scale, Origin and RotationOrigin.
	void ComputeMeshTransform();
	// Computes the normals from the triangles of every frame now. A triangle with a corner outside its
	// frame or outside Vertices adds nothing; the mesh logs once how many it skipped.
	void ComputeTriangleNormals();

protected:
	// The three entries of Vertices of a triangle in the frame whose first vertex is base; false for one with
	// a corner outside its frame or outside Vertices.
	bool TriangleCorners(int64_t base, const MeshTriangle& triangle, uint64_t* corners) const;

	// Recomputes the normals from the faces of every frame. corners(base, face, entries) gives the three
	// entries of Vertices of a face in the frame whose first vertex is base, or false for a face with a
	// corner outside its frame or outside Vertices, which adds nothing.
	template<typename Face, typename Corners>
	void ComputeNormals(const Array<Face>& faces, Corners corners) const
	{
		ClearNormals();
		int64_t frames = FramesInside();
		for (int64_t frame = 0; frame < frames; frame++)
		{
			int64_t base = frame * FrameVertexCount;
			for (const Face& face : faces)
			{
				uint64_t entries[3];
				if (corners(base, face, entries))
					AddFaceNormal(entries[0], entries[1], entries[2]);
			}
		}
		NormalizeNormals();
		NormalsPending = false;
	}

	// The faces the normals of every frame skip: every face of a frame past the end of Vertices, and each
	// face whose corners says false.
	template<typename Face, typename Corners>
	uint64_t CountSkippedFaces(const Array<Face>& faces, Corners corners) const
	{
		int64_t frames = FramesInside();
		uint64_t skipped = static_cast<uint64_t>((FrameCount > 0 ? FrameCount : 0) - frames) * faces.size();
		// In a frame wholly inside Vertices, whether a face's corners lie in its frame does not depend on the
		// frame: the first answers for all of them, and only a last, partial frame is gone through apart.
		int64_t whole = frames > 0 ? std::min<int64_t>(frames, static_cast<int64_t>(Vertices.size()) / FrameVertexCount) : 0;
		uint64_t entries[3];
		for (const Face& face : faces)
		{
			if (whole > 0 && !corners(0, face, entries))
				skipped += static_cast<uint64_t>(whole);
		}
		for (int64_t frame = whole; frame < frames; frame++)
		{
			for (const Face& face : faces)
			{
				if (!corners(frame * FrameVertexCount, face, entries))
					skipped++;
			}
		}
		return skipped;
	}

	// Works out the normals a load left for first use.
	virtual void ComputeLoadedNormals() const;
	void ReportSkippedFaces(uint64_t skipped, const char* what) const;
	// Set by a load: the normals are worked out on first use.
	mutable bool NormalsPending = false;

private:
	// Sets every normal to zero, exactly one per vertex.
	void ClearNormals() const;
	// The frames whose first vertex lies inside Vertices (the others lie wholly outside).
	int64_t FramesInside() const;
	// Adds the face normal of three entries of Vertices to their normals.
	void AddFaceNormal(uint64_t a, uint64_t b, uint64_t c) const;
	// Makes every normal unit length (or zero).
	void NormalizeNormals() const;

	// Worked out from the positions when first asked for: a cache, so it changes in const use.
	mutable Array<vec3> VertexNormals;
};

struct LodFace
{
	// In Faces: entries of Wedges; in SpecialFaces: vertex numbers within a frame.
	uint16_t Index[3] = { 0, 0, 0 };
	uint16_t MaterialIndex = 0;

	static constexpr int64_t SerialSize = 8;
};

struct LodWedge
{
	// Vertex number within a frame, before SpecialVertexCount is added.
	uint16_t VertexIndex = 0;
	uint8_t U = 0;
	uint8_t V = 0;

	static constexpr int64_t SerialSize = 4;
};

struct LodMaterial
{
	uint32_t PolyFlags = 0;
	// Index into the mesh's Textures.
	int32_t TextureIndex = 0;

	static constexpr int64_t SerialSize = 8;
};

// A vertex mesh whose surface is drawn through wedges (a vertex with its own texture coordinates) and
// materials, plus special faces drawn straight from vertex numbers. Its normals come from the faces.
class ULodMesh : public UMesh
{
public:
	using UMesh::UMesh;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// Computes the normals from the faces through the wedges now; a face with a wedge or a corner outside
	// its array adds nothing (logged once per mesh).
	void ComputeFaceNormals();

protected:
	void ComputeLoadedNormals() const override;
	bool FaceCorners(int64_t base, const LodFace& face, uint64_t* corners) const;

public:
	Array<uint16_t> KeptShorts1;
	Array<uint16_t> KeptShorts2;
	Array<LodFace> Faces;
	Array<uint16_t> KeptShorts3;
	Array<LodWedge> Wedges;
	Array<LodMaterial> Materials;
	Array<LodFace> SpecialFaces;
	int32_t KeptInt1 = 0;
	// The first SpecialVertexCount vertices of each frame belong to the special faces; wedge vertex
	// numbers count after them.
	int32_t SpecialVertexCount = 0;
	float KeptFloat1 = 0.0f;
	float KeptFloat2 = 0.0f;
	float KeptFloat3 = 0.0f;
	int32_t KeptInt2 = 0;
	float KeptFloat4 = 0.0f;
	float KeptFloat5 = 0.0f;
	// When not empty, the renderer maps a vertex number (after SpecialVertexCount) through it.
	Array<uint16_t> VertexRemap;
	int32_t KeptInt3 = 0;
};

struct FloatWedge
{
	uint16_t VertexIndex = 0;
	uint16_t Extra = 0;
	float U = 0.0f;
	float V = 0.0f;
};

struct SkeletonBone
{
	NameString Name;
	uint32_t Word = 0;
	float Quat[4] = { 0, 0, 0, 0 };
	vec3 Position;
	float Scalar = 0.0f;
	float Extent[3] = { 0, 0, 0 };
	int32_t Int1 = 0;
	int32_t Int2 = 0;
};

struct ShortQuad
{
	uint16_t Values[4] = { 0, 0, 0, 0 };
};

struct ShortPair
{
	uint16_t Values[2] = { 0, 0 };
};

// An LOD mesh followed by skeletal data, which is only carried so that the mesh saves as it loaded; it
// is drawn from its vertex frames like an LOD mesh.
class USkeletalMesh : public ULodMesh
{
public:
	using ULodMesh::ULodMesh;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	Array<FloatWedge> FloatWedges;
	Array<vec3> PointsA;
	Array<SkeletonBone> Bones;
	Array<ShortQuad> ShortQuads;
	Array<ShortPair> ShortPairs;
	Array<vec3> PointsB;
	int32_t SkelInt1 = 0;
	UAnimation* AnimationRef = nullptr;
	int32_t SkelInt2 = 0;
	float KeptCoords[12] = {};
};

// The static meshes of Unreal 227. Only the primitive part is read; the rest of the export is kept as
// bytes and written back unchanged.
class UStaticMesh : public UMesh
{
public:
	using UMesh::UMesh;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	MappedBytes KeptBytes;
};

class U227SkeletalMeshInstance : public UObject
{
public:
	using UObject::UObject;
};
