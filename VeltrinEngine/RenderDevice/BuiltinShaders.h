#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The seven shader texts both render devices draw with, by virtual path ("shaders/Scene.vert",
// "shaders/Scene.frag", "shaders/PPStep.vert", "shaders/Present.frag", "shaders/BloomExtract.frag",
// "shaders/BloomCombine.frag", "shaders/Blur.frag"). A path not in the table gives an empty text.
//
// The Vulkan copy keeps the per-draw constants in push constants and indexes one unbounded texture array
// through the vertex's texture binds; the OpenGL copy uses uniform blocks and four fixed texture units,
// writes no clip distance, and flips v when presenting. Both compute the same colours otherwise.
//
// Variants come from define lines in front of the text: "ALPHATEST", "DEPTHCLEAR" (scene), "BLUR_VERTICAL",
// "BLUR_HORIZONTAL" (blur), "HDR_MODE", a gamma mode ("GAMMA_MODE_D3D9" for plain gamma, or
// GammaModeParabolicDefine for the parabolic lift before gamma) and "COLOR_CORRECT_MODE0" to
// "COLOR_CORRECT_MODE2" (present), or PresentAsDrawnDefine alone. A scene fragment variant may also be
// limited to the vertex flag bits its draws carry (SceneFlagsDefine).
std::string BuiltinShaderSource(const std::string& path);
std::string GLBuiltinShaderSource(const std::string& path);

// The define of gamma mode 1: brighten by a parabola in the largest channel, then apply gamma.
inline constexpr const char* GammaModeParabolicDefine = "GAMMA_MODE_PARABOLIC";
// The present variant for an 8-bit scene that nothing changes on its way (RenderDevice::SceneNeedsWideColor
// false): its colours are the screen's, so it is copied without gamma, colour correction or dither.
inline constexpr const char* PresentAsDrawnDefine = "PRESENT_AS_DRAWN";

// The define that limits a scene fragment variant to the given vertex flag bits: branches of the other
// bits, and the textures they sample, are compiled out. A draw whose flags lie inside the bits gets the
// same colours as from the full shader.
std::string SceneFlagsDefine(uint32_t flags);

// The full text the OpenGL device compiles: "#version 420", one "#define" line per name, "#line 1" (so
// that messages count the built-in text's lines from 1) and the OpenGL copy of the path.
std::string GLShaderSource(const std::string& path, const std::vector<std::string>& defines);
