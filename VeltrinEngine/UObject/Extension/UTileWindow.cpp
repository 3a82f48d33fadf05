/*
 * Lays visible children out in a single row or column, and reports the size such a strip would
 * like to have. Setters write straight into the window's property memory, and both the measuring
 * and the placing code read orientation, spacing and margins back from there. Measuring answers a
 * parent's size query from the children's own preferred sizes; placing runs once the window's
 * configuration changes and hands each visible child its rectangle. Requests from a child are
 * passed up first, since a new child size changes the strip's size too.
 */
#include "UObject/Extension/UWindow.h"

#include "UObject/PropertyOffsets.h"

#include <algorithm>

namespace
{
	// Accessors resolve offsets at each call and return references into the window itself, so
	// assigning to one changes the property. Wrap returns a proxy by value because a single bit
	// can't be bound to a reference.
	struct TileProps
	{
		UTileWindow* W;
		uint8_t& Orientation() { return W->Value<uint8_t>(PropOffsets_TileWindow.orientation); }
		uint8_t& HDirection() { return W->Value<uint8_t>(PropOffsets_TileWindow.hDirection); }
		uint8_t& VDirection() { return W->Value<uint8_t>(PropOffsets_TileWindow.vDirection); }
		float& MinorSpacing() { return W->Value<float>(PropOffsets_TileWindow.minorSpacing); }
		float& HMargin() { return W->Value<float>(PropOffsets_TileWindow.hMargin); }
		float& VMargin() { return W->Value<float>(PropOffsets_TileWindow.vMargin); }
		BitfieldBool Wrap() { return W->BoolValue(PropOffsets_TileWindow.bWrap); }
	};
}

void UTileWindow::SetOrientation(uint8_t value) { TileProps{ this }.Orientation() = value; }

void UTileWindow::SetDirections(uint8_t horizontal, uint8_t vertical)
{
	TileProps{ this }.HDirection() = horizontal;
	TileProps{ this }.VDirection() = vertical;
}

// Unpacks one of twelve presets into four properties. Order 5, for example, reads { 0, 0, 1, 1 }:
// orientation 0 (a row), hDirection 0, vDirection 1, wrapping on.
void UTileWindow::SetOrder(uint8_t order)
{
	// orientation, hDirection, vDirection, bWrap of each order.
	static const uint8_t orders[12][4] = {
		{ 0, 0, 0, 0 }, { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 1, 0, 1, 0 },
		{ 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 0, 1, 1, 1 },
		{ 1, 0, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 1, 1 }, { 1, 1, 1, 1 },
	};
	TileProps p{ this };
	// Set before the range check, so an order of 12 or more still turns wrapping on while
	// orientation and directions keep their old values.
	p.Wrap() = true;
	if (order < 12)
	{
		p.Orientation() = orders[order][0];
		p.HDirection() = orders[order][1];
		p.VDirection() = orders[order][2];
		p.Wrap() = orders[order][3] != 0;
	}
	AskParentForReconfigure();
}

void UTileWindow::EnableWrapping(bool wrap) { TileProps{ this }.Wrap() = wrap; }

void UTileWindow::SetMargins(float horizontal, float vertical)
{
	TileProps{ this }.HMargin() = horizontal;
	TileProps{ this }.VMargin() = vertical;
}

void UTileWindow::SetMinorSpacing(float spacing) { TileProps{ this }.MinorSpacing() = spacing; }
void UTileWindow::SetMajorSpacing(float spacing) { Value<float>(PropOffsets_TileWindow.majorSpacing) = spacing; }

void UTileWindow::SetChildAlignments(uint8_t horizontal, uint8_t vertical)
{
	Value<uint8_t>(PropOffsets_TileWindow.hChildAlign) = horizontal;
	Value<uint8_t>(PropOffsets_TileWindow.vChildAlign) = vertical;
}

