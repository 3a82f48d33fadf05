/*
 * Runs a slider and the window that manages it. A new value enters through SetValue, which clamps
 * it to the range and reports it; SetTickPosition and MoveThumb turn ticks into values and end
 * there too. The current tick is not stored but worked out from the value by ValueToTick, and the
 * number of ticks is the size of TickLabels. DrawWindow picks one of four thumb drawings, by
 * orientation and by whether the thumb spans a range. The manager hands its area and its size
 * requests on to the scale.
 */
#include "UObject/Extension/UScaleWindow.h"

#include "UObject/Extension/UGC.h"
#include "UObject/Resources/USound.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The style that the graphics context draws masked.
	constexpr uint8_t MaskedStyle = 2;

	// Optional arguments set their property only when given.
	template<typename Target, typename T>
	void SetIfGiven(Target&& target, const std::optional<T>& value)
	{
		if (value)
			target = *value;
	}
}

/////////////////////////////////////////////////////////////////////////////
// Value and ticks

void UScaleWindow::SetValueRange(float from, float to)
{
	// CurrentValue is neither clamped nor reported here, so until the next SetValue its tick can
	// lie below 0 or above the last one; MoveThumb and GetValueString allow for that.
	fromValue() = from;
	toValue() = to;
}

void UScaleWindow::GetValues(float& from, float& to)
{
	from = fromValue();
	to = toValue();
}

int32_t UScaleWindow::ValueToTick()
{
	int32_t n = GetNumTicks();
	float from = fromValue(), to = toValue();
	// One tick or an empty range would divide by zero.
	if (n <= 1 || to == from)
		return 0;
	// With a range of 0 to 100 and 11 ticks, 47 gives 4.7 and so tick 5. A value outside the range
	// gives a tick outside 0 to 10.
	return WindowSystem::ClampToInt(std::round((CurrentValue - from) / (to - from) * float(n - 1)));
}

void UScaleWindow::SetValue(float value)
{
	// With fromValue above toValue every value becomes toValue.
	CurrentValue = std::min(toValue(), std::max(fromValue(), value));
	// The value is not snapped to a tick. The report goes out even if the value did not change.
	NotifyPositionChanged(GetNumTicks() > 0 ? ValueToTick() : 0, CurrentValue);
}

void UScaleWindow::NotifyPositionChanged(int32_t tick, float value)
{
	BubbleEvent([&](UWindow* window) { return window->ScalePositionChanged(this, tick, value, true); });
}

void UScaleWindow::SetTickPosition(int32_t tick)
{
	int32_t n = GetNumTicks();
	// A single tick sits at fromValue.
	float f = n > 1 ? float(tick) / float(n - 1) : 0.0f;
	// With 5 ticks and a range of 0 to 8, tick 3 gives f 0.75 and the value 6. Ticks out of bounds
	// need no test, as SetValue clamps the result.
	SetValue((1.0f - f) * fromValue() + f * toValue());
}

int32_t UScaleWindow::GetTickPosition()
{
	return GetNumTicks() > 0 ? ValueToTick() : 0;
}

void UScaleWindow::MoveThumb(uint8_t move)
{
	int32_t n = GetNumTicks();
	if (move >= 8)
		return;
	// Without ticks, each move below 8 puts the value at fromValue.
	if (move == 0 || move == 6 || n == 0)
	{
		SetTickPosition(0);
		return;
	}
	if (move == 1 || move == 7)
	{
		SetTickPosition(std::max(0, n - 1));
		return;
	}
	int32_t current = ValueToTick();
	// The ticks are bounded, so stepping from a clamped tick cannot overflow.
	current = std::clamp(current, -1, n);
	// The clamp bounds of -1 and n let a value outside the range come back at the nearest end: a
	// step up from -1 reaches tick 0, a step down from n the last tick.
	if (move == 2 || move == 4)
		SetTickPosition(std::max(0, current - 1));
	else
		SetTickPosition(std::min(current + 1, n - 1));
}

void UScaleWindow::SetNumTicks(int32_t count)
{
	if (count < 0 || count > MaxTicks)
		Exception::Throw("ScaleWindow.SetNumTicks: the tick count " + std::to_string(count) + " is not between 0 and " + std::to_string(MaxTicks));
	TickLabels.resize(size_t(count));
}

