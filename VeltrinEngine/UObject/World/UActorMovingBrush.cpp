// The moving brush: a mover travelling from where its move began toward one of its keys.

#include "UObject/World/UActor.h"

#include "UObject/PropertyOffsets.h"
#include "UObject/World/UBrush.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
	// One rotation component of the blend: the plain difference (no wrap to the shorter turn) scaled and
	// truncated, kept to 32 bits however large the keys are.
	int32_t BlendComponent(int32_t from, int32_t base, int32_t key, float alpha)
	{
		double difference = double(base) + double(key) - double(from);
		double step = std::trunc(double(float(difference) * alpha));
		step = std::clamp(step, -4294967296.0, 4294967296.0);
		return int32_t(uint32_t(int64_t(from) + int64_t(step)));
	}
}

void UActor::PhysMovingBrush(float deltaTime)
{
	OldLocation() = Location();
	if (UMover* mover = dynamic_cast<UMover*>(this))
	{
		size_t key = std::min<size_t>(mover->Value<uint8_t>(PropOffsets_Mover.KeyNum), 7);
		float remaining = deltaTime;
		for (bool first = true; remaining > 0.0f; first = false)
		{
			float rate = PhysRate();
			if (!bInterpolating() || rate <= 0.0f)
				break;
			float t = PhysAlpha() + remaining * rate;
			float rest = 0.0f;
			if (t > 1.0f)
			{
				rest = (t - 1.0f) / rate;
				t = 1.0f;
			}
			// The time left must shrink: a mover blocked at full progress, or re-armed by its InterpolateEnd
			// handler without resetting its progress, would otherwise never end the step.
			if (!first && !(rest < remaining))
				break;
			float a = t;
			if (mover->Value<uint8_t>(PropOffsets_Mover.MoverGlideType) == 1)
				a = t < 0.0f ? 0.0f : (3.0f - 2.0f * t) * t * t;

			vec3 oldPos = mover->Value<vec3>(PropOffsets_Mover.OldPos);
			vec3 target = oldPos + (mover->Value<vec3>(PropOffsets_Mover.BasePos) + mover->KeyPos(key) - oldPos) * a;
			Rotator oldRot = mover->Value<Rotator>(PropOffsets_Mover.OldRot);
			Rotator baseRot = mover->Value<Rotator>(PropOffsets_Mover.BaseRot);
			Rotator keyRot = mover->KeyRot(key);
			Rotator rotation(BlendComponent(oldRot.Pitch, baseRot.Pitch, keyRot.Pitch, a), BlendComponent(oldRot.Yaw, baseRot.Yaw, keyRot.Yaw, a),
				BlendComponent(oldRot.Roll, baseRot.Roll, keyRot.Roll, a));

			CollisionHit hit = MoveWithCollision(target - Location());
			// A blocked move keeps the rotation and the progress: the mover tries again from there.
			if (hit.Time == 1.0f)
			{
				SetRotation(rotation);
				PhysAlpha() = t;
				if (t == 1.0f)
				{
					bInterpolating() = false;
					ExpressionValue args[1] = { ExpressionValue::ObjectValue(nullptr) };
					CallEvent(this, EventName::InterpolateEnd, ArrayView<ExpressionValue>(args, 1));
				}
			}
			if (!(rest < remaining) || bDeleteMe())
				break;
			remaining = rest;
		}
	}
	Velocity() = (Location() - OldLocation()) / deltaTime;
}
