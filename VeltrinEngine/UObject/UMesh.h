#pragma once

#include "UObject/UPrimitive.h"

// The mesh resources. Their vertex, triangle, sequence and frame arrays come with the mesh loaders;
// every one of them starts empty, so only the two validity flags of a new mesh are set.
class UMesh : public UPrimitive
{
public:
	using UPrimitive::UPrimitive;

	// The mesh's own bounds, read after its vertex, triangle, sequence and connection arrays.
	BoundingBox MeshBounds;
	vec4 MeshBoundingSphere;
};

class ULodMesh : public UMesh
{
public:
	using UMesh::UMesh;
};

class USkeletalMesh : public ULodMesh
{
public:
	using ULodMesh::ULodMesh;
};

class UStaticMesh : public UMesh
{
public:
	using UMesh::UMesh;
};

class U227SkeletalMeshInstance : public UObject
{
public:
	using UObject::UObject;
};
