/*
 * Implements an editable text window: changes to the text, the insertion point and selection, the
 * clipboard, key and mouse input, and drawing. Positions are byte indexes; selectStart is the
 * anchor, selectEnd the moving end, and equal values mean no selection. Typing and pasting go
 * through InsertText, and cutting through DeleteChar. Both edit a copy of the text, collapse the
 * selection at the new insertion point, store the copy and then notify. Tick runs the blink delay
 * that DrawWindow reads to show or hide the insertion point.
 */
#include "UObject/Extension/UTextWindow.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/USound.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace
{
	bool IsWordSeparator(char c)
	{
		return std::string_view(UEditWindow::WordSeparators).find(c) != std::string_view::npos;
	}

	[[noreturn]] void ThrowOutOfRange(const char* operation)
	{
		Exception::Throw(std::string("Text position out of range in EditWindow.") + operation);
	}

	// A position clamped into 0 ... length.
	int32_t ClampToText(int64_t position, size_t length)
	{
		return int32_t(std::clamp<int64_t>(position, 0, int64_t(length)));
	}
}

/////////////////////////////////////////////////////////////////////////////
// Editing

void UEditWindow::SelectedArea(int64_t& start, int64_t& count)
{
	// A selection dragged backwards has its end before its anchor, so the pair is put in order: 7
	// and 3 give start 3, count 4. The 64-bit values keep the difference of two extreme int32_t
	// positions from overflowing.
	int64_t a = selectStart(), b = selectEnd();
	start = std::min(a, b);
	count = std::abs(b - a);
}

void UEditWindow::RemoveRange(std::string& text, int64_t start, int64_t count, int64_t& position, const char* operation)
{
	if (start < 0 || start + count > int64_t(text.size()))
		ThrowOutOfRange(operation);
	text.erase(size_t(start), size_t(count));
	// A position behind the removed range moves back with the text, and one inside it falls to the
	// start. Removing 3 bytes at 2 turns position 8 into 5 and 4 into 2, while 1 stays.
	if (position >= start + count)
		position -= count;
	else if (position > start)
		position = start;
}

bool UEditWindow::InsertText(std::optional<std::string> inserted)
{
	if (!inserted)
		return true;
	// In single-line mode a line break is not inserted but reported as an activation, along with
	// whether the text was modified. Otherwise "|n" is inserted like other text.
	if (*inserted == "|n" && bSingleLine())
	{
		BubbleEvent([&](UWindow* window) { return window->EditActivated(this, TextModified); });
		return true;
	}
	// Everything is worked out before anything is stored, so that a position out of range changes nothing.
	std::string text = Text();
	int64_t start = 0, count = 0;
	SelectedArea(start, count);
	int64_t position = insertPos();
	if (count > 0)
		RemoveRange(text, start, count, position, "InsertText");
	// Checked after the removal, against the shortened copy and the adjusted position. With
	// "abcdef", selection 1 to 3 and insertion point 3, inserting "XY" passes through "adef" and
	// position 1 to "aXYdef", and the three positions end at 3.
	if (position < 0 || position > int64_t(text.size()))
		ThrowOutOfRange("InsertText");
	text.insert(size_t(position), *inserted);
	int32_t after = int32_t(position + int64_t(inserted->size()));
	insertPos() = after;
	selectStart() = after;
	selectEnd() = after;
	// Stored without the text-set hook, which would move the insertion point to the end.
	StoreText(text);
	TextModified = true;
	// Comes last so that a handler reading the window finds the new text, positions and modified
	// flag in place.
	NotifyTextChanged(true);
	return true;
}

void UEditWindow::DeleteChar(std::optional<bool> before)
{
	std::string text = Text();
	int64_t start = 0, count = 0;
	SelectedArea(start, count);
	int64_t position = insertPos();
	// Tested against the full text before anything is removed, so a bad insertion point raises
	// even when a selection would have been deleted.
	if (position < 0 || position > int64_t(text.size()))
		ThrowOutOfRange("DeleteChar");
	if (count > 0)
	{
		RemoveRange(text, start, count, position, "DeleteChar");
	}
	else if (before.value_or(false))
	{
		// Deleting backwards at position 0 removes nothing, as does deleting forwards at the end,
		// yet both still store the text and send the notification.
		if (position > 0)
		{
			text.erase(size_t(position - 1), 1);
			position--;
		}
	}
	else if (position < int64_t(text.size()))
	{
		text.erase(size_t(position), 1);
	}
	// Also when nothing was removed.
	insertPos() = int32_t(position);
	selectStart() = int32_t(position);
	selectEnd() = int32_t(position);
	StoreText(text);
	TextModified = true;
	NotifyTextChanged(true);
}

