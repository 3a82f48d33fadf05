// The natives through which scripts create and destroy actors, move and place them, change their
// collision and physics and ask for their extent. The actor does the work; the natives only turn the
// script's arguments into its terms.

#include "Native/NActor.h"

#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UDecal.h"
#include "Utils/Coords.h"
#include "Utils/Logger.h"
#include "Utils/Mat.h"

#include <cmath>

// Calls from scripts arrive here with plain objects and optional values, which are cast or
// completed and passed to the actor found by SelfActor. An omitted value is either kept optional,
// as for the location in Spawn, or replaced by what the actor has now, as in SetCollision.
// GetBoundingBox alone does geometry here: it starts from the actor's RenderBounds and, for a test
// placement, transforms that box by a matrix built with TestPlacementFrame and FrameMatrix.
void NActor::Spawn(UObject* self, UObject* cls, std::optional<UObject*> owner, std::optional<NameString> tag, std::optional<vec3> location,
	std::optional<Rotator> rotation, UObject*& result)
{
	UActor* actor = SelfActor(self);
	UClass* spawnClass = UObject::Cast<UClass>(cls);
	// Stays empty when the script leaves the owner out, which the actor can tell apart from an
	// owner passed as None.
	std::optional<UActor*> spawnOwner;
	if (owner)
		spawnOwner = UObject::Cast<UActor>(*owner);
	result = actor->Spawn(spawnClass, spawnOwner, tag.value_or(NameString()), location, rotation);
}

void NActor::Destroy(UObject* self, BitfieldBool& result)
{
	result = SelfActor(self)->Destroy();
}

void NActor::Error(UObject* self, const std::string& message)
{
	UActor* actor = SelfActor(self);
	// Logged before Destroy, whose result is dropped since this native has none to give.
	LogMessage("Error: " + message);
	actor->Destroy();
}

void NActor::Move(UObject* self, const vec3& delta, BitfieldBool& result)
{
	result = SelfActor(self)->Move(delta);
}

void NActor::MoveSmooth(UObject* self, const vec3& delta, BitfieldBool& result)
{
	result = SelfActor(self)->MoveSmooth(delta);
}

void NActor::SetLocation(UObject* self, const vec3& location, BitfieldBool& result)
{
	result = SelfActor(self)->SetLocation(location);
}

void NActor::SetRotation(UObject* self, const Rotator& rotation, BitfieldBool& result)
{
	result = SelfActor(self)->SetRotation(rotation);
}

void NActor::SetCollision(UObject* self, std::optional<bool> collideActors, std::optional<bool> blockActors, std::optional<bool> blockPlayers)
{
	UActor* actor = SelfActor(self);
	// A flag left out keeps its current value: passing only collideActors leaves both blocking
	// flags as they were.
	actor->SetCollision(collideActors.value_or(actor->bCollideActors()), blockActors.value_or(actor->bBlockActors()),
		blockPlayers.value_or(actor->bBlockPlayers()));
}

void NActor::SetCollisionSize(UObject* self, float radius, float height, BitfieldBool& result)
{
	result = SelfActor(self)->SetCollisionSize(radius, height);
}

void NActor::SetPhysics(UObject* self, uint8_t mode)
{
	SelfActor(self)->SetPhysics(mode);
}

// The extra object is ignored; forwarding keeps both overloads alike.
void NActor::SetPhysics(UObject* self, uint8_t mode, std::optional<UObject*>)
{
	SetPhysics(self, mode);
}

void NActor::SetBase(UObject* self, UObject* newBase)
{
	UActor* actor = SelfActor(self);
	actor->SetBase(UObject::Cast<UActor>(newBase), true);
}

void NActor::SetOwner(UObject* self, UObject* newOwner)
{
	UActor* actor = SelfActor(self);
	actor->SetOwner(UObject::Cast<UActor>(newOwner));
}

void NActor::AutonomousPhysics(UObject* self, float deltaSeconds)
{
	SelfActor(self)->TickPhysics(deltaSeconds);
}

void NActor::IsOverlapping(UObject* self, UObject* other, BitfieldBool& result)
{
	UActor* actor = SelfActor(self);
	UActor* otherActor = UObject::Cast<UActor>(other);
	// The null test comes first, so None as the other actor gives false without asking the actor.
	result = otherActor && actor->IsOverlapping(otherActor);
}

