/*
 * Implements the iterators that foreach loops in script run on: the constructor sets up the walk,
 * and each Next call writes one result through the out pointers the native passed in. Some kinds
 * walk live, reading the heap list or the level's actor list again at each step. The others
 * collect their candidates in the constructor and then move an index over them. Kinds derived from
 * ActorSnapshotIterator fill Actors and share its Next, while those derived from TraceHitsIterator
 * pull stored hits through NextHit and filter them during the loop. Out pointers are kept between
 * calls, so the variables behind them must outlive the iterator.
 */
#include "VM/Iterators.h"

#include "Package/Package.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/UObject.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"
#include "Utils/StrUtil.h"
#include "VM/Frame.h"

#include <cmath>
#include <filesystem>

void HandOverIterator(std::unique_ptr<Iterator> iterator)
{
	// Deleting null does nothing, so an empty slot needs no test. Without the delete, an iterator
	// that no loop had taken would leak when the slot is overwritten.
	delete Frame::CreatedIterator;
	Frame::CreatedIterator = iterator.release();
}

bool PassesClassFilter(UObject* object, UObject* cls)
{
	// The test of cls comes first because its Name is read next. The object is not tested, so
	// callers must pass one that is not null.
	return cls && object->IsA(cls->Name);
}

AllObjectsIterator::AllObjectsIterator(UObject* cls, UObject** out, UObject* outer)
	: Class(cls), Out(out), Outer(outer), Cursor(GC::GetObjects())
{
}

UObject* AllObjectsIterator::ScriptObjectOf(GCHeader* block)
{
	// A block whose object is still being constructed has no object type yet.
	if (*static_cast<void**>(block->Memory()) == nullptr)
		return nullptr;
	// The cast reads the object's type through its virtual table pointer, which is why the null
	// test above has to come first. Heap objects of other types give null.
	return dynamic_cast<UObject*>(block->Object());
}

bool AllObjectsIterator::Next()
{
	// New objects join the list at its head, behind the cursor, so the walk ends even when the body
	// creates objects.
	while (Cursor)
	{
		UObject* object = ScriptObjectOf(Cursor);
		// The cursor moves on before the filters run, so a rejected block cannot hold the loop in
		// place and the next call starts behind the object yielded here.
		Cursor = Cursor->Next;
		if (!object || !PassesClassFilter(object, Class))
			continue;
		if (Outer)
		{
			// An object whose property data does not hold an Outer gives null here and counts as
			// not matching.
			UObject** outer = HeldPropertyValue<UObject*>(object, PropOffsets_Object.Outer);
			if (!outer || *outer != Outer)
				continue;
		}
		*Out = object;
		return true;
	}
	*Out = nullptr;
	return false;
}

AllFilesIterator::AllFilesIterator(PackageManager& packages, const std::string& extension, const std::string& prefix, std::string* out)
	: Out(out)
{
	// The extension of a path includes its dot, so a request for "u" is compared as ".u". A caller
	// that passed ".u" would look for "..u" and find nothing.
	std::string dottedExtension = "." + extension;
	for (NameString name : packages.GetPackageNames())
	{
		std::filesystem::path path(packages.GetPackage(name)->Path);
		if (!extension.empty() && path.extension().string() != dottedExtension)
			continue;
		std::string fileName = path.filename().string();
		if (!prefix.empty() && !StartsWith(fileName, prefix, true))
			continue;
		FileNames.push_back(std::move(fileName));
	}
}

bool AllFilesIterator::Next()
{
	// Position stays at the end once it gets there, so further calls clear the variable again and
	// keep answering false.
	if (Position >= FileNames.size())
	{
		Out->clear();
		return false;
	}
	*Out = FileNames[Position++];
	return true;
}

IntDescIterator::IntDescIterator(PackageManager& packages, NameString metaClass, std::string* outName, std::string* outDescription)
	: Entries(packages.Config().GetIntDescs(metaClass)), OutName(outName), OutDescription(outDescription)
{
}

bool IntDescIterator::Next()
{
	if (Position >= Entries.size())
		return false;
	const IntDesc& entry = Entries[Position++];
	if (OutName)
		*OutName = entry.Name.ToString();
	if (OutDescription)
		*OutDescription = entry.Description;
	return true;
}

