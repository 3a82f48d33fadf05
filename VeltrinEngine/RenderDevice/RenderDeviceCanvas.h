#pragma once

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"
#include "VeltrinWidgets/Core/Canvas.h"

// A canvas texture as a render device draws it: BGRA pixels in one mip.
class RenderDeviceTexture : public CanvasTexture
{
public:
	// Sides above this are refused, so that no canvas texture can ask for unbounded memory.
	static constexpr int MaxSide = 16384;

	// Zero-filled pixels of width x height (either may be 0); a negative side or one above MaxSide raises.
	RenderDeviceTexture(int width, int height);
	RenderDeviceTexture(const RenderDeviceTexture&) = delete;
	RenderDeviceTexture& operator=(const RenderDeviceTexture&) = delete;

	// Info.CacheID is a serial of this process, never reused: a device keeps a texture's upload until it
	// is flushed, so a new texture must not meet an old one's picture. Its low three bits are 100, which
	// no texture object's address (8-aligned) and no light or fog map key (bit 0 or 1 set) has.
	TextureInfo Info;
	TextureMip Mip;
};

// The toolkit's canvas drawn through a render device: the windows whose contents a device owns draw their
// widgets with the same device that draws the game. The canvas does not own the device.
class RenderDeviceCanvas : public Canvas
{
public:
	explicit RenderDeviceCanvas(RenderDevice* device);

	// Opens the device frame cleared to the background and makes the canvas frame, which covers the
	// window with identity transforms so that 2D operations land on the given pixels.
	void Begin(const Colorf& background) override;
	// Closes the device frame and presents it.
	void End() override;
	// Around a 3D view: the view sets its own frame; End3D restores the canvas frame and clears depth, so
	// that later widgets lie on top.
	void Begin3D() override;
	void End3D() override;

	std::unique_ptr<CanvasTexture> CreateTexture(int width, int height, const void* pixels, ImageFormat format) override;
	void DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf color) override;
	void FillTile(float x, float y, float width, float height, Colorf color) override;
	void DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint) override;
	void DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color) override;

	RenderDevice* Device = nullptr;
	SceneFrame Frame;

private:
	void DrawTileWithFlags(CanvasTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color);
};