void NActor::InStasis(UObject* self, BitfieldBool& result)
{
	UActor* actor = SelfActor(self);
	result = actor->bStasis() || actor->bForceStasis();
}

void NActor::LastRendered(UObject* self, float& result)
{
	UDecal* decal = UObject::TryCast<UDecal>(SelfActor(self));
	// The offset belongs to the decal's layout and may be read only from a decal; for other actors
	// TryCast gives null and the answer is 0.
	result = decal ? decal->Value<float>(PropOffsets_Decal.LastRenderedTime) : 0.0f;
}

namespace
{
	// The orientation of a test rotation as one frame: the roll, pitch and yaw frames chained.
	Coords TestPlacementFrame(const Rotator& rotation)
	{
		// The cast to 16 bits wraps the angle into one turn of 65536 units before scaling to
		// radians: 16384 gives about 1.5708, a quarter turn, and -16384 becomes 49152, about
		// 4.7124.
		auto angle = [](int32_t component) { return float(uint16_t(component)) * 9.58738e-5f; };
		const float y = angle(rotation.Yaw), p = angle(rotation.Pitch), r = angle(rotation.Roll);
		const vec3 zero(0.0f, 0.0f, 0.0f);
		Coords yaw { zero, vec3(std::cos(y), -std::sin(y), 0.0f), vec3(std::sin(y), std::cos(y), 0.0f), vec3(0.0f, 0.0f, 1.0f) };
		Coords pitch { zero, vec3(std::cos(p), 0.0f, -std::sin(p)), vec3(0.0f, 1.0f, 0.0f), vec3(std::sin(p), 0.0f, std::cos(p)) };
		Coords roll { zero, vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, std::cos(r), -std::sin(r)), vec3(0.0f, std::sin(r), std::cos(r)) };
		// Turns do not commute, so the order matters: roll is combined with pitch first, and that
		// result with yaw.
		return ToLocalCoords(ToLocalCoords(roll, pitch), yaw);
	}

	// Writes the three axes and the negated origin as columns of four, so element 13 is the y of
	// the origin column. The last element of each column is 0 except in the fourth, where 1 lets a
	// translation take effect.
	mat4 FrameMatrix(const Coords& frame)
	{
		const vec3 axes[4] = { frame.XAxis, frame.YAxis, frame.ZAxis, -frame.Origin };
		mat4 m;
		for (int column = 0; column < 4; column++)
		{
			m[column * 4 + 0] = axes[column].x;
			m[column * 4 + 1] = axes[column].y;
			m[column * 4 + 2] = axes[column].z;
			m[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
		}
		return m;
	}
}

void NActor::GetBoundingBox(UObject* self, vec3& min, vec3& max, std::optional<bool> exact, std::optional<vec3> testLocation,
	std::optional<Rotator> testRotation, BitfieldBool& result)
{
	// Unlike the other natives here, this one answers false when there is no actor, and then
	// leaves min and max untouched.
	UActor* actor = UObject::Cast<UActor>(self);
	if (!actor)
	{
		result = false;
		return;
	}
	const bool testPlacement = testLocation || testRotation;
	// A test placement asks for this call even when exact is false. It has to stay ahead of the
	// read of RenderBounds below; its return value is not used.
	if (exact.value_or(false) || testPlacement)
		actor->GetBoundingBox();
	BoundingBox box = actor->RenderBounds;
	if (testPlacement)
	{
		// Either half of the placement may be missing: with only a test rotation, the actor's own
		// location is used, and the other way round.
		const vec3 location = testLocation.value_or(actor->Location());
		const mat4 placement = mat4::translate(location.x, location.y, location.z) *
			FrameMatrix(TestPlacementFrame(testRotation.value_or(actor->Rotation())));
		box = BoundingBox::Transform(box, placement);
	}
	min = box.Min;
	max = box.Max;
	result = true;
}

// The optional flag is not looked at, so the answer does not depend on it.
void NActor::GetWorldCollisionBox(UObject* self, std::optional<bool>, BoundingBox& result)
{
	result = SelfActor(self)->GetWorldCollisionBox();
}

void NActor::GetRenderExtent(UObject* self, vec3& result)
{
	result = SelfActor(self)->GetRenderExtent();
}
