/*
 * Turns mouse and keyboard input into window events and draws the mouse cursor over the tree.
 * MoveMouse keeps the position in MouseX and MouseY, relative to this window, and the button
 * handlers and the cursor drawing read it back through FindMouseWindow. Key and text events start
 * at the focus window, button events at the window under the mouse or the grabbing one, and both
 * climb the parents until a window answers true. If none does, the handler answers whether the
 * root has a modal child.
 */
#include "UObject/Extension/UTabGroupWindow.h"

#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace
{
	constexpr uint8_t AltKey = 18;
	constexpr uint8_t LeftMouseButton = 1;
	constexpr uint8_t PressState = 1, ReleaseState = 3;

	// Raises a mouse event bubbling from W, the point converted into each ancestor's coordinates.
	bool BubbleMouse(UWindow* window, float x, float y, const std::function<bool(UWindow*, float, float)>& raise)
	{
		UWindow::WalkGuard guard;
		for (UWindow* w = window; w; w = w->parentOwner())
		{
			guard.Step();
			if (raise(w, x, y))
				return true;
			// AbsoluteX and AbsoluteY serve as the offset from the parent: x 5 in a window at
			// AbsoluteX 20 reaches the parent as x 25.
			x += w->AbsoluteX;
			y += w->AbsoluteY;
		}
		return false;
	}
}

bool URootWindow::IsModalWindowActive()
{
	// Only direct children count, and a hidden modal window counts too.
	WalkGuard guard;
	for (UWindow* child = lastChild(); child; child = child->prevSibling())
	{
		guard.Step();
		if (UObject::TryCast<UModalWindow>(child))
			return true;
	}
	return false;
}

bool URootWindow::IsCursorShown()
{
	WalkGuard guard;
	for (UWindow* child = firstChild(); child; child = child->nextSibling())
	{
		guard.Step();
		if (UObject::TryCast<UModalWindow>(child))
			return bCursorVisible();
	}
	return false;
}

void URootWindow::EnsureFocus()
{
	// An existing focus is kept. Otherwise the search runs from the last child backwards, so of
	// several visible modal windows the last one is asked.
	if (FocusWindow())
		return;
	WalkGuard guard;
	for (UWindow* child = lastChild(); child; child = child->prevSibling())
	{
		guard.Step();
		UModalWindow* modal = UObject::TryCast<UModalWindow>(child);
		if (!child->bIsVisible() || !modal)
			continue;
		if (UWindow* preferred = modal->preferredFocus())
			preferred->SetFocusWindow(preferred);
		else
			modal->FocusFirstSelectable();
		// The search ends at this modal window even if it had nothing to focus, so FocusWindow can
		// still be null afterwards and HandleKeyDown tests it again.
		return;
	}
}

bool URootWindow::SetFocusWindow(UWindow* window)
{
	UWindow* old = FocusWindow();
	if (window == old)
		return true;
	// Windows above both the old and the new focus hear nothing. Take two buttons in separate
	// panels of one dialog: the old button and its panel are told of the loss, then the new button
	// and its panel of the gain, and the dialog of neither.
	UWindow* common = FindCommonAncestor(old, window);
	if (old)
	{
		old->FocusLeftWindow();
		if (old != common)
		{
			WalkGuard guard;
			for (UWindow* a = old->parentOwner(); a && a != common; a = a->parentOwner())
			{
				guard.Step();
				a->FocusLeftDescendant(old);
			}
		}
	}
	// Written between the two rounds of events: loss handlers still see the old window in
	// FocusWindow, gain handlers the new one.
	FocusWindow() = window;
	if (!window)
		return true;
	window->FocusEnteredWindow();
	if (window != common)
	{
		WalkGuard guard;
		for (UWindow* a = window->parentOwner(); a && a != common; a = a->parentOwner())
		{
			guard.Step();
			a->FocusEnteredDescendant(window);
		}
	}
	return true;
}