void UTileWindow::MakeWidthsEqual(bool equal) { BoolValue(PropOffsets_TileWindow.bEqualWidth) = equal; }
void UTileWindow::MakeHeightsEqual(bool equal) { BoolValue(PropOffsets_TileWindow.bEqualHeight) = equal; }
void UTileWindow::FillParent(bool fill) { BoolValue(PropOffsets_TileWindow.bFillParent) = fill; }

// Adds up the children along the strip and, where the other dimension is not given, takes the
// largest child across it. A column with no given size, children of 10, 10 and 10 high, spacing 2
// and vMargin 5 asks for 30 + 4 + 10 = 44.
void UTileWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	TileProps p{ this };
	float s = p.MinorSpacing();
	bool first = true;
	if (p.Orientation() != 0)
	{
		if (!widthGiven)
			width = 0.0f;
		height = 0.0f;
		ForEachChild([&](UWindow* child) {
			if (!child->bIsVisible())
				return;
			// Spacing goes in front of every visible child but the first, so hidden children leave
			// no gap.
			if (!first)
				height += s;
			first = false;
			// With the width fixed, a child is asked how high it gets inside the margins, since
			// its height may depend on that width.
			if (widthGiven)
				height += child->QueryPreferredHeight(width - 2.0f * p.HMargin());
			else
			{
				float cw = 0.0f, ch = 0.0f;
				child->QueryPreferredSize(cw, ch);
				width = std::max(width, cw);
				height += ch;
			}
		});
	}
	else
	{
		width = 0.0f;
		if (!heightGiven)
			height = 0.0f;
		ForEachChild([&](UWindow* child) {
			if (!child->bIsVisible())
				return;
			if (!first)
				width += s;
			first = false;
			if (heightGiven)
				width += child->QueryPreferredWidth(height - 2.0f * p.VMargin());
			else
			{
				float cw = 0.0f, ch = 0.0f;
				child->QueryPreferredSize(cw, ch);
				width += cw;
				height = std::max(height, ch);
			}
		});
	}
	// Margins are added only to a dimension that was not given; a given one already includes them,
	// as the subtraction above shows.
	if (!widthGiven)
		width += 2.0f * p.HMargin();
	if (!heightGiven)
		height += 2.0f * p.VMargin();
}

bool UTileWindow::ChildRequestedReconfiguration(UWindow* child)
{
	// The tile window's own preferred size follows its children.
	AskParentForReconfigure();
	return UWindow::ChildRequestedReconfiguration(child);
}

void UTileWindow::ConfigurationChanged()
{
	TileProps p{ this };
	float s = p.MinorSpacing();
	float hMargin = p.HMargin(), vMargin = p.VMargin();
	bool row = p.Orientation() == 0;
	bool reverse = row ? p.HDirection() != 0 : p.VDirection() != 0;
	// The running edge: the near margin when going forward, the far one when reversed.
	float pos = row ? (reverse ? Width() - hMargin : hMargin) : (reverse ? Height() - vMargin : vMargin);
	bool first = true;
	ForEachChild([&](UWindow* child) {
		if (!child->bIsVisible())
			return;
		if (!first)
			pos += reverse ? -s : s;
		first = false;
		if (row)
		{
			float h = Height() - 2.0f * vMargin;
			float w = child->QueryPreferredWidth(h);
			// Reversed, the edge moves before placing, because ConfigureChild is given the left or
			// top corner. With width 100, hMargin 5, spacing 2 and child widths 10 and 20, the
			// children land at 85 and 63.
			if (reverse)
				pos -= w;
			child->ConfigureChild(pos, vMargin, w, h);
			if (!reverse)
				pos += w;
		}
		else
		{
			float w = Width() - 2.0f * hMargin;
			float h = child->QueryPreferredHeight(w);
			if (reverse)
				pos -= h;
			child->ConfigureChild(hMargin, pos, w, h);
			if (!reverse)
				pos += h;
		}
	});
	// The script event comes last, when the children already have their new places.
	UWindow::ConfigurationChanged();
}

void UTileWindow::ChildAdded(UWindow*) { bConfigured() = false; }
void UTileWindow::ChildRemoved(UWindow*) { bConfigured() = false; }
