#pragma once

#include "Render/LightMapBuilder.h"
#include "Utils/Array.h"
#include "Utils/Vec.h"

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class UActor;
class ULevel;
class UModel;
class UMover;
class UZoneInfo;
struct ActorLighting;
struct BspPolygon;
struct BspSurface;
struct TextureInfo;

// The key of a computed light map: bit 0 set; the zone's AmbientBrightness, AmbientSaturation and
// AmbientHue in bits 8 to 31; the light-map record's serial in bits 32 to 63. A brush actor with maps of
// its own adds its brush serial in a field apart, so that no two maps share a key.
struct LightMapKey
{
	uint64_t Key = 0;
	uint32_t BrushSerial = 0;

	auto operator<=>(const LightMapKey&) const = default;
};

// A fog map and the LightFrame it was last computed in (0 when new).
struct FogMapSlot
{
	int32_t LastFrame = 0;
	std::unique_ptr<LightMapEntry> Entry;
};

// The fog density (1 - (distance to the centre / radius)^2) integrated along the segment from the eye
// over length in a unit direction, in units of the radius and times 0.75: a segment through the whole
// sphere and its centre gives 1.
float FogIntegral(const vec3& eye, const vec3& dir, const vec3& center, float radius, float length);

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

	// The light map and fog map of a BSP surface; a description without mips means none. Light maps are
	// kept by key and rebuilt when the stamps of their lights change; fog maps are computed once a frame
	// while the zone given (the viewer's) is a fog zone.
	TextureInfo GetSurfaceLightMap(const BspSurface& surface, UZoneInfo* zone, UModel* model);
	TextureInfo GetSurfaceFogMap(const BspSurface& surface, UZoneInfo* zone, UModel* model);
	// The same for a polygon of a mover's brush model, whose light map is that of the surface the polygon
	// links to. Light maps take the pose the shadow bits were made at (the raytrace key) unless the mover
	// is a dynamic light mover; fog maps always take the current pose.
	TextureInfo GetBrushLightMap(UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model);
	TextureInfo GetBrushFogMap(UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model);
	// The light map of record index of the model over the frame: ambient light, the record's static lights
	// with their shadows and the dynamic lights near the sphere; with an actor, the actor's own lights.
	TextureInfo BuildLightMap(UModel* model, int32_t index, const SurfaceFrame& frame, UZoneInfo* zone, float sphereRadius,
		const vec3& sphereCenter, UMover* actor, bool specialLit);
	TextureInfo BuildFogMap(UModel* model, int32_t index, const SurfaceFrame& frame, UZoneInfo* zone);
	// The record of a light-map index that can be built: inside the model's records, with positive sides
	// of at most MaxLightMapSide and finite nonzero scales; null otherwise.
	static const LightMap* UsableRecord(UModel* model, int32_t index);
	static constexpr int32_t MaxLightMapSide = 4096;

	// Refreshes the lights that reach an actor, when it has moved or its list is dirty: the lights of the
	// tree within their radius of it whose special-lit flag matches its own and that see the top, centre or
	// bottom of its box.
	void UpdateActorLights(UActor* actor);
	// Fills the lighting of a mesh of the actor: the zone's ambient light and the actor's glow, its first
	// eight lights, the eye and up to four volumetric fogs between the eye and the sphere around the mesh.
	void SetupActorLighting(ActorLighting& lighting, UActor* actor, UZoneInfo* zone, const vec3& sphereCenter, float sphereRadius);
	// The fog parameters of a volumetric light, computed on its first use and kept from then on.
	static void PrepareVolume(UActor* light);

	// The radius of a light: (LightRadius + 1) x 25 world units.
	static float LightRadius(UActor* light);

	ULevel* Level = nullptr;
	LightMapBuilder Builder;
	std::map<LightMapKey, std::unique_ptr<LightMapEntry>> LightMaps;
	std::map<uint64_t, FogMapSlot> FogMaps;
	// The engine's camera location of this frame, set by the renderer before each scene; fog maps and mesh
	// fog are seen from it.
	vec3 ViewLocation = vec3(0.0f);
	// Light maps computed since the cache was made; the renderer counts those of each frame from it.
	uint32_t MapsBuilt = 0;
	// Whether the last BuildLightMap wrote only some texels (those its changing lights reach), and which:
	// a device holding the map's texels already needs only those.
	bool LastBuildPartial = false;
	TexelRect LastBuildTexels;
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

private:
	// Lights that were destroyed are dropped where the lists holding them are read.
	static bool IsGone(UActor* light);
	static void DropGoneLights(Array<UActor*>& lights);
	// The frame of a BSP surface from the model's points and vectors; false when an index is damaged.
	static bool SurfaceFrameOf(UModel* model, const BspSurface& surface, SurfaceFrame& frame);
	// The world frame of a brush polygon at the mover's current pose, or at the pose its shadow bits were
	// made at (the raytrace key).
	static SurfaceFrame BrushFrame(UMover* mover, const BspPolygon& polygon, bool raytraceKey);
	// The light-map index of a brush polygon: that of the surface it links to, -1 without one.
	static int32_t PolygonLightMap(UModel* model, const BspPolygon& polygon);
	// The map-less description: scales 1, size 1 x 1, no mips; and the description of a computed map.
	static TextureInfo NoMap();
	static TextureInfo MapInfo(const LightMap& record, LightMapEntry& entry, bool changed);
	// The ambient bytes of the zone and the record's serial, with the mark bit of light or fog maps.
	static uint64_t MapKey(UZoneInfo* zone, const LightMap& record, uint64_t mark);
	// A new process-wide unique device identity with the mark bit.
	static uint64_t NewCacheID(uint64_t mark);
	// Chooses the lights of a map: the stamps of its static and dynamic lights, and DynamicLights.
	void ChooseLights(UModel* model, const LightMap& record, float sphereRadius, const vec3& sphereCenter, UMover* actor, bool specialLit,
		int32_t& staticStamp, int32_t& dynamicStamp);
	void ComputeFogMap(LightMapEntry& entry, const LightMap& record, const SurfaceFrame& frame);
	// Whether any of the three test points of the actor sees the light past the level's geometry.
	bool LightReaches(UActor* light, UActor* actor, float halfHeight);
};

// The light cache of a level: made on first use and bound to the level, then kept by the level (ULevel::Lights).
LightCache& LevelLights(ULevel* level);
