#pragma once

#include "Collision/CollisionHash.h"
#include "Package/PackageManager.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"
#include "VM/Iterator.h"

#include <cstdint>
#include <memory>
#include <string>

// Hands a new iterator to the foreach statement that called its native: it goes into
// Frame::CreatedIterator, and an iterator still waiting there is destroyed.
void HandOverIterator(std::unique_ptr<Iterator> iterator);

// Whether an object is an instance of the class object cls (by class name, through the base classes).
// A None class matches nothing.
bool PassesClassFilter(UObject* object, UObject* cls);

// A script property of an object met on a walk over the heap, when the object's property data holds it;
// null otherwise, since the engine makes some objects (the built-in properties of class Object) without
// script property data. An offset the game never resolved raises "Property offset out of bounds!".
template<typename T>
T* HeldPropertyValue(UObject* object, const PropertyDataOffset& offset)
{
	if (offset.DataOffset == PropertyDataOffset().DataOffset)
		ThrowPropertyOffsetOutOfBounds();
	size_t size = object->PropertyData.Size;
	if (offset.DataOffset >= size || sizeof(T) > size - offset.DataOffset)
		return nullptr;
	return &object->Value<T>(offset);
}

// Every script object of the collected heap, walked live from the head of the heap's list: objects of
// the class and, when an outer is given, with that Outer. Ends with the out variable None.
class AllObjectsIterator : public Iterator
{
public:
	AllObjectsIterator(UObject* cls, UObject** out, UObject* outer);
	bool Next() override;

	// The script object of a heap block; null for other heap objects and blocks still being built.
	static UObject* ScriptObjectOf(GCHeader* block);

private:
	UObject* Class;
	UObject** Out;
	UObject* Outer;
	GCHeader* Cursor;
};

// The file names of the packages the package manager knows, in its order: those whose file extension is
// "." + extension (exact bytes; any when empty) and whose file name begins with the prefix (ASCII case
// ignored; any when empty). Snapshot. Ends with the out variable "".
class AllFilesIterator : public Iterator
{
public:
	AllFilesIterator(PackageManager& packages, const std::string& extension, const std::string& prefix, std::string* out);
	bool Next() override;

private:
	Array<std::string> FileNames;
	size_t Position = 0;
	std::string* Out;
};

// The object descriptions the localisation files give for a meta-class, copied when the loop starts.
// Either out variable may be absent; at the end both are left as they are.
class IntDescIterator : public Iterator
{
public:
	IntDescIterator(PackageManager& packages, NameString metaClass, std::string* outName, std::string* outDescription);
	bool Next() override;

private:
	Array<IntDesc> Entries;
	size_t Position = 0;
	std::string* OutName;
	std::string* OutDescription;
};

// The particles of an emitter; there are none to give.
class AllParticlesIterator : public Iterator
{
public:
	bool Next() override { return false; }
};

class UActor;
class ULevel;
class UTexture;

// The actor iterators. Each works on the level its native chose (the current level, or the caller's
// XLevel) and yields nothing without one; the kinds that query the collision hash also yield nothing while
// the hash has no LevelInfo bound. A None class yields nothing.

// The level's actor list walked live by index: actors spawned behind the position during the loop are
// visited. Skips empty slots; a tag or event filter that is not None must equal the actor's Tag or Event.
// Ends with the out variable None.
class AllActorsIterator : public Iterator
{
public:
	AllActorsIterator(ULevel* level, UObject* cls, UObject** out, NameString tag = {}, NameString event = {});
	bool Next() override;

private:
	ULevel* Level;
	UObject* Class;
	UObject** Out;
	NameString Tag;
	NameString Event;
	size_t Position = 0;
};

// As AllActors without name filters, numbering the actors it yields 0, 1, 2, ... in the index out variable
// (which may be absent). At the end both out variables are left as they are.
class CycleActorsIterator : public Iterator
{
public:
	CycleActorsIterator(ULevel* level, UObject* cls, UObject** out, int32_t* outIndex);
	bool Next() override;

private:
	ULevel* Level;
	UObject* Class;
	UObject** Out;
	int32_t* OutIndex;
	size_t Position = 0;
	int32_t Yielded = 0;
};

// Actors gathered when the loop starts, handed out in order; changes to the world during the loop do not
// change the list. Ends with the out variable None.
class ActorSnapshotIterator : public Iterator
{
public:
	bool Next() override;

protected:
	explicit ActorSnapshotIterator(UObject** out) : Out(out) {}
	// Whether a gathered actor is yielded, asked when the loop reaches it.
	virtual bool Keep(UActor*) { return true; }

	Array<UActor*> Actors;

private:
	UObject** Out;
	size_t Position = 0;
};

// The actors the caller owns, in the order they joined.
class ChildActorsIterator : public ActorSnapshotIterator
{
public:
	ChildActorsIterator(UActor* caller, UObject* cls, UObject** out);
};