UWindow* URootWindow::FindMouseWindow(float& x, float& y)
{
	// A grabbing window gets the mouse wherever it is, so the coordinates can be negative or
	// beyond the window's size.
	if (UWindow* grabbed = grabbedWindow())
	{
		ConvertCoordinates(this, MouseX(), MouseY(), grabbed, x, y);
		return grabbed;
	}
	UWindow* found = FindWindow(MouseX(), MouseY(), x, y);
	if (!found)
	{
		// Falls back to the root itself, so the result is never null and callers use it without a
		// test.
		x = MouseX();
		y = MouseY();
		return this;
	}
	return found;
}

void URootWindow::MoveMouse(float x, float y)
{
	ConfigureTree();
	float s = WindowSystem::GetUIScale();
	// The viewport is turned into UI units and rounded up: 1366 pixels at scale 1.5 give 911.
	float maxX = std::ceil(WindowSystem::GetViewportWidth() / s);
	float maxY = std::ceil(WindowSystem::GetViewportHeight() / s);
	// The limits apply to the position within the viewport, so the root's offset is added for the
	// clamp and taken off again. With AbsoluteX 100, an x of -150 clamps to 0 and is stored as
	// -100.
	float sx = std::clamp(x + AbsoluteX, 0.0f, maxX);
	float sy = std::clamp(y + AbsoluteY, 0.0f, maxY);
	prevMouseX() = MouseX();
	prevMouseY() = MouseY();
	MouseX() = sx - AbsoluteX;
	MouseY() = sy - AbsoluteY;

	float lx = 0.0f, ly = 0.0f;
	UWindow* window = FindMouseWindow(lx, ly);
	UWindow* last = lastMouseWindow();
	if (window != last)
	{
		if (last)
		{
			if (UWindow* common = FindCommonAncestor(last, window))
			{
				WalkGuard guard;
				// Each window being left is told, from the old one up to but not including the
				// shared ancestor, which still holds the mouse. Entering is reported to the new
				// window alone.
				for (UWindow* w = last; w && w != common; w = w->parentOwner())
				{
					guard.Step();
					w->MouseLeftWindow();
				}
			}
		}
		lastMouseWindow() = window;
		window->MouseEnteredWindow();
	}
	window->MouseMoved(lx, ly);
}

bool URootWindow::HandleKeyDown(int32_t key)
{
	EnsureFocus();
	UWindow* focus = FocusWindow();
	if (!focus)
		return IsModalWindowActive();
	uint8_t code = static_cast<uint8_t>(key);
	// Alt with the accelerator's own key (its character's low byte, letters in upper case) raises the
	// accelerator; Alt with any other key does not.
	int32_t accelerator = focus->acceleratorKey();
	if (accelerator != 0 && WindowSystem::IsKeyHeld(AltKey))
	{
		// An accelerator g has the low byte 103, whose upper case 71 is compared with the key
		// code; the window still receives the text g in lower case.
		uint8_t character = static_cast<uint8_t>(accelerator & 0xff);
		if (static_cast<uint8_t>(std::toupper(character)) == code && focus->AcceleratorKeyPressed(std::string(1, char(character))))
			return true;
	}
	if (focus->BubbleEvent([&](UWindow* w) { return w->RawKeyPressed(code, PressState, false); }))
		return true;
	// A second climb through the parents, made only when no window took the raw press.
	if (focus->BubbleEvent([&](UWindow* w) { return w->VirtualKeyPressed(code, false); }))
		return true;
	return IsModalWindowActive();
}

bool URootWindow::HandleKeyUp(int32_t key)
{
	UWindow* focus = FocusWindow();
	if (focus && focus->BubbleEvent([&](UWindow* w) { return w->RawKeyPressed(static_cast<uint8_t>(key), ReleaseState, false); }))
		return true;
	return IsModalWindowActive();
}

bool URootWindow::HandleTextInput(const std::string& text)
{
	UWindow* focus = FocusWindow();
	if (focus && focus->BubbleEvent([&](UWindow* w) { return w->KeyPressed(text); }))
		return true;
	return IsModalWindowActive();
}

