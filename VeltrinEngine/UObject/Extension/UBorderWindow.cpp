/*
 * Lays out and draws two kinds of window: a border window that stacks its children inside four
 * margins, and a computer window that shows printed text in one font. Their settings live in
 * object properties, which the setters only store and the sizing, layout and drawing methods read
 * afresh on each call. For the border window, ParentRequestedPreferredSize and
 * ConfigurationChanged must follow the same stacking rule, or the size asked for will not fit the
 * children as placed. Print extends ScreenText and DrawWindow draws the whole of it.
 */
#include "UObject/Extension/UWindow.h"

#include "UObject/PropertyOffsets.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Logger.h"

#include <algorithm>

/////////////////////////////////////////////////////////////////////////////
// Border window

namespace
{
	// A copy of the four margins, taken when it is built, so that one layout or drawing pass uses
	// the same values from start to end.
	struct BorderMargins
	{
		float Left, Right, Top, Bottom;
		explicit BorderMargins(UBorderWindow* w)
			: Left(w->Value<float>(PropOffsets_BorderWindow.childLeftMargin)), Right(w->Value<float>(PropOffsets_BorderWindow.childRightMargin)),
			  Top(w->Value<float>(PropOffsets_BorderWindow.childTopMargin)), Bottom(w->Value<float>(PropOffsets_BorderWindow.childBottomMargin))
		{
		}
	};

	// The border textures in the order the graphics context reads them.
	const PropertyDataOffset* const BorderTextures[9] = {
		&PropOffsets_BorderWindow.borderTopLeft, &PropOffsets_BorderWindow.borderTopRight, &PropOffsets_BorderWindow.borderBottomLeft,
		&PropOffsets_BorderWindow.borderBottomRight, &PropOffsets_BorderWindow.borderLeft, &PropOffsets_BorderWindow.borderRight,
		&PropOffsets_BorderWindow.borderTop, &PropOffsets_BorderWindow.borderBottom, &PropOffsets_BorderWindow.center,
	};
}

void UBorderWindow::SetBorders(const OptionalTextures9& textures)
{
	// Slot i goes to entry i of BorderTextures, and an empty slot keeps the texture already set.
	// The table holds the addresses of the offsets, so their values are read here and not when the
	// table is built.
	for (int i = 0; i < 9; i++)
	{
		if (textures[i])
			Value<UObject*>(*BorderTextures[i]) = UObject::Cast<UTexture>(*textures[i]);
	}
}

void UBorderWindow::SetBorderMargins(std::optional<float> left, std::optional<float> right, std::optional<float> top, std::optional<float> bottom)
{
	if (left)
		Value<float>(PropOffsets_BorderWindow.childLeftMargin) = *left;
	if (right)
		Value<float>(PropOffsets_BorderWindow.childRightMargin) = *right;
	if (top)
		Value<float>(PropOffsets_BorderWindow.childTopMargin) = *top;
	if (bottom)
		Value<float>(PropOffsets_BorderWindow.childBottomMargin) = *bottom;
}

void UBorderWindow::BaseMarginsFromBorder(std::optional<bool> enable) { BoolValue(PropOffsets_BorderWindow.bMarginsFromBorder) = enable.value_or(true); }
void UBorderWindow::EnableResizing(std::optional<bool> enable) { BoolValue(PropOffsets_BorderWindow.bResizeable) = enable.value_or(true); }

void UBorderWindow::SetMoveCursors(const OptionalTextures5& cursors)
{
	// The caller's slots must follow this order: slot 3 sets tlMoveCursor and slot 4 sets
	// trMoveCursor.
	const PropertyDataOffset* const offsets[5] = { &PropOffsets_BorderWindow.MoveCursor, &PropOffsets_BorderWindow.hMoveCursor,
		&PropOffsets_BorderWindow.vMoveCursor, &PropOffsets_BorderWindow.tlMoveCursor, &PropOffsets_BorderWindow.trMoveCursor };
	for (int i = 0; i < 5; i++)
	{
		if (cursors[i])
			Value<UObject*>(*offsets[i]) = UObject::Cast<UTexture>(*cursors[i]);
	}
}

// Takes the widest child and the sum of the heights, then adds the margins. Children of 50x20 and
// 80x30 with margins of 4 on each side give 88x58. The incoming values are overwritten, even those
// marked as given.
void UBorderWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	width = 0.0f;
	height = 0.0f;
	ForEachChild([&](UWindow* child) {
		float cw = 0.0f, ch = 0.0f;
		child->QueryPreferredSize(cw, ch);
		width = std::max(width, cw);
		height += ch;
	});
	BorderMargins m(this);
	width += m.Left + m.Right;
	height += m.Top + m.Bottom;
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

