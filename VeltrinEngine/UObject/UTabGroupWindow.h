#pragma once

#include "UObject/UWindow.h"

class UPlayerPawnExt;

class UTabGroupWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UModalWindow : public UTabGroupWindow
{
public:
	VE_PROPERTY_ACCESSORS_UModalWindow

	using UTabGroupWindow::UTabGroupWindow;

	// A modal window's cursor is its default cursor.
	UTexture* GetCursorTexture() override;
	Color GetCursorColor() override;
	UTexture* GetCursorShadow() override;
	float GetCursorHotX() override;
	float GetCursorHotY() override;
};

class URootWindow : public UModalWindow
{
public:
	VE_PROPERTY_ACCESSORS_URootWindow

	using UModalWindow::UModalWindow;

	// Creates the root window of a player's window tree as an object "dxRootWindow" of cls in package
	// "Transient", makes it the engine's root and the player's, and raises its InitWindow.
	static URootWindow* Create(UClass* cls, UPlayerPawnExt* player);

	// The root is shown and accepts input from the start, with the cursor allowed.
	void InitWindow() override;

	// Centres the UI mouse on the virtual screen.
	void WindowReady() override;
	// Draws the mouse cursor over everything.
	void PostDrawWindow(UGC* gc) override;

	// The engine's input, offered to the window tree first: each answers whether the tree consumed it.
	bool HandleKeyDown(int32_t key);
	bool HandleKeyUp(int32_t key);
	bool HandleTextInput(const std::string& text);
	bool HandleMouseButtonDown(double x, double y, int32_t key);
	bool HandleMouseButtonUp(double x, double y, int32_t key);
	bool HandleMouseWheel(double x, double y, int32_t key);
	bool HandleMouseDelta(int32_t dx, int32_t dy);
	bool HandleMousePosition(double x, double y);
	bool HandleMouseDoubleClick(double x, double y, int32_t key);

	// Whether a modal window is among the root's children, shown or not.
	bool IsModalWindowActive();
	// The root's bCursorVisible when it has a modal child, else false.
	bool IsCursorShown();
	// Without a focus window, focuses the topmost visible modal child's preferred or first selectable window.
	void EnsureFocus();
	// Moves the focus with its leave and enter events; always true.
	bool SetFocusWindow(UWindow* window);
	// Moves the UI mouse to (x, y) in root coordinates, clamped to the screen, with its enter, leave and
	// move events.
	void MoveMouse(float x, float y);
	// The window the mouse is over (the grabbing window while the mouse is grabbed) and the point in it.
	UWindow* FindMouseWindow(float& x, float& y);

	void SetRenderViewport(float x, float y, float w, float h);
	void ResetRenderViewport() { RenderViewportSet = false; }
	void ShowCursor(std::optional<bool> show = {}) { bCursorVisible() = show.value_or(true); }

	// The render viewport rectangle is in force.
	bool RenderViewportSet = false;
};

class URadioBoxWindow : public UTabGroupWindow
{
public:
	using UTabGroupWindow::UTabGroupWindow;
};

class UClipWindow : public UTabGroupWindow
{
public:
	using UTabGroupWindow::UTabGroupWindow;

	// Scroll position of the clipped child.
	float ChildPositionX = 0.0f;
	float ChildPositionY = 0.0f;
};
