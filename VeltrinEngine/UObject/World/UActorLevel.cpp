// The actor in its level: spawning and destroying, base and owner, touching, zones and the BSP node link.

#include "UObject/World/UActor.h"

#include "Collision/CollisionHash.h"
#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/UArray.h"
#include "UObject/World/UBrush.h"
#include "UObject/UClass.h"
#include "UObject/World/UDecoration.h"
#include "UObject/World/UInventory.h"
#include "UObject/World/UDecal.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/Mat.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_set>

namespace
{
	// The next number of each class's spawned actors, by case-insensitive class name; kept for the run.
	std::map<NameString, int32_t> SpawnNumbers;
	// Set while the spawn notifications of one spawn run, so that what their handlers spawn is not notified.
	bool InSpawnNotification = false;

	int32_t EngineVersion()
	{
		return GameLaunchInfo::Running().EngineVersion;
	}

	// Unreal Tournament 469 keeps Touching as a dynamic array; every other build as four slots.
	bool DynamicTouching()
	{
		const GameLaunchInfo& info = GameLaunchInfo::Running();
		return IsUnrealTournament469(info);
	}

	ExpressionValue Raise(UObject* receiver, EventName event)
	{
		return CallEvent(receiver, event);
	}

	ExpressionValue Raise(UObject* receiver, EventName event, UObject* argument)
	{
		ExpressionValue args[1] = { ExpressionValue::ObjectValue(argument) };
		return CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 1));
	}

	// Whether target lies on the chain start, next(start), ... A chain that loops (map files can store
	// loops) ends where it first comes back on itself: the slow walker, one step for every two, meets it.
	template<typename Next>
	bool ChainHas(UActor* start, UActor* target, Next next)
	{
		// The slow walker stands at half the steps taken. For a loop A, B, A without the target:
		// after two steps slow is B and the next actor is A, so the walk goes on; after four steps
		// slow is A, the next is A too, and the answer is false. The start itself counts as part
		// of the chain.
		UActor* slow = start;
		uint64_t steps = 0;
		for (UActor* current = start; current; current = next(current))
		{
			if (current == target)
				return true;
			if (++steps % 2 == 0)
			{
				slow = next(slow);
				// Compared with the actor after current, not with current: after two steps slow
				// and current are both the second actor, so even a straight chain would end there.
				if (slow == next(current))
					return false;
			}
		}
		return false;
	}

	void RemoveFirst(Array<UActor*>& list, UActor* actor)
	{
		if (!actor)
			return;
		auto found = std::find(list.begin(), list.end(), actor);
		if (found != list.end())
			list.erase(found);
	}

	uint8_t CappedCount(const Array<UActor*>& list)
	{
		// The count is stored in a byte. 300 riders give 255 here, where a plain cast would wrap
		// to 44.
		return uint8_t(std::min<uint64_t>(list.size(), 255));
	}

	PropertyDataOffset Shifted(const PropertyDataOffset& offset, size_t by)
	{
		PropertyDataOffset shifted = offset;
		// An offset of all ones is passed on untouched: adding 8 to it would wrap round to 7,
		// which looks like a real offset.
		if (shifted.DataOffset != ~size_t(0))
			shifted.DataOffset += by;
		return shifted;
	}

	// Translation, then the rotation's axes scaled per axis, as one matrix (column vectors).
	mat4 Placement(const vec3& location, const Rotator& rotation, const vec3& scale)
	{
		RotatorAxes axes = GetRotatorAxes(rotation);
		// Each axis is scaled before it becomes a column, so a point is scaled along the object's
		// own axes first, then rotated, then moved.
		vec3 columns[3] = { axes.X * scale.x, axes.Y * scale.y, axes.Z * scale.z };
		mat4 matrix = mat4::identity();
		for (int c = 0; c < 3; c++)
			for (int r = 0; r < 3; r++)
				matrix(r, c) = columns[c][r];
		for (int r = 0; r < 3; r++)
			matrix(r, 3) = location[r];
		return matrix;
	}

	// -1 when the box lies wholly in front of the plane, +1 wholly behind, 0 when it straddles it.
	int BoxSide(const BoundingBox& box, const vec4& plane)
	{
		vec3 centre = (box.Min + box.Max) * 0.5f;
		vec3 extent = (box.Max - box.Min) * 0.5f;
		vec3 normal(plane.x, plane.y, plane.z);
		float d = dot(normal, centre) - plane.w;
		// The reach of the box along the plane's normal. With normal (0, 0, 1), w 10 and a box
		// from z 12 to 20, d is 6 and r is 4, so d - r is 2 and the box is in front. A box that
		// just touches the plane counts as straddling.
		float r = std::abs(normal.x) * extent.x + std::abs(normal.y) * extent.y + std::abs(normal.z) * extent.z;
		if (d - r > 0.0f)
			return -1;
		if (d + r < 0.0f)
			return 1;
		return 0;
	}
}

