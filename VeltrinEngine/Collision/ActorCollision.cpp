/*
 * Answers how a ray, swept cylinder, cylinder or sphere meets one actor. TraceActor is the main
 * path: a mover goes through BrushFrame into its brush model's space, is traced there by the BSP
 * functions, and gets its normals turned back to world space; another actor is met as an upright
 * cylinder through TraceActorCylinder and RayCylinderDistance. Inputs are widened to double for
 * the cylinder maths, while BrushFrame works in float. The overlap tests at the end stand apart
 * from the ray path and refuse actors with a Brush.
 */
#include "Collision/ActorCollision.h"

#include "Collision/BspTrace.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/UModel.h"
#include "UObject/PropertyOffsets.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr double Epsilon52 = 2.220446049250313e-16; // 2^-52
	constexpr double Epsilon23 = 1.1920928955078125e-7; // 2^-23

	dvec3 Widen(const vec3& v)
	{
		return dvec3(v.x, v.y, v.z);
	}

	vec3 Narrow(const dvec3& v)
	{
		return vec3(float(v.x), float(v.y), float(v.z));
	}
}

std::optional<double> RayDiscDistance(const dvec3& o, const dvec3& d, const dvec3& centre, const dvec3& n, double radius)
{
	double g = dot(n, d);
	// A ray parallel to the disc's plane would divide by almost zero below, so it counts as a miss
	// even when it lies in the plane.
	if (g >= -Epsilon52 && g <= Epsilon52)
		return std::nullopt;
	double t = dot(centre - o, n) / g;
	if (t < 0.0)
		return std::nullopt;
	dvec3 offset = o + d * t - centre;
	if (dot(offset, offset) > radius * radius)
		return std::nullopt;
	return t;
}

double RayCylinderDistance(const dvec3& o, const dvec3& d, const dvec3& c, double noHit, double b, double radius)
{
	// With no height, top and bottom coincide and normalising the axis would divide by zero.
	if (b == 0.0)
		return noHit;
	dvec3 top = c + dvec3(0, 0, b);
	dvec3 bottom = c - dvec3(0, 0, b);
	double length = std::sqrt(dot(top - bottom, top - bottom));
	dvec3 u = (top - bottom) / length;
	dvec3 w = o - bottom;
	double j = dot(d, u);
	// k, bb and n are the coefficients of the quadratic for the endless cylinder; k is 0 for a ray
	// along the axis. m is the start's height above the bottom cap, and n is negative when the
	// start is within the radius.
	double k = 1.0 - j * j;
	double m = dot(w, u);
	double n = dot(w, w) - m * m - radius * radius;

	std::optional<double> topHit = RayDiscDistance(o, d, top, u, radius);
	std::optional<double> bottomHit = RayDiscDistance(o, d, bottom, -u, radius);
	bool capHit = topHit || bottomHit;
	// The nearest of t and the caps that were hit.
	auto withCaps = [&](double t) { return std::min({ t, topHit.value_or(t), bottomHit.value_or(t) }); };
	// Height is measured down from the top cap, so a side point level with the top is left to the
	// cap test while one level with the bottom counts.
	auto within = [&](double t) {
		double height = dot(top - (o + d * t), u);
		return height >= Epsilon52 && height <= length;
	};
	// For rays whose side crossings do not count: a start at or below the bottom can enter only by
	// the bottom cap, one at or above the top only by the top cap, and one between them gets
	// noHit.
	auto endCap = [&]() {
		if (m <= 0.0)
			return bottomHit.value_or(noHit);
		if (m >= length)
			return topHit.value_or(noHit);
		return noHit;
	};

	// Along the axis there is no side to cross, and k would be a zero divisor, so only the caps
	// decide, provided the start is within the radius.
	if (std::abs(k) <= Epsilon23)
	{
		if (n > Epsilon23 || !capHit)
			return noHit;
		return topHit && bottomHit ? std::min(*topHit, *bottomHit) : (topHit ? *topHit : *bottomHit);
	}
	double bb = 2.0 * (dot(w, d) - j * m);
	double delta = bb * bb - 4.0 * k * n;
	if (delta <= -Epsilon23)
		return noHit;
	if (delta <= Epsilon23)
	{
		// A grazing ray hits only through a cap.
		double t = -bb / (2.0 * k);
		if (t < 0.0 || !within(t))
			return endCap();
		return capHit ? withCaps(t) : noHit;
	}
	// Picks the root form that adds magnitudes instead of cancelling them, then gets the other
	// root from the product of the roots. For b 40, radius 20, c at the origin and a ray from
	// (-100, 0, 0) along +x: bb is -200, n is 9600, delta is 1600, q is 240, the roots are 120 and
	// 80, and 80 is returned.
	double q = bb < Epsilon23 ? std::sqrt(delta) - bb : -bb - std::sqrt(delta);
	double t1 = q / (2.0 * k);
	double t2 = 2.0 * n / q;
	if (t1 > t2)
		std::swap(t1, t2);
	if (t2 < 0.0)
		return endCap();
	// The start is within the endless cylinder's radius, so only the way out lies ahead; a hit
	// needs a cap crossed on the way.
	if (t1 < 0.0)
	{
		if (!within(t2))
			return endCap();
		return capHit ? withCaps(t2) : noHit;
	}
	bool in1 = within(t1), in2 = within(t2);
	if (in1 && in2)
		return t1;
	if (in1)
		return withCaps(t1);
	if (in2)
		return capHit ? withCaps(t2) : noHit;
	return endCap();
}

