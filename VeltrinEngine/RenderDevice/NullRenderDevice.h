#pragma once

#include "RenderDevice/RenderDevice.h"

// A device that draws nothing: the game runs headless on it. It counts the calls it receives, so that
// tests see what a frame asked of the device.
class NullRenderDevice : public RenderDevice
{
public:
	void Flush(bool allowPrecache) override;
	void Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize) override;
	void Unlock(bool blit) override;
	void DrawSurface(SurfaceInfo*, SurfaceFacet*) override { Surfaces++; }
	void DrawGouraudPolygon(TextureInfo*, GouraudVertex*, int32_t, uint32_t) override { Polygons++; }
	void DrawStencilPolygon(int32_t, vec3*, int32_t) override { Polygons++; }
	void DrawTile(TextureInfo*, uint32_t, float, float, float, float, float, float, float, float, float, vec4, vec4) override { Tiles++; }
	void Draw3DLine(uint32_t, vec3, vec3, vec3) override { Lines++; }
	void Draw2DLine(uint32_t, vec3, vec3, vec3) override { Lines++; }
	void Draw2DPoint(uint32_t, vec3, float, float, float, float, float) override { Points++; }
	void SetStencilReference(int32_t) override {}
	void ClearDepth() override {}
	void PushHit(const uint8_t*, int32_t) override {}
	void PopHit(int32_t, bool) override {}
	// There are no pixels: the buffer is left as it is.
	void ReadPixels(void*) override {}
	void DrawScreenFlash() override {}
	void SetSceneFrame(SceneFrame*) override { SceneFrames++; }
	void PrecacheTexture(TextureInfo*, uint32_t) override {}
	bool SupportsTextureFormat(int32_t) override { return true; }
	void UpdateTextureRect(TextureInfo*, int32_t, int32_t, int32_t, int32_t) override {}

	int Flushes = 0;
	int Locks = 0;
	int Unlocks = 0;
	int SceneFrames = 0;
	int Surfaces = 0;
	int Polygons = 0;
	int Tiles = 0;
	int Lines = 0;
	int Points = 0;

private:
	int32_t* HitSize = nullptr;
};