void UActor::InitZone()
{
	// The first region is stored without ZoneChange or ActorEntered; those come from UpdateZone
	// when a later move changes the zone.
	SetRegion(FindRegion(vec3(0.0f, 0.0f, 0.0f)));
	UZoneInfo* zone = Region().Zone;
	if (zone && zone->bWaterZone() && !IsA(NameString("Projectile")))
	{
		// An actor that starts in water swims and so stands on nothing. SetBase raises BaseChange
		// here only if there was a base to leave.
		SetPhysics(PhysicsMode::Swimming);
		SetBase(nullptr, true);
	}
}

void UActor::UpdateZone()
{
	UZoneInfo* oldZone = Region().Zone;
	// Found before any event is raised. ActorLeaving then runs while Region still names the old
	// zone, and ZoneChange and ActorEntered run once the new one is stored.
	PointRegion region = FindRegion(vec3(0.0f, 0.0f, 0.0f));
	bool changed = oldZone != region.Zone;
	if (oldZone && changed)
		Raise(oldZone, EventName::ActorLeaving, this);
	SetRegion(region);
	if (region.Zone && changed)
	{
		Raise(this, EventName::ZoneChange, region.Zone);
		Raise(region.Zone, EventName::ActorEntered, this);
	}

	// A destroyed actor or an unowned item can be left in such a zone by a move that changed nothing.
	UZoneInfo* zone = Region().Zone;
	if (!zone)
		return;
	if (zone->bDestructive() && IsA(NameString("Carcass")))
	{
		Destroy();
		return;
	}
	if (EngineVersion() >= 220 && !Owner() && zone->bNoInventory() && IsA(NameString("Inventory")))
		Destroy();
}

void ULevelInfo::UpdateZone()
{
	// The level's own info takes its region silently: no zone events and none of the destruction
	// rules of UActor::UpdateZone.
	SetRegion(FindRegion(vec3(0.0f, 0.0f, 0.0f)));
}

PointRegion ULevelInfo::GetLocZone(const vec3& location, UActor*, bool hasInActor)
{
	if (hasInActor)
		LogUnimplemented("ULevelInfo.GetLocZone() - U227k optional parameter InActor");
	UModel* model = XLevel() ? XLevel()->Model : nullptr;
	// Without a model the level info itself serves as the zone, with leaf 0 and zone number 0.
	if (!model)
		return PointRegion{ Level(), 0, 0 };
	return model->FindRegion(location, Level());
}

void UPawn::InitZone()
{
	// Must come first: it sets Region, which is copied to PlayerZone below.
	UActor::InitZone();
	// Location is the middle of the cylinder, so the feet lie CollisionHeight below it and the
	// eyes EyeHeight above it.
	SetRegionValue(PropOffsets_Pawn.FootRegion, FindRegion(vec3(0.0f, 0.0f, -CollisionHeight())));
	SetRegionValue(PropOffsets_Pawn.HeadRegion, FindRegion(vec3(0.0f, 0.0f, EyeHeight())));
	if (EngineVersion() >= 220 && PlayerReplicationInfo())
		PlayerReplicationInfo()->ObjectValue<UZoneInfo>(PropOffsets_PlayerReplicationInfo.PlayerZone) = Region().Zone;
}