void UScaleWindow::SetEnumeration(int32_t tick, const std::string& text)
{
	if (tick < 0)
	{
		LogMessage("Negative tickPos value passed to ScaleWindow.SetEnumeration");
		return;
	}
	if (tick >= MaxTicks)
		Exception::Throw("ScaleWindow.SetEnumeration: the tick " + std::to_string(tick) + " is not below " + std::to_string(MaxTicks));
	// A text beyond the last tick adds ticks: with 3 ticks, naming tick 5 makes 6, which also
	// changes the tick that a value falls on.
	if (size_t(tick) >= TickLabels.size())
		TickLabels.resize(size_t(tick) + 1);
	TickLabels[size_t(tick)] = text;
}

std::string UScaleWindow::GetValueString()
{
	if (TickLabels.empty())
		return {};
	int32_t tick = ValueToTick();
	if (tick < 0 || size_t(tick) >= TickLabels.size())
		return {};
	return TickLabels[size_t(tick)];
}

/////////////////////////////////////////////////////////////////////////////
// Thumb and scale settings

void UScaleWindow::SetThumbSpan(std::optional<int32_t> span)
{
	if (!span)
		return;
	// A span of 0 or less is stored as well, but switches to the thumb that sits on ticks.
	spanRange() = *span;
	bSpanThumb() = *span > 0;
}

void UScaleWindow::SetThumbTexture(UObject* texture, std::optional<float> width, std::optional<float> height)
{
	thumbTexture() = UObject::Cast<UTexture>(texture);
	SetIfGiven(ThumbWidth(), width);
	SetIfGiven(ThumbHeight(), height);
}

void UScaleWindow::SetThumbCaps(UObject* preCap, UObject* postCap, std::optional<float> preWidth, std::optional<float> preHeight,
	std::optional<float> postWidth, std::optional<float> postHeight)
{
	// Both casts come before the first store, so a failing one leaves both caps as they were.
	UTexture* pre = UObject::Cast<UTexture>(preCap);
	UTexture* post = UObject::Cast<UTexture>(postCap);
	preCapTexture() = pre;
	postCapTexture() = post;
	SetIfGiven(preCapWidth(), preWidth);
	SetIfGiven(preCapHeight(), preHeight);
	SetIfGiven(postCapWidth(), postWidth);
	SetIfGiven(postCapHeight(), postHeight);
}

void UScaleWindow::SetThumbBorder(std::optional<float> size, std::optional<Color> color)
{
	SetIfGiven(thumbBorderSize(), size);
	SetIfGiven(thumbBorderColor(), color);
}

void UScaleWindow::SetScaleTexture(UObject* texture, std::optional<float> width, std::optional<float> height, std::optional<float> start,
	std::optional<float> end)
{
	scaleTexture() = UObject::Cast<UTexture>(texture);
	SetIfGiven(scaleWidth(), width);
	SetIfGiven(scaleHeight(), height);
	SetIfGiven(startOffset(), start);
	SetIfGiven(endOffset(), end);
}

void UScaleWindow::SetScaleBorder(std::optional<float> size, std::optional<Color> color)
{
	SetIfGiven(scaleBorderSize(), size);
	SetIfGiven(scaleBorderColor(), color);
}

void UScaleWindow::SetScaleMargins(std::optional<float> width, std::optional<float> height)
{
	SetIfGiven(marginWidth(), width);
	SetIfGiven(marginHeight(), height);
}

void UScaleWindow::SetBorderPattern(UObject* texture)
{
	borderPattern() = UObject::Cast<UTexture>(texture);
}

void UScaleWindow::SetTickTexture(UObject* texture, std::optional<bool> drawEndTicks, std::optional<float> width, std::optional<float> height)
{
	tickTexture() = UObject::Cast<UTexture>(texture);
	SetIfGiven(bDrawEndTicks(), drawEndTicks);
	SetIfGiven(tickWidth(), width);
	SetIfGiven(tickHeight(), height);
}

void UScaleWindow::SetScaleSounds(std::optional<UObject*> set, std::optional<UObject*> click, std::optional<UObject*> drag)
{
	if (set)
		setSound() = UObject::Cast<USound>(*set);
	if (click)
		clickSound() = UObject::Cast<USound>(*click);
	if (drag)
		dragSound() = UObject::Cast<USound>(*drag);
}

