/*
 * Builds the texels of a light map as float colours. Setup sizes the work arrays and places the
 * texels in the world, FillAmbient sets the starting colour, and the static and dynamic passes add
 * each light's colour times its intensity per texel, after which WriteTexels stores the result in
 * the entry. Colors, Intensity and Shadow are shared by these steps, so Setup comes first,
 * FillAmbient precedes the lights, and an intensity must be used or copied before the next
 * ApplyEffect overwrites it. To spare work when few lights change, an entry can keep the colours
 * of the still lights and the intensities of single lights, from which RedrawVarying redraws just
 * the texels that the varying ones reach.
 */
#include "Render/LightMapBuilder.h"

#include "UObject/World/LightColor.h"
#include "Render/LightEffects.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(vec3) == 3 * sizeof(float), "colours are walked as a flat run of floats");

namespace
{
	constexpr float Epsilon = 1.1920929e-7f;

	// num / den, or 0 when den is 0 (a degenerate frame puts every texel on the base point).
	float Ratio(float num, float den)
	{
		return den != 0.0f ? num / den : 0.0f;
	}

	// Copies the values of one array into another, in the block the other holds when that is large enough:
	// light-map arrays are copied at every rebuild, and a new block for a large map is megabytes of fresh
	// pages each time.
	template<typename T> void CopyValues(Array<T>& to, const Array<T>& from)
	{
		if (to.capacity() < from.size())
		{
			to.AssignValues(from.data(), from.size());
			return;
		}
		to.resize(from.size());
		std::copy(from.begin(), from.end(), to.begin());
	}

	// A texel's position in light-map coordinates: texture units along U and V, less the pan, per texel.
	vec2 MapCoords(const vec3& p, const LightMap& record, const SurfaceFrame& frame)
	{
		vec3 d = p - frame.Base;
		// With no pan and a scale of 32, a point whose offset has a dot product of 64 with U lies
		// at 64 / 32 + 0.5 = 2.5.
		return vec2((dot(d, frame.U) - record.Pan.x) / record.ScaleU + 0.5f, (dot(d, frame.V) - record.Pan.y) / record.ScaleV + 0.5f);
	}
}

bool LightShines(UActor* light)
{
	return light->LightType() != 0 && light->LightBrightness() != 0;
}

LightMapEntry::LightMapEntry(int32_t width, int32_t height, uint64_t cacheId) : CacheID(cacheId)
{
	Mip.USize = width;
	Mip.VSize = height;
	// Sixteen bytes hold the four floats that WriteTexels stores per texel. The sides are widened
	// before multiplying so that the product isn't formed in 32 bits.
	Mip.Data.resize(uint64_t(width) * uint64_t(height) * 16);
}

void ShadowMask::SetUnshadowed(int32_t width, int32_t height)
{
	Width = width;
	Height = height;
	Filtered.resize(uint64_t(width) * uint64_t(height));
	// An unshadowed texel counts 1 here, while a fully lit one from LoadBits counts 2, the sum of
	// the filter's weights.
	std::fill(Filtered.begin(), Filtered.end(), 1.0f);
}

