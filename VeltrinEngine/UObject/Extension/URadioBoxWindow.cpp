/*
 * Lays a window's children out in one row: the preferred size is the sum of their widths by the
 * greatest height, and a configuration change places the children from the left edge.
 */
#include "UObject/Extension/UTabGroupWindow.h"

#include "Utils/Logger.h"

#include <algorithm>

UWindow* URadioBoxWindow::GetEnabledToggle()
{
	LogUnimplemented("RadioBoxWindow.GetEnabledToggle");
	return nullptr;
}

void URadioBoxWindow::ParentRequestedPreferredSize(bool, float& width, bool, float& height)
{
	width = 0.0f;
	height = 0.0f;
	ForEachChild([&](UWindow* child) {
		float w = 0.0f, h = 0.0f;
		child->QueryPreferredSize(w, h);
		width += w;
		height = std::max(height, h);
	});
}

void URadioBoxWindow::ConfigurationChanged()
{
	if (bSizeChildrenToParent())
	{
		int visible = 0;
		ForEachChild([&](UWindow* child) { visible += child->bIsVisible() ? 1 : 0; });
		// Nothing to share the width among: the script hears of no change either.
		if (visible == 0)
			return;
		// Width 300 with two visible children gives each 150, at x 0 and 150.
		float share = Width() / float(visible);
		float x = 0.0f;
		ForEachChild([&](UWindow* child) {
			if (!child->bIsVisible())
				return;
			child->ConfigureChild(x, 0.0f, share, Height());
			x += share;
		});
	}
	else if (!bSizeParentToChildren())
	{
		// Reached when neither sizing flag is set; with bSizeParentToChildren alone, no child is
		// placed here.
		float x = 0.0f;
		ForEachChild([&](UWindow* child) {
			float w = 0.0f, h = 0.0f;
			child->QueryPreferredSize(w, h);
			child->ConfigureChild(x, 0.0f, w, h);
			x += w;
		});
	}
	UWindow::ConfigurationChanged();
}
