// Interpolation along a chain of InterpolationPoint actors.

#include "UObject/World/UActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UKeypoint.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
	// Weights of the four-point blend: (1 - x²/4)², 1 at the point, 0 two points away.
	float W(float x)
	{
		return x * x * x * x / 16.0f - x * x / 2.0f + 1.0f;
	}

	// A float truncated toward zero into 32 bits, without overflow.
	int32_t Truncate(float value)
	{
		// The negated test also catches NaN, which becomes 0. Converting a float outside the
		// 32-bit range would be undefined, so such values are clamped first.
		if (!(std::fabs(value) < 2147483648.0f))
			return value > 0.0f ? INT32_MAX : (value < 0.0f ? INT32_MIN : 0);
		return int32_t(value);
	}

	UInterpolationPoint* Point(UActor* actor)
	{
		return UObject::Cast<UInterpolationPoint>(actor);
	}

	UInterpolationPoint* NextOf(UInterpolationPoint* point)
	{
		return Point(point->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Next));
	}

	UInterpolationPoint* PrevOf(UInterpolationPoint* point)
	{
		return Point(point->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Prev));
	}

	float Blend(UInterpolationPoint* p1, UInterpolationPoint* p2, const PropertyDataOffset& offset, float alpha)
	{
		return p1->Value<float>(offset) * (1.0f - alpha) + p2->Value<float>(offset) * alpha;
	}

	// From version 220 a point with bSkipNextPath passes the actor on along the chain; the walk ends at a
	// point already visited, so a ring of such points cannot hold it.
	UInterpolationPoint* SkipMarked(UInterpolationPoint* point, bool forward)
	{
		if (GameLaunchInfo::Running().EngineVersion < 220)
			return point;
		std::vector<UInterpolationPoint*> visited;
		while (point && point->BoolValue(PropOffsets_InterpolationPoint.bSkipNextPath))
		{
			if (std::find(visited.begin(), visited.end(), point) != visited.end())
				break;
			visited.push_back(point);
			point = forward ? NextOf(point) : PrevOf(point);
		}
		return point;
	}

	void RaiseInterpolateEnd(UActor* receiver, UObject* other)
	{
		ExpressionValue args[1] = { ExpressionValue::ObjectValue(other) };
		CallEvent(receiver, EventName::InterpolateEnd, ArrayView<ExpressionValue>(args, 1));
	}
}

