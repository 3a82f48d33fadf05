#pragma once

#include "VeltrinWidgets/Core/Rect.h"

#include <string>

class Canvas;
class Widget;

// The box and label that check boxes and radio buttons share: the box from the style's images, or
// nested squares without them, and the text beside it.
namespace ToggleBox
{
	// The box's size, always from the checked image's properties: 12 x 12 without a checked image.
	Size BoxSize(const Widget* widget);
	double PreferredWidth(const Widget* widget, const std::string& text);
	double PreferredHeight(const Widget* widget);
	void Paint(const Widget* widget, Canvas* canvas, bool checked, const std::string& text);
}