/////////////////////////////////////////////////////////////////////////////
// The window operations

void UScaleWindow::InitWindow()
{
	// Set before the base class runs, so whatever its InitWindow triggers sees these values and
	// can replace them.
	bSpanThumb() = true;
	scaleStyle() = MaskedStyle;
	tickStyle() = MaskedStyle;
	thumbStyle() = MaskedStyle;
	UWindow::InitWindow();
}

bool UScaleWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	// A press takes the focus and is always answered with true, whatever the base class says, so
	// it does not bubble on to the parents.
	SetFocusWindow(this);
	UWindow::MouseButtonPressed(x, y, key, clickCount);
	return true;
}

bool UScaleWindow::MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount)
{
	UWindow::MouseButtonReleased(x, y, key, clickCount);
	return true;
}

void UScaleWindow::DrawWindow(UGC* gc)
{
	// Script drawing lies below the scale and its thumb.
	UWindow::DrawWindow(gc);
	if (UTexture* texture = scaleTexture())
	{
		gc->SetTileColor(scaleColor());
		gc->SetStyle(scaleStyle());
		gc->DrawPattern(0.0f, 0.0f, Width(), Height(), 0.0f, 0.0f, texture);
	}
	bool vertical = orientation() != 0;
	if (bSpanThumb())
		vertical ? DrawVerticalSpanThumb(gc) : DrawHorizontalSpanThumb(gc);
	else
		vertical ? DrawVerticalThumb(gc) : DrawHorizontalThumb(gc);
}

float UScaleWindow::TickFraction()
{
	int32_t n = GetNumTicks();
	// The thumb sits on the nearest tick rather than at the exact value: with 11 ticks, tick 5
	// gives 0.5.
	return n > 1 ? float(ValueToTick()) / float(n - 1) : 0.0f;
}

void UScaleWindow::DrawHorizontalThumb(UGC* gc)
{
	UTexture* texture = thumbTexture();
	if (!texture)
		return;
	float f = TickFraction();
	gc->SetTileColor(thumbColor());
	gc->SetStyle(thumbStyle());
	float w = ThumbWidth(), h = ThumbHeight();
	// The offsets shorten the path of the thumb's centre. Width 220, offsets of 10, a thumb 20
	// wide and f 0.5 give x 100, so the centre is at 110.
	float x = (Width() - startOffset() - endOffset()) * f + startOffset() - w * 0.5f;
	float y = (Height() - h) * 0.5f;
	gc->DrawStretchedTexture(x, y, w, h, 0.0f, 0.0f, w, h, texture);
}

void UScaleWindow::DrawVerticalThumb(UGC* gc)
{
	UTexture* texture = thumbTexture();
	if (!texture)
		return;
	float f = TickFraction();
	gc->SetTileColor(thumbColor());
	gc->SetStyle(thumbStyle());
	float w = ThumbWidth(), h = ThumbHeight();
	float x = (Width() - w) * 0.5f;
	// The first tick is at the top, startOffset below the edge.
	float y = (Height() - startOffset() - endOffset()) * f + startOffset() - h * 0.5f;
	gc->DrawStretchedTexture(x, y, w, h, 0.0f, 0.0f, w, h, texture);
}

void UScaleWindow::SpanFractions(float& start, float& end)
{
	float from = fromValue(), to = toValue();
	float span = float(spanRange());
	// The span is added to the range so that the thumb reaches the track's end exactly at toValue.
	// From 0 to 90 with span 10, r is 100: value 45 covers 0.45 to 0.55, value 90 covers 0.9 to 1.
	float r = to - from + span;
	// Without a range, or with a span that cancels it, the thumb covers the whole track.
	if (!(from < to) || !(r > 0.0f))
	{
		// The negated tests also bring NaN bounds here.
		start = 0.0f;
		end = 1.0f;
		return;
	}
	// CurrentValue is used directly, so this thumb moves smoothly instead of from tick to tick.
	start = (CurrentValue - from) / r;
	end = span / r + start;
}