namespace
{
	// The hash of a level, once it can answer queries: world hits name the LevelInfo bound to it, so a
	// hash without one has nothing to report them with.
	CollisionHash* QueryHash(ULevel* level)
	{
		// The pointer leads into the level itself, so it is good just as long as the level is and
		// must not be deleted.
		return level && level->Hash.LevelInfo ? &level->Hash : nullptr;
	}

	// The next actor of the live list from the position on that passes the class filter and the test.
	template<typename Test>
	UActor* NextListedActor(ULevel* level, size_t& position, UObject* cls, Test&& test)
	{
		if (!level || !cls)
			return nullptr;
		// The list is read at every step: the loop body may spawn actors behind the position.
		while (position < level->Actors.size())
		{
			// The position moves before the tests, so no slot is looked at twice. With the slots
			// A, null, B and both actors passing, the first call returns A and leaves 1, the
			// second skips the null, returns B and leaves 3, and the third returns null.
			UActor* actor = level->Actors[position++];
			if (actor && PassesClassFilter(actor, cls) && test(actor))
				return actor;
		}
		return nullptr;
	}

	// The level's listed actors that pass the class filter and the test, in list order.
	template<typename Test>
	Array<UActor*> ListedActors(ULevel* level, UObject* cls, Test&& test)
	{
		Array<UActor*> actors;
		if (!level || !cls)
			return actors;
		for (UActor* actor : level->Actors)
		{
			// The test runs last, so it can use the actor without checking for null and sees just
			// actors of the wanted class.
			if (actor && PassesClassFilter(actor, cls) && test(actor))
				actors.push_back(actor);
		}
		return actors;
	}

	// The entries of an actor's own list (owned or based actors) that pass the class filter.
	Array<UActor*> FilteredEntries(const Array<UActor*>& list, UObject* cls)
	{
		Array<UActor*> actors;
		for (UActor* actor : list)
		{
			// An entry without a Class is dropped before the class filter asks what it is.
			if (actor && actor->Class && PassesClassFilter(actor, cls))
				actors.push_back(actor);
		}
		return actors;
	}
}

AllActorsIterator::AllActorsIterator(ULevel* level, UObject* cls, UObject** out, NameString tag, NameString event)
	: Level(level), Class(cls), Out(out), Tag(tag), Event(event)
{
}

bool AllActorsIterator::Next()
{
	// When both names are given, both must match. A None filter is settled before the actor's own
	// name is read.
	UActor* actor = NextListedActor(Level, Position, Class, [&](UActor* candidate) {
		return (Tag.IsNone() || candidate->Tag() == Tag) && (Event.IsNone() || candidate->Event() == Event);
	});
	*Out = actor;
	return actor != nullptr;
}

CycleActorsIterator::CycleActorsIterator(ULevel* level, UObject* cls, UObject** out, int32_t* outIndex)
	: Level(level), Class(cls), Out(out), OutIndex(outIndex)
{
}

bool CycleActorsIterator::Next()
{
	UActor* actor = NextListedActor(Level, Position, Class, [](UActor*) { return true; });
	if (!actor)
		return false;
	*Out = actor;
	// The index counts yielded actors, not list slots: with the slots A, null, B the loop sees 0
	// for A and 1 for B, though B sits in slot 2.
	if (OutIndex)
		*OutIndex = Yielded;
	Yielded++;
	return true;
}

bool ActorSnapshotIterator::Next()
{
	while (Position < Actors.size())
	{
		UActor* actor = Actors[Position++];
		// Keep is asked now and not when the list was gathered, so in a kind that overrides it,
		// what the loop body has changed since then can still drop an actor.
		if (Keep(actor))
		{
			*Out = actor;
			return true;
		}
	}
	*Out = nullptr;
	return false;
}

ChildActorsIterator::ChildActorsIterator(UActor* caller, UObject* cls, UObject** out) : ActorSnapshotIterator(out)
{
	// The entries are copied, so a loop body that adds or removes children does not shift the
	// walk.
	Actors = FilteredEntries(caller->ChildActors, cls);
}