void ShadowMask::LoadBits(const UModel& model, const LightMap& record, int32_t plane)
{
	Width = record.SizeU;
	Height = record.SizeV;
	uint64_t count = uint64_t(Width) * uint64_t(Height);
	Bits.resize(count);
	Filtered.resize(count);
	// Rows are padded to whole bytes, so a width of 10 takes 2 bytes. With a height of 8 a plane
	// is then 16 bytes, and plane 3 starts 48 bytes after the record's offset.
	int64_t rowBytes = (int64_t(Width) + 7) / 8;
	int64_t start = int64_t(record.Offset) + int64_t(plane) * int64_t(Height) * rowBytes;
	int64_t size = int64_t(Height) * rowBytes;
	// A plane that starts before the bit array or runs past its end is not read at all; it takes
	// the lit fallback below.
	bool inside = start >= 0 && start + size <= int64_t(model.LightBits.size());
	if (!inside)
	{
		// Every bit lit: each texel's filtered value is the weights' sum.
		std::fill(Filtered.begin(), Filtered.end(), 2.0f);
		return;
	}
	// The 3 x 3 filter (0.125, 0.25, 0.125 / 0.25, 0.5, 0.25 / 0.125, 0.25, 0.125), edges repeated, as a
	// pass along the rows (0.5, 1, 0.5) and one down the columns (0.25, 0.5, 0.25): every partial sum is a
	// multiple of 1/8 of at most 2, exact in floats, so the order of the additions changes no bit.
	const uint8_t* bits = model.LightBits.data() + start;
	for (int32_t y = 0; y < Height; y++)
	{
		const uint8_t* row = bits + y * rowBytes;
		float* rowSums = Bits.data() + uint64_t(y) * uint64_t(Width);
		// Bits run from the lowest up: x = 10 is bit 2 of byte 1.
		auto lit = [row](int32_t x) { return float(row[x >> 3] >> (x & 7) & 1); };
		float left = lit(0), centre = left;
		for (int32_t x = 0; x < Width; x++)
		{
			float right = x + 1 < Width ? lit(x + 1) : centre;
			// The bits 1, 0, 0 give 1.5, 0.5 and 0: the first texel counts its own bit again as
			// its left neighbour.
			rowSums[x] = 0.5f * left + centre + 0.5f * right;
			left = centre;
			centre = right;
		}
	}
	for (int32_t y = 0; y < Height; y++)
	{
		const float* above = Bits.data() + uint64_t(std::max(y - 1, 0)) * uint64_t(Width);
		const float* middle = Bits.data() + uint64_t(y) * uint64_t(Width);
		const float* below = Bits.data() + uint64_t(std::min(y + 1, Height - 1)) * uint64_t(Width);
		float* out = Filtered.data() + uint64_t(y) * uint64_t(Width);
		for (int32_t x = 0; x < Width; x++)
			out[x] = 0.25f * above[x] + 0.5f * middle[x] + 0.25f * below[x];
	}
}

void LightMapBuilder::Setup(const LightMap& record, const SurfaceFrame& frame)
{
	Width = record.SizeU;
	Height = record.SizeV;
	BasePoint = frame.Base;
	float length = std::sqrt(dot(frame.Normal, frame.Normal));
	// A normal too short to normalise becomes zero, which makes the intensity 0 in effects that
	// scale by the angle of incidence.
	Normal = length > Epsilon ? frame.Normal / length : vec3(0.0f);
	uint64_t count = uint64_t(Width) * uint64_t(Height);
	TexelPositions.resize(count);
	Colors.resize(count);
	Intensity.resize(count);
	ComputeTexelPositions(TexelPositions, record, frame, true);
}

void LightMapBuilder::ComputeTexelPositions(Array<vec3>& positions, const LightMap& record, const SurfaceFrame& frame, bool planePoints)
{
	const vec3 &b = frame.Base, &u = frame.U, &v = frame.V, &n = frame.Normal;
	int32_t width = record.SizeU, height = record.SizeV;
	positions.resize(uint64_t(width) * uint64_t(height));
	vec3 p0 = b, p1 = b + u, p2 = b + v;
	float det = dot(u, cross(v, n));
	if (planePoints && std::fabs(det) > Epsilon)
	{
		// These points lie in the surface's plane, one unit along U with none along V, and the
		// reverse. Base + U and base + V would leave the plane when the axes are slanted against
		// it, and the texels with them.
		p1 = b + cross(v, n) / det;
		p2 = b + cross(n, u) / det;
	}
	vec2 c0 = MapCoords(p0, record, frame), c1 = MapCoords(p1, record, frame), c2 = MapCoords(p2, record, frame);
	for (int32_t i = 0; i < height; i++)
	{
		float y = float(i) + 0.5f;
		// Each row is cut with the edges p0-p2 and p1-p2, and its texels are spread along the line
		// between the two cuts. The fraction isn't held to 0..1, so texels outside the triangle
		// are extrapolated onto the same plane.
		float a = Ratio(y - c0.y, c2.y - c0.y);
		vec3 pa = p0 + (p2 - p0) * a;
		float xa = c0.x + a * (c2.x - c0.x) + 0.5f;
		float bb = Ratio(y - c1.y, c2.y - c1.y);
		vec3 pb = p1 + (p2 - p1) * bb;
		float xb = c1.x + bb * (c2.x - c1.x) + 0.5f;
		const vec3& left = xa <= xb ? pa : pb;
		const vec3& right = xa <= xb ? pb : pa;
		float xLeft = std::min(xa, xb), xRight = std::max(xa, xb);
		vec3* row = positions.data() + uint64_t(i) * uint64_t(width);
		for (int32_t j = 0; j < width; j++)
		{
			float c = Ratio(float(j) + 0.5f - xLeft, xRight - xLeft);
			row[j] = left + (right - left) * c;
		}
	}
}