void UScaleWindow::DrawHorizontalSpanThumb(UGC* gc)
{
	float d = 0.0f, e = 1.0f;
	SpanFractions(d, e);
	// The caps lie outside the body, so the track leaves room for both. Width 120 with caps of 10
	// leaves 100; fractions 0.45 and 0.55 put the body from 55 to 65, the first cap at 45 and the
	// second at 65.
	float track = Width() - preCapWidth() - postCapWidth();
	float s = d * track + preCapWidth();
	float t = e * track + preCapWidth();
	gc->SetTileColor(thumbColor());
	gc->SetStyle(thumbStyle());
	if (UTexture* pre = preCapTexture())
		gc->DrawStretchedTexture(s - preCapWidth(), (Height() - preCapHeight()) * 0.5f, preCapWidth(), preCapHeight(), 0.0f, 0.0f,
			preCapWidth(), preCapHeight(), pre);
	if (UTexture* body = thumbTexture())
		gc->DrawPattern(s, (Height() - ThumbHeight()) * 0.5f, t - s, ThumbHeight(), 0.0f, 0.0f, body);
	if (UTexture* post = postCapTexture())
		gc->DrawStretchedTexture(t, (Height() - postCapHeight()) * 0.5f, postCapWidth(), postCapHeight(), 0.0f, 0.0f, postCapWidth(),
			postCapHeight(), post);
}

void UScaleWindow::DrawVerticalSpanThumb(UGC* gc)
{
	float d = 0.0f, e = 1.0f;
	SpanFractions(d, e);
	// The same layout turned downwards: the cap heights are taken from the track and the first cap
	// lies above the body.
	float track = Height() - preCapHeight() - postCapHeight();
	float s = d * track + preCapHeight();
	float t = e * track + preCapHeight();
	gc->SetTileColor(thumbColor());
	gc->SetStyle(thumbStyle());
	if (UTexture* pre = preCapTexture())
		gc->DrawStretchedTexture((Width() - preCapWidth()) * 0.5f, s - preCapHeight(), preCapWidth(), preCapHeight(), 0.0f, 0.0f,
			preCapWidth(), preCapHeight(), pre);
	if (UTexture* body = thumbTexture())
		gc->DrawPattern((Width() - ThumbWidth()) * 0.5f, s, ThumbWidth(), t - s, 0.0f, 0.0f, body);
	if (UTexture* post = postCapTexture())
		gc->DrawStretchedTexture((Width() - postCapWidth()) * 0.5f, t, postCapWidth(), postCapHeight(), 0.0f, 0.0f, postCapWidth(),
			postCapHeight(), post);
}

/////////////////////////////////////////////////////////////////////////////
// The scale manager

void UScaleManagerWindow::SetScale(UObject* scale)
{
	Scale() = UObject::Cast<UScaleWindow>(scale);
}

void UScaleManagerWindow::SetValueField(UObject* field)
{
	valueField() = UObject::Cast<UTextWindow>(field);
}

void UScaleManagerWindow::SetScaleButtons(UObject* decrease, UObject* increase)
{
	// A None argument keeps the button set before.
	UButtonWindow* dec = UObject::Cast<UButtonWindow>(decrease);
	// Both casts run before either button is stored, so a failing one changes nothing.
	UButtonWindow* inc = UObject::Cast<UButtonWindow>(increase);
	if (dec)
		decButton() = dec;
	if (inc)
		incButton() = inc;
}

void UScaleManagerWindow::SetManagerAlignments(uint8_t horizontal, uint8_t vertical)
{
	childHAlign() = horizontal;
	childVAlign() = vertical;
}

void UScaleManagerWindow::SetManagerMargins(std::optional<float> width, std::optional<float> height)
{
	SetIfGiven(marginWidth(), width);
	SetIfGiven(marginHeight(), height);
}

void UScaleManagerWindow::SetMarginSpacing(std::optional<float> spacing)
{
	SetIfGiven(Spacing(), spacing);
}

void UScaleManagerWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	if (UScaleWindow* scale = Scale())
	{
		// A dimension the parent has given is used to ask for the other one; with both given the
		// scale is not asked.
		if (!widthGiven && !heightGiven)
			scale->QueryPreferredSize(width, height);
		else if (!widthGiven)
			width = scale->QueryPreferredWidth(height);
		else if (!heightGiven)
			height = scale->QueryPreferredHeight(width);
	}
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

void UScaleManagerWindow::ConfigurationChanged()
{
	// The scale is given its new size before the base class handles the change.
	if (UScaleWindow* scale = Scale())
		scale->SetConfiguration(0.0f, 0.0f, Width(), Height());
	UWindow::ConfigurationChanged();
}
