#pragma once

#include "RenderDevice/RenderDevice.h"

#include <cstdint>

// What the poly flags of a drawing operation come to, told once for both devices: the state of the scene
// pipeline the operation draws with (blend, depth, stencil, alpha test, depth bias) and its texture and
// vertex choices. Each device maps the description to its own API.

// The blend of the colour target; the first four in the order of the scene pipeline index.
enum class SceneBlendMode : uint8_t
{
	Translucent = 0,  // source + destination x (1 - source colour)
	Modulated = 1,    // source x destination + destination x source
	AlphaBlend = 2,   // source + destination x (1 - source alpha), premultiplied
	Opaque = 3,       // source
	ConstantColor = 4 // blend constant x source + destination x (1 - source colour)
};

// The depth bias that pulls blended drawing towards the viewer, so that it wins over the surface it lies
// on: surfaces and polygons get the strong one, tiles the weak one.
enum class SceneDepthBias : uint8_t
{
	None,
	Tile,
	Surface
};

// The fixed-function state of one scene pipeline.
struct ScenePipelineState
{
	SceneBlendMode Blend = SceneBlendMode::Opaque;
	bool ColorWrites = true;
	bool DepthTest = true;   // less or equal
	bool DepthWrite = false;
	bool StencilTest = true; // passes where the stencil value equals the reference
	bool AlphaTest = false;  // fragments with alpha below 0.5 are dropped
	SceneDepthBias DepthBias = SceneDepthBias::None;
};

// The scene pipelines: 32 by blend, colour writes, depth write and alpha test, and the constant-colour one.
constexpr int ScenePipelineCount = 33;
constexpr int ConstantColorPipeline = 32;

// The state of scene pipeline index (0 .. 32), for surfaces and polygons or for tiles.
ScenePipelineState GetScenePipelineState(int index, bool forTiles);

// The scene pipeline index of poly flags as drawn (the Flags of PolyFlagState).
int GetScenePipelineIndex(uint32_t flags);

// What a drawing operation's poly flags come to.
struct PolyFlagState
{
	uint32_t Flags = 0;         // as drawn: DepthWrite added to opaque drawing, Masked cleared from translucent
	int PipelineIndex = 0;      // of the scene pipelines
	bool MaskedTexture = false; // the masked variant of a paletted texture
	bool NoSmooth = false;      // nearest-texel filtering
	bool Lit = false;           // neither translucent nor modulated: the vertices' light and fog show
	bool VertexFog = false;     // a Gouraud polygon applies its vertices' fog colour
	bool WhiteVertices = false; // modulated and constant-colour drawing replace the colour by white
};

// forTiles: the flags of a tile, for which every bit but DepthWrite means ConstantColor as well.
PolyFlagState GetPolyFlagState(uint32_t polyFlags, bool forTiles);

// Lines and points: slot 0 draws in front of the whole scene, slot 1 (Invisible) is depth-tested in it.
inline int GetLinePipelineSlot(uint32_t polyFlags)
{
	return (polyFlags & PolyFlag::Invisible) ? 1 : 0;
}

// With multisampled scene buffers a tile's rectangle is snapped to whole pixels, so that its edges do not
// blend half-covered samples: each edge goes to floor(edge + 0.5). Values of magnitude 2^23 or more are
// whole already and stay as they are (adding 0.5 there would round to the next even value).
void SnapTileToPixels(float& x, float& y, float& xl, float& yl);
