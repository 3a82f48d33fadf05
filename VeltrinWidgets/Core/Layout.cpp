/*
 * Arranges widgets in a row or a column. Items may be added before or after the layout gets its
 * Owner: until then they are only listed, and SetOwner later parents them in list order. Preferred
 * sizes add up frames and spacing along the layout's direction and take the largest frame across
 * it. OnGeometryChanged first sums what the fixed items need, then places the frames, with
 * stretching items sharing the rest equally.
 */
#include "VeltrinWidgets/Core/Layout.h"

#include <algorithm>

void Layout::AddWidget(Widget* widget)
{
	if (!widget)
		return;
	Items.push_back(widget);
	if (Owner)
		widget->SetParent(Owner);
}

void Layout::AddLayout(Layout* layout)
{
	if (!layout)
		return;
	// A nested layout is wrapped in a plain child widget, so the sizing and placing loops can
	// treat it like any other item.
	Widget* box = new Widget(nullptr, WidgetType::Child, RenderAPI::Unspecified);
	box->SetLayout(layout);
	if (Owner)
		box->SetParent(Owner);
	Items.push_back(box);
}

void Layout::AddStretch()
{
	Widget* stretch = new Stretch();
	if (Owner)
		stretch->SetParent(Owner);
	Items.push_back(stretch);
}

void Layout::SetOwner(Widget* owner)
{
	Owner = owner;
	for (Widget* item : Items)
	{
		// SetParent keeps a widget where it is when it is already a child; an item must end up last.
		if (item->Parent() == owner)
			item->MoveBefore(nullptr);
		else
			item->SetParent(owner);
	}
}

double Layout::NoncontentWidth(Widget* item)
{
	// Each side is grid-fitted on its own, as in GetFrameWidth, so both agree on the width of the
	// same frame.
	return item->GridFitSize(item->GetStyleDouble("noncontent-left")) + item->GridFitSize(item->GetStyleDouble("noncontent-right"));
}

double Layout::GetFrameWidth(Widget* item)
{
	double left = item->GridFitSize(item->GetStyleDouble("noncontent-left"));
	double width = item->GetPreferredWidth();
	return left + width + item->GridFitSize(item->GetStyleDouble("noncontent-right"));
}

double Layout::GetFrameHeight(Widget* item)
{
	double top = item->GridFitSize(item->GetStyleDouble("noncontent-top"));
	double height = item->GetPreferredHeight();
	return top + height + item->GridFitSize(item->GetStyleDouble("noncontent-bottom"));
}

double Layout::GetFrameHeightForWidth(Widget* item, double width)
{
	double top = item->GridFitSize(item->GetStyleDouble("noncontent-top"));
	double height = item->GetPreferredHeightForWidth(width);
	return top + height + item->GridFitSize(item->GetStyleDouble("noncontent-bottom"));
}

double HBoxLayout::GetPreferredWidth()
{
	// Without this return, Items.size() - 1 would wrap to a huge count for an empty list.
	if (Items.empty())
		return 0.0;
	double total = Spacing * double(Items.size() - 1);
	for (Widget* item : Items)
		total += GetFrameWidth(item);
	return total;
}

double HBoxLayout::GetPreferredHeight()
{
	double height = 0.0;
	for (Widget* item : Items)
		height = std::max(height, GetFrameHeight(item));
	return height;
}

// Returns the spacing plus the frames of items that do not stretch, and counts the others. Items
// must not be empty; both callers check that first.
double HBoxLayout::FixedWidth(int& stretchCount) const
{
	stretchCount = 0;
	double used = Spacing * double(Items.size() - 1);
	for (Widget* item : Items)
	{
		if (item->IsStretching())
			stretchCount++;
		else
			used += GetFrameWidth(item);
	}
	return used;
}

double HBoxLayout::GetPreferredHeightForWidth(double width)
{
	if (Items.empty())
		return 0.0;
	int stretchCount = 0;
	double used = FixedWidth(stretchCount);
	// With a width of 300, 100 used and two stretching items, each gets 100.
	double share = stretchCount > 0 ? (width - used) / stretchCount : 0.0;
	double height = 0.0;
	for (Widget* item : Items)
	{
		// The share covers the whole frame, so the left and right noncontent sizes come off first;
		// the clamp keeps a share that is too small from becoming a negative content width.
		double contentWidth = item->IsStretching() ? std::max(0.0, share - NoncontentWidth(item)) : item->GetPreferredWidth();
		height = std::max(height, GetFrameHeightForWidth(item, contentWidth));
	}
	return height;
}

void HBoxLayout::OnGeometryChanged()
{
	if (Items.empty() || !Owner)
		return;
	Size size = Owner->GetSize();
	int stretchCount = 0;
	double used = FixedWidth(stretchCount);
	// Not clamped: items that do not fit leave a negative share and overlap.
	double share = stretchCount > 0 ? (size.width - used) / stretchCount : 0.0;
	double x = 0.0;
	// Walks a copy, so a change to Items while a frame is being set cannot invalidate the loop.
	for (Widget* item : std::vector<Widget*>(Items))
	{
		double width = item->IsStretching() ? share : GetFrameWidth(item);
		item->SetFrameGeometry(Rect(x, 0.0, width, size.height));
		x += width + Spacing;
	}
}

double VBoxLayout::GetPreferredWidth()
{
	double width = 0.0;
	for (Widget* item : Items)
		width = std::max(width, GetFrameWidth(item));
	return width;
}

double VBoxLayout::GetPreferredHeight()
{
	if (Items.empty())
		return 0.0;
	double total = Spacing * double(Items.size() - 1);
	for (Widget* item : Items)
		total += GetFrameHeight(item);
	return total;
}

double VBoxLayout::GetPreferredHeightForWidth(double width)
{
	if (Items.empty())
		return 0.0;
	double total = Spacing * double(Items.size() - 1);
	for (Widget* item : Items)
		total += GetFrameHeightForWidth(item, width);
	return total;
}

void VBoxLayout::OnGeometryChanged()
{
	if (Items.empty() || !Owner)
		return;
	Size size = Owner->GetSize();
	int stretchCount = 0;
	double used = Spacing * double(Items.size() - 1);
	for (Widget* item : Items)
	{
		if (item->IsStretching())
			stretchCount++;
		else
			used += GetFrameHeightForWidth(item, size.width);
	}
	// Can be negative: with a height of 100, 130 used and one stretching item, the share is -30,
	// and the items after it move back up by that much.
	double share = stretchCount > 0 ? (size.height - used) / stretchCount : 0.0;
	double y = 0.0;
	for (Widget* item : std::vector<Widget*>(Items))
	{
		// Must measure fixed items exactly as the first pass did, or the frames would no longer
		// add up to the owner's height.
		double height = item->IsStretching() ? share : GetFrameHeightForWidth(item, size.width);
		item->SetFrameGeometry(Rect(0.0, y, size.width, height));
		y += height + Spacing;
	}
}
