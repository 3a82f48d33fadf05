#pragma once

#include "RenderDevice/RenderDevice.h"
#include "Utils/Vec.h"

class LightCache;
class UActor;
class UModel;
class UMover;
class UZoneInfo;
struct BspPolygon;

// The light of mesh vertices and brush polygons while the actor lighting of the light cache is not yet
// built: every lit vertex is full-bright, an unlit one half grey, nothing is fogged and brush polygons
// get no light or fog map. The mesh and brush drawing reach lighting only through these calls.
struct ActorLightStandIn
{
	vec3 VertexLight(const vec3& point, const vec3& normal, bool unlit, bool twoSided) const
	{
		(void)point;
		(void)normal;
		(void)twoSided;
		return unlit ? vec3(0.5f) : vec3(1.0f);
	}
	vec4 VertexFog(const vec3& point) const
	{
		(void)point;
		return vec4(0.0f, 0.0f, 0.0f, 0.0f);
	}
};

namespace ActorLightSeam
{
	inline void UpdateActorLights(LightCache* cache, UActor* actor)
	{
		(void)cache;
		(void)actor;
	}
	inline ActorLightStandIn SetupActorLighting(LightCache* cache, UActor* lightingActor, UZoneInfo* zone, const vec4& sphere)
	{
		(void)cache;
		(void)lightingActor;
		(void)zone;
		(void)sphere;
		return {};
	}
	inline TextureInfo GetBrushLightMap(LightCache* cache, UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model)
	{
		(void)cache;
		(void)mover;
		(void)polygon;
		(void)zone;
		(void)model;
		return {};
	}
	inline TextureInfo GetBrushFogMap(LightCache* cache, UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model)
	{
		return GetBrushLightMap(cache, mover, polygon, zone, model);
	}
}