bool URootWindow::HandleMouseButtonDown(double, double, int32_t key)
{
	float x = 0.0f, y = 0.0f;
	// The passed position is ignored in favour of the one MoveMouse stored.
	UWindow* window = FindMouseWindow(x, y);
	// An insensitive window ends the event: neither it nor its parents see the press.
	if (!window->bIsSensitive())
		return IsModalWindowActive();
	uint8_t code = static_cast<uint8_t>(key);
	if (window->RawMouseButtonPressed(x, y, code, PressState))
		return true;
	if (window->bIsSelectable())
		SetFocusWindow(window);
	if (BubbleMouse(window, x, y, [&](UWindow* w, float px, float py) { return w->MouseButtonPressed(px, py, code, 1); }))
		return true;
	return IsModalWindowActive();
}

bool URootWindow::HandleMouseButtonUp(double, double, int32_t key)
{
	float x = 0.0f, y = 0.0f;
	UWindow* window = FindMouseWindow(x, y);
	uint8_t code = static_cast<uint8_t>(key);
	// The grab ends only after FindMouseWindow has used it, so the release still reaches the
	// grabbing window when the mouse is elsewhere.
	if (code == LeftMouseButton)
		grabbedWindow() = nullptr;
	// Raw releases go out before the sensitivity test, so a window made insensitive during the
	// press still gets its raw release.
	if (window->RawMouseButtonPressed(x, y, code, ReleaseState))
		return true;
	if (!window->bIsSensitive())
		return IsModalWindowActive();
	if (BubbleMouse(window, x, y, [&](UWindow* w, float px, float py) { return w->MouseButtonReleased(px, py, code, 1); }))
		return true;
	return IsModalWindowActive();
}

bool URootWindow::HandleMouseWheel(double x, double y, int32_t key)
{
	// One wheel step is a press followed by a release of the same key code. The release is sent
	// only if the press was consumed, which is also the case while a modal window is active.
	bool consumed = HandleMouseButtonDown(x, y, key);
	if (consumed)
		HandleMouseButtonUp(x, y, key);
	return consumed;
}

bool URootWindow::HandleMouseDelta(int32_t dx, int32_t dy)
{
	if (IsCursorShown())
	{
		float s = WindowSystem::GetUIScale();
		MoveMouse(MouseX() + float(dx) * (1.0f / s), MouseY() + float(dy) * (1.0f / s));
	}
	return IsModalWindowActive();
}

bool URootWindow::HandleMousePosition(double, double)
{
	// Absolute positions do not move the mouse; it follows the deltas in HandleMouseDelta.
	return IsModalWindowActive();
}

bool URootWindow::HandleMouseDoubleClick(double, double, int32_t)
{
	return IsModalWindowActive();
}

void URootWindow::WindowReady()
{
	MoveMouse(WindowSystem::GetUIVirtualWidth() * 0.5f, WindowSystem::GetUIVirtualHeight() * 0.5f);
	UWindow::WindowReady();
}

void URootWindow::SetRenderViewport(float x, float y, float w, float h)
{
	renderX() = x;
	renderY() = y;
	renderWidth() = w;
	renderHeight() = h;
	RenderViewportSet = true;
}

void URootWindow::EnableRendering(std::optional<bool> enable) { BoolValue(PropOffsets_RootWindow.bRender) = enable.value_or(true); }
bool URootWindow::IsRenderingEnabled() { return BoolValue(PropOffsets_RootWindow.bRender); }

void URootWindow::EnablePositionalSound(std::optional<bool> enable)
{
	BoolValue(PropOffsets_RootWindow.bPositionalSound) = enable.value_or(true);
}

bool URootWindow::IsPositionalSoundEnabled() { return BoolValue(PropOffsets_RootWindow.bPositionalSound); }

void URootWindow::StretchRawBackground(std::optional<bool> stretch)
{
	BoolValue(PropOffsets_RootWindow.bStretchRawBackground) = stretch.value_or(true);
}

void URootWindow::SetRawBackground(std::optional<UObject*> texture, std::optional<Color> color)
{
	if (texture)
		ObjectValue<UTexture>(PropOffsets_RootWindow.rawBackground) = UObject::Cast<UTexture>(*texture);
	if (color)
		Value<Color>(PropOffsets_RootWindow.rawColor) = *color;
}

void URootWindow::SetRawBackgroundSize(float width, float height)
{
	Value<float>(PropOffsets_RootWindow.rawBackgroundWidth) = width;
	Value<float>(PropOffsets_RootWindow.rawBackgroundHeight) = height;
}

