/*
 * Turns the toolkit's canvas calls into calls on a render device. Begin locks the device and fills
 * the frame, drawing follows, and End unlocks, so tiles and lines belong between those two. Fills,
 * textured tiles and glyphs share one helper that cuts them to the clip and differ there in their
 * poly flags. Frame is the shared state: Begin sets it up and End3D hands the same one over again
 * after a 3D view has set its own.
 */
#include "RenderDevice/RenderDeviceCanvas.h"

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
	std::atomic<uint64_t> NextTextureSerial{ 1 };

	vec4 ToVec4(const Colorf& c)
	{
		return vec4(c.r, c.g, c.b, c.a);
	}
}

RenderDeviceTexture::RenderDeviceTexture(int width, int height)
{
	if (width < 0 || height < 0 || width > MaxSide || height > MaxSide)
		throw std::runtime_error("Canvas texture size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
	Width = width;
	Height = height;

	Mip.USize = width;
	Mip.VSize = height;
	size_t bytes = size_t(width) * size_t(height) * 4;
	if (bytes != 0)
		Mip.Data.resize(bytes);

	// Shifting by three leaves room for the tag 4: serial 1 gives 12 and serial 2 gives 20, so
	// keys stay distinct while their low bits stay 100.
	Info.CacheID = (NextTextureSerial.fetch_add(1) << 3) | 4;
	Info.Format = TextureFormat::BGRA8;
	Info.USize = width;
	Info.VSize = height;
	Info.NumMips = 1;
	// Info points into this same object, so the texture must stay at one address for as long as
	// Info is used; the deleted copy operations keep that true.
	Info.Mips = &Mip;
}

RenderDeviceCanvas::RenderDeviceCanvas(RenderDevice* device) : Device(device)
{
	Frame.Owner = nullptr;
	Frame.Zoom = 1.0f;
	Frame.NearClip = vec4(0.0f, 0.0f, 1.0f, -1.0f);
}

void RenderDeviceCanvas::Begin(const Colorf& background)
{
	Canvas::Begin(background);
	Device->Lock(vec4(0.0f, 0.0f, 0.0f, 0.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f), ToVec4(background), nullptr, nullptr);

	DisplayWindow* window = Device->Window;
	// The window's size wins where there is one; the canvas's own pixel size serves a device
	// without a window.
	int width = window ? window->GetPixelWidth() : PixelWidth;
	int height = window ? window->GetPixelHeight() : PixelHeight;
	Frame.X = 0;
	Frame.Y = 0;
	Frame.XL = width;
	Frame.YL = height;
	Frame.FX = float(width);
	Frame.FY = float(height);
	Frame.FX2 = Frame.FX * 0.5f;
	Frame.FY2 = Frame.FY * 0.5f;
	Frame.Owner = window;
	Frame.FovAngle = 90.0f;
	Frame.ObjectToWorld = mat4::identity();
	Frame.WorldToView = mat4::identity();
	Frame.Projection = PerspectiveFromFov(Frame.FovAngle, Frame.FX, Frame.FY, ZeroPositiveW).Projection;
	// This has to follow Lock and precede the first draw, since the device needs a scene frame in
	// every locked frame.
	Device->SetSceneFrame(&Frame);
}

void RenderDeviceCanvas::End()
{
	Device->Unlock(true);
}

void RenderDeviceCanvas::Begin3D()
{
	Device->ClearDepth();
}

void RenderDeviceCanvas::End3D()
{
	Device->SetSceneFrame(&Frame);
	Device->ClearDepth();
}

std::unique_ptr<CanvasTexture> RenderDeviceCanvas::CreateTexture(int width, int height, const void* pixels, ImageFormat format)
{
	auto texture = std::make_unique<RenderDeviceTexture>(width, height);
	size_t bytes = texture->Mip.Data.size();
	// With null pixels the texture keeps its zero fill. Otherwise the caller must supply width x
	// height x 4 bytes, rows tightly packed.
	if (bytes != 0 && pixels)
	{
		uint8_t* out = texture->Mip.Data.data();
		std::memcpy(out, pixels, bytes);
		// The device's canvas format is BGRA: RGBA pixels swap their first and third byte.
		if (format != ImageFormat::B8G8R8A8)
		{
			for (size_t i = 0; i < bytes; i += 4)
				std::swap(out[i], out[i + 2]);
		}
	}
	return texture;
}

void RenderDeviceCanvas::DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf color)
{
	Device->Draw2DLine(0, vec3(color.r, color.g, color.b), vec3(x0, y0, 1.0f), vec3(x1, y1, 1.0f));
}

void RenderDeviceCanvas::FillTile(float x, float y, float width, float height, Colorf color)
{
	// A white texture leaves the tint as the colour of the whole tile.
	DrawTileWithFlags(GetWhiteTexture(), PolyFlag::AlphaBlend, x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f, color);
}

void RenderDeviceCanvas::DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint)
{
	DrawTileWithFlags(texture, PolyFlag::AlphaBlend, x, y, width, height, u, v, uvWidth, uvHeight, tint);
}

void RenderDeviceCanvas::DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color)
{
	DrawTileWithFlags(texture, PolyFlag::ConstantColor, x, y, width, height, u, v, uvWidth, uvHeight, color);
}

void RenderDeviceCanvas::DrawTileWithFlags(CanvasTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color)
{
	// Every texture this canvas hands out is its own kind; without one (before Attach) the device draws
	// its white null texture.
	auto* deviceTexture = static_cast<RenderDeviceTexture*>(texture);
	// The device draws wherever it is told: the tile is cut to the clip here, its texture coordinates
	// with it, so that a widget never draws over its neighbours.
	PixelClip clip = GetPixelClip();
	float left = std::max(x, float(clip.Left)), right = std::min(x + width, float(clip.Right));
	float top = std::max(y, float(clip.Top)), bottom = std::min(y + height, float(clip.Bottom));
	// Written as negated comparisons so that NaN coordinates are dropped too. A zero or negative
	// width or height also ends here, which keeps the divisions below away from zero.
	if (!(right > left) || !(bottom > top))
		return;
	// The offset must be taken before uvWidth shrinks, and both before x and width are
	// overwritten. For x 10, width 20, u 0, uvWidth 1 and a clip starting at 15, u becomes 5 / 20
	// = 0.25 and uvWidth 15 / 20 = 0.75.
	u += (left - x) / width * uvWidth;
	uvWidth *= (right - left) / width;
	v += (top - y) / height * uvHeight;
	uvHeight *= (bottom - top) / height;
	x = left;
	y = top;
	width = right - left;
	height = bottom - top;
	Device->DrawTile(deviceTexture ? &deviceTexture->Info : nullptr, polyFlags, x, y, width, height, u, v, uvWidth, uvHeight, 1.0f, ToVec4(color), vec4(0.0f, 0.0f, 0.0f, 0.0f));
}