void UPawn::UpdateZone()
{
	UActor::UpdateZone();

	UZoneInfo* oldFoot = GetRegionValue(PropOffsets_Pawn.FootRegion).Zone;
	PointRegion foot = FindRegion(vec3(0.0f, 0.0f, -CollisionHeight()));
	// A null old zone means that no foot region was known yet; the new one is then stored without
	// an event.
	if (oldFoot && oldFoot != foot.Zone)
	{
		Raise(this, EventName::FootZoneChange, foot.Zone);
		// Set after the event, so it replaces whatever the FootZoneChange handler wrote to
		// PainTime.
		if (foot.Zone && foot.Zone->bPainZone())
			Value<float>(PropOffsets_Pawn.PainTime) = 0.1f;
	}
	// Stored last, unlike Region in UActor::UpdateZone: during FootZoneChange the pawn's
	// FootRegion still holds the old zone, and the new one arrives as the argument. HeadRegion
	// below is handled the same way.
	SetRegionValue(PropOffsets_Pawn.FootRegion, foot);

	UZoneInfo* oldHead = GetRegionValue(PropOffsets_Pawn.HeadRegion).Zone;
	PointRegion head = FindRegion(vec3(0.0f, 0.0f, EyeHeight()));
	if (oldHead && oldHead != head.Zone)
	{
		Raise(this, EventName::HeadZoneChange, head.Zone);
		// Water that is also a pain zone is left out, so that the 0.1 set for the feet stands. A
		// pawn that drops into such water in one move keeps 0.1 instead of getting the full
		// UnderWaterTime.
		if (head.Zone && head.Zone->bWaterZone() && !head.Zone->bPainZone())
			Value<float>(PropOffsets_Pawn.PainTime) = UnderWaterTime();
	}
	SetRegionValue(PropOffsets_Pawn.HeadRegion, head);

	if (EngineVersion() >= 220 && PlayerReplicationInfo())
		PlayerReplicationInfo()->ObjectValue<UZoneInfo>(PropOffsets_PlayerReplicationInfo.PlayerZone) = Region().Zone;
}

void UPawn::ClientHearSound(UActor*, int32_t, USound*, const vec3&, const vec3&)
{
	LogUnimplemented("UPawn.ClientHearSound()");
}

// The script struct PointRegion: the zone reference, the leaf at 8 and the zone number at 12.
PointRegion UActor::GetRegionValue(const PropertyDataOffset& offset)
{
	PointRegion region;
	region.Zone = ObjectValue<UZoneInfo>(offset);
	region.BspLeaf = Value<int32_t>(Shifted(offset, 8));
	region.ZoneNumber = Value<uint8_t>(Shifted(offset, 12));
	return region;
}

void UActor::SetRegionValue(const PropertyDataOffset& offset, const PointRegion& region)
{
	// Checked as a whole first, so that a record outside the data leaves nothing half written.
	Value<uint8_t>(Shifted(offset, 12));
	ObjectValue<UZoneInfo>(offset) = region.Zone;
	Value<int32_t>(Shifted(offset, 8)) = region.BspLeaf;
	Value<uint8_t>(Shifted(offset, 12)) = region.ZoneNumber;
}

PointRegion UActor::FindRegion(const vec3& offset)
{
	UModel* model = XLevel() ? XLevel()->Model : nullptr;
	if (!model)
		return PointRegion{ Level(), 0, 0 };
	return model->FindRegion(Location() + offset, Level());
}

void UActor::SetPhysics(uint8_t mode)
{
	Physics() = mode;
	// Cleared on each call, even when the mode stays the same.
	OnLadder = false;
}

bool UActor::FindPlacementSpot(bool check, const vec3& location, float radius, float height, vec3& spot)
{
	// Without a check or a level the wanted place is taken as it is. After a failed search spot
	// holds that place too, so callers must look at the return value.
	spot = location;
	if (!check)
		return true;
	ULevel* level = XLevel();
	if (!level)
		return true;
	// Up to 27 places are tried, the wanted one first, with x varying fastest, then y, then z.
	// Radius 20 and height 40 give a step of 40: (0, 0, 0), (40, 0, 0), (-40, 0, 0), (0, 40, 0)
	// and so on, with the places above tried before those below.
	float step = std::max(radius, height);
	static const float offsets[3] = { 0.0f, 1.0f, -1.0f };
	for (float dz : offsets)
	{
		for (float dy : offsets)
		{
			for (float dx : offsets)
			{
				vec3 candidate = location + vec3(dx, dy, dz) * step;
				if (level->Hash.OverlapTest(candidate, false, true, 0, height, radius).empty())
				{
					spot = candidate;
					return true;
				}
			}
		}
	}
	return false;
}