// Stacks the children from the top margin down. In a window 200 wide with side margins of 10, w is
// 180: a child that prefers 120 gets 120, one that prefers 260 gets 180. With a top margin of 8,
// children 20 and 30 high start at 8 and 28.
void UBorderWindow::ConfigurationChanged()
{
	BorderMargins m(this);
	float y = m.Top;
	ForEachChild([&](UWindow* child) {
		// Side margins wider than the window would make this negative, hence the floor at zero.
		float w = std::max(0.0f, Width() - m.Left - m.Right);
		float h = child->QueryPreferredHeight(w);
		float pw = child->QueryPreferredWidth(h);
		child->ConfigureChild(m.Left, y, std::min(w, pw), h);
		y += h;
	});
	UWindow::ConfigurationChanged();
}

void UBorderWindow::DrawWindow(UGC* gc)
{
	BorderMargins m(this);
	UObject* textures[9];
	for (int i = 0; i < 9; i++)
		textures[i] = Value<UObject*>(*BorderTextures[i]);
	gc->DrawBorders(0.0f, 0.0f, Width(), Height(), m.Left, m.Right, m.Top, m.Bottom, textures);
	UWindow::DrawWindow(gc);
	// Comes last so that the outline lies over the borders and over what the base class draws.
	DrawOutline(gc);
}

void UBorderWindow::DrawOutline(UGC* gc)
{
	WindowRenderer* renderer = WindowSystem::GetWindowRenderer();
	if (!renderer)
		return;
	// The lines go straight to the renderer, so the rectangle is scaled here first. An offset of
	// 10, 20 and a size of 100x50 give corners at 10, 20 and 110, 70 before scaling.
	GCClipRect r = UGC::ScaleRectByUIScale({ gc->DrawOffsetX, gc->DrawOffsetY, gc->DrawOffsetX + Width(), gc->DrawOffsetY + Height() });
	const vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
	auto line = [&](float x0, float y0, float x1, float y1) { renderer->Draw2DLine(0, false, white, vec3(x0, y0, 1.0f), vec3(x1, y1, 1.0f)); };
	line(r.Left, r.Top, r.Right, r.Top);
	line(r.Left, r.Bottom, r.Right, r.Bottom);
	line(r.Left, r.Top, r.Left, r.Bottom);
	line(r.Right, r.Top, r.Right, r.Bottom);
}

/////////////////////////////////////////////////////////////////////////////
// Computer window

void UComputerWindow::Print(const std::string& text, std::optional<bool> newLine)
{
	ScreenText += text;
	if (newLine.value_or(false))
		ScreenText += '\n';
}

void UComputerWindow::SetTextFont(UObject* font, int32_t, int32_t, const Color&)
{
	Value<UObject*>(PropOffsets_ComputerWindow.textFont) = UObject::Cast<UFont>(font);
}

void UComputerWindow::SetTextSize(int32_t columns, int32_t rows)
{
	Value<int32_t>(PropOffsets_ComputerWindow.textCols) = columns;
	Value<int32_t>(PropOffsets_ComputerWindow.textRows) = rows;
}

void UComputerWindow::SetFontColor(const Color& color) { Value<Color>(PropOffsets_ComputerWindow.FontColor) = color; }
void UComputerWindow::SetCursorColor(const Color& color) { Value<Color>(PropOffsets_ComputerWindow.cursorColor) = color; }
void UComputerWindow::SetCursorBlinkSpeed(float speed) { Value<float>(PropOffsets_ComputerWindow.cursorBlinkSpeed) = speed; }
void UComputerWindow::SetFadeSpeed(float speed) { Value<float>(PropOffsets_ComputerWindow.fadeSpeed) = speed; }
void UComputerWindow::SetTextTiming(float interval) { Value<float>(PropOffsets_ComputerWindow.eventTimeInterval) = interval; }
void UComputerWindow::ShowTextCursor(std::optional<bool> show) { BoolValue(PropOffsets_ComputerWindow.bShowCursor) = show.value_or(true); }

void UComputerWindow::Unimplemented(const char* name)
{
	LogUnimplemented(std::string("ComputerWindow.") + name);
}

// The letter X stands for every cell of the text grid: at 8x12 pixels, 80 columns and 25 rows ask
// for 640x300. A dimension the caller has given is left alone, and without a font both are.
void UComputerWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	if (UFont* font = UObject::Cast<UFont>(Value<UObject*>(PropOffsets_ComputerWindow.textFont)))
	{
		FontGlyph glyph = font->GetGlyph('X').second;
		if (!widthGiven)
			width = float(Value<int32_t>(PropOffsets_ComputerWindow.textCols)) * float(glyph.USize);
		if (!heightGiven)
			height = float(Value<int32_t>(PropOffsets_ComputerWindow.textRows)) * float(glyph.VSize);
	}
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

void UComputerWindow::DrawWindow(UGC* gc)
{
	UObject* font = Value<UObject*>(PropOffsets_ComputerWindow.textFont);
	if (font && Width() > 0.0f && Height() > 0.0f)
	{
		gc->SetFonts(font, font);
		gc->EnableWordWrap(true);
		gc->DrawText(0.0f, 0.0f, Width(), Height(), ScreenText);
	}
	UWindow::DrawWindow(gc);
}
