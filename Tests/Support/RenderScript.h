#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RenderDevice;

// A device call script: one render device call (or setting) per line, run on any RenderDevice, so that
// the probe and the tests draw the same scene on the Vulkan and the OpenGL device.
//
//   # comment                        blank lines and comments are skipped
//   size W H                         the window's pixel size (read before the device is made; default 64 64)
//   set NAME VALUE                   a device setting: Brightness, GammaCorrectScreenshots, Bloom,
//                                    BloomAmount, Antialias, GammaMode, LightMode, Contrast, Saturation,
//                                    LinearBrightness, ColorCorrectMode, Hdr, UseVSync, LODBias
//   texture NAME CODE W H HEX [palette RRGGBBAA,...] [mip W H HEX]...   mip 0 of texture format CODE
//                                    (0 paletted, 5 BGRA, the block codes), then the further mips;
//                                    HEX "-" is a mip 0 without pixel data, "nomips" no mips at all
//   checker NAME SIZE                a BGRA SIZE x SIZE checker of black and white texels with its whole
//                                    chain of mips, each the rounded 2 x 2 average of the one above
//   lock R G B A [flash SR SG SB SA FR FG FB FA] [hit X Y W H]   clear colour, flash, hit rectangle
//   frame [FOV]                      a scene frame over the whole window (default FOV 90)
//   tile TEX FLAGS X Y XL YL U V UL VL Z R G B A
//   surface TEX FLAGS [axes UX UY UZ VX VY VZ] X Y Z X Y Z X Y Z ...   texture axes (default x and y),
//                                    origin 0
//   gouraud TEX FLAGS X Y Z U V R G B ...          one group of eight per vertex
//   line FLAGS R G B X1 Y1 Z1 X2 Y2 Z2             a 2D line (pixels, depth)
//   point FLAGS R G B X1 Y1 X2 Y2 Z
//   stencil MODE X Y Z X Y Z X Y Z ...
//   stencilref N | cleardepth | flash | flush
//   push N                           pushes the 32-bit value N on the hit stack
//   pop [force]                      pops 4 bytes, forcing the last record with force
//   unlock                           ends the frame (presenting when the run presents)
//   pixel X Y                        after unlock: prints "pixel X Y B G R A" of the read-back
//
// TEX is a texture name or "none"; FLAGS a number (0x... allowed) or poly flag names joined by "|"
// (Invisible, Masked, Translucent, Modulated, NoSmooth, AlphaBlend, VertexFog, DepthWrite, ConstantColor).
// Unlock prints "draws N" (the indexed draws of the frame, when the device counts them) and, in a hit
// frame, "hit V" (the last value pushed in the record hit) or "hit none".

// The size line of a script (64 x 64 without one).
void ReadRenderScriptSize(const std::string& text, int& width, int& height);

struct RenderScriptRun
{
	std::vector<std::string> Lines;  // the printed lines
	std::vector<uint32_t> Pixels;    // the last read-back, BGRA words (empty when none was made)
	int Width = 0;
	int Height = 0;
};

// Runs the script; errors (with the line number) raise std::runtime_error. drawCount, when given,
// answers the device's indexed draws so far.
RenderScriptRun RunRenderScript(RenderDevice& device, const std::string& text, bool present, const std::function<uint64_t()>& drawCount = {});