UActor* UActor::Spawn(UClass* cls, std::optional<UActor*> owner, NameString tag, const std::optional<vec3>& location, const std::optional<Rotator>& rotation)
{
	if (!cls)
	{
		LogMessage("Could not spawn class: null");
		return nullptr;
	}
	if (cls->ClassFlags & UClass::ClassAbstract)
	{
		LogMessage("Could not spawn class: " + cls->Name.ToString());
		return nullptr;
	}

	// What the caller leaves out is taken from the spawning actor.
	vec3 loc = location ? *location : Location();
	Rotator rot = rotation ? *rotation : Rotation();

	// The size and the collision flags are read from the class's defaults, since the place must be
	// settled before there is an actor to ask.
	float radius = cls->Value<float>(PropOffsets_Actor.CollisionRadius);
	float height = cls->Value<float>(PropOffsets_Actor.CollisionHeight);
	if (cls->BoolValue(PropOffsets_Actor.bCollideWorld) || cls->BoolValue(PropOffsets_Actor.bCollideWhenPlacing))
	{
		vec3 spot;
		if (!FindPlacementSpot(true, loc, radius, height, spot))
		{
			LogMessage("Could not find usable location when trying to spawn: " + cls->Name.ToString());
			return nullptr;
		}
		loc = spot;
	}

	// Taken after the checks, so a refused spawn uses up no number. A class named Crate gives
	// Crate0, then Crate1; the map entry starts at 0.
	int32_t& next = SpawnNumbers[cls->Name];
	NameString name(cls->Name.ToString() + std::to_string(next));
	next++;

	::Package* package = GetRunningWorld().MapPackage ? GetRunningWorld().MapPackage : Package;
	// The running map's package is preferred; the spawning actor's own package serves when there
	// is no map.
	if (!package)
		Exception::Throw("Could not spawn class: " + cls->Name.ToString() + " (no package to create it in)");
	UActor* actor = UObject::Cast<UActor>(package->NewObject(name, cls, ObjectFlags::Transient, true));

	ULevel* level = XLevel();
	// A level made by the engine itself has no class, hence no script properties and no Outer.
	actor->Outer() = level && level->Class ? level->GetOuterObject() : nullptr;
	actor->XLevel() = level;
	actor->Level() = Level();
	actor->Tag() = tag.IsNone() ? cls->Name : tag;
	actor->bTicked() = bTicked();
	actor->Instigator() = Instigator();
	actor->Brush() = nullptr;
	// The place must be set before the actor enters the collision hash below; later changes of
	// place take it out of the hash and list it again.
	actor->Location() = loc;
	actor->OldLocation() = loc;
	actor->Rotation() = rot;
	// The level info stands in as the zone until InitZone looks up the real one, which happens
	// only once play has begun.
	actor->ObjectValue<UZoneInfo>(PropOffsets_Actor.Region) = Level();

	if (level)
	{
		// The size before the push is the slot the actor is about to get. Destroy uses this index
		// to clear the slot.
		actor->ActorIndex = int32_t(level->Actors.size());
		level->Actors.push_back(actor);
		level->Hash.AddActor(actor);
	}
	// Raises GainedChild on the owner, so the owner hears of the actor before the actor's own
	// Spawned event.
	actor->SetOwner(owner.value_or(nullptr));

	// Before play begins the actor is returned as it stands: no start events, no zone and no base
	// are set up here.
	if (!Level() || !Level()->bBegunPlay())
		return actor;

	Raise(actor, EventName::Spawned);
	Raise(actor, EventName::PreBeginPlay);
	Raise(actor, EventName::BeginPlay);
	// A handler of the three events above may have destroyed the actor. The caller then gets null,
	// and the set-up below is skipped.
	if (actor->bDeleteMe())
		return nullptr;
	// Done before PostBeginPlay so that its handler already finds the real Region.
	actor->InitZone();
	Raise(actor, EventName::PostBeginPlay);
	Raise(actor, EventName::SetInitialState);
	if (IsDeusEx(GameLaunchInfo::Running()))
		CallEventByName(actor, NameString("PostPostBeginPlay"));
	actor->InitBase();

	UActor* result = actor;
	if (EngineVersion() >= 400 && !InSpawnNotification)
	{
		struct FlagScope
		{
			// Held by a scope object so that the flag is cleared even when a handler throws.
			FlagScope() { InSpawnNotification = true; }
			~FlagScope() { InSpawnNotification = false; }
		} flag;
		// A chain that a map stores as a loop is walked once.
		std::unordered_set<UActor*> seen;
		for (UActor* notify = Level() ? Level()->ObjectValue<UActor>(PropOffsets_LevelInfo.SpawnNotify).Get() : nullptr; notify && result && seen.insert(notify).second;
			notify = notify->ObjectValue<UActor>(PropOffsets_SpawnNotify.Next))
		{
			UClass* actorClass = notify->ObjectValue<UClass>(PropOffsets_SpawnNotify.ActorClass);
			if (!actorClass || !result->IsA(actorClass->Name))
				continue;
			// The answer may be another actor. It replaces the result, and the later notifiers are
			// tested against the replacement's class.
			ExpressionValue answer = Raise(notify, EventName::SpawnNotification, result);
			if (answer.GetType() == ExpressionValueType::Object)
				result = UObject::Cast<UActor>(answer.ToObject());
			else if (answer.GetType() == ExpressionValueType::Nothing)
				result = nullptr; // the rest of the chain has no actor to test
			else
				Exception::Throw("Not an object value");
		}
	}
	return result;
}

