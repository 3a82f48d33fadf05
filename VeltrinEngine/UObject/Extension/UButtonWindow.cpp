/*
 * Turns mouse input into button activations and toggle changes, and draws buttons and check boxes.
 * A button is armed by a press, follows the pointer while armed, and activates only if the release
 * falls inside it; the result goes out through BubbleEvent. A check box replaces that press and
 * release handling with its own, which flips ToggleState through SetToggle. DisplayState links
 * input to drawing: it condenses the pressed, focus and sensitivity flags into the index of the
 * appearance that DrawWindow uses.
 */
#include "UObject/Extension/UTextWindow.h"

#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/USound.h"
#include "UObject/Resources/UTexture.h"

#include <algorithm>

namespace
{
	constexpr uint8_t LeftMouseButton = 1;
	constexpr uint8_t WheelUp = 236, WheelDown = 237;
	constexpr float UnlimitedWidth = 100000.0f;
}

/////////////////////////////////////////////////////////////////////////////
// Buttons

void UButtonWindow::SetButtonColors(const OptionalColors& colors)
{
	// An empty slot keeps the colour the state already has. The slots are numbered as DisplayState
	// numbers the states.
	for (int i = 0; i < StateCount; i++)
	{
		if (colors[i])
			StateAppearances[i].ButtonColor = *colors[i];
	}
}

void UButtonWindow::SetTextColors(const OptionalColors& colors)
{
	for (int i = 0; i < StateCount; i++)
	{
		if (colors[i])
			StateAppearances[i].TextColor = *colors[i];
	}
}

void UButtonWindow::SetButtonTextures(const OptionalObjects& textures)
{
	// In order, so that a bad argument leaves the states before it set.
	for (int i = 0; i < StateCount; i++)
	{
		if (textures[i])
			StateAppearances[i].Texture = UObject::Cast<UTexture>(*textures[i]);
	}
}

void UButtonWindow::SetButtonSounds(std::optional<UObject*> press, std::optional<UObject*> click)
{
	if (press)
		pressSound() = UObject::Cast<USound>(*press);
	if (click)
		clickSound() = UObject::Cast<USound>(*click);
}

void UButtonWindow::EnableAutoRepeat(std::optional<bool> enable, std::optional<float> delay, std::optional<float> rate)
{
	if (enable)
		bAutoRepeat() = *enable;
	if (delay)
		initialDelay() = *delay;
	if (rate)
		repeatRate() = *rate;
	// Any call restarts the repeat timer, even one that changes no setting.
	repeatTime() = 0.0f;
}

void UButtonWindow::SetActivateDelay(std::optional<float> delay)
{
	if (delay)
		activateDelay() = *delay;
}

// The key plays no part: every activation reaches the handlers as the same ButtonActivated call.
void UButtonWindow::ActivateButton(uint8_t)
{
	BubbleEvent([&](UWindow* window) { return window->ButtonActivated(this); });
}

void UButtonWindow::PressButton(std::optional<uint8_t> key)
{
	ActivateButton(key.value_or(LeftMouseButton));
}

// Even numbers are the raised looks and the odd number after each is its pressed look.
// Insensitivity is tested before focus, so a pressed, insensitive button that holds the focus is
// 5, not 3.
int UButtonWindow::DisplayState()
{
	bool pressed = bButtonPressed();
	if (!bIsSensitive())
		return pressed ? 5 : 4;
	if (GetFocusWindow() == this)
		return pressed ? 3 : 2;
	return pressed ? 1 : 0;
}

bool UButtonWindow::IsWheelNotch(uint8_t key)
{
	return key == WheelUp || key == WheelDown;
}

// The right and bottom edges are outside: in a window 100 wide, x = 0 is inside and x = 100 is
// not.
bool UButtonWindow::IsInside(float x, float y)
{
	return x >= 0.0f && x < Width() && y >= 0.0f && y < Height();
}

void UButtonWindow::InitWindow()
{
	bIsSelectable() = true;
	UTextWindow::InitWindow();
}

void UButtonWindow::MouseEnteredWindow()
{
	UWindow::MouseEnteredWindow();
	SetFocusWindow(this);
}

bool UButtonWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	if (IsWheelNotch(key))
		return UWindow::MouseButtonPressed(x, y, key, clickCount);
	SetFocusWindow(this);
	// A press that a script claims leaves the button unarmed.
	if (UWindow::MouseButtonPressed(x, y, key, clickCount))
		return true;
	// Two flags, because they part ways during a drag: bMousePressed stays set until the release,
	// while bButtonPressed drops whenever the pointer leaves the button and returns when it comes
	// back.
	bMousePressed() = true;
	bButtonPressed() = true;
	GrabMouse();
	return true;
}

void UButtonWindow::MouseMoved(float x, float y)
{
	if (!bMousePressed())
	{
		UWindow::MouseMoved(x, y);
		return;
	}
	bButtonPressed() = IsInside(x, y);
}

bool UButtonWindow::MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount)
{
	if (IsWheelNotch(key) || !bMousePressed())
		return UWindow::MouseButtonReleased(x, y, key, clickCount);
	// The grab and both flags are cleared before the activation, so a handler that runs from it
	// finds the button already up. A release outside ends the press without activating, but still
	// counts as handled.
	UngrabMouse();
	bMousePressed() = false;
	bButtonPressed() = false;
	if (IsInside(x, y))
		ActivateButton(key);
	return true;
}

