/*
 * Turns each call on the render device into one line of text, so a test can compare a whole
 * sequence of drawing as strings. The overrides format their arguments with the small helpers
 * below and append the result to Calls. Little state is kept besides: Lock stores the flash values
 * that DrawScreenFlash reads later, and SetSceneFrame stores the frame that Draw3DLine consults
 * for orthographic views.
 */
#include "RecordingRenderDevice.h"

#include <initializer_list>

#include <charconv>
#include <cstdio>

std::string FormatShortest(float value)
{
	char text[32];
	// Without a precision argument to_chars gives the shortest form that reads back exactly. It
	// writes no terminating zero, so the string is built from the two ends.
	char* end = std::to_chars(text, text + sizeof(text), value).ptr;
	return std::string(text, end);
}

namespace
{
	// Lower-case digits without padding: 16 becomes "0x10".
	std::string Hex(uint64_t value)
	{
		char text[24];
		snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
		return text;
	}

	// Padded to eight digits: 4 becomes "0x00000004".
	std::string Flags(uint32_t flags)
	{
		char text[16];
		snprintf(text, sizeof(text), "0x%08x", flags);
		return text;
	}

	std::string Texture(const TextureInfo* info)
	{
		return info ? "cache " + Hex(info->CacheID) : "cache none";
	}

	// Every number gets a space in front, so callers append the result directly after a word: "z"
	// and 1 give "z 1".
	std::string Floats(std::initializer_list<float> values)
	{
		std::string text;
		for (float value : values)
			text += " " + FormatShortest(value);
		return text;
	}

	std::string V3(const vec3& v) { return Floats({ v.x, v.y, v.z }); }
	std::string V4(const vec4& v) { return Floats({ v.x, v.y, v.z, v.w }); }
}

RecordingRenderDevice::RecordingRenderDevice(DisplayWindow* window)
{
	Window = window;
}

void RecordingRenderDevice::Flush(bool allowPrecache)
{
	// A bool goes through to_string as a number, so the line ends in 0 or 1.
	Record("Flush " + std::to_string(allowPrecache));
	if (allowPrecache)
		PrecacheRequested = true;
}

void RecordingRenderDevice::Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize)
{
	// Kept for DrawScreenFlash, which receives no arguments of its own.
	FlashScale = flashScale;
	FlashFog = flashFog;
	// The size behind hitSize is recorded as it comes in; neither the buffer nor the size is
	// changed.
	Record("Lock" + V4(flashScale) + V4(flashFog) + V4(screenClear) + (hitData ? " hit " + std::to_string(hitSize ? *hitSize : 0) : " nohit"));
}

void RecordingRenderDevice::Unlock(bool blit)
{
	Record("Unlock " + std::to_string(blit));
}

void RecordingRenderDevice::DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet)
{
	// The line carries the name DrawComplexSurface, the call that render scripts make, not the
	// name of this method.
	Record("DrawComplexSurface " + Flags(surface->PolyFlags) + " " + Texture(surface->Texture) + " points " + std::to_string(facet->NumPoints));
}

void RecordingRenderDevice::DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags)
{
	(void)points;
	Record("DrawGouraudPolygon " + Flags(polyFlags) + " " + Texture(info) + " points " + std::to_string(numPoints));
}

void RecordingRenderDevice::DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints)
{
	(void)points;
	Record("DrawStencilPolygon " + std::to_string(mode) + " points " + std::to_string(numPoints));
}

void RecordingRenderDevice::DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog)
{
	Record("DrawTile " + Flags(polyFlags) + " " + Texture(info) + Floats({ x, y, xl, yl }) + " uv" + Floats({ u, v, ul, vl }) + " z" + Floats({ z }) + " color" + V4(color) + " fog" + V4(fog));
}

void RecordingRenderDevice::Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	Record("Draw3DLine " + Flags(polyFlags) + " color" + V3(color) + " from" + V3(p1) + " to" + V3(p2));
	// Recorded first, so any line or point that DrawOrthoLine issues follows its 3D line in Calls.
	// Without a scene frame only the 3D line is written.
	if (OrthoView && Frame)
		DrawOrthoLine(*Frame, polyFlags, color, p1, p2);
}

void RecordingRenderDevice::Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	Record("Draw2DLine " + Flags(polyFlags) + " color" + V3(color) + " from" + V3(p1) + " to" + V3(p2));
}

void RecordingRenderDevice::Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z)
{
	Record("Draw2DPoint " + Flags(polyFlags) + " color" + V3(color) + Floats({ x1, y1, x2, y2 }) + " z" + Floats({ z }));
}

void RecordingRenderDevice::SetStencilReference(int32_t value)
{
	Record("SetStencilReference " + std::to_string(value));
}

void RecordingRenderDevice::ClearDepth()
{
	Record("ClearDepth");
}

void RecordingRenderDevice::PushHit(const uint8_t* data, int32_t count)
{
	(void)data;
	Record("PushHit " + std::to_string(count));
}

void RecordingRenderDevice::PopHit(int32_t count, bool force)
{
	Record("PopHit " + std::to_string(count) + " " + std::to_string(force));
}

void RecordingRenderDevice::ReadPixels(void* pixels)
{
	(void)pixels;
	// The caller's buffer is left as it was, so its contents after the call are whatever the
	// caller put there.
	Record("ReadPixels");
}

void RecordingRenderDevice::DrawScreenFlash()
{
	// The decision uses the values of the latest Lock, and an invisible flash still leaves a line,
	// so the call itself can be checked.
	if (IsScreenFlashVisible(FlashScale, FlashFog))
		Record("DrawScreenFlash color" + V4(GetScreenFlashColor(FlashScale, FlashFog)));
	else
		Record("DrawScreenFlash none");
}

void RecordingRenderDevice::SetSceneFrame(SceneFrame* frame)
{
	// Only the pointer is kept: the frame must not be null and must outlive its use by later 3D
	// lines.
	Frame = frame;
	Record("SetSceneFrame " + std::to_string(frame->X) + " " + std::to_string(frame->Y) + " " + std::to_string(frame->XL) + " " + std::to_string(frame->YL) + Floats({ frame->FX, frame->FY, frame->FX2, frame->FY2 }) + " fov" + Floats({ frame->FovAngle }));
}

void RecordingRenderDevice::PrecacheTexture(TextureInfo* info, uint32_t polyFlags)
{
	Record("PrecacheTexture " + Flags(polyFlags) + " " + Texture(info));
}

bool RecordingRenderDevice::SupportsTextureFormat(int32_t format)
{
	Record("SupportsTextureFormat " + std::to_string(format));
	// Just these three formats are reported as supported, whatever was drawn before.
	return format == int32_t(TextureFormat::Paletted) || format == int32_t(TextureFormat::BGRA8) || format == int32_t(TextureFormat::RGBA32F);
}

void RecordingRenderDevice::UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height)
{
	Record("UpdateTextureRect " + Texture(info) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height));
}