bool UActor::Destroy()
{
	if (bStatic() || bNoDelete())
		return false;
	if (bDeleteMe())
		return true;
	// Set before anything else: a handler below that calls Destroy again returns at once,
	// BeginTouch refuses the actor, and a change of place no longer puts it back in the hash.
	bDeleteMe() = true;

	SetBase(nullptr, true);
	if (UVeltrinAudioDevice* audio = GetRunningWorld().AudioDevice)
		audio->NoteDestroy(this);
	// The node's list holds bare pointers, so the actor must leave it before it goes away.
	UnlinkBoundsNode();
	if (UDecal* decal = TryCast<UDecal>(this))
		decal->DetachDecal();
	if (UInternetLink* link = TryCast<UInternetLink>(this))
		link->CloseLink();
	if (XLevel())
		XLevel()->Hash.RemoveActor(this);
	// Raised while the owner, the touches and the riders are still in place, so the handler can
	// read them.
	Raise(this, EventName::Destroyed);

	for (size_t i = 0; i < TouchingCount(); i++)
	{
		// This side is already marked as deleted, so EndTouch clears and notifies only the other
		// actor. The entries here stay put, which keeps the index valid.
		if (UActor* other = TouchingEntry(i))
			EndTouch(other);
	}

	SetOwner(nullptr);
	// Each entry leaves its list before its actor is let go, so that the loops end even for an entry
	// whose actor no longer names this one.
	while (!ChildActors.empty())
	{
		UActor* child = ChildActors.back();
		ChildActors.pop_back();
		if (child && child->Owner() == this)
			child->SetOwner(nullptr);
	}
	while (!BasedActors.empty())
	{
		UActor* based = BasedActors.back();
		BasedActors.pop_back();
		if (based && based->Base() == this)
			based->SetBase(nullptr, true);
	}

	if (ActorIndex == -1)
		throw std::runtime_error("Actor index was never set!");
	ULevel* level = XLevel();
	// The slot is set to null, not erased, because erasing would shift the actors behind it and
	// make their ActorIndex wrong. Walks over Actors must therefore skip nulls. The slot is
	// cleared only if it still holds this actor.
	if (level && ActorIndex >= 0 && uint64_t(ActorIndex) < level->Actors.size() && level->Actors[uint64_t(ActorIndex)] == this)
		level->Actors[uint64_t(ActorIndex)] = nullptr;
	return true;
}

bool UActor::IsBasedOn(UActor* base, UActor* actor)
{
	// An actor counts as based on itself, which is also what makes SetBase refuse an actor as its
	// own base.
	return actor && ChainHas(actor, base, [](UActor* a) { return a->Base(); });
}

