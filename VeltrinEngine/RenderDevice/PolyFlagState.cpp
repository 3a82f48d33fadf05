/*
 * Turns poly flags into a pipeline index, and an index into pipeline state. GetPolyFlagState first
 * normalises the flags, then GetScenePipelineIndex packs them into an index that
 * GetScenePipelineState unpacks, so the bit layout of the two must stay the same. Tile snapping
 * stands apart and works on coordinates only.
 */
#include "RenderDevice/PolyFlagState.h"

#include <cmath>

ScenePipelineState GetScenePipelineState(int index, bool forTiles)
{
	ScenePipelineState state;
	if (index == ConstantColorPipeline)
	{
		// The texture is coverage over whatever lies there: no depth or stencil test.
		state.Blend = SceneBlendMode::ConstantColor;
		state.DepthTest = false;
		state.StencilTest = false;
		state.AlphaTest = true;
		return state;
	}
	// Index 27 is 16 + 8 + 3: opaque blend with colour writes, depth write and alpha test.
	state.Blend = SceneBlendMode(index & 3);
	state.ColorWrites = (index & 4) == 0;
	state.DepthWrite = (index & 8) != 0;
	state.AlphaTest = (index & 16) != 0;
	if (state.Blend != SceneBlendMode::Opaque)
		state.DepthBias = forTiles ? SceneDepthBias::Tile : SceneDepthBias::Surface;
	return state;
}

int GetScenePipelineIndex(uint32_t flags)
{
	if (flags == PolyFlag::ConstantColor)
		return ConstantColorPipeline;
	int index = int(SceneBlendMode::Opaque);
	if (flags & PolyFlag::Translucent)
		index = int(SceneBlendMode::Translucent);
	else if (flags & PolyFlag::Modulated)
		index = int(SceneBlendMode::Modulated);
	else if (flags & PolyFlag::AlphaBlend)
		index = int(SceneBlendMode::AlphaBlend);
	if (flags & PolyFlag::Invisible)
		index += 4;
	if (flags & PolyFlag::DepthWrite)
		index += 8;
	if (flags & PolyFlag::Masked)
		index += 16;
	return index;
}

PolyFlagState GetPolyFlagState(uint32_t polyFlags, bool forTiles)
{
	PolyFlagState state;
	uint32_t flags = polyFlags;
	// Setting DepthWrite before comparing lets a tile match with or without that bit.
	if (forTiles && (flags | PolyFlag::DepthWrite) == PolyFlag::ConstantColor)
		flags = PolyFlag::ConstantColor;
	if (flags == PolyFlag::ConstantColor)
	{
		state.MaskedTexture = true;
	}
	else
	{
		// AlphaBlend does not count as blended here, so such drawing stays lit and may keep its
		// fog.
		bool blended = (flags & (PolyFlag::Translucent | PolyFlag::Modulated)) != 0;
		// Opaque and alpha-blended drawing writes depth; translucent drawing never alpha-tests.
		if (!blended)
			flags |= PolyFlag::DepthWrite;
		if (flags & PolyFlag::Translucent)
			flags &= ~PolyFlag::Masked;
		state.MaskedTexture = (flags & PolyFlag::Masked) != 0;
		state.Lit = !blended;
		state.VertexFog = !blended && (flags & PolyFlag::VertexFog) != 0;
	}
	state.Flags = flags;
	state.PipelineIndex = GetScenePipelineIndex(flags);
	state.NoSmooth = (flags & PolyFlag::NoSmooth) != 0;
	state.WhiteVertices = (flags & PolyFlag::Modulated) != 0;
	return state;
}

void SnapTileToPixels(float& x, float& y, float& xl, float& yl)
{
	auto snap = [](float value) { return std::fabs(value) < 8388608.0f ? std::floor(value + 0.5f) : value; };
	// Both edges are snapped, not the width, so tiles sharing an edge still meet: x 10.4 with xl
	// 5.3 ends at 15.7, giving x 10 and xl 6.
	float x1 = snap(x), y1 = snap(y), x2 = snap(x + xl), y2 = snap(y + yl);
	x = x1;
	y = y1;
	xl = x2 - x1;
	yl = y2 - y1;
}
