#pragma once

#include "RenderDevice/RenderDevice.h"

#include <cstdint>

// The bits of a surface's, a mesh face's or an actor's poly flags that the scene renderer tests itself, beside
// the device's bits (PolyFlag, which the renderer passes on).
namespace ScenePolyFlag
{
	constexpr uint32_t EnvironmentMapped = 0x00000010; // meshes: the environment map in place of the skin
	constexpr uint32_t SkyBackdrop = 0x00000080;       // the surface shows the sky zone of the zone behind it
	constexpr uint32_t TwoSided = 0x00000100;          // meshes: lit from both sides; set on every sprite and tile
	constexpr uint32_t PanU = 0x00000200;              // the texture pans in U by the zone's pan speed
	constexpr uint32_t PanV = 0x00000400;              // and in V
	constexpr uint32_t SpecialLit = 0x00100000;        // lit only by the lights whose bSpecialLit is set
	constexpr uint32_t Unlit = 0x00400000;             // no light map; meshes get flat light
	constexpr uint32_t WarpPortal = 0x04000000;        // the surface shows the warp zone behind it
	constexpr uint32_t Mirror = 0x08000000;            // the surface mirrors the view

	// Translucent, modulated and alpha-blended polygons are drawn in the translucent pass.
	constexpr uint32_t TranslucentPass = PolyFlag::Translucent | PolyFlag::Modulated | PolyFlag::AlphaBlend;
	// Invisible, masked, translucent and modulated surfaces let what lies behind them show.
	constexpr uint32_t SeeThrough = PolyFlag::Invisible | PolyFlag::Masked | PolyFlag::Translucent | PolyFlag::Modulated;
}
