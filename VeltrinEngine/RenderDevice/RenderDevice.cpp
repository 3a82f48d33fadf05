/*
 * Holds what the graphics devices share: creating a device, copying the launcher's settings into
 * it, and the arithmetic for colour, bloom, dither, screen flashes and orthographic lines.
 * DrawComplexSurface and DrawOrthoLine check or reshape their input before passing it to the
 * drawing calls. Colour correction starts from GetBrightnessExponent; GetPresentConstants builds
 * on it, and SceneNeedsWideColor judges the result. SceneSizeFailed and ReportSceneSizeFailure
 * share the remembered size of a failed resize.
 */
#include "RenderDevice/RenderDevice.h"

#include "RenderDevice/Vulkan/VulkanRenderDevice.h"

#include "Launcher/LauncherSettings.h"
#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void RenderDevice::DrawComplexSurface(SurfaceInfo* surface, SurfaceFacet* facet)
{
	if (!surface || !facet || !facet->Points || facet->NumPoints < 3)
		return;
	// Works on a copy, so dropping textures below leaves the caller's surface as it was.
	SurfaceInfo drawn = *surface;
	if (drawn.FogMap)
	{
		const TextureInfo& fog = *drawn.FogMap;
		if (fog.NumMips <= 0 || !fog.Mips || fog.Mips[0].Data.size() == 0)
			drawn.FogMap = nullptr;
		// A fog map takes the detail texture with it, even one just dropped as empty.
		drawn.DetailTexture = nullptr;
	}
	DrawSurface(&drawn, facet);
}

std::unique_ptr<RenderDevice> RenderDevice::Create(DisplayWindow* window, RenderAPI api)
{
	switch (api)
	{
	case RenderAPI::Vulkan:
		return std::make_unique<VulkanRenderDevice>(window);
	case RenderAPI::OpenGL:
		return std::make_unique<GLRenderDevice>(window);
	default:
		Exception::Throw("Render API not available on this platform");
	}
}

RenderAPI RenderDevice::APIFromSettingsType(int type)
{
	RenderDeviceSettings settings;
	settings.Type = type;
	return settings.GetRenderAPI();
}

RenderDevice::RenderDevice()
{
	// The render settings are copied once: a device made before a settings change keeps the old values.
	const RenderDeviceSettings& settings = LauncherSettings::Get().RenderDevice;
	UseVSync = settings.UseVSync;
	Hdr = settings.Hdr;
	HdrScale = static_cast<uint8_t>(settings.HdrScale);
	Bloom = settings.Bloom;
	BloomAmount = static_cast<uint8_t>(settings.BloomAmount);
	Antialias = static_cast<RenderAntialias>(settings.Antialias);
	AntialiasChosen = settings.AntialiasChosen;
	GammaMode = static_cast<RenderGamma>(settings.Gamma);
	LightMode = static_cast<RenderLight>(settings.Light);
	GammaCorrectScreenshots = settings.GammaCorrectScreenshots;
	UseDebugLayer = settings.UseDebugLayer;
}

void RenderDevice::ApplyDefaultAntialias(bool processorDevice)
{
	if (processorDevice && !AntialiasChosen)
		Antialias = RenderAntialias::Off;
}

void RenderDevice::GetBloomLevelSize(int width, int height, int level, int& levelWidth, int& levelHeight)
{
	levelWidth = width;
	levelHeight = height;
	// Runs level + 1 times, so level 0 is already half size. Rounding up keeps a side from
	// reaching 0: 1921 becomes 961, then 481 at level 1.
	for (int i = 0; i <= level; i++)
	{
		levelWidth = (levelWidth + 1) / 2;
		levelHeight = (levelHeight + 1) / 2;
	}
}

float RenderDevice::GetDitherThreshold(int x, int y)
{
	int row = 48 * (y & 1) + 4 * ((y >> 1) & 1) + 2 * ((y >> 2) & 1);
	int column = 16 * (x & 1) + 8 * ((x >> 1) & 1) + ((x >> 2) & 1);
	// Over an 8x8 pixel cell the XOR gives each value from 0 to 63 once; the half step keeps
	// thresholds strictly between 0 and 1. At x 1, y 1 it is 48 ^ 16 = 32, hence 32.5 / 64.
	return ((row ^ column) + 0.5f) / 64.0f;
}

std::array<float, 7> RenderDevice::GetBloomWeights(uint8_t bloomAmount)
{
	const double pi = 3.14159265358979323846;
	// An amount of 0 gives a sigma of 0.6, and 255 about 2.5.
	float sigma = bloomAmount * 0.00745098f + 0.6f;
	auto g = [&](int k) { return std::exp(-double(k * k) / (2.0 * sigma * sigma)) / std::sqrt(2.0 * pi * sigma); };
	const int taps[7] = { 0, 1, 1, 2, 2, 3, 3 };
	double values[7];
	double sum = 0.0;
	for (int i = 0; i < 7; i++)
	{
		values[i] = g(taps[i]);
		sum += values[i];
	}
	std::array<float, 7> weights;
	// Dividing by the sum makes the weights add up to 1 and cancels the constant factor in g.
	for (int i = 0; i < 7; i++)
		weights[size_t(i)] = float(values[i] / sum);
	return weights;
}

float RenderDevice::GetBrightnessExponent() const
{
	return std::clamp(2.0f * Brightness, 0.05f, 2.99f);
}

int RenderDevice::GetColorCorrectMode() const
{
	return std::clamp(ColorCorrectMode, 0, 2);
}

