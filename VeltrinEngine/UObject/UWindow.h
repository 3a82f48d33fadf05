#pragma once

#include "UObject/UExtensionObject.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <map>
#include <string>

// One timer of a window: the script function it calls, how often, and what it passes.
struct WindowTimer
{
	NameString FunctionName;
	float Interval = 0.0f;
	bool bLoop = false;
	int32_t ClientData = 0;
	// Seconds until the timer is due; starts equal to Interval.
	float Remaining = 0.0f;
};

// A node of the Deus Ex window tree. Nearly all of a window's state lives in its script properties;
// these members are the layout bookkeeping and the timers.
class UWindow : public UExtensionObject
{
public:
	VE_PROPERTY_ACCESSORS_UWindow

	using UExtensionObject::UExtensionObject;

	// The window has not been through a layout pass yet; the first pass clears it and raises WindowReady.
	bool NeedsWindowReady = true;
	// The width or height was fixed by SetWidth or SetHeight.
	bool WidthSet = false;
	bool HeightSet = false;
	float BaselineOffset = 0.0f;
	float UnderlineHeight = 0.0f;
	// The window's origin on the screen, kept by the layout pass.
	float AbsoluteX = 0.0f;
	float AbsoluteY = 0.0f;
	std::map<int32_t, WindowTimer> Timers;
	// The first timer of a window gets id 0.
	int32_t NextTimerId = 0;
};

class UViewportWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UTileWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UScrollAreaWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UBorderWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class UComputerWindow : public UWindow
{
public:
	using UWindow::UWindow;

	// The text on the screen: Print appends to it, ClearScreen empties it.
	std::string ScreenText;
};
