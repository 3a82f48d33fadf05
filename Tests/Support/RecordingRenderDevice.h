#pragma once

#include "RenderDevice/RenderDevice.h"

#include <string>
#include <vector>

// The shortest text that reads back as the same float ("1", "0.25", "2.3058825").
std::string FormatShortest(float value);

// A render device that draws nothing and writes one text line per call: the operation's name, its
// arguments in order, poly flags in hexadecimal and each texture as "cache 0x..." (or "cache none").
// Orthographic 3D lines follow the shared rule through the virtual table, so their 2D line or point is
// recorded after them.
class RecordingRenderDevice : public RenderDevice
{
public:
	explicit RecordingRenderDevice(DisplayWindow* window = nullptr);

	void Flush(bool allowPrecache) override;
	void Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize) override;
	void Unlock(bool blit) override;
	void DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet) override;
	void DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags) override;
	void DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints) override;
	void DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog) override;
	void Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) override;
	void Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) override;
	void Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z) override;
	void SetStencilReference(int32_t value) override;
	void ClearDepth() override;
	void PushHit(const uint8_t* data, int32_t count) override;
	void PopHit(int32_t count, bool force) override;
	void ReadPixels(void* pixels) override;
	void DrawScreenFlash() override;
	void SetSceneFrame(SceneFrame* frame) override;
	void PrecacheTexture(TextureInfo* info, uint32_t polyFlags) override;
	bool SupportsTextureFormat(int32_t format) override;
	void UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height) override;

	std::vector<std::string> Calls;
	SceneFrame* Frame = nullptr;
	vec4 FlashScale;
	vec4 FlashFog;

private:
	void Record(const std::string& line) { Calls.push_back(line); }
};