// Target is the point at alpha 0 and its Next the point at alpha 1, so a negative rate runs the
// chain backwards. Time left on reaching a point is spent on the following segment within the same
// call.
void UActor::PhysInterpolating(float deltaTime)
{
	OldLocation() = Location();
	bool newer = GameLaunchInfo::Running().EngineVersion >= 220;
	float remaining = deltaTime;
	// Each iteration uses the time up or reaches a point; the cap ends a step whose time stops shrinking in
	// float, on a ring of points with a very high rate.
	for (int iteration = 0; iteration < 256 && remaining > 0.0f; iteration++)
	{
		// Checked in each iteration because script run by InterpolateEnd may stop the actor or
		// change its rate or target.
		if (PhysRate() == 0.0f || !bInterpolating())
			break;
		UInterpolationPoint* p1 = Point(Target());
		if (!p1)
			break;
		UInterpolationPoint* p2 = NextOf(p1);
		if (!p2)
			break;
		float alpha = PhysAlpha();

		if (newer)
		{
			if (UPlayerPawn* player = dynamic_cast<UPlayerPawn*>(this))
			{
				float flashScale = Blend(p1, p2, PropOffsets_InterpolationPoint.ScreenFlashScale, alpha);
				vec3 flashFog = p1->Value<vec3>(PropOffsets_InterpolationPoint.ScreenFlashFog) * (1.0f - alpha) +
					p2->Value<vec3>(PropOffsets_InterpolationPoint.ScreenFlashFog) * alpha;
				player->Value<float>(PropOffsets_PlayerPawn.DesiredFlashScale) = flashScale;
				player->Value<vec3>(PropOffsets_PlayerPawn.DesiredFlashFog) = flashFog;
				float defaultFov = player->Class ? player->Class->Value<float>(PropOffsets_Pawn.FovAngle) : 0.0f;
				// Scales the class's value, not the pawn's current one, which would compound the
				// modifier with every iteration.
				player->FovAngle() = Blend(p1, p2, PropOffsets_InterpolationPoint.FovModifier, alpha) * defaultFov;
				player->Value<vec3>(PropOffsets_PlayerPawn.FlashScale) = vec3(flashScale, flashScale, flashScale);
				player->Value<vec3>(PropOffsets_PlayerPawn.FlashFog) = flashFog;
			}
			// Not limited to players: any actor on such a path sets the speed of the whole level.
			if (ULevelInfo* level = Level())
				level->TimeDilation() = Blend(p1, p2, PropOffsets_InterpolationPoint.GameSpeedModifier, alpha);
		}

		float rate = Blend(p1, p2, PropOffsets_InterpolationPoint.RateModifier, alpha) * PhysRate();
		if (rate == 0.0f)
			break;
		float newAlpha = alpha + remaining * rate;
		bool reachedTarget = false, reachedNext = false;
		// From alpha 0.9 at rate 2 with 0.1 seconds, the new alpha is 1.1; the excess 0.1 / 2
		// leaves 0.05 seconds. Landing exactly on 0 or 1 uses up the time and does not yet count
		// as reaching the point.
		if (rate < 0.0f && newAlpha < 0.0f)
		{
			reachedTarget = true;
			remaining = newAlpha / rate;
			newAlpha = 0.0f;
		}
		else if (rate > 0.0f && newAlpha > 1.0f)
		{
			reachedNext = true;
			remaining = (newAlpha - 1.0f) / rate;
			newAlpha = 1.0f;
		}
		else
			remaining = 0.0f;

		vec3 position;
		Rotator rotation;
		UInterpolationPoint* p0 = PrevOf(p1);
		UInterpolationPoint* p3 = NextOf(p2);
		// The smooth blend needs a neighbour on both sides; the first and last segments of an open
		// chain are linear.
		if (p0 && p3)
		{
			// The arguments are the distances to the four points. With alpha in 0 to 1 they stay
			// within 2, beyond which W would rise again.
			float w[4] = { W(newAlpha + 1.0f), W(newAlpha), W(newAlpha - 1.0f), W(newAlpha - 2.0f) };
			// The weights do not add up to 1: at alpha 0 they are 0.5625, 1, 0.5625 and 0,
			// together 2.125. The path therefore passes near its inner points, not exactly through
			// them.
			float n = 1.0f / (w[0] + w[1] + w[2] + w[3]);
			UInterpolationPoint* p[4] = { p0, p1, p2, p3 };
			vec3 sum;
			float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
			for (int i = 0; i < 4; i++)
			{
				sum = sum + p[i]->Location() * w[i];
				Rotator r = p[i]->Rotation();
				pitch += float(Truncate(float(r.Pitch) * w[i]));
				yaw += float(Truncate(float(r.Yaw) * w[i]));
				roll += float(Truncate(float(r.Roll) * w[i]));
			}
			position = sum * n;
			rotation = Rotator(Truncate(pitch * n), Truncate(yaw * n), Truncate(roll * n));
		}
		else
		{
			position = p1->Location() * (1.0f - newAlpha) + p2->Location() * newAlpha;
			Rotator r1 = p1->Rotation(), r2 = p2->Rotation();
			auto mix = [&](int32_t a, int32_t b) {
				// Added as unsigned so that an overflowing sum wraps instead of being undefined.
				return int32_t(uint32_t(Truncate(float(a) * (1.0f - newAlpha))) + uint32_t(Truncate(float(b) * newAlpha)));
			};
			rotation = Rotator(mix(r1.Pitch, r2.Pitch), mix(r1.Yaw, r2.Yaw), mix(r1.Roll, r2.Roll));
		}

		PhysAlpha() = newAlpha;
		// Measured from where the actor really is, so a move cut short by a collision is made up
		// for by the next one.
		MoveWithCollision(position - Location());
		SetRotation(rotation);
		if (UPawn* pawn = dynamic_cast<UPawn*>(this))
			pawn->ViewRotation() = Rotation();

		if (reachedTarget || reachedNext)
		{
			RaiseInterpolateEnd(p1, this);
			RaiseInterpolateEnd(this, p1);
			// Either event may have destroyed the actor; nothing more is written to it then.
			if (bDeleteMe())
				return;
			// Running backwards, the previous point becomes the target and alpha restarts at 1,
			// which is the same place on the path. At the end of the chain the target becomes
			// null, and the next iteration stops there.
			UInterpolationPoint* next = reachedNext ? NextOf(p1) : PrevOf(p1);
			Target() = SkipMarked(next, reachedNext);
			PhysAlpha() = reachedNext ? 0.0f : 1.0f;
		}
	}
	// Taken from the distance really covered over the whole call, including any collisions.
	Velocity() = (Location() - OldLocation()) / deltaTime;
}
