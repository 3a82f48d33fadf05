#pragma once

#include "UObject/Extension/UWindow.h"
#include "Utils/Array.h"

#include <optional>
#include <string>

// A slider whose value runs from fromValue to toValue over a number of ticks, each tick with an
// optional text. Every value change is reported to the scale and then up its parents with
// ScalePositionChanged; moving the thumb with the mouse is left to scripts.
class UScaleWindow : public UWindow
{
public:
	VE_PROPERTY_ACCESSORS_UScaleWindow

	using UWindow::UWindow;

	// More ticks than this would only exhaust memory.
	static constexpr int32_t MaxTicks = 65536;

	// One text per tick; the element count is the scale's tick count.
	Array<std::string> TickLabels;
	float CurrentValue = 0.0f;

	// Value and ticks.
	void SetValueRange(float from, float to);
	void GetValues(float& from, float& to);
	void SetValue(float value);
	float GetValue() { return CurrentValue; }
	void SetTickPosition(int32_t tick);
	int32_t GetTickPosition();
	// 0 and 6 first tick, 1 and 7 last tick, 2 and 4 one tick down, 3 and 5 one tick up.
	void MoveThumb(uint8_t move);
	void SetNumTicks(int32_t count);
	int32_t GetNumTicks() { return int32_t(TickLabels.size()); }
	void SetEnumeration(int32_t tick, const std::string& text);
	void ClearAllEnumerations() { TickLabels.clear(); }
	std::string GetValueString();

	// The thumb.
	void SetThumbSpan(std::optional<int32_t> span = {});
	int32_t GetThumbSpan() { return spanRange(); }
	void SetThumbTexture(UObject* texture, std::optional<float> width = {}, std::optional<float> height = {});
	void SetThumbCaps(UObject* preCap, UObject* postCap, std::optional<float> preWidth = {}, std::optional<float> preHeight = {},
		std::optional<float> postWidth = {}, std::optional<float> postHeight = {});
	void SetThumbColor(const Color& color) { thumbColor() = color; }
	void SetThumbStyle(uint8_t style) { thumbStyle() = style; }
	void SetThumbStep(int32_t step) { thumbStep() = step; }
	void SetThumbBorder(std::optional<float> size = {}, std::optional<Color> color = {});

	// The scale, its ticks and layout settings, kept for scripts.
	void SetScaleTexture(UObject* texture, std::optional<float> width = {}, std::optional<float> height = {},
		std::optional<float> start = {}, std::optional<float> end = {});
	void SetScaleColor(const Color& color) { scaleColor() = color; }
	void SetScaleStyle(uint8_t style) { scaleStyle() = style; }
	void SetScaleOrientation(uint8_t value) { orientation() = value; }
	void SetScaleBorder(std::optional<float> size = {}, std::optional<Color> color = {});
	void SetScaleMargins(std::optional<float> width = {}, std::optional<float> height = {});
	void EnableStretchedScale(std::optional<bool> enable = {}) { bStretchScale() = enable.value_or(true); }
	void SetBorderPattern(UObject* texture);
	void SetTickTexture(UObject* texture, std::optional<bool> drawEndTicks = {}, std::optional<float> width = {},
		std::optional<float> height = {});
	void SetTickColor(const Color& color) { tickColor() = color; }
	void SetTickStyle(uint8_t style) { tickStyle() = style; }
	void SetValueFormat(const std::string& format) { valueFmt() = format; }
	void SetScaleSounds(std::optional<UObject*> set = {}, std::optional<UObject*> click = {}, std::optional<UObject*> drag = {});
	// Plays the sound at the player through the window's PlaySound.
	void PlayScaleSound(UObject* sound, std::optional<float> volume = {}, std::optional<float> pitch = {}) { PlaySound(sound, volume, pitch); }

	// The window operations.
	void InitWindow() override;
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;
	bool MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount) override;
	void DrawWindow(UGC* gc) override;

	// The tick nearest to the current value; callers ask only when there are ticks. An empty range and
	// a single tick give tick 0.
	int32_t ValueToTick();
	// Reports the value to the scale and then up its parents until one answers true.
	void NotifyPositionChanged(int32_t tick, float value);

private:
	// Where the tick thumb's centre lies along the track: 0 at the first tick, 1 at the last.
	float TickFraction();
	void DrawHorizontalThumb(UGC* gc);
	void DrawVerticalThumb(UGC* gc);
	void DrawHorizontalSpanThumb(UGC* gc);
	void DrawVerticalSpanThumb(UGC* gc);
	// The spanning thumb's start and end as fractions of the track.
	void SpanFractions(float& start, float& end);
};

// Holds a scale with an optional value field and buttons; natively it only gives the scale its whole area
// and takes its preferred size from the scale.
class UScaleManagerWindow : public UWindow
{
public:
	VE_PROPERTY_ACCESSORS_UScaleManagerWindow

	using UWindow::UWindow;

	void SetScale(UObject* scale);
	void SetValueField(UObject* field);
	void SetScaleButtons(UObject* decrease, UObject* increase);
	void SetManagerOrientation(uint8_t value) { orientation() = value; }
	void SetManagerAlignments(uint8_t horizontal, uint8_t vertical);
	void SetManagerMargins(std::optional<float> width = {}, std::optional<float> height = {});
	void SetMarginSpacing(std::optional<float> spacing = {});
	void StretchScaleField(std::optional<bool> stretch = {}) { bStretchScaleField() = stretch.value_or(true); }
	void StretchValueField(std::optional<bool> stretch = {}) { bStretchValueField() = stretch.value_or(true); }

	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	void ConfigurationChanged() override;
};