BasedActorsIterator::BasedActorsIterator(UActor* caller, UObject* cls, UObject** out) : ActorSnapshotIterator(out)
{
	Actors = FilteredEntries(caller->BasedActors, cls);
}

TouchingActorsIterator::TouchingActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out) : ActorSnapshotIterator(out)
{
	CollisionHash* hash = QueryHash(level);
	// Leaving Actors empty is enough to yield nothing: the first Next then writes None and answers
	// false.
	if (!hash || !cls)
		return;
	for (const CollisionHit& hit : hash->TouchingActors(caller))
	{
		if (hit.Actor && hit.Actor != caller && PassesClassFilter(hit.Actor, cls))
			Actors.push_back(hit.Actor);
	}
}

ZoneActorsIterator::ZoneActorsIterator(ULevel* level, UObject* zone, UObject* cls, UObject** out) : ActorSnapshotIterator(out)
{
	// Zones are compared as pointers, so a None zone selects the actors whose region has no zone.
	Actors = ListedActors(level, cls, [&](UActor* actor) { return actor->Region().Zone == zone; });
}

RadiusActorsIterator::RadiusActorsIterator(ULevel* level, UObject* cls, UObject** out, float radius, const vec3& location)
	: ActorSnapshotIterator(out)
{
	// An actor offset by (3, 4, 0) is at length 5 and passes a radius of 5. Radius 0 keeps just
	// actors exactly at the location, unlike in VisibleActorsIterator, where it lifts the limit.
	Actors = ListedActors(level, cls, [&](UActor* actor) { return length(actor->Location() - location) <= radius; });
}

VisibleActorsIterator::VisibleActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out, float radius, const vec3& location)
	: ActorSnapshotIterator(out)
{
	// The sight test runs in the caller's level.
	if (!caller->XLevel())
		return;
	// Comparing squares spares a square root per actor. For radius 100 the limit is 10000, and an
	// offset of (60, 80, 0) gives 3600 + 6400 = 10000, which still passes.
	float radiusSquared = radius * radius;
	Actors = ListedActors(level, cls, [&](UActor* actor) {
		if (actor->bHidden())
			return false;
		vec3 delta = actor->Location() - location;
		if (radius != 0.0f && dot(delta, delta) > radiusSquared)
			return false;
		// The trace comes last, so it runs just for actors that the cheaper tests let through.
		return caller->FastTrace(location, actor->Location());
	});
}

VisibleCollidingActorsIterator::VisibleCollidingActorsIterator(ULevel* level, UObject* cls, UObject** out, float radius, const vec3& location,
	bool bIncludeHidden)
	: ActorSnapshotIterator(out), Class(cls), IncludeHidden(bIncludeHidden)
{
	if (CollisionHash* hash = QueryHash(level))
		Actors = hash->CollidingActorsInRadius(location, radius);
}

bool VisibleCollidingActorsIterator::Keep(UActor* actor)
{
	// The class is first tested here, so with a None class the gathered list is walked to its end
	// and each actor is refused.
	return actor && (IncludeHidden || !actor->bHidden()) && PassesClassFilter(actor, Class);
}

TraceActorsIterator::TraceActorsIterator(ULevel* level, UActor* caller, UObject* cls, UObject** out, vec3* outHitLocation, vec3* outHitNormal,
	const vec3& end, const vec3& start, const vec3& extent)
	: Out(out), OutHitLocation(outHitLocation), OutHitNormal(outHitNormal)
{
	CollisionHash* hash = QueryHash(level);
	if (!hash || !cls)
		return;
	// World hits name this actor, so comparing with it below separates them from hits on other
	// actors.
	UActor* world = caller->Level();
	// The half height is passed before the radius, hence Z before X; Y is not used. An extent of
	// (20, 20, 40) sweeps a cylinder of radius 20 and half height 40.
	for (const CollisionHit& hit : hash->Trace(start, end, true, true, extent.z, extent.x, false))
	{
		if (hit.Actor == world || hit.Actor == caller || !PassesClassFilter(hit.Actor, cls))
			continue;
		// The hit time is turned into a location now, because start and end are not kept for Next.
		Hits.push_back({ hit.Actor, CollisionHash::HitLocation(start, end, hit.Time), hit.Normal });
	}
}

