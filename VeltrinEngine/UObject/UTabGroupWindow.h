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

	// Offered the pointer first, each answering whether the window tree keeps the motion for itself (a
	// modal window is open). Nothing is kept until the window tree handles input.
	bool HandleMousePosition(double x, double y) { (void)x, (void)y; return false; }
	bool HandleMouseDelta(int32_t dx, int32_t dy) { (void)dx, (void)dy; return false; }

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
