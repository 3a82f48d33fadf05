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