void LightMapBuilder::FillAmbient(UZoneInfo* zone)
{
	// Without a zone the map starts black. The fill replaces whatever Colors held, lights already
	// added included.
	vec3 ambient = zone ? LightColorFromHSB(zone->AmbientBrightness(), zone->AmbientSaturation(), zone->AmbientHue()) : vec3(0.0f);
	std::fill(Colors.begin(), Colors.end(), ambient);
}

void LightMapBuilder::ApplyEffect(UActor* light)
{
	// Shadow must already hold a value for each texel of this map, from LoadBits or SetUnshadowed.
	ApplyLightEffect(light, Width, Height, TexelPositions.data(), Shadow.Filtered.data(), BasePoint, Normal, Intensity.data());
}

namespace
{
	bool StaticLightShines(UActor* light)
	{
		return !light->bDeleteMe() && LightShines(light);
	}

	// Calls visit(light, plane) for each light of the record's static run, up to the first null entry.
	template<typename Visit> void ForStaticRun(const UModel& model, const LightMap& record, Visit&& visit)
	{
		if (record.FirstLight < 0)
			return;
		// Every entry of the run owns a shadow plane, dark and destroyed lights included.
		for (uint64_t index = uint64_t(record.FirstLight), plane = 0; index < model.LightActors.size(); index++, plane++)
		{
			UActor* light = model.LightActors[index];
			if (!light)
				break;
			visit(light, plane);
		}
	}
}

void LightMapBuilder::MarkPlanes(const UModel& model, const LightMap& record, int32_t since, Array<uint8_t>& planes)
{
	planes.resize(0);
	ForStaticRun(model, record, [&](UActor* light, uint64_t) {
		uint8_t flags = StaticLightShines(light) ? LightMapEntry::PlaneShone : 0;
		// The comparison is strict: a light stamped 12 is still for a map computed in frame 12 and
		// varying for one computed in frame 11.
		if (light->LightChangedStamp > since)
			flags |= LightMapEntry::PlaneVarying;
		// Dark lights get a byte too, so that the index in planes stays the plane number.
		planes.push_back(flags);
	});
}

bool LightMapBuilder::SavedPlanesChanged(const UModel& model, const LightMap& record, int32_t since, const Array<uint8_t>& planes)
{
	bool changed = false;
	uint64_t count = 0;
	ForStaticRun(model, record, [&](UActor* light, uint64_t plane) {
		// Counted before the early return, because a run that has grown or shrunk must show up as
		// a different length at the end.
		count++;
		// Varying lights are passed over: their changes are expected and don't spoil what was
		// saved of the still ones.
		if (changed || plane >= planes.size() || (planes[plane] & LightMapEntry::PlaneVarying))
			return;
		bool shone = (planes[plane] & LightMapEntry::PlaneShone) != 0;
		changed = light->LightChangedStamp > since || StaticLightShines(light) != shone;
	});
	return changed || count != planes.size();
}

void LightMapBuilder::AddStaticLights(const UModel& model, const LightMap& record, Array<LightMapEntry::StaticPart>* parts,
	const Array<uint8_t>* planes, bool varying)
{
	ForStaticRun(model, record, [&](UActor* light, uint64_t plane) {
		// With planes given, one call adds the lights whose varying mark equals the argument, so
		// the still and the varying lights can be added in separate passes. A plane beyond the
		// array counts as still.
		if (planes && (plane < planes->size() && ((*planes)[plane] & LightMapEntry::PlaneVarying) != 0) != varying)
			return;
		if (!StaticLightShines(light))
			return;
		LightMapEntry::StaticPart* part = nullptr;
		if (parts)
		{
			if (parts->size() <= plane)
				parts->resize(plane + 1);
			// Taken after the resize, which may move the parts; the pointer is good for this light
			// only.
			part = &(*parts)[plane];
		}
		// The kept intensity already includes the shadow, so a match skips both the bit filter and
		// the effect. The colour isn't part of the match, as AddLight computes it anew.
		if (part && part->Light == light && part->ShapeStamp == light->LightShapeStamp && part->Intensity.size() == Intensity.size())
		{
			AddLight(light, part->Intensity.data());
			return;
		}
		Shadow.LoadBits(model, record, int32_t(plane));
		ApplyEffect(light);
		if (part)
		{
			part->Light = light;
			part->ShapeStamp = light->LightShapeStamp;
			CopyValues(part->Intensity, Intensity);
			// Reads the part's own copy, so it has to follow CopyValues.
			part->FindReach(Width, Height);
		}
		AddLight(light);
	});
}