bool TraceActorsIterator::Next()
{
	if (Position >= Hits.size())
	{
		*Out = nullptr;
		*OutHitLocation = vec3();
		*OutHitNormal = vec3();
		return false;
	}
	const Found& found = Hits[Position++];
	*Out = found.Actor;
	*OutHitLocation = found.Location;
	*OutHitNormal = found.Normal;
	return true;
}

TraceHitsIterator::TraceHitsIterator(ULevel* level, const vec3& end, const vec3& start, const vec3& extent)
	: Level(level), End(end), Start(start), Extent(extent)
{
	// Unlike in TraceActorsIterator, the sign of Z is dropped and X and Y both count: an extent of
	// (3, 4, -10) gives radius 5 and half height 10.
	if (CollisionHash* hash = QueryHash(level))
		Hits = hash->Trace(start, end, true, true, std::abs(extent.z), length(vec2(extent.x, extent.y)), false);
}

const CollisionHit* TraceHitsIterator::NextHit()
{
	// The pointer leads into Hits, which does not change after construction, so it stays valid
	// while the iterator lives.
	return Position < Hits.size() ? &Hits[Position++] : nullptr;
}

TraceTextureIterator::TraceTextureIterator(ULevel* level, UObject* cls, UObject** out, NameString* outTexture, NameString* outGroup,
	int32_t* outFlags, vec3* outHitLocation, vec3* outHitNormal, const vec3& end, const vec3& start, const vec3& extent)
	: TraceHitsIterator(level, end, start, extent), Class(cls), Out(out), OutTexture(outTexture), OutGroup(outGroup), OutFlags(outFlags),
	  OutHitLocation(outHitLocation), OutHitNormal(outHitNormal)
{
}

UTexture* TraceTextureIterator::TextureOf(const CollisionHit& hit)
{
	// Level needs no null test here: there are hits to examine only if QueryHash accepted the
	// level in the constructor.
	if (hit.Actor == Level->Hash.LevelInfo)
	{
		// A world hit without a node, or a level without a model, has no surface to ask and counts
		// as a hit without a texture.
		const BspSurface* surface = hit.Node && Level->Model ? Level->Model->SurfaceAt(hit.Node->Surface) : nullptr;
		return surface ? surface->Texture : nullptr;
	}
	return PassesClassFilter(hit.Actor, Class) ? hit.Actor->Skin().Get() : nullptr;
}

bool TraceTextureIterator::Next()
{
	while (const CollisionHit* hit = NextHit())
	{
		*Out = hit->Actor;
		UTexture* texture = TextureOf(*hit);
		if (!texture)
			continue;
		UObject* group = texture->GetOuterObject();
		*OutTexture = texture->Name;
		*OutGroup = group ? group->Name : NameString();
		*OutFlags = int32_t(texture->Value<uint32_t>(PropOffsets_Texture.bInvisible));
		*OutHitLocation = HitLocation(*hit);
		*OutHitNormal = hit->Normal;
		return true;
	}
	*Out = nullptr;
	return false;
}

TraceVisibleActorsIterator::TraceVisibleActorsIterator(ULevel* level, UObject* cls, UObject** out, vec3* outHitLocation, vec3* outHitNormal,
	const vec3& end, const vec3& start, const vec3& extent)
	: TraceHitsIterator(level, end, start, extent), Class(cls), Out(out), OutHitLocation(outHitLocation), OutHitNormal(outHitNormal)
{
}

bool TraceVisibleActorsIterator::Next()
{
	// The out variables are written before the filters decide. At the end just the actor is reset,
	// so location and normal keep the values of the last hit examined, even a rejected one.
	while (const CollisionHit* hit = NextHit())
	{
		*Out = hit->Actor;
		*OutHitLocation = HitLocation(*hit);
		*OutHitNormal = hit->Normal;
		if (hit->Actor != Level->Hash.LevelInfo && PassesClassFilter(hit->Actor, Class) && !hit->Actor->bHidden())
			return true;
	}
	*Out = nullptr;
	return false;
}