double RayCylinderExtentDistance(const dvec3& o, const dvec3& d, const dvec3& c, double noHit, double halfHeight, double radius,
	double extentHeight, double extentRadius)
{
	return RayCylinderDistance(o, d, c, noHit, halfHeight + extentHeight, radius + extentRadius);
}

double TraceActorCylinder(const dvec3& o, const dvec3& d, UActor* actor, double noHit, double h, double r)
{
	if (actor->Brush())
		return noHit;
	double halfHeight = actor->CollisionHeight();
	double radius = actor->CollisionRadius();
	if (h > 0.0 && r > 0.0)
	{
		halfHeight += h;
		radius += r;
	}
	return RayCylinderDistance(o, d, Widen(actor->Location()), noHit, halfHeight, radius);
}

BrushFrame::BrushFrame(UActor* actor)
	: Location(actor->Location()), PrePivot(actor->PrePivot()), Scale(1.0f, 1.0f, 1.0f), Axes(GetRotatorAxes(actor->Rotation()))
{
	if (dynamic_cast<UMover*>(actor))
		Scale = actor->Value<vec3>(PropOffsets_Brush.MainScale);
}

// Undoes the placement in reverse: subtract Location, project on the axes, divide by Scale, add
// PrePivot. With axes along the world's, Scale.x 2, Location.x 100 and no PrePivot, a world x of
// 110 becomes 5.
dvec3 BrushFrame::Local(const dvec3& point) const
{
	vec3 offset = Narrow(point) - Location;
	return Widen(vec3(dot(offset, Axes.X) / Scale.x, dot(offset, Axes.Y) / Scale.y, dot(offset, Axes.Z) / Scale.z) + PrePivot);
}

dvec3 BrushFrame::LocalDirection(const dvec3& direction) const
{
	vec3 d = Narrow(direction);
	return Widen(vec3(dot(d, Axes.X) / Scale.x, dot(d, Axes.Y) / Scale.y, dot(d, Axes.Z) / Scale.z));
}

// Divides by Scale as the point transform does, rather than multiplying, because that keeps a
// normal perpendicular to a surface stretched unevenly. The result is then brought to unit length,
// or left as vec3() when it is too short to normalise.
vec3 BrushFrame::WorldNormal(const vec3& normal) const
{
	vec3 world = Axes.X * (normal.x / Scale.x) + Axes.Y * (normal.y / Scale.y) + Axes.Z * (normal.z / Scale.z);
	float size = length(world);
	return size > 1.1920928955078125e-7f ? world / size : vec3();
}