int32_t UEditWindow::FindPrevSeparator(int32_t position)
{
	const std::string& text = Text();
	if (position <= 0 || text.empty())
		return 0;
	// The search includes position itself and returns the separator's own index, not the one after
	// it. The upper bound brings a position at or beyond the end back to the last byte.
	for (int64_t i = std::min<int64_t>(position, int64_t(text.size()) - 1); i >= 0; i--)
	{
		if (IsWordSeparator(text[size_t(i)]))
			return int32_t(i);
	}
	return 0;
}

int32_t UEditWindow::FindNextSeparator(int32_t position)
{
	const std::string& text = Text();
	int64_t length = int64_t(text.size());
	// From the last byte onwards the answer is the end of the text, even if that byte is a
	// separator. An empty text gives 0.
	if (int64_t(position) >= length - 1)
		return int32_t(length);
	for (int64_t i = std::max<int64_t>(position, 0); i < length; i++)
	{
		if (IsWordSeparator(text[size_t(i)]))
			return int32_t(i);
	}
	return int32_t(length);
}

void UEditWindow::MoveInsertionPoint(uint8_t move, std::optional<bool> drag)
{
	size_t length = Text().size();
	int64_t position = insertPos();
	switch (move)
	{
	case 2: SetInsertionPoint(ClampToText(position - 1, length), drag); break;
	case 3: SetInsertionPoint(ClampToText(position + 1, length), drag); break;
	// Starting one byte away keeps the point from sticking on a separator it already stands on.
	// With separators at 2 and 5, move 4 from 5 searches down from 4 and reaches 2, and move 5
	// from 2 searches up from 3 and reaches 5. The sums are limited to the int32_t range before
	// the cast.
	case 4: SetInsertionPoint(FindPrevSeparator(int32_t(std::max<int64_t>(position - 1, INT32_MIN))), drag); break;
	case 5: SetInsertionPoint(FindNextSeparator(int32_t(std::min<int64_t>(position + 1, INT32_MAX))), drag); break;
	// The line moves act on the whole text only in single-line mode.
	case 6:
		if (bSingleLine())
			SetInsertionPoint(0, drag);
		break;
	case 7:
		if (bSingleLine())
			SetInsertionPoint(int32_t(length), drag);
		break;
	case 10: SetInsertionPoint(0, drag); break;
	case 11: SetInsertionPoint(int32_t(length), drag); break;
	default: break;
	}
}

void UEditWindow::SetInsertionPoint(int32_t newPosition, std::optional<bool> drag)
{
	int32_t position = ClampToText(newPosition, Text().size());
	insertPos() = position;
	// A drag keeps the anchor and extends the selection to the new point.
	if (!drag.value_or(false))
		selectStart() = position;
	selectEnd() = position;
	// Tick's next subtraction makes the delay negative, so the insertion point becomes visible
	// straight after a move and a full shown phase begins.
	blinkDelay() = 0.0f;
}

void UEditWindow::SetSelectedArea(int32_t startPos, int32_t count)
{
	size_t length = Text().size();
	selectStart() = ClampToText(startPos, length);
	// The end is computed from the unclamped start: with 10 bytes of text, start -2 and count 5
	// select 0 to 3, and start 8 and count 5 select 8 to 10. A negative count puts the end before
	// the anchor, which SelectedArea later reorders.
	int32_t end = ClampToText(int64_t(startPos) + int64_t(count), length);
	selectEnd() = end;
	insertPos() = end;
}

void UEditWindow::GetSelectedArea(int32_t& startPos, int32_t& count)
{
	int64_t start = 0, length = 0;
	SelectedArea(start, length);
	startPos = int32_t(start);
	// The distance between two int32_t positions can exceed what an int32_t holds, so it is
	// capped.
	count = int32_t(std::min<int64_t>(length, INT32_MAX));
}

void UEditWindow::Copy()
{
	int64_t start = 0, count = 0;
	SelectedArea(start, count);
	const std::string& text = Text();
	// Without a selection the whole text goes to the clipboard.
	if (count <= 0)
	{
		WindowSystem::SetClipboardText(text);
		return;
	}
	if (start < 0 || start + count > int64_t(text.size()))
		ThrowOutOfRange("Copy");
	WindowSystem::SetClipboardText(text.substr(size_t(start), size_t(count)));
}

