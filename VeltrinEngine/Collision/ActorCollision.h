#pragma once

#include "Collision/TraceHitList.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <optional>

class UActor;

// The tests the collision hash runs on one candidate actor. An actor's shape is the vertical cylinder
// around its Location (CollisionHeight up and down, CollisionRadius around), unless it has a Brush: of
// those, only movers are hit, through their brush model. Rays run from O along the unit direction D and
// measure distances in world units; a test that finds nothing answers the caller's noHit.

// Where the ray meets the disc around centre in the plane of normal n (the rim counts).
std::optional<double> RayDiscDistance(const dvec3& o, const dvec3& d, const dvec3& centre, const dvec3& n, double radius);
// Where the ray enters the capped vertical cylinder of half height b around c. A ray that starts inside
// finds nothing, unless it runs along the axis and reaches a cap.
double RayCylinderDistance(const dvec3& o, const dvec3& d, const dvec3& c, double noHit, double b, double radius);
// The cylinder grown by an extent.
double RayCylinderExtentDistance(const dvec3& o, const dvec3& d, const dvec3& c, double noHit, double halfHeight, double radius,
	double extentHeight, double extentRadius);
// The actor's cylinder, grown by the extent only when both its parts are above 0; noHit for a brush actor.
double TraceActorCylinder(const dvec3& o, const dvec3& d, UActor* actor, double noHit, double h, double r);
// Appends the actor's hits: a mover's brush hits (when bWorld is set; never as a cylinder), or another
// actor's cylinder hit (when bActors is set and bVisibility is not).
void TraceActor(UActor* actor, const dvec3& o, const dvec3& d, bool bActors, bool bWorld, double minDist, double maxDist, double h, double r,
	bool bVisibility, TraceHitList& hits);
// Whether the cylinder of half height a and radius b at p overlaps the actor's (strictly: touching is not
// overlapping); false for a brush actor.
bool ActorCylinderOverlap(const vec3& p, UActor* actor, float a, float b);
// Whether the sphere touches the actor's cylinder taken as a capsule of its radius (touching counts).
bool ActorTouchesSphere(const vec3& p, UActor* actor, float s);
// Whether the sphere of radius s at p touches the vertical capsule of half length e and radius r at c.
bool CapsuleTouchesSphere(const dvec3& p, const dvec3& c, double s, double e, double r);

// A brush actor's own space: world points and directions into the brush model's space, and normals back.
// Computed in single precision.
struct BrushFrame
{
	// The mover's frame with its MainScale; another brush actor's with scale 1.
	explicit BrushFrame(UActor* actor);

	dvec3 Local(const dvec3& point) const;
	// Not normalised: a distance along D is the same along its local form.
	dvec3 LocalDirection(const dvec3& direction) const;
	vec3 WorldNormal(const vec3& normal) const;

	vec3 Location;
	vec3 PrePivot;
	vec3 Scale;
	RotatorAxes Axes;
};