void UActor::SetBase(UActor* newBase, bool notify)
{
	if (newBase == Base())
		return;
	// Keeps base chains free of loops. If A rides on B, B.SetBase(A) finds B on A's chain and
	// changes nothing.
	if (newBase && IsBasedOn(this, newBase))
		return;

	UActor* old = Base();
	// The level info is a valid base but keeps no rider list or count and gets no Attach or
	// Detach.
	if (old && old != Level())
	{
		// The list and the count are brought up to date before Detach, while Base still names the
		// old base during that event.
		old->RemoveBasedActor(this);
		old->StandingCount() = CappedCount(old->BasedActors);
		Raise(old, EventName::Detach, this);
	}
	Base() = newBase;
	if (newBase && newBase != Level())
	{
		newBase->BasedActors.push_back(this);
		newBase->StandingCount() = CappedCount(newBase->BasedActors);
		Raise(newBase, EventName::Attach, this);
	}
	// The notify flag governs BaseChange alone; Attach and Detach are raised either way.
	if (notify)
		Raise(this, EventName::BaseChange);
}

void UActor::SetOwner(UActor* newOwner)
{
	// An owner chain must end: the collision queries and the level tick walk it.
	if (newOwner && IsOwnedBy(newOwner, this))
		return;
	if (Owner())
	{
		Raise(Owner(), EventName::LostChild, this);
		// Read again, because the LostChild handler may have changed or cleared the owner. The
		// same holds after GainedChild below.
		if (UActor* owner = Owner())
			owner->RemoveChild(this);
	}
	Owner() = newOwner;
	if (Owner())
	{
		Raise(Owner(), EventName::GainedChild, this);
		if (UActor* owner = Owner())
			owner->AppendChild(this);
	}
}

void UActor::InitStandingCount()
{
	// For an actor whose Base is already filled in: SetBase would return early, as the base does
	// not change. This enters it in the base's list without events. Call it once per actor, since
	// a second call would list the rider twice.
	UActor* base = Base();
	if (base && base != Level())
	{
		base->BasedActors.push_back(this);
		base->StandingCount() = CappedCount(base->BasedActors);
	}
}

void UActor::InitBase()
{
	int32_t version = EngineVersion();
	if (version >= 220 && !AttachTag().IsNone())
	{
		ULevel* level = XLevel();
		if (!level)
			return;
		NameString attachTag = AttachTag();
		// Copied: the events may spawn or destroy actors.
		Array<UActor*> actors = level->Actors;
		for (UActor* other : actors)
		{
			// Here the tagged actors are put on this one, not the other way round. If its own Tag
			// matches as well, SetBase refuses the self-base.
			if (other && other->Tag() == attachTag)
				other->SetBase(this, false);
		}
		return;
	}

	if (dynamic_cast<UDecoration*>(this) || dynamic_cast<UInventory*>(this) || dynamic_cast<UPawn*>(this))
	{
		if (Base())
			return;
		// Only an item, decoration or pawn at rest looks for an actor to stand on. If none is
		// found, it goes on to the level fallback below.
		if (bCollideWorld() && (InPhysics(PhysicsMode::None) || InPhysics(PhysicsMode::Rotating)))
		{
			if (ULevel* level = XLevel())
			{
				// The actor overlaps its own cylinder; the floor is something else.
				for (const CollisionHit& hit : level->Hash.TouchingActors(this))
				{
					if (hit.Actor && hit.Actor != this)
					{
						SetBase(hit.Actor, true);
						break;
					}
				}
			}
		}
		else
		{
			if (version < 400)
				SetBase(Level(), false);
			return;
		}
	}

	// From version 400 on an actor without a base stays that way; earlier versions base it on the
	// level.
	if (version >= 400 || Base())
		return;
	SetBase(Level(), false);
}

void UActor::RemoveBasedActor(UActor* actor)
{
	RemoveFirst(BasedActors, actor);
}

void UActor::RemoveChild(UActor* actor)
{
	RemoveFirst(ChildActors, actor);
}

void UActor::AppendChild(UActor* actor)
{
	if (actor)
		ChildActors.push_back(actor);
}

size_t UActor::TouchingCount()
{
	// Read anew on each pass of the loops that use it, as a handler can make the dynamic array
	// grow.
	if (DynamicTouching())
		return size_t(Value<UArray>(PropOffsets_Actor.Touching).Count);
	return 4;
}

