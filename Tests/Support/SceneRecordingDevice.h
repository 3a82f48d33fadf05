/*
 * Turns draw calls into text lines and keeps copies of what the surface, polygon, stencil and
 * frame calls received, so that tests can check either. Glyph tiles are not recorded one by one:
 * they gather in a pending run, and the other overrides flush it before they record, which keeps
 * the text in its place among the calls. A run still pending is not yet in Calls, so call
 * FlushText before reading Calls in mid-frame.
 */
#pragma once

#include "Support/RecordingRenderDevice.h"

#include <string>
#include <utility>
#include <vector>

class UTexture;

// The recording device with glyph tiles of one font page read back as text runs ('text X Y "..."'),
// and every surface followed by the centre of its polygon.
class SceneRecordingDevice : public RecordingRenderDevice
{
public:
	void DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
		float z, vec4 color, vec4 fog) override
	{
		// Until both GlyphPage and GlyphWidth are set, tiles are recorded as plain tiles; the
		// width check also guards the division below.
		if (!GlyphPage || !info || info->Texture != GlyphPage || GlyphWidth <= 0)
		{
			FlushText();
			RecordingRenderDevice::DrawTile(info, polyFlags, x, y, xl, yl, u, v, ul, vl, z, color, fog);
			return;
		}
		// The comparison is exact: after a glyph at x 10 that is 8 wide, only a tile at x 18 on
		// the same y continues the run.
		if (!Run.empty() && (y != RunY || x != RunEnd))
			FlushText();
		if (Run.empty())
		{
			RunX = x;
			RunY = y;
		}
		// With glyphs 8 wide, u 520 gives 65, the letter A. V is not looked at, so the page must
		// hold its glyphs in one row.
		Run += char(int(u) / GlyphWidth);
		RunEnd = x + xl;
	}

	void DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet) override
	{
		FlushText();
		RecordingRenderDevice::DrawSurface(surface, facet);
		vec3 centre(0.0f);
		for (int32_t i = 0; i < facet->NumPoints; i++)
			centre += facet->Points[i];
		if (facet->NumPoints > 0)
			centre *= 1.0f / float(facet->NumPoints);
		// This extends whatever entry is last in Calls, so the base call has to run first. A facet
		// without points reports the origin.
		Calls.back() += " centre " + FormatShortest(centre.x) + " " + FormatShortest(centre.y) + " " + FormatShortest(centre.z);
		// The light and fog maps as 'lightmap FORMAT USIZE VSIZE'.
		for (auto [word, map] : { std::pair{ " lightmap ", surface->LightMap }, std::pair{ " fogmap ", surface->FogMap } })
		{
			if (map)
				Calls.back() += word + std::to_string(map->Format) + " " + std::to_string(map->USize) + " " + std::to_string(map->VSize);
		}
		// The surface texture is copied and must not be null, while detail and macro textures are
		// optional. Points are copied too, so the entry does not depend on the caller's array.
		Surfaces.push_back({ *surface->Texture, surface->DetailTexture ? surface->DetailTexture->Texture : nullptr,
			surface->MacroTexture ? surface->MacroTexture->Texture : nullptr, surface->LightMap != nullptr, surface->FogMap != nullptr,
			std::vector<vec3>(facet->Points, facet->Points + facet->NumPoints), Frame ? Frame->ObjectToWorld : mat4::identity(), surface->PolyFlags });
	}

	void DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags) override
	{
		FlushText();
		RecordingRenderDevice::DrawGouraudPolygon(info, points, numPoints, polyFlags);
		Polygons.push_back({ info ? info->Texture : nullptr, polyFlags, std::vector<GouraudVertex>(points, points + numPoints) });
	}

	void DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints) override
	{
		FlushText();
		RecordingRenderDevice::DrawStencilPolygon(mode, points, numPoints);
		StencilPoints.push_back(std::vector<vec3>(points, points + numPoints));
	}

	void SetSceneFrame(SceneFrame* frame) override
	{
		FlushText();
		RecordingRenderDevice::SetSceneFrame(frame);
		Frames.push_back(*frame);
	}

	void DrawScreenFlash() override
	{
		FlushText();
		RecordingRenderDevice::DrawScreenFlash();
	}

	void Unlock(bool blit) override
	{
		FlushText();
		RecordingRenderDevice::Unlock(blit);
	}

	void FlushText()
	{
		// Returning on an empty run lets callers flush unconditionally without adding empty text
		// entries.
		if (Run.empty())
			return;
		Calls.push_back("text " + FormatShortest(RunX) + " " + FormatShortest(RunY) + " \"" + Run + "\"");
		Run.clear();
	}

	// What each DrawComplexSurface received.
	struct SurfaceCall
	{
		TextureInfo Texture;
		UTexture* Detail = nullptr;
		UTexture* Macro = nullptr;
		bool LightMap = false;
		bool FogMap = false;
		std::vector<vec3> Points;
		// The frame's object-to-world matrix when the surface was drawn.
		mat4 ObjectToWorld;
		uint32_t PolyFlags = 0;
	};

	// What each DrawGouraudPolygon received.
	struct PolygonCall
	{
		UTexture* Texture = nullptr;
		uint32_t PolyFlags = 0;
		std::vector<GouraudVertex> Vertices;
	};

	UTexture* GlyphPage = nullptr;
	int32_t GlyphWidth = 0;
	std::vector<SurfaceCall> Surfaces;
	std::vector<PolygonCall> Polygons;
	// Every frame set, in order.
	std::vector<SceneFrame> Frames;
	std::vector<std::vector<vec3>> StencilPoints;

private:
	std::string Run;
	float RunX = 0.0f, RunY = 0.0f, RunEnd = 0.0f;
};