void UEditWindow::Cut()
{
	// Copying first means that a selection out of range raises before anything is deleted. With
	// nothing selected the text is copied whole and stays in place.
	Copy();
	if (selectStart() != selectEnd())
		DeleteChar(false);
}

void UEditWindow::Paste()
{
	// Goes the same way as typing, so the clipboard text replaces the selection, and a clipboard
	// holding just "|n" activates a single-line window.
	InsertText(WindowSystem::GetClipboardText());
}

void UEditWindow::NotifyTextChanged(bool modified)
{
	BubbleEvent([&](UWindow* window) { return window->TextChanged(this, modified); });
}

void UEditWindow::UpdateInsertionPoint()
{
	int32_t end = int32_t(Text().size());
	insertPos() = end;
	selectStart() = end;
	selectEnd() = end;
}

/////////////////////////////////////////////////////////////////////////////
// Settings

void UEditWindow::SetInsertionPointBlinkRate(std::optional<float> start, std::optional<float> period)
{
	// An argument left out keeps the current setting; the other setters with optional arguments
	// work the same way.
	if (start)
		blinkStart() = *start;
	if (period)
		blinkPeriod() = *period;
}

void UEditWindow::SetInsertionPointType(uint8_t type, std::optional<float> width, std::optional<float> height)
{
	insertType() = type;
	if (width)
		insertPrefWidth() = *width;
	if (height)
		insertPrefHeight() = *height;
}

void UEditWindow::SetInsertionPointTexture(std::optional<UObject*> texture, std::optional<Color> color)
{
	if (texture)
		insertTexture() = UObject::Cast<UTexture>(*texture);
	if (color)
		insertColor() = *color;
}

void UEditWindow::SetSelectedAreaTexture(std::optional<UObject*> texture, std::optional<Color> color)
{
	if (texture)
		selectTexture() = UObject::Cast<UTexture>(*texture);
	if (color)
		selectColor() = *color;
}

void UEditWindow::SetSelectedAreaTextColor(std::optional<Color> color)
{
	if (color)
		selectColor() = *color;
}

void UEditWindow::SetEditCursor(std::optional<UObject*> cursor, std::optional<UObject*> shadow, std::optional<Color> color)
{
	if (cursor)
		editCursor() = UObject::Cast<UTexture>(*cursor);
	if (shadow)
		editCursorShadow() = UObject::Cast<UTexture>(*shadow);
	if (color)
		editCursorColor() = *color;
}

void UEditWindow::SetEditSounds(std::optional<UObject*> type, std::optional<UObject*> del, std::optional<UObject*> enter,
	std::optional<UObject*> move)
{
	if (type)
		typeSound() = UObject::Cast<USound>(*type);
	if (del)
		deleteSound() = UObject::Cast<USound>(*del);
	if (enter)
		enterSound() = UObject::Cast<USound>(*enter);
	if (move)
		moveSound() = UObject::Cast<USound>(*move);
}

void UEditWindow::Undo() { LogUnimplemented("EditWindow.Undo"); }
void UEditWindow::Redo() { LogUnimplemented("EditWindow.Redo"); }
void UEditWindow::ClearUndo() { LogUnimplemented("EditWindow.ClearUndo"); }

/////////////////////////////////////////////////////////////////////////////
// Window operations

void UEditWindow::InitWindow()
{
	// Before the script's own initialisation, which may change them.
	bIsSelectable() = true;
	blinkPeriod() = 0.5f;
	bEditable() = true;
	bSingleLine() = false;
	UTextWindow::InitWindow();
}

bool UEditWindow::KeyPressed(const std::string& typed)
{
	if (UWindow::KeyPressed(typed))
		return true;
	// A window that is not editable leaves the key unhandled. The flag is checked here and not in
	// InsertText, so pasting and direct calls still change the text.
	if (typed.empty() || !bEditable())
		return false;
	// Control characters and bytes of 128 and above (negative as signed bytes) are dropped.
	if (static_cast<int8_t>(typed[0]) > 31)
		InsertText(typed);
	// Reported as handled even when the character was dropped.
	return true;
}

bool UEditWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	// Taking the focus matters for drawing too, because the insertion point is shown only in the
	// focus window. The base class's result is ignored and the click counts as handled.
	SetFocusWindow(this);
	UWindow::MouseButtonPressed(x, y, key, clickCount);
	return true;
}

bool UEditWindow::MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount)
{
	UWindow::MouseButtonReleased(x, y, key, clickCount);
	return true;
}

