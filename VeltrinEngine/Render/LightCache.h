#pragma once

#include "Utils/Array.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <vector>

class UActor;
class ULevel;
class UModel;
class UZoneInfo;
struct BspSurface;
struct TextureInfo;

// One node of the light tree: a box around its lights' spheres, and either two children or one light.
struct LightTreeNode
{
	vec3 Min;
	vec3 Max;
	vec3 Center;
	vec3 Extent;
	int32_t FirstChild = -1;
	int32_t SecondChild = -1;
	int32_t LightIndex = -1;
};

// A bounding-volume tree over the frame's lights, so that the lights near a surface or an actor are
// found without testing every light of the level.
class LightTree
{
public:
	// Rebuilds the tree from Lights.
	void Build();
	// Result = the lights whose subtree boxes come within radius of the point, depth first. The root is
	// not tested: a query always returns a lone light. Callers test distances themselves.
	void Query(const vec3& point, float radius);

	// This frame's lights, in the order of the level's actor list.
	std::vector<UActor*> Lights;
	Array<UActor*> Result;
	// Children always stand before their parent.
	std::vector<LightTreeNode> Nodes;
	int32_t Root = -1;

private:
	// The node over Indices[first, first + count); -1 for none.
	int32_t BuildNode(size_t first, size_t count);
	void Visit(int32_t node, const vec3& point, float radiusSquared);

	std::vector<int32_t> Indices;
	std::vector<vec4> Points;
	std::vector<int32_t> Scratch;
};

// The lighting state a level keeps between frames: the frame's light list and tree, the frame counter
// against which changes of lights are stamped, the volumetric lights and the glow pulse. The light-map
// and fog-map caches add to it.
class LightCache
{
public:
	// Binds the cache to its level at the level's run-time start.
	void SetLevel(ULevel* level) { Level = level; }

	// The glow pulse, once per frame before anything is drawn.
	void UpdateLightValue(float deltaSeconds);
	// The frame's light list and tree, before the scene is walked.
	void UpdateLights();
	// Refreshes a light's key once per frame, stamping it changed when anything lights use differs.
	void PrepareLight(UActor* light);
	// After a level change: forgets the computed maps and collects the volumetric lights.
	void Reset();

	// The light map and fog map of a BSP surface; a description without mips means none.
	TextureInfo GetSurfaceLightMap(const BspSurface& surface, UZoneInfo* zone, UModel* model);
	TextureInfo GetSurfaceFogMap(const BspSurface& surface, UZoneInfo* zone, UModel* model);

	// The radius of a light: (LightRadius + 1) x 25 world units.
	static float LightRadius(UActor* light);

	ULevel* Level = nullptr;
	// The lights of the level's model with a nonzero VolumeRadius; rebuilt by Reset only.
	Array<UActor*> VolumetricLights;
	int32_t LightFrame = 0;
	int32_t RequestCounter = 0;
	int32_t NextBrushSerial = 1;
	// The glow pulse: the phase in [0, 1) and the value, swinging between 0.1 and 0.5 every 1.25 seconds.
	float GlowPhase = 0.0f;
	float GlowValue = 0.0f;
	// The lights chosen for the light map being built.
	Array<UActor*> DynamicLights;
	LightTree Tree;
};