void LightMapEntry::StaticPart::FindReach(int32_t width, int32_t height)
{
	Reach = {};
	for (int32_t y = 0; y < height; y++)
	{
		const float* row = Intensity.data() + uint64_t(y) * uint64_t(width);
		int32_t x0 = 0, x1 = width;
		while (x0 < width && row[x0] == 0.0f)
			x0++;
		// A row without light must be left here, since the backward scan below stops only at a
		// nonzero texel.
		if (x0 == width)
			continue;
		while (row[x1 - 1] == 0.0f)
			x1--;
		// The right and bottom ends are exclusive: a row of 0, 0, 3, 0, 5, 0 adds columns 2 to 5.
		Reach.Add(x0, y, x1, y + 1);
	}
}

bool LightMapBuilder::RedrawVarying(const UModel& model, const LightMap& record, LightMapEntry& entry)
{
	Width = record.SizeU;
	Height = record.SizeV;
	uint64_t count = uint64_t(Width) * uint64_t(Height);
	// The redraw starts from the saved colours, so they must exist at this size. A false return,
	// here or below, leaves the entry as it was.
	if (!entry.HeldPlain || entry.SavedStatic.size() != count)
		return false;
	// The lights to add, each with an intensity kept for its shape as it stands, and the texels they reach:
	// a varying light gone dark still takes back what it added last time.
	Varying.resize(0);
	TexelRect reach;
	bool current = true;
	ForStaticRun(model, record, [&](UActor* light, uint64_t plane) {
		// The walk can't be stopped from inside, so once one part proves stale the remaining
		// lights are skipped.
		if (!current || plane >= entry.Planes.size() || !(entry.Planes[plane] & LightMapEntry::PlaneVarying))
			return;
		const LightMapEntry::StaticPart* part = plane < entry.StaticParts.size() ? &entry.StaticParts[plane] : nullptr;
		current = part && part->Light == light && part->ShapeStamp == light->LightShapeStamp && part->Intensity.size() == count;
		if (!current)
			return;
		reach.Add(part->Reach.X0, part->Reach.Y0, part->Reach.X1, part->Reach.Y1);
		if (StaticLightShines(light))
			Varying.push_back(plane);
	});
	if (!current)
		return false;
	Redrawn = reach;
	// After this, Colors is valid inside the reach alone; texels outside may be left from another
	// map and must not be written out.
	Colors.resize(count);
	for (int32_t y = reach.Y0; y < reach.Y1; y++)
	{
		// For a width of 16 and columns 3 to 7, row 2 covers texels 35 up to but not including 39.
		int32_t first = y * Width + reach.X0, end = y * Width + reach.X1;
		std::copy(entry.SavedStatic.begin() + first, entry.SavedStatic.begin() + end, Colors.begin() + first);
	}
	for (uint64_t plane : Varying)
	{
		// The plane number is also the offset in the run, as both advance together over every
		// entry.
		UActor* light = model.LightActors[uint64_t(record.FirstLight) + plane];
		vec3 color = light->ComputeLightColor();
		// The rectangle spans all the varying lights; where it exceeds one light's own reach, that
		// light's intensity is 0 and adds nothing.
		for (int32_t y = reach.Y0; y < reach.Y1; y++)
			AddColor(color, entry.StaticParts[plane].Intensity.data(), y * Width + reach.X0, y * Width + reach.X1);
	}
	for (int32_t y = reach.Y0; y < reach.Y1; y++)
		WriteTexels(entry, uint64_t(y * Width + reach.X0), uint64_t(y * Width + reach.X1));
	return true;
}

void LightMapBuilder::AddDynamicLights(const Array<UActor*>& lights)
{
	if (lights.empty())
		return;
	// One mask serves all the lights here because effects only read it.
	Shadow.SetUnshadowed(Width, Height);
	for (UActor* light : lights)
	{
		if (!LightShines(light))
			continue;
		ApplyEffect(light);
		AddLight(light);
	}
}