ObjectPropertyRef<UActor> UActor::TouchingEntry(size_t index)
{
	if (DynamicTouching())
	{
		UArray& entries = Value<UArray>(PropOffsets_Actor.Touching);
		if (index >= entries.Count)
			ThrowOffsetOutOfBounds(PropOffsets_Actor.Touching);
		// TouchNotified is grown along with the entries, so code that has called TouchingEntry(i)
		// may index TouchNotified[i].
		if (TouchNotified.size() < entries.Count)
			TouchNotified.resize(entries.Count, false);
		// A live reference into the array: assigning to it writes the entry itself.
		return ObjectPropertyRef<UActor>(*static_cast<UObject**>(entries.ElementAt(index)));
	}
	ObjectPropertyRef<UActor> entry = Touching(index);
	if (TouchNotified.size() < 4)
		TouchNotified.resize(4, false);
	return entry;
}

namespace
{
	// The first free entry of an actor's Touching. The dynamic array gains an entry when none is free, so
	// that an actor whose array starts empty can be touched at all.
	bool FreeTouchSlot(UActor* actor, size_t& slot)
	{
		size_t count = actor->TouchingCount();
		for (size_t i = 0; i < count; i++)
		{
			if (!actor->TouchingEntry(i))
			{
				// The index is handed back, not a reference, so it stays usable if the array grows
				// later.
				slot = i;
				return true;
			}
		}
		// With four fixed slots, a full actor takes no further touch.
		if (!DynamicTouching())
			return false;
		UArray& entries = actor->Value<UArray>(PropOffsets_Actor.Touching);
		entries.Resize(entries.Count + 1);
		slot = size_t(entries.Count - 1);
		actor->TouchingEntry(slot) = nullptr;
		return true;
	}
}

void UActor::BeginTouch(UActor* other)
{
	if (!other || bDeleteMe() || other->bDeleteMe())
		return;
	for (size_t i = 0; i < TouchingCount(); i++)
	{
		// A pair that already touches gets no second Touch.
		if (TouchingEntry(i) == other)
			return;
	}
	// Both slots are found before either is written, so that a full side records nothing.
	size_t slotA = 0, slotO = 0;
	if (!FreeTouchSlot(this, slotA) || !FreeTouchSlot(other, slotO))
		return;
	TouchingEntry(slotA) = other;
	// The flag records that this side is told of the touch; EndTouch raises UnTouch only where it
	// is set. The other side stays false until its own event below.
	TouchNotified[slotA] = true;
	other->TouchingEntry(slotO) = this;
	other->TouchNotified[slotO] = false;

	Raise(this, EventName::Touch, other);

	if (other->bDeleteMe())
		return;
	for (size_t k = 0; k < other->TouchingCount(); k++)
	{
		// Searched again instead of using slotO, since the first handler may have ended the touch
		// or reused the slot.
		if (other->TouchingEntry(k) == this && !other->TouchNotified[k])
		{
			// Set before the event, so that a touch ended inside the handler is still answered
			// with UnTouch.
			other->TouchNotified[k] = true;
			Raise(other, EventName::Touch, this);
			break;
		}
	}
}

void UActor::EndTouch(UActor* other)
{
	if (!other)
		return;
	auto part = [](UActor* actor, UActor* from) {
		// An actor being destroyed keeps its entries and gets no UnTouch.
		if (actor->bDeleteMe())
			return;
		for (size_t i = 0; i < actor->TouchingCount(); i++)
		{
			if (actor->TouchingEntry(i) != from)
				continue;
			// Cleared before UnTouch is raised, so the handler sees the touch as over and a nested
			// EndTouch finds nothing to repeat.
			actor->TouchingEntry(i) = nullptr;
			if (actor->TouchNotified[i])
			{
				actor->TouchNotified[i] = false;
				Raise(actor, EventName::UnTouch, from);
			}
		}
	};
	part(this, other);
	part(other, this);
}

