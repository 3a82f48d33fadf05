#include "UObject/World/LightColor.h"

#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
	constexpr float ByteScale = 0.003921569f; // 1 / 255

	const std::array<float, 256>& BrightnessTable()
	{
		static const std::array<float, 256> table = [] {
			std::array<float, 256> t{};
			for (int i = 0; i < 256; i++)
				t[size_t(i)] = 6.512735f * std::sqrt(float(i));
			return t;
		}();
		return table;
	}

	// The level time of a light, 0 without a level info.
	float LevelTime(UActor* light)
	{
		ULevelInfo* info = light->Level();
		return info ? info->TimeSeconds() : 0.0f;
	}

	// The pulse of types 2 and 7: the brightness swings by the given depth around 1 - depth.
	vec3 Pulsed(UActor* light, float tau, float depth)
	{
		float scale = std::sin(tau * 6.2831855f) * depth + (1.0f - depth);
		float b = std::clamp(scale * float(light->LightBrightness()), 0.0f, 255.0f);
		return LightColorFromHSB(uint8_t(b), light->LightSaturation(), light->LightHue());
	}

	// A colour of the light's skin palette; black unless the light lives (LifeSpan > 0) and its skin has a
	// palette with entries. The entry's bytes are red, green and blue as the palette stores them.
	template<typename PickIndex>
	vec3 PaletteColor(UActor* light, PickIndex pick)
	{
		if (!(light->LifeSpan() > 0.0f))
			return vec3(0.0f);
		UTexture* skin = light->Skin();
		UPalette* palette = skin ? skin->Palette().Get() : nullptr;
		if (!palette || palette->Colors.empty())
			return vec3(0.0f);
		int64_t count = int64_t(palette->Colors.size());
		int64_t index = std::clamp<int64_t>(pick(count), 0, count - 1);
		const Color& c = palette->Colors[uint64_t(index)];
		return vec3(float(c.R), float(c.G), float(c.B)) * ByteScale;
	}
}

float BrightnessTableEntry(uint8_t index)
{
	return BrightnessTable()[index];
}

vec3 LightColorFromHSB(uint8_t brightness, uint8_t saturation, uint8_t hue)
{
	float m = BrightnessTable()[brightness];
	if (saturation > 249)
		return vec3(m * ByteScale);
	if (brightness == 0)
		return vec3(0.0f);
	float s = float(saturation) * 0.4f;
	if (s > 32.0f)
		s += 2.0f;
	float l = s * m * 0.009615385f;
	float h = float(hue) * 0.011764706f;
	float f = h - std::trunc(h);
	float p = (m * (1.0f - f) + f * l) * ByteScale;
	float q = (m * f + l * (1.0f - f)) * ByteScale;
	float low = l * ByteScale;
	if (hue <= 84)
		return vec3(p, q, low);
	if (hue <= 169)
		return vec3(low, p, q);
	return vec3(q, low, p);
}

vec3 UActor::ComputeLightColor()
{
	float time = LevelTime(this);
	uint8_t period = LightPeriod();
	float tau = float(LightPhase()) * ByteScale + (period != 0 ? 40.0f * time / float(period) : 40.0f * time);
	auto steady = [this] { return LightColorFromHSB(LightBrightness(), LightSaturation(), LightHue()); };
	switch (LightType())
	{
	case 2:
		return Pulsed(this, tau, 0.35f);
	case 3:
		return std::fmod(tau, 2.0f) < 1.0f ? steady() : vec3(0.0f);
	case 4:
		return FlickerOn ? steady() : vec3(0.0f);
	case 5:
		return std::fmod(10.0f * time, 2.0f) < 1.0f ? steady() : vec3(0.0f);
	case 7:
		return Pulsed(this, tau, 0.2f);
	case 8:
		return PaletteColor(this, [this](int64_t count) {
			// The fraction of the class's LifeSpan left; a class default of 0 (or less) counts as the start,
			// the last entry. The ratio is limited before it becomes an index.
			float start = Class ? Class->Value<float>(PropOffsets_Actor.LifeSpan) : 0.0f;
			float ratio = start > 0.0f ? LifeSpan() / start : 1.0f;
			ratio = ratio >= 0.0f ? std::min(ratio, 1.0f) : 0.0f;
			return int64_t(float(count) * ratio);
		});
	case 9:
		return PaletteColor(this, [tau](int64_t count) { return int64_t(float(count) * (tau - std::floor(tau))); });
	default:
		return steady();
	}
}