// The actors based on the caller, in the order they joined.
class BasedActorsIterator : public ActorSnapshotIterator
{
public:
	BasedActorsIterator(UActor* caller, UObject* cls, UObject** out);
};

// The actors whose collision overlaps the caller's cylinder, in the query's order. The query at the
// caller's own cylinder finds the caller as well, which is not touching itself and is left out.
class TouchingActorsIterator : public ActorSnapshotIterator
{
public:
	TouchingActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out);
};

// The level's actors whose region lies in the zone, in list order.
class ZoneActorsIterator : public ActorSnapshotIterator
{
public:
	ZoneActorsIterator(ULevel* level, UObject* zone, UObject* cls, UObject** out);
};

// The level's actors whose Location lies within the radius of the location (at exactly the radius too).
class RadiusActorsIterator : public ActorSnapshotIterator
{
public:
	RadiusActorsIterator(ULevel* level, UObject* cls, UObject** out, float radius, const vec3& location);
};

// The level's actors that are not hidden, lie within the radius of the location (radius 0: anywhere) and
// see it: the caller's FastTrace from the actor's Location to the location is clear.
class VisibleActorsIterator : public ActorSnapshotIterator
{
public:
	VisibleActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out, float radius, const vec3& location);
};

// The actors whose collision touches the sphere at the location, from the collision hash; the class and
// hidden filters run as the loop reaches each one (hidden actors stay only with bIncludeHidden).
class VisibleCollidingActorsIterator : public ActorSnapshotIterator
{
public:
	VisibleCollidingActorsIterator(ULevel* level, UObject* cls, UObject** out, float radius, const vec3& location, bool bIncludeHidden);

protected:
	bool Keep(UActor* actor) override;

private:
	UObject* Class;
	bool IncludeHidden;
};

// The actors a trace from start to end meets, nearest first: a cylinder of radius extent X and half height
// extent Z through actors and world, leaving out world hits and the caller. Each step writes the actor,
// its hit location and normal; the end writes None and zero vectors.
class TraceActorsIterator : public Iterator
{
public:
	TraceActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out, vec3* outHitLocation, vec3* outHitNormal, const vec3& end,
		const vec3& start, const vec3& extent);
	bool Next() override;

private:
	struct Found
	{
		UActor* Actor;
		vec3 Location;
		vec3 Normal;
	};
	Array<Found> Hits;
	size_t Position = 0;
	UObject** Out;
	vec3* OutHitLocation;
	vec3* OutHitNormal;
};

// The hits of a trace through the current level's actors and world, run when the loop starts with a
// cylinder of half height |extent Z| and radius the length of extent (X, Y), examined in order as the loop
// goes on. The kinds below decide at each hit whether to yield it.
class TraceHitsIterator : public Iterator
{
protected:
	TraceHitsIterator(ULevel* level, const vec3& end, const vec3& start, const vec3& extent);

	// The next hit, or null at the end.
	const CollisionHit* NextHit();
	vec3 HitLocation(const CollisionHit& hit) const { return CollisionHash::HitLocation(Start, End, hit.Time); }

	ULevel* Level;
	vec3 End;
	vec3 Start;
	vec3 Extent;

private:
	TraceHitList Hits;
	size_t Position = 0;
};

// The textures a trace meets: a world hit's surface texture, or the Skin of an actor hit that passes the
// class filter; hits without a texture are passed over. Each examined hit writes the actor; a yield
// also writes the texture's name, the name of its Outer as group (None without one), the 32-bit word of
// its property data that holds bInvisible as flags, and the hit location and normal. The end writes the
// actor None and leaves the rest.
class TraceTextureIterator : public TraceHitsIterator
{
public:
	TraceTextureIterator(ULevel* level, UObject* cls, UObject** out, NameString* outTexture, NameString* outGroup, int32_t* outFlags,
		vec3* outHitLocation, vec3* outHitNormal, const vec3& end, const vec3& start, const vec3& extent);
	bool Next() override;

private:
	UTexture* TextureOf(const CollisionHit& hit);

	UObject* Class;
	UObject** Out;
	NameString* OutTexture;
	NameString* OutGroup;
	int32_t* OutFlags;
	vec3* OutHitLocation;
	vec3* OutHitNormal;
};

// The actors a trace meets that are not the level's LevelInfo, pass the class filter and are not hidden.
// Each examined hit writes the actor, the hit location and normal; the end writes the actor None.
class TraceVisibleActorsIterator : public TraceHitsIterator
{
public:
	TraceVisibleActorsIterator(ULevel* level, UObject* cls, UObject** out, vec3* outHitLocation, vec3* outHitNormal, const vec3& end,
		const vec3& start, const vec3& extent);
	bool Next() override;

private:
	UObject* Class;
	UObject** Out;
	vec3* OutHitLocation;
	vec3* OutHitNormal;
};