void TraceActor(UActor* actor, const dvec3& o, const dvec3& d, bool bActors, bool bWorld, double minDist, double maxDist, double h, double r,
	bool bVisibility, TraceHitList& hits)
{
	// This branch returns in every case, so a mover never falls through to the cylinder test.
	if (dynamic_cast<UMover*>(actor))
	{
		UModel* brush = actor->Brush();
		if (!bWorld || !brush)
			return;
		BrushFrame frame(actor);
		dvec3 localStart = frame.Local(o);
		dvec3 localDirection = frame.LocalDirection(d);
		TraceHitList brushHits;
		if (h == 0.0 && r == 0.0)
			brushHits = BspLineTrace(actor, brush, localStart, localDirection, bVisibility, minDist, maxDist);
		else
		{
			// The extent shrinks with the brush's scale: r 20 at a scale of 2 becomes 10 in brush
			// space. The absolute value keeps it positive for a mirrored brush.
			dvec3 extent(r / std::abs(frame.Scale.x), r / std::abs(frame.Scale.y), h / std::abs(frame.Scale.z));
			brushHits = BspBoxTrace(actor, brush, localStart, localDirection, extent, bVisibility, minDist, maxDist);
		}
		for (CollisionHit hit : brushHits)
		{
			hit.Normal = frame.WorldNormal(hit.Normal);
			hits.Add(hit);
		}
		return;
	}
	if (!bActors || bVisibility)
		return;
	// maxDist doubles as the miss value, so the comparison below drops misses and hits at or
	// beyond the end alike.
	double t = TraceActorCylinder(o, d, actor, maxDist, h, r);
	if (!(t < maxDist))
		return;
	dvec3 location = Widen(actor->Location());
	dvec3 offset = o + d * t - location;
	double g = std::sqrt(offset.x * offset.x + offset.y * offset.y);
	double sideRoom = double(actor->CollisionRadius()) + r;
	double capRoom = double(actor->CollisionHeight()) + h;
	vec3 normal;
	// The hit lies on whichever surface has less room left; a tie goes to the cap. For radius 20
	// and height 40, an offset of (-20, 0, 0) leaves 0 to the side and 40 to the cap, giving
	// normal (-1, 0, 0). A point on the axis takes the cap too, since dividing by g would fail.
	if (sideRoom - g >= capRoom - std::abs(offset.z) || g < 1e-6)
		normal = vec3(0.0f, 0.0f, offset.z >= 0.0 ? 1.0f : -1.0f);
	else
		normal = vec3(float(offset.x / g), float(offset.y / g), 0.0f);
	hits.Add({ float(t), normal, actor, nullptr, nullptr });
}

bool ActorCylinderOverlap(const vec3& p, UActor* actor, float a, float b)
{
	if (actor->Brush())
		return false;
	dvec3 offset = Widen(p) - Widen(actor->Location());
	double radius = double(actor->CollisionRadius()) + b;
	return double(actor->CollisionHeight()) + a > std::abs(offset.z) && radius * radius > offset.x * offset.x + offset.y * offset.y;
}

bool ActorTouchesSphere(const vec3& p, UActor* actor, float s)
{
	if (actor->Brush())
		return false;
	float radius = actor->CollisionRadius();
	// The half length excludes the round ends, so the capsule is as tall as the cylinder: height
	// 40 and radius 17 give 23. An actor wider than it is tall becomes a plain sphere.
	return CapsuleTouchesSphere(Widen(p), Widen(actor->Location()), s, std::max(0.0f, actor->CollisionHeight() - radius), radius);
}

bool CapsuleTouchesSphere(const dvec3& p, const dvec3& c, double s, double e, double r)
{
	dvec3 a = c - dvec3(0, 0, e);
	dvec3 b = c + dvec3(0, 0, e);
	dvec3 axis = b - a;
	dvec3 toP = p - a;
	double v = dot(axis, toP);
	double axisSquared = dot(axis, axis);
	double distanceSquared;
	// Finds the nearest point of the segment from a to b: either end, or the foot of the
	// perpendicular. A capsule of half length 0 has v 0 and stops here, before the division by
	// axisSquared.
	if (v <= 0.0)
		distanceSquared = dot(toP, toP);
	else if (v >= axisSquared)
		distanceSquared = dot(p - b, p - b);
	else
		distanceSquared = dot(toP, toP) - v * v / axisSquared;
	return (s + r) * (s + r) >= distanceSquared;
}
