/*
 * Shows a child window through a frame that may be smaller than the child. ConfigurationChanged
 * places the first child at the stored position and sizes it by the two force flags, while
 * SetChildPosition and ForceChildSize only store what that layout will use. Focus and all cursor
 * queries are passed on to the first child, so the clip window itself stays out of the user's way.
 */
#include "UObject/Extension/UTabGroupWindow.h"

#include "UObject/Extension/WindowSystem.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>

// Rounding to float can leave the int32_t range: 2147483647 becomes 2147483648.0, so
// GetChildPosition has to clamp on the way back.
void UClipWindow::SetChildPosition(int32_t x, int32_t y)
{
	ChildPositionX = float(x);
	ChildPositionY = float(y);
}

void UClipWindow::GetChildPosition(int32_t& x, int32_t& y)
{
	if (!firstChild())
	{
		x = y = 0;
		return;
	}
	x = WindowSystem::ClampToInt(WindowSystem::Nearest(ChildPositionX));
	y = WindowSystem::ClampToInt(WindowSystem::Nearest(ChildPositionY));
}

void UClipWindow::ForceChildSize(std::optional<bool> width, std::optional<bool> height)
{
	if (width)
		bForceChildWidth() = *width;
	if (height)
		bForceChildHeight() = *height;
}

void UClipWindow::EnableSnapToUnits(std::optional<bool>) { LogUnimplemented("ClipWindow.EnableSnapToUnits"); }
void UClipWindow::GetUnitSize(int32_t&, int32_t&, std::optional<bool>, std::optional<bool>) { LogUnimplemented("ClipWindow.GetUnitSize"); }
void UClipWindow::SetUnitSize(int32_t, int32_t) { LogUnimplemented("ClipWindow.SetUnitSize"); }
void UClipWindow::SetUnitWidth(int32_t) { LogUnimplemented("ClipWindow.SetUnitWidth"); }
void UClipWindow::SetUnitHeight(int32_t) { LogUnimplemented("ClipWindow.SetUnitHeight"); }
void UClipWindow::ResetUnitSize() { LogUnimplemented("ClipWindow.ResetUnitSize"); }
void UClipWindow::ResetUnitWidth() { LogUnimplemented("ClipWindow.ResetUnitWidth"); }
void UClipWindow::ResetUnitHeight() { LogUnimplemented("ClipWindow.ResetUnitHeight"); }

void UClipWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	// The largest child, hidden ones included, whatever the caller fixed.
	width = 0.0f;
	height = 0.0f;
	ForEachChild([&](UWindow* child) {
		float w = 0.0f, h = 0.0f;
		child->QueryPreferredSize(w, h);
		width = std::max(width, w);
		height = std::max(height, h);
	});
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

// A forced dimension takes the window's own size and a free one takes the child's preference. In a
// 200x100 window with only the width forced, a child that needs a height of 340 at width 200 gets
// 200x340 and overhangs the frame. With both forced it gets exactly 200x100.
void UClipWindow::ConfigurationChanged()
{
	if (UWindow* child = firstChild())
	{
		float w = Width(), h = Height();
		bool forceWidth = bForceChildWidth(), forceHeight = bForceChildHeight();
		if (forceWidth && !forceHeight)
			h = child->QueryPreferredHeight(w);
		else if (forceHeight && !forceWidth)
			w = child->QueryPreferredWidth(h);
		else if (!forceWidth && !forceHeight)
			child->QueryPreferredSize(w, h);
		child->ConfigureChild(ChildPositionX, ChildPositionY, w, h);
	}
	UWindow::ConfigurationChanged();
}

// Every button, wheel notches included, only moves the focus and counts as handled.
bool UClipWindow::MouseButtonPressed(float, float, uint8_t, int32_t)
{
	SetFocusWindow(firstChild());
	return true;
}

// Clip windows nested in each other are bounded like every tree walk.
UTexture* UClipWindow::GetCursorTexture()
{
	// Lives until the return, so it also covers the child's call, which may be another clip window
	// forwarding in the same way.
	TreeDepthScope depth;
	UWindow* child = firstChild();
	return child ? child->GetCursorTexture() : UWindow::GetCursorTexture();
}

Color UClipWindow::GetCursorColor()
{
	TreeDepthScope depth;
	UWindow* child = firstChild();
	return child ? child->GetCursorColor() : UWindow::GetCursorColor();
}

UTexture* UClipWindow::GetCursorShadow()
{
	TreeDepthScope depth;
	UWindow* child = firstChild();
	return child ? child->GetCursorShadow() : UWindow::GetCursorShadow();
}

float UClipWindow::GetCursorHotX()
{
	TreeDepthScope depth;
	UWindow* child = firstChild();
	return child ? child->GetCursorHotX() : UWindow::GetCursorHotX();
}

float UClipWindow::GetCursorHotY()
{
	TreeDepthScope depth;
	UWindow* child = firstChild();
	return child ? child->GetCursorHotY() : UWindow::GetCursorHotY();
}