void UActor::ProcessPendingTouch()
{
	if (EngineVersion() < 400 || !PendingTouch())
		return;
	// Takes one actor per call from a list linked through PendingTouch. With this, A, B linked in
	// that order, A gets PostTouch, this then points to B, and A's link is cleared.
	Raise(PendingTouch(), EventName::PostTouch, this);
	// Read again, as the handler may have changed the head of the list.
	if (UActor* pending = PendingTouch())
	{
		PendingTouch() = pending->PendingTouch();
		pending->PendingTouch() = nullptr;
	}
}

void UActor::GetBoundingBox()
{
	BoundingBox box(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, 0.0f));
	uint8_t drawType = DrawType();
	if (drawType == 1 || drawType == 7)
	{
		// A texture without a mip has no size: it keeps the empty box.
		UTexture* texture = Texture();
		if (texture && !texture->Mips.empty())
		{
			const TextureMip& mip = texture->Mips[0];
			// A cube around Location with the larger texture side as its edge. A 64 by 32 mip at
			// DrawScale 2 gives h = 64 * 0.5 * 2 = 64, hence 128 units along each axis.
			float h = float(std::max(mip.USize, mip.VSize)) * 0.5f * DrawScale();
			box = BoundingBox(Location() - vec3(h, h, h), Location() + vec3(h, h, h));
		}
	}
	else if (drawType == 2)
	{
		if (UMesh* mesh = Mesh())
		{
			float scale = DrawScale();
			// The mesh's own transform applies first, then scale, rotation and place. PrePivot is
			// added to the location in world space here, while a mover's brush has it subtracted
			// before scaling and turning.
			box = BoundingBox::Transform(mesh->Bounds, Placement(Location() + PrePivot(), Rotation(), vec3(scale, scale, scale)) * mesh->MeshTransform);
		}
	}
	else if (drawType == 3)
	{
		UModel* brush = dynamic_cast<UMover*>(this) ? Brush().Get() : nullptr;
		if (brush)
		{
			vec3 scale = Value<vec3>(PropOffsets_Brush.MainScale);
			const vec3& pivot = PrePivot();
			box = BoundingBox::Transform(brush->Bounds, Placement(Location(), Rotation(), scale) * mat4::translate(-pivot.x, -pivot.y, -pivot.z));
		}
	}
	box.IsValid = 1;

	// An unchanged box keeps its node, which spares the walk down the tree.
	if (LinkedNode && box == RenderBounds)
		return;
	UnlinkBoundsNode();
	RenderBounds = box;

	UModel* model = XLevel() ? XLevel()->Model : nullptr;
	if (!model || model->Nodes.empty())
		return;
	int32_t index = 0;
	// A damaged tree cannot hold the walk longer than it has nodes.
	for (uint64_t steps = 0; steps <= model->Nodes.size(); steps++)
	{
		const BspNode& node = model->Nodes[uint64_t(index)];
		// The walk goes down while the box lies wholly on one side and that side has a child. A
		// box in front of the root that straddles the front child's plane is linked to that child.
		int side = BoxSide(box, node.Plane);
		int32_t child = side < 0 ? node.Front : side > 0 ? node.Back : -1;
		if (child < 0 || uint64_t(child) >= model->Nodes.size())
			break;
		index = child;
	}
	LinkBoundsNode(&model->Nodes[uint64_t(index)]);
}

void UActor::LinkBoundsNode(BspNode* node)
{
	// Points into the model's node array, so that array must not be reallocated while actors are
	// linked.
	LinkedNode = node;
	// Put at the head of the node's list. The actor must be unlinked beforehand, with PrevInNode
	// null, as UnlinkBoundsNode leaves it.
	NextInNode = node->NodeActors;
	if (NextInNode)
		NextInNode->PrevInNode = this;
	node->NodeActors = this;
}

void UActor::UnlinkBoundsNode()
{
	if (!LinkedNode)
		return;
	if (NextInNode)
		NextInNode->PrevInNode = PrevInNode;
	if (PrevInNode)
		PrevInNode->NextInNode = NextInNode;
	// Only the head has no predecessor to patch, so the node itself must move on to the next
	// actor.
	if (LinkedNode->NodeActors == this)
		LinkedNode->NodeActors = NextInNode;
	// Clearing the links makes a second call harmless; both Destroy and GetBoundingBox call this
	// without checking.
	LinkedNode = nullptr;
	PrevInNode = nullptr;
	NextInNode = nullptr;
}
