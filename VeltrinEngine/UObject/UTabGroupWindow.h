#pragma once

#include "UObject/UWindow.h"

class UTabGroupWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UModalWindow : public UTabGroupWindow
{
public:
	using UTabGroupWindow::UTabGroupWindow;
};

class URootWindow : public UModalWindow
{
public:
	using UModalWindow::UModalWindow;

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
