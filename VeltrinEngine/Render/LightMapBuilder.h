#pragma once

#include "UObject/Resources/UTexture.h"
#include "Utils/Array.h"
#include "Utils/TextureFormat.h"
#include "Utils/Vec.h"

#include <algorithm>
#include <cstdint>

class UActor;
class UModel;
class UZoneInfo;
struct LightMap;

// Where a light map lies in world space: the surface's base point, its texture axes and its normal.
struct SurfaceFrame
{
	vec3 Base = vec3(0.0f);
	vec3 U = vec3(0.0f);
	vec3 V = vec3(0.0f);
	vec3 Normal = vec3(0.0f);
};

// A rectangle of texels, columns X0 <= x < X1 of rows Y0 <= y < Y1; empty when X0 >= X1.
struct TexelRect
{
	int32_t X0 = 0;
	int32_t Y0 = 0;
	int32_t X1 = 0;
	int32_t Y1 = 0;

	// Grows the rectangle to hold another (nothing for an empty one).
	void Add(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
	{
		if (x0 >= x1 || y0 >= y1)
			return;
		if (X0 >= X1)
		{
			*this = { x0, y0, x1, y1 };
			return;
		}
		X0 = std::min(X0, x0);
		Y0 = std::min(Y0, y0);
		X1 = std::max(X1, x1);
		Y1 = std::max(Y1, y1);
	}
};

// A computed light map (or fog map): one mip of four floats per texel (red, green, blue, alpha), the
// stamps of the lights it was built with, and the colours after ambient and the static lights that do not
// keep changing, kept so that a change of dynamic lights, or of the changing ones, redoes only those.
struct LightMapEntry
{
	LightMapEntry(int32_t width, int32_t height, uint64_t cacheId);

	uint32_t Format = TextureFormat::RGBA32F;
	TextureMip Mip;
	int32_t StaticStamp = -1;
	int32_t DynamicStamp = -1;
	Array<vec3> SavedStatic;
	// Once the static lights' part has been built again (a light of the map's own run changed), each
	// static light's intensity over the texels, shadow included, with the light and its LightShapeStamp
	// at the time: a later change of colour alone adds the lights again without working them out.
	struct StaticPart
	{
		UActor* Light = nullptr;
		int32_t ShapeStamp = -1;
		Array<float> Intensity;
		// The texels of nonzero intensity.
		TexelRect Reach;

		void FindReach(int32_t width, int32_t height);
	};
	Array<StaticPart> StaticParts;
	// Per entry of the static run, as SavedStatic was last built: PlaneVarying when the light is left out of
	// it (it had changed since the build before, a lamp changing colour every frame, say) and is added on
	// top of it at every rebuild; PlaneShone when the light added anything then (it was neither dark nor
	// destroyed). Empty while SavedStatic holds every light of the run.
	static constexpr uint8_t PlaneVarying = 1;
	static constexpr uint8_t PlaneShone = 2;
	Array<uint8_t> Planes;
	// Whether the texels hold, clamped, SavedStatic plus the varying lights from their parts and nothing
	// else (no dynamic light): a rebuild while that stands redoes only the texels the varying lights reach.
	bool HeldPlain = false;
	// The device's identity of the texels: unique to this entry in the process.
	uint64_t CacheID = 0;
};

// The shadow values of one light over a light map: its stored bits unpacked and filtered 3 x 3.
struct ShadowMask
{
	int32_t Width = 0;
	int32_t Height = 0;
	Array<float> Filtered;
	Array<float> Bits;

	// Plane k of the record's shadow bits, row by row (bytes per row = (width + 7) / 8, least significant
	// bit first), filtered with weights 0.125, 0.25 and 0.5 so that a fully lit texel gets 2. A plane that
	// does not lie wholly inside the model's light bits counts as unshadowed (every bit lit).
	void LoadBits(const UModel& model, const LightMap& record, int32_t plane);
	// Every value 1.0: the visibility of a light without shadow bits.
	void SetUnshadowed(int32_t width, int32_t height);
};

// The work area in which light maps are computed; its arrays keep their room from map to map.
class LightMapBuilder
{
public:
	void Setup(const LightMap& record, const SurfaceFrame& frame);
	// The world position of every texel of the record's map over the frame's plane. With planePoints the
	// two reference points are the in-plane points one texture unit along U and V; without, B + U and B + V.
	static void ComputeTexelPositions(Array<vec3>& positions, const LightMap& record, const SurfaceFrame& frame, bool planePoints);
	void FillAmbient(UZoneInfo* zone);
	// With parts, each light's intensity is taken from its part where that is current and kept there
	// otherwise (the colours come out the same either way). With planes (flags of LightMapEntry::Planes),
	// only the lights whose PlaneVarying flag is varying are added.
	void AddStaticLights(const UModel& model, const LightMap& record, Array<LightMapEntry::StaticPart>* parts = nullptr,
		const Array<uint8_t>* planes = nullptr, bool varying = false);
	// The flags of LightMapEntry::Planes for the record's static run now: varying for the lights changed
	// after stamp since.
	static void MarkPlanes(const UModel& model, const LightMap& record, int32_t since, Array<uint8_t>& planes);
	// Whether a light the planes hold in the saved colours changed after stamp since, went dark or came on,
	// or the run is no longer the one marked.
	static bool SavedPlanesChanged(const UModel& model, const LightMap& record, int32_t since, const Array<uint8_t>& planes);
	// A rebuild of an entry that HeldPlain, whose saved colours still hold and whose varying lights all have
	// parts for their shapes as they stand: the texels they reach are written again from the saved colours
	// and the varying lights, the others keep theirs. False, with no texel written, when that cannot be.
	bool RedrawVarying(const UModel& model, const LightMap& record, LightMapEntry& entry);
	void AddDynamicLights(const Array<UActor*>& lights);
	// Colours += intensity x the light's colour, each channel at most 1; four texels at a time. The
	// intensities are Intensity's unless given.
	void AddLight(UActor* light, const float* intensity = nullptr);
	// The same one texel at a time; the benchmark's peer.
	void AddLightScalar(UActor* light);
	void SaveStatic(LightMapEntry& entry) const;
	void RestoreStatic(const LightMapEntry& entry);
	// Writes the colours as texels of the entry's mip (each at most 1, alpha 1); those of [first, end).
	void WriteTexels(LightMapEntry& entry) const;
	void WriteTexels(LightMapEntry& entry, uint64_t first, uint64_t end) const;

	int32_t Width = 0;
	int32_t Height = 0;
	Array<vec3> Colors;
	Array<vec3> TexelPositions;
	vec3 Normal = vec3(0.0f);
	vec3 BasePoint = vec3(0.0f);
	ShadowMask Shadow;
	Array<float> Intensity;

private:
	// The light's effect over the texels into Intensity, with the shadow values of Shadow.
	void ApplyEffect(UActor* light);
	// Colours[i] += intensity[i] x colour for i in [first, end), each channel at most 1: four texels at a
	// time, and one at a time.
	void AddColor(const vec3& color, const float* intensity, int32_t first, int32_t end);
	void AddColorScalar(const vec3& color, const float* intensity, int32_t first, int32_t end);

	// The planes of the varying lights RedrawVarying adds.
	Array<uint64_t> Varying;

public:
	// The texels the last RedrawVarying wrote.
	TexelRect Redrawn;
};

// Whether a light adds anything to a map: it has a LightType and a LightBrightness.
bool LightShines(UActor* light);