void UEditWindow::Tick(float deltaSeconds)
{
	UWindow::Tick(deltaSeconds);
	// Visible while the delay is negative: blinkPeriod seconds shown, then as long hidden.
	float period = blinkPeriod();
	blinkDelay() -= deltaSeconds;
	// With a period of 0.5 and steps of 0.2, the delay runs 0, -0.2, -0.4, then passes -0.5 and is
	// set to 0.5, staying hidden until it drops below 0 again.
	if (blinkDelay() < -period)
		blinkDelay() = period;
}

void UEditWindow::DrawWindow(UGC* gc)
{
	UWindow::DrawWindow(gc);
	if (!gc)
		return;
	// Font, alignment and wrapping are set here once; DrawSelection and DrawInsertionPoint measure
	// and draw with them, so they must be called after this.
	gc->SetFont(normalFont());
	gc->SetAlignments(HAlign(), VAlign());
	gc->bWordWrap() = !bSingleLine();
	float innerWidth = Width() - 2.0f * hMargin(), innerHeight = Height() - 2.0f * vMargin();
	if (innerWidth <= 0.0f || innerHeight <= 0.0f)
		return;
	if (selectStart() == selectEnd())
	{
		gc->SetTextColor(TextColor());
		gc->DrawText(hMargin(), vMargin(), innerWidth, innerHeight, Text());
	}
	else
	{
		DrawSelection(gc, innerWidth, innerHeight);
	}
	DrawInsertionPoint(gc, innerWidth, innerHeight);
}

void UEditWindow::DrawSelection(UGC* gc, float innerWidth, float innerHeight)
{
	// Positions a script stored beyond the text are clamped here, so that the frame still draws.
	const std::string& text = Text();
	int64_t start = 0, count = 0;
	SelectedArea(start, count);
	// For 5 bytes of text, start 3 and count 10 become 3 and 5, which keeps the substr calls in
	// range.
	size_t first = size_t(ClampToText(start, text.size()));
	size_t last = size_t(std::max<int64_t>(int64_t(first), ClampToText(start + count, text.size())));
	std::string before = text.substr(0, first), selected = text.substr(first, last - first), after = text.substr(last);

	float left = hMargin(), top = vMargin();
	gc->SetTextColor(TextColor());
	gc->DrawText(left, top, innerWidth - left, innerHeight, before);
	float beforeWidth = 0.0f, selectedWidth = 0.0f, unused = 0.0f;
	gc->GetTextExtent(innerWidth - left, beforeWidth, unused, before);
	// Each following part starts one unit early, over the end of the part before. With left 2, a
	// width of 30 before and 20 selected, x1 is 31, the highlight is 19 wide and x2 is 50.
	float x1 = left + beforeWidth - 1.0f;
	gc->GetTextExtent(innerWidth - x1, selectedWidth, unused, selected);
	if (UTexture* highlight = selectTexture())
	{
		gc->SetTileColor(selectColor());
		// Drawn before the selected text so that the text lies on top of it.
		gc->DrawStretchedTexture(x1, top, selectedWidth - 1.0f, innerHeight, 0.0f, 0.0f, float(highlight->USize()), float(highlight->VSize()),
			highlight);
	}
	gc->SetTextColor(TextColor());
	gc->DrawText(x1, top, innerWidth - x1, innerHeight, selected);
	float x2 = x1 + selectedWidth - 1.0f;
	gc->SetTextColor(TextColor());
	gc->DrawText(x2, top, innerWidth - x2, innerHeight, after);
}

void UEditWindow::DrawInsertionPoint(UGC* gc, float innerWidth, float innerHeight)
{
	UTexture* caret = insertTexture();
	// Needs the focus, the shown half of the blink and a texture; without a texture nothing marks
	// the insertion point.
	if (!IsFocusWindow() || !(blinkDelay() < 0.0f) || !caret)
		return;
	const std::string& text = Text();
	std::string before = text.substr(0, size_t(ClampToText(insertPos(), text.size())));
	float beforeWidth = 0.0f, unused = 0.0f;
	gc->GetTextExtent(innerWidth, beforeWidth, unused, before);
	// Placed by the measured width of the text in front of it, two units back: margin 2 and width
	// 30 give 30. At the start of a text without margin the result would be -2, so it is held at
	// 0.
	float x = std::max(0.0f, hMargin() + beforeWidth - 2.0f);
	gc->SetTileColor(insertColor());
	gc->DrawStretchedTexture(x, vMargin(), 1.0f, innerHeight, 0.0f, 0.0f, float(caret->USize()), float(caret->VSize()), caret);
}
