#pragma once

#include "UObject/UWindow.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

#include <string>

class UTexture;

class UTextWindow : public UWindow
{
public:
	using UWindow::UWindow;
};

class ULargeTextWindow : public UTextWindow
{
public:
	using UTextWindow::UTextWindow;
};

class UEditWindow : public ULargeTextWindow
{
public:
	using ULargeTextWindow::ULargeTextWindow;

	// The text was changed by editing since the flag was last cleared.
	bool TextModified = false;
};

// One line of a text log: its text, its colour and the log clock value at which it expires.
struct TextLogLine
{
	std::string LineText;
	Color LineColor;
	float ExpireTime = 0.0f;
};

class UTextLogWindow : public UTextWindow
{
public:
	using UTextWindow::UTextWindow;

	// Oldest first; the tick removes expired lines from the front.
	Array<TextLogLine> LogLines;
	// Seconds of unpaused ticking since the window was created.
	float LogClock = 0.0f;
};

// The look of a button in one state.
struct ButtonStateAppearance
{
	Color ButtonColor = Color(255, 255, 255, 255);
	Color TextColor = Color(255, 255, 255, 255);
	UTexture* Texture = nullptr;
};

class UButtonWindow : public UTextWindow
{
public:
	using UTextWindow::UTextWindow;

	// By state: 0 normal, 1 pressed, 2 normal with focus, 3 pressed with focus,
	// 4 normal while insensitive, 5 pressed while insensitive. All white, no texture, until set.
	ButtonStateAppearance StateAppearances[6];
};

class UToggleWindow : public UButtonWindow
{
public:
	using UButtonWindow::UButtonWindow;

	bool ToggleState = false;
};

class UCheckboxWindow : public UToggleWindow
{
public:
	using UToggleWindow::UToggleWindow;
};
