#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <algorithm>

// A window of the given size in the middle of the screen, kept on it when the screen is smaller.
inline Rect CenteredOnScreen(double width, double height)
{
	Size screen = Widget::GetScreenSize();
	return Rect(std::max((screen.width - width) * 0.5, 0.0), std::max((screen.height - height) * 0.5, 0.0), width, height);
}