void UButtonWindow::DrawWindow(UGC* gc)
{
	if (gc)
	{
		const ButtonStateAppearance& look = StateAppearances[DisplayState()];
		// A state without a texture of its own shows the normal state's, in its own colour.
		UTexture* background = look.Texture ? look.Texture : StateAppearances[0].Texture;
		if (background)
		{
			gc->SetStyle(backgroundStyle());
			gc->SetTileColor(look.ButtonColor);
			gc->DrawStretchedTexture(0.0f, 0.0f, Width(), Height(), 0.0f, 0.0f, Width(), Height(), background);
		}
		// Both margins come off each dimension: a width of 100 with hMargin 8 leaves 84 for the
		// text. Nothing is written when no room is left.
		float innerWidth = Width() - 2.0f * hMargin(), innerHeight = Height() - 2.0f * vMargin();
		if (normalFont() && innerWidth > 0.0f && innerHeight > 0.0f)
		{
			gc->SetTextColor(look.TextColor);
			gc->SetAlignments(HAlign(), VAlign());
			gc->DrawText(hMargin(), vMargin(), innerWidth, innerHeight, Text());
		}
	}
	UWindow::DrawWindow(gc);
}

// StateAppearances holds plain pointers, so the textures must be marked here or the collector
// could free one the button still draws. Each call returns the list to hand to the next; dropping
// a result would lose what was added.
GCHeader* UButtonWindow::MarkReferences(GCHeader* markList)
{
	markList = UTextWindow::MarkReferences(markList);
	for (const ButtonStateAppearance& look : StateAppearances)
		markList = GC::Mark(look.Texture, markList);
	return markList;
}

/////////////////////////////////////////////////////////////////////////////
// Toggles

void UToggleWindow::SetToggle(bool toggle)
{
	// Setting the current value notifies nobody, so a handler that sets the same value again does
	// not start another round.
	if (toggle != ToggleState)
		NotifyToggleChanged(toggle);
}

void UToggleWindow::SetToggleSounds(std::optional<UObject*> enable, std::optional<UObject*> disable)
{
	if (enable)
		enableSound() = UObject::Cast<USound>(*enable);
	if (disable)
		disableSound() = UObject::Cast<USound>(*disable);
}

void UToggleWindow::NotifyToggleChanged(bool newToggle)
{
	// Stored before the event goes out, so handlers that read ToggleState see the new value.
	ToggleState = newToggle;
	BubbleEvent([&](UWindow* window) { return window->ToggleChanged(this, newToggle); });
}

/////////////////////////////////////////////////////////////////////////////
// Check boxes

UTexture* UCheckboxWindow::CurrentBox()
{
	return ToggleState ? toggleOn() : toggleOff();
}

void UCheckboxWindow::SetCheckboxTextures(std::optional<UObject*> off, std::optional<UObject*> on, std::optional<float> width,
	std::optional<float> height)
{
	if (off)
		toggleOff() = UObject::Cast<UTexture>(*off);
	if (on)
		toggleOn() = UObject::Cast<UTexture>(*on);
	if (width)
		textureWidth() = *width;
	if (height)
		textureHeight() = *height;
}

// Measures the text, then puts the box beside it. Text of 60x12, a 16x16 box and a spacing of 4
// give 80x16. The minimum width applies to the text alone, before the box is added. With no width
// given, the huge wrap limit keeps the text from being wrapped.
void UCheckboxWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	// The text as it is: an empty one is not measured as a space.
	float wrap = widthGiven ? std::max(MinWidth(), width) : UnlimitedWidth;
	float w = 0.0f, h = 0.0f;
	MeasureText(Text(), wrap, w, h);
	ApplyLineLimits(h);
	w = std::max(MinWidth(), w);
	if (UTexture* box = CurrentBox())
	{
		w = float(box->USize()) + checkboxSpacing() + w;
		h = std::max(float(box->VSize()), h);
	}
	ReportPreferredSize(widthGiven, width, heightGiven, height, w, h);
}

// Takes the focus but neither arms the button nor grabs the mouse, so the toggle rests on the
// release alone.
bool UCheckboxWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	if (IsWheelNotch(key))
		return UWindow::MouseButtonPressed(x, y, key, clickCount);
	SetFocusWindow(this);
	return true;
}

bool UCheckboxWindow::MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount)
{
	if (IsWheelNotch(key))
		return UWindow::MouseButtonReleased(x, y, key, clickCount);
	// Wherever the release is.
	SetToggle(!ToggleState);
	return true;
}

void UCheckboxWindow::DrawWindow(UGC* gc)
{
	UWindow::DrawWindow(gc);
	if (!gc)
		return;
	float innerWidth = Width() - 2.0f * hMargin(), innerHeight = Height() - 2.0f * vMargin();
	if (innerWidth <= 0.0f || innerHeight <= 0.0f)
		return;
	UTexture* box = CurrentBox();
	if (!box || !normalFont())
		return;
	// Leaves its style and tile colour set on the context; both layouts call it after their text.
	auto drawBox = [&](float x) {
		gc->SetStyle(checkboxStyle());
		gc->SetTileColor(checkboxColor());
		gc->DrawIcon(x, vMargin() + 1.0f, box);
	};
	if (bRightSide())
	{
		// The box follows the measured text, whatever the text's alignment in its rectangle.
		float textWidth = 0.0f, textHeight = 0.0f;
		gc->GetTextExtent(UnlimitedWidth, textWidth, textHeight, Text());
		gc->SetAlignments(HAlign(), VAlign());
		gc->DrawText(hMargin(), vMargin(), innerWidth, innerHeight, Text());
		// With hMargin 4, text 50 wide and a spacing of 6, the box starts at 60.
		drawBox(hMargin() + textWidth + checkboxSpacing());
		return;
	}
	float textX = float(box->USize()) + hMargin();
	if (innerWidth - textX > 0.0f)
	{
		gc->SetAlignments(HAlign(), VAlign());
		gc->DrawText(textX, vMargin(), innerWidth - textX, innerHeight, Text());
	}
	drawBox(hMargin());
}
