#pragma once

#include "UObject/UWindow.h"
#include "Utils/Array.h"

#include <string>

class UScaleWindow : public UWindow
{
public:
	using UWindow::UWindow;

	// One text per tick; the element count is the scale's tick count.
	Array<std::string> TickLabels;
	float CurrentValue = 0.0f;
};

class UScaleManagerWindow : public UWindow
{
public:
	using UWindow::UWindow;
};