void URootWindow::SetDefaultEditCursor(std::optional<UObject*> cursor)
{
	if (cursor)
		ObjectValue<UTexture>(PropOffsets_RootWindow.defaultEditCursor) = UObject::Cast<UTexture>(*cursor);
}

void URootWindow::SetDefaultMovementCursors(std::optional<UObject*> move, std::optional<UObject*> horizontal, std::optional<UObject*> vertical,
	std::optional<UObject*> topLeft, std::optional<UObject*> topRight)
{
	// One after the other, so a failing cast leaves the cursors before it stored.
	const std::pair<const std::optional<UObject*>&, const PropertyDataOffset&> cursors[] = {
		{ move, PropOffsets_RootWindow.DefaultMoveCursor },
		{ horizontal, PropOffsets_RootWindow.defaultHorizontalMoveCursor },
		{ vertical, PropOffsets_RootWindow.defaultVerticalMoveCursor },
		{ topLeft, PropOffsets_RootWindow.defaultTopLeftMoveCursor },
		{ topRight, PropOffsets_RootWindow.defaultTopRightMoveCursor },
	};
	for (const auto& [cursor, offset] : cursors)
	{
		if (cursor)
			ObjectValue<UTexture>(offset) = UObject::Cast<UTexture>(*cursor);
	}
}

void URootWindow::LockMouse(std::optional<bool>, std::optional<bool>) { LogUnimplemented("RootWindow.LockMouse"); }
void URootWindow::SetSnapshotSize(float, float) { LogUnimplemented("RootWindow.SetSnapshotSize"); }

UObject* URootWindow::GenerateSnapshot(std::optional<bool>)
{
	LogUnimplemented("RootWindow.GenerateSnapshot");
	return nullptr;
}

void URootWindow::PostDrawWindow(UGC* gc)
{
	// The base class draws first so that the cursor ends up on top.
	UWindow::PostDrawWindow(gc);
	if (!gc || !IsCursorShown())
		return;
	float lx = 0.0f, ly = 0.0f;
	UWindow* source = nullptr;
	WalkGuard guard;
	// The first window with a cursor texture, from the one under the mouse upwards, decides the
	// cursor. The root is left out because its own cursor is the last resort.
	for (UWindow* w = FindMouseWindow(lx, ly); w && w != this; w = w->parentOwner())
	{
		guard.Step();
		if (w->GetCursorTexture())
		{
			source = w;
			break;
		}
	}
	UTexture *cursor = nullptr, *shadow = nullptr;
	Color color(255, 255, 255, 255);
	float hotX = 0.0f, hotY = 0.0f;
	if (!source)
	{
		// Only the first modal child is asked; if it has no cursor, the root's is used.
		for (UWindow* child = firstChild(); child; child = child->nextSibling())
		{
			guard.Step();
			if (UObject::TryCast<UModalWindow>(child))
			{
				if (child->GetCursorTexture())
					source = child;
				break;
			}
		}
	}
	if (source)
	{
		cursor = source->GetCursorTexture();
		shadow = source->GetCursorShadow();
		color = source->GetCursorColor();
		hotX = source->GetCursorHotX();
		hotY = source->GetCursorHotY();
	}
	else
	{
		cursor = GetCursorTexture();
		shadow = GetCursorShadow();
		hotX = GetCursorHotX();
		hotY = GetCursorHotY();
	}
	// A hot spot of exactly 0 centres the texture on the mouse.
	auto draw = [&](UTexture* texture, uint8_t style, const Color& tint) {
		// With a texture 32 wide and the mouse at x 100, a hot spot of 0 draws from x 84 and one
		// of 4 from x 96.
		float hx = hotX != 0.0f ? hotX : float(texture->USize()) * 0.5f;
		float hy = hotY != 0.0f ? hotY : float(texture->VSize()) * 0.5f;
		gc->SetStyle(style);
		gc->SetTileColor(tint);
		gc->DrawIcon(MouseX() - hx, MouseY() - hy, texture);
	};
	if (shadow)
		draw(shadow, 4, Color(255, 255, 255, 255));
	if (cursor)
		draw(cursor, 2, color);
}
