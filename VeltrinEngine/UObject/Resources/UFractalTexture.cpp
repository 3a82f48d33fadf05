/*
 * Redraws procedural textures one step at a time. The water surface is a grid of cells in two
 * buffers: Simulate applies the drops, computes the next state from the current one and swaps
 * them. The water texture shades its picture from the slopes of that grid, and the wet texture
 * uses the same slopes to shift a source picture sideways. The wave texture computes rings from
 * the level time alone, and the ice texture copies its source. Each Step sets TextureChanged once
 * it has written.
 */
#include "UObject/Resources/UTexture.h"

#include "Utils/SineTable.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/UProperty.h"
#include "UObject/World/RunningWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
	// A drop of WaterTexture.Drops: its kind, depth and cell; of its four parameters only the last is used.
	struct WaterDrop
	{
		uint8_t Type;
		uint8_t Depth;
		uint8_t X;
		uint8_t Y;
		uint8_t ArgA;
		uint8_t ArgB;
		uint8_t ArgC;
		uint8_t ArgD;
	};
	// The Drops property is accessed directly as an array of this struct, so its size must match.
	static_assert(sizeof(WaterDrop) == 8);

	// The source texture's picture when it has exactly the size of picture; null otherwise.
	TextureMip* SameSizedPicture(UObject* source, const TextureMip& picture)
	{
		UTexture* texture = UObject::TryCast<UTexture>(source);
		TextureMip* mip = texture ? texture->Picture() : nullptr;
		if (!mip || mip->USize != picture.USize || mip->VSize != picture.VSize)
			return nullptr;
		return mip;
	}
}

void UWaterTexture::ApplyDrops(int32_t w, int32_t h)
{
	static const NameString dropsName("Drops");
	UProperty* drops = FindProperty(dropsName);
	auto* first = static_cast<WaterDrop*>(PropertyValuePtr(drops));
	// Limits NumDrops to what the property can hold; a negative count runs no loop.
	int64_t count = std::min<int64_t>(Value<int32_t>(PropOffsets_WaterTexture.NumDrops), drops->GetValueExtent() / sizeof(WaterDrop));
	Array<WaterCell>& cells = SimulationBuffers[CurrentBuffer];
	for (int64_t i = 0; i < count; i++)
	{
		WaterDrop& drop = first[i];
		// A drop outside the surface (a damaged package, or a script) is skipped.
		if (drop.X >= w || drop.Y >= h)
			continue;
		WaterCell& cell = cells[drop.X + uint64_t(drop.Y) * w];
		if (drop.Type == 0)
		{
			// Depth 128 is the rest level; 0 gives about -0.5 and 255 about 0.5.
			cell.Height = (drop.Depth - 128) * (1.0f / 255.0f);
		}
		else if (drop.Type == 1)
		{
			// The phase is stored back in the property and so carries over to the next step. 256
			// steps of 0.02453125 make 6.28, nearly a full turn, so the byte wraps without a
			// visible jump.
			drop.Depth = static_cast<uint8_t>(drop.Depth + drop.ArgD);
			cell.Height = std::sin(drop.Depth * 0.02453125f);
		}
	}
}

void UWaterTexture::Simulate()
{
	TextureMip* picture = Picture();
	if (!picture)
		return;
	int32_t w = picture->USize, h = picture->VSize;
	uint64_t cellCount = uint64_t(w) * h;
	SimulationBuffers[0].resize(cellCount);
	SimulationBuffers[1].resize(cellCount);
	ApplyDrops(w, h);

	// The drops went into the current buffer, so it has to be taken as the source before the index
	// flips.
	const Array<WaterCell>& from = SimulationBuffers[CurrentBuffer];
	CurrentBuffer ^= 1;
	Array<WaterCell>& to = SimulationBuffers[CurrentBuffer];
	for (int32_t y = 0; y < h; y++)
	{
		const WaterCell* row = &from[uint64_t(y) * w];
		// Adding h - 1 instead of subtracting 1 keeps the modulo from going negative; the surface
		// wraps at all edges.
		const WaterCell* above = &from[uint64_t((y + h - 1) % h) * w];
		const WaterCell* below = &from[uint64_t((y + 1) % h) * w];
		WaterCell* out = &to[uint64_t(y) * w];
		for (int32_t x = 0; x < w; x++)
		{
			float u = row[x].Height;
			float a = above[x].Height;
			float b = below[x].Height;
			float l = row[(x + w - 1) % w].Height;
			float r = row[(x + 1) % w].Height;
			// The new velocity is the mean of the four neighbours minus the cell's height, plus
			// the old velocity. A lone cell of height 1 gets e = -1 and falls to 0, while each
			// neighbour gets 0.25 and rises to 0.24975. The factors below 1 let waves die out.
			float e = ((-2.0f * u + a) + b) * 0.25f + (((-2.0f * u + r) + l) * 0.25f + row[x].Velocity);
			out[x].Height = (u + e) * 0.999f;
			out[x].Velocity = (e - (u + e) * 0.005f) * 0.998f;
			// Slopes come from the old heights, so they lag the new ones by one step.
			out[x].SlopeX = (r - l) * 0.5f;
			out[x].SlopeY = (b - a) * 0.5f;
		}
	}
}

