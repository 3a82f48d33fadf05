#pragma once

#include <cstdint>

// The scene pipelines are chosen per draw from the poly flags by a fixed rule, so that no pipeline is
// built while drawing. Slots 0..31: blend (0 translucent, 1 modulated, 2 alpha blend, 3 opaque) + 4 for
// Invisible + 8 for DepthWrite + 16 for Masked; slot 32: ConstantColor tiles.
constexpr int ScenePipelineCount = 33;
int GetScenePipelineIndex(uint32_t polyFlags);