void LightMapBuilder::AddColorScalar(const vec3& color, const float* intensity, int32_t first, int32_t end)
{
	float* colors = reinterpret_cast<float*>(Colors.data());
	for (int32_t i = first; i < end; i++)
	{
		float k = intensity[i];
		float* c = colors + 3 * i;
		// Clamped at each addition: 0.7 + 0.5 stops at 1, and the next light starts from there.
		c[0] = std::min(1.0f, c[0] + k * color.x);
		c[1] = std::min(1.0f, c[1] + k * color.y);
		c[2] = std::min(1.0f, c[2] + k * color.z);
	}
}

void LightMapBuilder::AddLightScalar(UActor* light)
{
	AddColorScalar(light->ComputeLightColor(), Intensity.data(), 0, Width * Height);
}

void LightMapBuilder::AddLight(UActor* light, const float* intensity)
{
	AddColor(light->ComputeLightColor(), intensity ? intensity : Intensity.data(), 0, Width * Height);
}

void LightMapBuilder::AddColor(const vec3& color, const float* intensity, int32_t first, int32_t end)
{
	int32_t i = first;
#if defined(__SSE2__)
	// Four texels are twelve floats: three registers of colour channels against the matching intensities.
	float* colors = reinterpret_cast<float*>(Colors.data());
	// The lanes are listed from the highest down, so in memory the three registers read x y z x, y
	// z x y and z x y z.
	const __m128 c0 = _mm_set_ps(color.x, color.z, color.y, color.x);
	const __m128 c1 = _mm_set_ps(color.y, color.x, color.z, color.y);
	const __m128 c2 = _mm_set_ps(color.z, color.y, color.x, color.z);
	const __m128 one = _mm_set1_ps(1.0f);
	for (; i + 4 <= end; i += 4)
	{
		__m128 k = _mm_loadu_ps(intensity + i);
		// The intensities are spread to match, as 0 0 0 1, 1 1 2 2 and 2 3 3 3, so that each one
		// meets the three channels of its own texel.
		__m128 k0 = _mm_shuffle_ps(k, k, _MM_SHUFFLE(1, 0, 0, 0));
		__m128 k1 = _mm_shuffle_ps(k, k, _MM_SHUFFLE(2, 2, 1, 1));
		__m128 k2 = _mm_shuffle_ps(k, k, _MM_SHUFFLE(3, 3, 3, 2));
		float* c = colors + 3 * i;
		_mm_storeu_ps(c, _mm_min_ps(one, _mm_add_ps(_mm_loadu_ps(c), _mm_mul_ps(k0, c0))));
		_mm_storeu_ps(c + 4, _mm_min_ps(one, _mm_add_ps(_mm_loadu_ps(c + 4), _mm_mul_ps(k1, c1))));
		_mm_storeu_ps(c + 8, _mm_min_ps(one, _mm_add_ps(_mm_loadu_ps(c + 8), _mm_mul_ps(k2, c2))));
	}
#endif
	// Takes the up to three texels left over, or the whole range without SSE2. From 3 to 13, the
	// loop does 3 to 10 and this call 11 and 12.
	AddColorScalar(color, intensity, i, end);
}

void LightMapBuilder::SaveStatic(LightMapEntry& entry) const
{
	// Saves Colors as they stand, so it has to run before any light that should stay out of the
	// saved sum is added.
	CopyValues(entry.SavedStatic, Colors);
}

void LightMapBuilder::RestoreStatic(const LightMapEntry& entry)
{
	CopyValues(Colors, entry.SavedStatic);
}

void LightMapBuilder::WriteTexels(LightMapEntry& entry) const
{
	WriteTexels(entry, 0, Colors.size());
}

void LightMapBuilder::WriteTexels(LightMapEntry& entry, uint64_t first, uint64_t end) const
{
	float* out = reinterpret_cast<float*>(entry.Mip.Data.data());
	for (uint64_t i = first; i < end; i++)
	{
		const vec3& c = Colors[i];
		// The clamp matters for ambient colours, which FillAmbient stores without one. The fourth
		// channel is a constant 1.
		const float texel[4] = { std::min(1.0f, c.x), std::min(1.0f, c.y), std::min(1.0f, c.z), 1.0f };
		std::memcpy(out + 4 * i, texel, sizeof(texel));
	}
}
