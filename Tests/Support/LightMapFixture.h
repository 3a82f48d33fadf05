#pragma once

#include "RenderDevice/RenderDevice.h"
#include "Support/CollisionWorld.h"

#include <array>
#include <cstdint>

class LightCache;
class UActor;
class UModel;

// One floor surface of a 4 x 4 light map (32 units a texel, from (0, 0, 0) along +X and +Y, facing up) in a
// zone of dim red ambient light, with one static light listed for the map above it, whose shadow bits are
// the given row bytes (least significant bit = column 0), and, when asked, one dynamic light near it. The
// level's model is the floor's model.
class LightMapFixture
{
public:
	static constexpr std::array<uint8_t, 4> HandMadeShadow = { 0x0F, 0x05, 0x0A, 0x00 };

	explicit LightMapFixture(const std::array<uint8_t, 4>& shadowRows = HandMadeShadow, bool dynamicLight = true);

	// The floor's light map as the surface drawing asks for it.
	TextureInfo Request();
	// A new frame: the light list and tree.
	void NextFrame();
	LightCache& Cache();
	// Texel (x, y) of a light map: red, green, blue, alpha.
	static std::array<float, 4> Texel(const TextureInfo& info, int32_t x, int32_t y);

	CollisionWorld World;
	UModel* Model = nullptr;
	UActor* StaticLight = nullptr;
	UActor* DynamicLight = nullptr;
};