vec4 RenderDevice::AdjustColor(vec4 color) const
{
	if (OrthoView)
		return color;
	double g = double(GetBrightnessExponent()) + GammaOffset;
	auto channel = [g](float c, float offset) {
		// This exponent is the reciprocal of the D3D9 one in GetPresentConstants, and the floor of
		// 0.001 matches its cap near 1000.
		return static_cast<float>(std::pow(double(c), std::max(0.001, g + offset)));
	};
	return vec4(channel(color.x, GammaOffsetRed), channel(color.y, GammaOffsetGreen), channel(color.z, GammaOffsetBlue), color.w);
}

PresentConstants RenderDevice::GetPresentConstants() const
{
	PresentConstants constants;
	constants.HdrScale = HdrScale * 0.0117647061f + 0.8f;
	if (OrthoView)
	{
		constants.GammaCorrection = vec4(1.0f, 1.0f, 1.0f, 1.0f);
		return constants;
	}

	float b = GetBrightnessExponent();
	const float offsets[3] = { GammaOffsetRed, GammaOffsetGreen, GammaOffsetBlue };
	float exponents[3];
	for (int i = 0; i < 3; i++)
	{
		if (GammaMode == RenderGamma::D3D9)
		{
			float x = GammaOffset + b + offsets[i];
			exponents[i] = x < 0.001f ? 999.99994f : 1.0f / x;
		}
		else
		{
			float x = GammaOffset + offsets[i];
			exponents[i] = x + 2.0f > 0.0f ? 1.0f / (x + 1.0f) : 1.0f;
		}
	}
	constants.GammaCorrection = vec4(exponents[0], exponents[1], exponents[2], GammaMode == RenderGamma::D3D9 ? 0.0f : b);

	// 128 is neutral at 1, 255 gives 4, 64 gives 0.5, and the lowest values stop at 0.1.
	constants.Contrast = Contrast >= 128 ? (Contrast - 128) / 127.0f * 3.0f + 1.0f : std::max(0.1f, Contrast / 128.0f);
	constants.Saturation = 1.0f - (255 - Saturation) * 2 / 255.0f;
	// Runs from -1.8 at 0 through exactly 0 at 128 to 1.8 at 255.
	constants.Brightness = LinearBrightness >= 128 ? (LinearBrightness - 128) / 127.0f * 1.8f : -(128 - LinearBrightness) / 128.0f * 1.8f;
	return constants;
}

bool RenderDevice::SceneNeedsWideColor(bool hdrOutput) const
{
	if (Bloom || hdrOutput)
		return true;
	PresentConstants c = GetPresentConstants();
	// Exact comparison works because the neutral settings (128, 128 and 255) compute to exactly 0,
	// 1 and 1.
	if (c.Brightness != 0.0f || c.Contrast != 1.0f || c.Saturation != 1.0f)
		return true;
	// The parabolic rule's lift is none at a brightness of 1; the plain rule leaves w at 0.
	const vec4& g = c.GammaCorrection;
	return g.x != 1.0f || g.y != 1.0f || g.z != 1.0f || (g.w != 0.0f && g.w != 1.0f);
}

void RenderDevice::DrawOrthoLine(const SceneFrame& frame, uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	float x1 = p1.x / frame.Zoom + frame.FX2;
	float y1 = p1.y / frame.Zoom + frame.FY2;
	float x2 = p2.x / frame.Zoom + frame.FX2;
	float y2 = p2.y / frame.Zoom + frame.FY2;
	// Steps of 0.1 across and 0.05 down sum to 0.15, below the limit, so such a line becomes a 2x2
	// square around its start, or nothing when ShortLinesAsPoints is off.
	if (std::fabs(x2 - x1) + std::fabs(y2 - y1) >= 0.2f)
		Draw2DLine(polyFlags, color, vec3(x1, y1, 1.0f), vec3(x2, y2, 1.0f));
	else if (ShortLinesAsPoints)
		Draw2DPoint(0, color, x1 - 1.0f, y1 - 1.0f, x1 + 1.0f, y1 + 1.0f, 1.0f);
}

bool RenderDevice::IsScreenFlashVisible(const vec4& flashScale, const vec4& flashFog)
{
	bool neutralScale = flashScale.x == 0.5f && flashScale.y == 0.5f && flashScale.z == 0.5f && flashScale.w != 0.0f;
	bool noFog = flashFog.x == 0.0f && flashFog.y == 0.0f && flashFog.z == 0.0f && flashFog.w != 0.0f;
	return !(neutralScale && noFog);
}

vec4 RenderDevice::GetScreenFlashColor(const vec4& flashScale, const vec4& flashFog)
{
	// Only the x scale counts: 0.5 or more gives 0, 0.25 gives 0.5, and 0 gives full coverage.
	float coverage = std::max(1.0f - 2.0f * flashScale.x, 0.0f);
	return vec4(flashFog.x, flashFog.y, flashFog.z, coverage);
}

bool RenderDevice::DriverFiltersAnisotropically(const char* driverName)
{
	// An unknown driver name counts as filtering; llvmpipe is Mesa's processor rasteriser.
	return !driverName || !std::strstr(driverName, "llvmpipe");
}

bool RenderDevice::SceneSizeFailed(int width, int height)
{
	// Asking for another size forgets the failure, so returning to the failed size later tries
	// again.
	if (width == FailedSceneWidth && height == FailedSceneHeight)
		return true;
	FailedSceneWidth = FailedSceneHeight = 0;
	return false;
}

void RenderDevice::ReportSceneSizeFailure(int width, int height, const std::exception& error)
{
	FailedSceneWidth = width;
	FailedSceneHeight = height;
	LogMessage(std::string("Could not resize scene buffers: ") + error.what());
}
