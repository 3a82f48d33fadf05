/*
 * Reads and writes a primitive's bounds, the box first and then the sphere, after UObject's own
 * data. Load and Save must keep the same order and the same version test.
 */
#include "UObject/Level/UPrimitive.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Level/UModelRecords.h"

// The sphere's W came with file version 62.
static bool HasSphereW(int version)
{
	return version > 61;
}

void UPrimitive::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	// After a failed base read, both bounds keep their previous values.
	if (stream.Failed())
		return;
	Bounds = ReadBox(stream);
	vec3 centre = ReadVec3(stream);
	float w = HasSphereW(stream.GetVersion()) ? stream.ReadFloat() : 0.0f;
	BoundingSphere = vec4(centre.x, centre.y, centre.z, w);
}

void UPrimitive::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteBox(writer, Bounds);
	WriteVec3(writer, vec3(BoundingSphere.x, BoundingSphere.y, BoundingSphere.z));
	if (HasSphereW(writer.GetVersion()))
		writer.WriteFloat(BoundingSphere.w);
}
