/*
 * Converts paletted textures to RGBA canvas textures on first use, keeps them in a map, and draws
 * tiles from them on a canvas attached to a fake window. The constructor begins the canvas on
 * opaque black, so tiles can be drawn at once.
 */
#include "Support/CanvasWindowRenderer.h"

#include "RenderDevice/RenderDevice.h"
#include "Support/PngFixture.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

CanvasWindowRenderer::CanvasWindowRenderer(int width, int height) : Window(width, height, 1.0)
{
	Canvas.Attach(&Window);
	Canvas.Begin(Colorf(0.0f, 0.0f, 0.0f, 1.0f));
}

void CanvasWindowRenderer::DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
	float uExtent, float vExtent, float, const vec4& color, const vec4&)
{
	bool masked = (polyFlags & 2) != 0;
	// Masked and plain uses are cached apart, because the alpha of index 0 is baked into the
	// pixels.
	std::unique_ptr<CanvasTexture>& slot = Textures[{ texture, masked }];
	if (!slot)
	{
		TextureInfo info = FillTextureInfo(texture);
		// A texture that fails these checks draws nothing and leaves its slot null, so the next
		// tile tries it again.
		if (info.NumMips < 1 || !info.Palette || info.Format != 0)
			return;
		const TextureMip& mip = info.Mips[0];
		if (mip.USize <= 0 || mip.VSize <= 0 || mip.Data.size() < size_t(mip.USize) * size_t(mip.VSize))
			return;
		std::vector<uint8_t> rgba;
		for (uint8_t index : mip.Data)
		{
			Color c = info.Palette[index];
			bool clear = masked && index == 0;
			rgba.insert(rgba.end(), { c.R, c.G, c.B, uint8_t(clear ? 0 : 255) });
		}
		slot = Canvas.CreateTexture(mip.USize, mip.VSize, rgba.data(), ImageFormat::R8G8B8A8);
	}
	Canvas.DrawTile(slot.get(), x, y, width, height, u, v, uExtent, vExtent, Colorf(color.x, color.y, color.z, 1.0f));
}

void CanvasWindowRenderer::WritePPM(const std::string& path) const
{
	WriteRgbPpmFile(path, uint32_t(Window.GetPixelWidth()), uint32_t(Window.GetPixelHeight()), Canvas.GetPixels());
}