void UWaterTexture::Step()
{
	TextureMip* picture = PictureToDraw();
	if (!picture)
		return;
	Simulate();
	const Array<WaterCell>& cells = SimulationBuffers[CurrentBuffer];
	uint8_t* pixels = picture->Data.data();
	for (uint64_t i = 0; i < cells.size(); i++)
	{
		const WaterCell& cell = cells[i];
		float n = std::sqrt(cell.SlopeX * cell.SlopeX + 0.04f + cell.SlopeY * cell.SlopeY);
		// A flat cell has n = 0.2 and reaches 383, cut to 255. Shading only starts at a slope of
		// about 0.35 and approaches 128 on steep cells.
		float value = std::fabs(0.2f / n) * 255.0f + 128.0f;
		pixels[i] = value > 255.0f ? 255 : static_cast<uint8_t>(value);
	}
	TextureChanged = true;
}

void UWaveTexture::Step()
{
	TextureMip* picture = PictureToDraw();
	if (!picture)
		return;
	const ULevelInfo* levelInfo = GetRunningWorld().LevelInfo;
	float t = levelInfo ? const_cast<ULevelInfo*>(levelInfo)->TimeSeconds() * 3.0f : 0.0f;
	int32_t w = picture->USize, h = picture->VSize;
	uint8_t* pixels = picture->Data.data();
	for (int32_t y = 0; y < h; y++)
	{
		int32_t dy = h / 2 - y;
		for (int32_t x = 0; x < w; x++)
		{
			int32_t dx = w / 2 - x;
			float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
			// A growing t moves the same index to a larger d, so the rings run outward. The index
			// is negative where t exceeds d * 0.6.
			int32_t index = static_cast<int32_t>((d * 0.6f - t) * 162.97466f);
			// Reaches 0 at a third of the width; beyond that the pixel is a constant 85.
			float fade = std::max(0.0f, 1.0f - d * 3.0f / w);
			int32_t value = static_cast<int32_t>(SineTable::At(index) * 0.5f * fade * 120.0f + 85.0f + 0.5f);
			pixels[x + uint64_t(y) * w] = static_cast<uint8_t>(std::clamp(value, 0, 255));
		}
	}
	TextureChanged = true;
}

void UWetTexture::Step()
{
	TextureMip* picture = PictureToDraw();
	if (!picture)
		return;
	Simulate();
	if (const TextureMip* source = SameSizedPicture(Value<UObject*>(PropOffsets_WetTexture.SourceTexture), *picture))
	{
		int32_t w = picture->USize, h = picture->VSize;
		const Array<WaterCell>& cells = SimulationBuffers[CurrentBuffer];
		for (int32_t y = 0; y < h; y++)
		{
			for (int32_t x = 0; x < w; x++)
			{
				uint64_t i = x + uint64_t(y) * w;
				// A slope of 0.1 at width 64 shifts by 3 columns. The clamp below repeats the edge
				// pixel instead of wrapping.
				int32_t sx = static_cast<int32_t>(cells[i].SlopeX * 0.5f * w) + x;
				sx = std::max(std::min(sx, w - 1), 0);
				picture->Data[i] = source->Data[sx + uint64_t(y) * w];
			}
		}
	}
	TextureChanged = true;
}

void UIceTexture::Step()
{
	TextureMip* picture = PictureToDraw();
	if (!picture)
		return;
	uint64_t size = uint64_t(picture->USize) * picture->VSize;
	if (const TextureMip* source = SameSizedPicture(Value<UObject*>(PropOffsets_IceTexture.SourceTexture), *picture))
		std::copy(source->Data.data(), source->Data.data() + size, picture->Data.data());
	else
		std::fill(picture->Data.data(), picture->Data.data() + size, uint8_t(200));
	TextureChanged = true;
}
