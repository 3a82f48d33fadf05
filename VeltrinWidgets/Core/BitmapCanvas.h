#pragma once

#include "VeltrinWidgets/Core/Canvas.h"

#include <cstdint>
#include <memory>
#include <vector>

// A texture of a BitmapCanvas: Width x Height pixels 0xAARRGGBB, row by row.
class BitmapTexture : public CanvasTexture
{
public:
	std::vector<uint32_t> Data;
};

// The software canvas: draws every primitive into a buffer of 32-bit pixels 0xAARRGGBB (bytes B, G, R, A)
// and hands it to its window at the end of the frame.
class BitmapCanvas : public Canvas
{
public:
	// A new detached canvas with an empty buffer.
	static std::unique_ptr<Canvas> Create();

	BitmapCanvas() = default;
	~BitmapCanvas() override;

	void Begin(const Colorf& background) override;
	void End() override;

	std::unique_ptr<CanvasTexture> CreateTexture(int width, int height, const void* pixels, ImageFormat format) override;
	void DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf color) override;
	void FillTile(float x, float y, float width, float height, Colorf color) override;
	void DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint) override;
	void DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color) override;

	// PixelWidth x PixelHeight pixels, rows from the top.
	const std::vector<uint32_t>& GetPixels() const { return Pixels; }
	std::vector<uint32_t>& GetPixels() { return Pixels; }

	// Fills and tiles normally go two pixels at a time in 16-bit lanes; this selects the plain per-pixel
	// arithmetic instead. Both give the same pixels, bit for bit.
	void SetScalarKernels(bool enable) { ScalarKernels = enable; }

private:
	// The pixel columns X0..X1-1 and rows Y0..Y1-1 a primitive covers after clipping.
	struct Span
	{
		int X0 = 0;
		int X1 = 0;
		int Y0 = 0;
		int Y1 = 0;
	};
	bool ClipSpan(float x, float y, float width, float height, Span& span) const;

	// Source columns and horizontal weight of one destination column of a tile.
	struct TileColumn
	{
		int Left;
		int Right;
		int F;
	};

	void Plot(const PixelClip& clip, float px, float py, float coverage, const Colorf& color);

	std::vector<uint32_t> Pixels;
	std::vector<TileColumn> TileColumns;
	bool WholeTexelColumns = false; // every column of the current tile has F = 0
	bool ScalarKernels = false;
};
