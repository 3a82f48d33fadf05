/*
 * Edits one line of UTF-8 text. Caret, selection and visible range are byte offsets into EditText,
 * while MaxLength counts characters. Input handlers change the text or the caret, then
 * UpdateTextClipping recomputes ClipStart and ClipEnd so that the caret stays in view, and
 * GetSegments cuts that range into the pieces OnPaint draws. The selection is an anchor,
 * SelectionStart, plus a signed SelectionLength that is negative when the caret lies before the
 * anchor. Typed and pasted text passes the mask or numeric check and then InsertText, whose
 * callers advance the caret themselves.
 */
#include "VeltrinWidgets/Widgets/LineEdit.h"

#include "VeltrinFoundation/UTF8Reader.h"
#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Timer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
	// The bytes that end a word for Ctrl+Left and Ctrl+Right.
	const std::string BreakCharacters = " ::;,.-";
	const std::string Digits = "0123456789";

	bool Contains(const std::string& text, const std::string& part)
	{
		// An empty part counts as not contained, although find would report it at offset 0.
		return !part.empty() && text.find(part) != std::string::npos;
	}
}

LineEdit::LineEdit(Widget* parent) : Widget(parent)
{
	SetStyleClass("lineedit");
	BlinkTimer = new Timer(this);
	BlinkTimer->FuncExpired = [this] { OnBlinkTimer(); };
	ScrollTimer = new Timer(this);
	ScrollTimer->FuncExpired = [this] { OnScrollTimer(); };
	SetCursor(StandardCursor::Text);
}

LineEdit::~LineEdit() = default;

// Character steps.

int LineEdit::NextCharPos(int pos) const
{
	UTF8Reader reader(EditText.data(), EditText.size());
	reader.SetPosition(size_t(std::max(pos, 0)));
	reader.Next();
	// Capped at the text's size, so stepping from the end stays at the end.
	return int(std::min(reader.Position(), EditText.size()));
}

int LineEdit::PrevCharPos(int pos) const
{
	UTF8Reader reader(EditText.data(), EditText.size());
	reader.SetPosition(size_t(std::max(pos, 0)));
	reader.Prev();
	return int(reader.Position());
}

// Takes an offset inside a multi-byte character back to its first byte, so that a halved byte
// range never cuts a character in two.
int LineEdit::AlignToChar(int pos) const
{
	UTF8Reader reader(EditText.data(), EditText.size());
	reader.SetPosition(size_t(std::max(pos, 0)));
	reader.AlignToCharStart();
	return int(reader.Position());
}

int LineEdit::CharCount(const std::string& text)
{
	// Counts characters, not bytes: "aé" has 3 bytes and gives 2.
	int count = 0;
	for (UTF8Reader reader(text.data(), text.size()); !reader.IsEnd(); reader.Next())
		count++;
	return count;
}

// Bytes [start, end) of the text as drawn: one "*" per character in password mode.
std::string LineEdit::VisiblePart(int start, int end) const
{
	// Out-of-range or reversed bounds give a shorter or empty part instead of a throwing substr.
	start = std::clamp(start, 0, TextLength());
	end = std::clamp(end, start, TextLength());
	std::string part = EditText.substr(size_t(start), size_t(end - start));
	return PasswordMode ? CreatePasswordText(size_t(CharCount(part))) : part;
}

// Text and settings.

void LineEdit::SetText(const std::string& text)
{
	// Replaces the text as it is, without the mask, numeric or length checks, and without calling
	// OnBeforeEdit or OnAfterEdit. The caret ends up behind the last character and the selection
	// is dropped.
	EditText = text;
	ClipStart = 0;
	UpdateTextClipping();
	CursorPos = TextLength();
	UpdateTextClipping();
	Update();
	UpdateSelection(0, 0);
	Update();
}

void LineEdit::SetTextInt(int value)
{
	SetText(std::to_string(value));
}

void LineEdit::SetTextFloat(float value, int decimals)
{
	SetText(FormatFloat(decimals, value));
}

int LineEdit::GetTextInt() const
{
	// Reads the leading number and ignores the rest: "12abc" gives 12, text without a number gives
	// 0. The clamp matters where long is wider than int.
	long value = std::strtol(EditText.c_str(), nullptr, 10);
	return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float LineEdit::GetTextFloat() const
{
	return float(std::strtod(EditText.c_str(), nullptr));
}

std::string LineEdit::FormatFloat(int decimals, float value)
{
	// For 3.14159 and 2 decimals, the value is scaled to 314.159, rounded to 314 and split before
	// its last two digits into "3.14".
	decimals = std::clamp(decimals, 0, 9);
	bool negative = value < 0.0f;
	float scaled = std::fabs(value);
	for (int i = 0; i < decimals; i++)
		scaled *= 10.0f;
	// The magnitude is laid out on its own and signed afterwards; values beyond an int are clamped.
	double rounded = std::isnan(scaled) ? 0.0 : std::min(std::round(double(scaled)), double(INT_MAX));
	std::string digits = std::to_string(int64_t(rounded));
	if (int(digits.size()) < decimals)
		digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
	std::string text = digits.substr(0, digits.size() - size_t(decimals)) + "." + digits.substr(digits.size() - size_t(decimals));
	// A value that rounds to zero loses its sign: -0.001 with 2 decimals becomes "0.00".
	return negative && rounded != 0.0 ? "-" + text : text;
}

std::string LineEdit::GetSelectedText() const
{
	if (SelectionLength == 0)
		return {};
	// Orders the two ends, as the length may be negative: start 5 with length -3 selects bytes 2
	// to 5.
	int lo = std::clamp(std::min(SelectionStart, SelectionStart + SelectionLength), 0, TextLength());
	int hi = std::clamp(std::max(SelectionStart, SelectionStart + SelectionLength), lo, TextLength());
	return EditText.substr(size_t(lo), size_t(hi - lo));
}

void LineEdit::SetSelectionStart(int start)
{
	if (OnSelectionChanged && SelectionLength != 0 && start != SelectionStart)
		OnSelectionChanged();
	SelectionStart = start;
}

void LineEdit::SetSelectionLength(int length)
{
	ChangeSelectionLength(length);
}

void LineEdit::ChangeSelectionLength(int length)
{
	// The callback runs before the field is written, so a handler that reads the selection still
	// gets the former one. The other methods that call OnSelectionChanged keep this order.
	if (OnSelectionChanged && length != SelectionLength)
		OnSelectionChanged();
	SelectionLength = length;
}

void LineEdit::SetSelection(int start, int length)
{
	// Changes the selection without calling OnSelectionChanged, as ClearSelection does.
	SelectionStart = start;
	SelectionLength = length;
	Update();
}

void LineEdit::SelectAll()
{
	if (OnSelectionChanged && (SelectionLength != TextLength() || (!EditText.empty() && SelectionStart != 0)))
		OnSelectionChanged();
	SelectionStart = 0;
	SelectionLength = TextLength();
	Update();
}

void LineEdit::ClearSelection()
{
	SelectionStart = 0;
	SelectionLength = 0;
	Update();
}

void LineEdit::SetCursorPos(int pos)
{
	// Stored unchecked: callers pass a byte offset within the text that is the start of a
	// character.
	CursorPos = pos;
	UpdateTextClipping();
	Update();
}

void LineEdit::SetReadOnly(bool enable)
{
	if (enable == ReadOnly)
		return;
	ReadOnly = enable;
	Update();
}

void LineEdit::SetPasswordMode(bool enable)
{
	if (enable == PasswordMode)
		return;
	PasswordMode = enable;
	Update();
}

void LineEdit::SetMaxLength(int n)
{
	if (n == MaxLength)
		return;
	MaxLength = n;
	// A negative limit means no limit. Text that is already too long is cut here, between the two
	// edit callbacks.
	if (n >= 0 && CharCount(EditText) > n)
	{
		if (OnBeforeEdit)
			OnBeforeEdit();
		// Steps over n whole characters to find the byte size to keep.
		UTF8Reader reader(EditText.data(), EditText.size());
		for (int i = 0; i < n; i++)
			reader.Next();
		EditText.resize(reader.Position());

		int length = TextLength();
		CursorPos = std::min(CursorPos, length);
		if (SelectionStart > length)
			SelectionStart = length;
		// Shortens the selection to the text left: start 4 and length 5 in a text cut to 6 bytes
		// give length 2. A start of -1 marks a missing anchor and is skipped.
		if (SelectionStart >= 0)
			SelectionLength = std::clamp(SelectionStart + SelectionLength, 0, length) - SelectionStart;
		ClipStart = std::min(ClipStart, length);
		ClipEnd = std::min(ClipEnd, length);
		UpdateTextClipping();
		if (OnAfterEdit)
			OnAfterEdit();
	}
	Update();
}

// Selection, caret movement and word breaks.

void LineEdit::UpdateSelection(int start, int length)
{
	// A moved start counts as a change only if the new selection is not empty.
	if (OnSelectionChanged && (length != SelectionLength || (length != 0 && start != SelectionStart)))
		OnSelectionChanged();
	SelectionStart = start;
	SelectionLength = length;
}

int LineEdit::FindNextBreak(int start) const
{
	if (start >= TextLength() - 1)
		return TextLength();
	// The break characters are ASCII, so a match is always at a character start. In "ab cd", the
	// caret at 0 searches from 1 and stops at 2, before the space; from there the search starts at
	// 3 and runs to the end.
	size_t found = EditText.find_first_of(BreakCharacters, size_t(std::max(start, 0)));
	return found == std::string::npos ? TextLength() : int(found);
}

int LineEdit::FindPreviousBreak(int start) const
{
	if (start <= 0 || EditText.empty())
		return 0;
	size_t found = EditText.find_last_of(BreakCharacters, size_t(std::min(start, TextLength() - 1)));
	return found == std::string::npos ? 0 : int(found);
}

void LineEdit::MoveCursor(int steps, bool byWord, bool extendSelection)
{
	// The first extending step anchors the selection at the caret's old position; later steps keep
	// that anchor.
	if (extendSelection && SelectionLength == 0)
		SelectionStart = CursorPos;

	int target = CursorPos;
	if (byWord)
	{
		target = steps < 0 ? FindPreviousBreak(CursorPos - 1) : FindNextBreak(CursorPos + 1);
		target = std::clamp(target, 0, TextLength());
	}
	else
	{
		for (int i = 0; i < std::abs(steps); i++)
			target = steps > 0 ? NextCharPos(target) : PrevCharPos(target);
	}
	CursorPos = target;

	// Without extension the start becomes -1, which tells the Shift case in OnKeyDown to set a new
	// anchor at the caret.
	if (extendSelection)
		ChangeSelectionLength(CursorPos - SelectionStart);
	else
		UpdateSelection(-1, 0);
	UpdateTextClipping();
	Update();
	// A caret movement ends a run of typing: the next insertion takes a new undo snapshot.
	InsertSnapshotPending = true;
}

// Measuring, hit testing and scrolling.

Size LineEdit::MeasureTextPart(int pos, int count)
{
	pos = std::clamp(pos, 0, TextLength());
	// A negative count measures to the end of the text. In password mode the drawn characters are
	// measured, not the real ones.
	int end = count < 0 ? TextLength() : std::min(TextLength(), pos + count);
	Rect box = GetCanvas()->MeasureText(GetStyleFont(), VisiblePart(pos, end));
	return box.GetSize();
}

Size LineEdit::GetTextSize()
{
	return MeasureTextPart(0, -1);
}

int LineEdit::CharacterIndexAt(double x)
{
	// Bisects until at most 6 bytes remain, then walks by character; the text up to lo is never
	// wider than x. With characters 10 units wide, x = 25 gives the third position after
	// ClipStart, the first whose preceding text is wider than x.
	int lo = ClipStart, hi = TextLength();
	while (hi - lo > 6)
	{
		int mid = AlignToChar((lo + hi) / 2);
		if (MeasureTextPart(ClipStart, mid - ClipStart).width > x)
			hi = mid;
		else if (mid > lo)
			lo = mid;
		else
			break; // one long sequence spans the window: walk it
	}
	for (int p = AlignToChar(lo);; p = NextCharPos(p))
	{
		if (MeasureTextPart(ClipStart, p - ClipStart).width > x)
			return p;
		if (p >= TextLength())
			return TextLength();
	}
}

int LineEdit::HitPosition(double x)
{
	return TextLength() > 1 ? CharacterIndexAt(x) : TextLength();
}

void LineEdit::UpdateTextClipping()
{
	int length = TextLength();
	// A caret left of the visible range pulls the start back to itself.
	if (CursorPos < ClipStart)
		ClipStart = CursorPos;
	double w = GetSize().width;
	// The first visible position moves right, character by character, to the first one at which the
	// caret fits, never past the caret itself. Widths only shrink as the start moves right, so that
	// position is found by bisection over the characters between the start and the caret.
	auto caretFits = [&](int start) {
		// GetCursorRect measures from ClipStart, so the candidate is put there for the call and
		// the real value restored.
		int saved = ClipStart;
		ClipStart = start;
		Rect caret = GetCursorRect();
		ClipStart = saved;
		return caret.x + caret.width <= w;
	};
	if (ClipStart < CursorPos && !caretFits(ClipStart))
	{
		int lo = ClipStart, hi = std::min(CursorPos, length); // lo does not fit; hi fits or is the caret
		while (NextCharPos(lo) < hi)
		{
			// Halving may align back to lo; stepping one character on keeps the loop moving. With
			// single-byte characters 10 units wide, width 50 and the caret at 10, the start
			// becomes 6: 4 characters and the 1-unit caret take 41, while 5 would take 51.
			int mid = AlignToChar((lo + hi) / 2);
			if (mid <= lo)
				mid = NextCharPos(lo);
			if (caretFits(mid))
				hi = mid;
			else
				lo = mid;
		}
		ClipStart = hi;
	}

	// Finds the end of the visible range. It takes hi, not lo, so a character cut by the right
	// edge is still drawn: with single-byte characters 10 units wide and width 25, a long text
	// ends at 3 when the start is 0.
	int lo = ClipStart, hi = length;
	while (true)
	{
		int mid = (lo + hi) / 2;
		int aligned = AlignToChar(mid);
		if (aligned != mid)
			mid = NextCharPos(aligned);
		if (mid <= lo || mid >= hi)
			break;
		if (MeasureTextPart(ClipStart, mid - ClipStart).width > w)
			hi = mid;
		else
			lo = mid;
	}
	ClipEnd = hi;
}

Rect LineEdit::GetCursorRect()
{
	double x = MeasureTextPart(ClipStart, std::max(0, CursorPos - ClipStart)).width;
	return Rect(x, LineTop, 1.0, LineBottom - LineTop);
}

LineEdit::Segments LineEdit::GetSegments() const
{
	Segments s;
	// With ClipStart 2, ClipEnd 10, start 7 and length -3, the selection covers 4 to 7, and the
	// pieces are 2 to 4, 4 to 7 and 7 to 10.
	int lo = std::min(SelectionStart, SelectionStart + SelectionLength);
	int hi = std::max(SelectionStart, SelectionStart + SelectionLength);
	if (ClipStart < lo)
	{
		s.BeforeStart = ClipStart;
		s.BeforeEnd = std::min(ClipEnd, lo);
	}
	if (SelectionLength != 0 && std::max(lo, ClipStart) < std::min(ClipEnd, hi))
	{
		s.SelectedStart = std::max(lo, ClipStart);
		s.SelectedEnd = std::min(ClipEnd, hi);
	}
	if (hi != ClipEnd && hi > 0 && std::max(hi, ClipStart) < ClipEnd)
	{
		s.AfterStart = std::max(hi, ClipStart);
		s.AfterEnd = ClipEnd;
	}
	// When no piece was filled, as with start and length both 0, the whole visible range becomes
	// the last piece, so the text is still drawn.
	if (s.BeforeStart == s.BeforeEnd && s.SelectedStart == s.SelectedEnd && s.AfterStart == s.AfterEnd)
	{
		s.AfterStart = ClipStart;
		s.AfterEnd = ClipEnd;
	}
	return s;
}

Rect LineEdit::GetSelectionRect()
{
	Segments s = GetSegments();
	Canvas* canvas = GetCanvas();
	std::shared_ptr<Font> font = GetStyleFont();
	// Measures the same pieces as OnPaint, so that the background lies exactly behind the selected
	// text.
	double x = canvas->MeasureText(font, VisiblePart(s.BeforeStart, s.BeforeEnd)).width;
	double width = canvas->MeasureText(font, VisiblePart(s.SelectedStart, s.SelectedEnd)).width;
	return Rect(x, LineTop, width, LineBottom - LineTop);
}

// Editing.

bool LineEdit::InsertText(int pos, const std::string& text)
{
	// MoveCursor raises this flag and the first insertion lowers it, so insertions that follow one
	// another share a single snapshot.
	if (InsertSnapshotPending)
	{
		UndoText = EditText;
		HasUndoSnapshot = true;
		InsertSnapshotPending = false;
	}
	// Text that would pass the limit is refused whole, not shortened: with a limit of 5, adding
	// "ef" to "abcd" inserts nothing.
	if (MaxLength >= 0 && CharCount(EditText) + CharCount(text) > MaxLength)
		return false;
	EditText.insert(size_t(std::clamp(pos, 0, TextLength())), text);
	UpdateTextClipping();
	Update();
	return true;
}

void LineEdit::ScrollBack()
{
	// Putting the caret at 0 for a moment resets ClipStart to 0; the second pass then moves it
	// right only as far as the real caret needs. Without this, a deletion could leave the text
	// before the caret hidden although there is room for it.
	int saved = CursorPos;
	CursorPos = 0;
	UpdateTextClipping();
	Update();
	CursorPos = saved;
	UpdateTextClipping();
	Update();
}

void LineEdit::DeleteSelectedText()
{
	if (SelectionLength == 0)
		return;
	int lo = std::clamp(std::min(SelectionStart, SelectionStart + SelectionLength), 0, TextLength());
	int hi = std::clamp(std::max(SelectionStart, SelectionStart + SelectionLength), lo, TextLength());
	EditText.erase(size_t(lo), size_t(hi - lo));
	// Set before ScrollBack, since the old caret may lie beyond the shortened text.
	CursorPos = lo;
	UpdateSelection(0, 0);
	ScrollBack();
}

void LineEdit::Backspace()
{
	if (SelectionLength != 0)
	{
		DeleteSelectedText();
		Update();
	}
	else if (CursorPos > 0)
	{
		// Removes all bytes of the preceding character, which may be more than one.
		int start = PrevCharPos(CursorPos);
		EditText.erase(size_t(start), size_t(CursorPos - start));
		CursorPos = start;
		Update();
	}
	ScrollBack();
}

void LineEdit::DeleteForward()
{
	if (SelectionLength != 0)
	{
		DeleteSelectedText();
		Update();
	}
	else if (CursorPos < TextLength())
	{
		EditText.erase(size_t(CursorPos), size_t(NextCharPos(CursorPos) - CursorPos));
		Update();
	}
}

bool LineEdit::InputMaskAccepts(const std::string& text) const
{
	if (text.empty())
		return true;
	if (InputMask.empty())
		return false;
	// The mask is a set of allowed bytes, not a pattern; one byte outside it refuses the whole
	// text.
	return text.find_first_not_of(InputMask) == std::string::npos;
}

bool LineEdit::NumericAcceptsTyped(const std::string& text) const
{
	// A minus is accepted only at the very start and only once; a decimal character only once, and
	// not as the first character.
	if (text == "-" && CursorPos == 0 && EditText.find('-') == std::string::npos)
		return true;
	if (NumericDecimals && text == DecimalCharacter && CursorPos > 0)
		return !Contains(EditText, DecimalCharacter);
	return Digits.find(text) != std::string::npos;
}

bool LineEdit::NumericAcceptsPasted(const std::string& text) const
{
	bool textMinus = text.find('-') != std::string::npos;
	bool editMinus = EditText.find('-') != std::string::npos;
	if (textMinus && editMinus)
		return false;
	// Text pasted at offset 0 would land in front of the minus.
	if (editMinus && CursorPos <= 0)
		return false;
	if (textMinus && !(CursorPos == 0 && text[0] == '-'))
		return false;

	// After an optional minus, the text may hold digits with one decimal character among them.
	// With "." as that character and no other in the field, "-12.5" passes, while "1.2.3" fails at
	// the second point.
	size_t begin = text.empty() || text[0] != '-' ? 0 : 1;
	size_t other = text.find_first_not_of(Digits, begin);
	if (other == std::string::npos)
		return true;
	return NumericDecimals && !DecimalCharacter.empty() && !Contains(EditText, DecimalCharacter) && text[other] == DecimalCharacter[0] &&
		text.find_first_not_of(Digits, other + 1) == std::string::npos;
}

void LineEdit::Paste()
{
	std::string text = GetClipboardText();
	// Line breaks are removed to keep the text on one line.
	std::erase(text, '\n');
	std::erase(text, '\r');
	// Deleted before the checks, so that they judge the text and caret the insertion will meet.
	// The selection is gone even if the paste is refused.
	DeleteSelectedText();

	bool accepted;
	if (!InputMask.empty())
		accepted = InputMaskAccepts(text);
	else if (NumericMode)
		accepted = NumericAcceptsPasted(text);
	else
		accepted = true;

	if (accepted && InsertText(CursorPos, text))
	{
		CursorPos += int(text.size());
		UpdateTextClipping();
		Update();
	}
	UpdateTextClipping();
}

void LineEdit::Undo()
{
	if (!HasUndoSnapshot)
		return;
	// Swaps text and snapshot, so a second undo brings back the text the first one replaced.
	std::string former = UndoText;
	UndoText = EditText;
	SetText(former);
}

void LineEdit::MoveToEnd(int pos, bool shift)
{
	// Anchors at the caret before it moves: from 3, Shift+End in an 8-byte text gives start 3 and
	// length 5.
	SetSelectionStart(CursorPos);
	CursorPos = pos;
	if (shift)
		ChangeSelectionLength(pos - SelectionStart);
	else
		UpdateSelection(0, 0);
	UpdateTextClipping();
	Update();
}

void LineEdit::AfterEdit()
{
	if (OnAfterEdit)
		OnAfterEdit();
}

// Input.

void LineEdit::OnKeyDown(InputKey key)
{
	// A filter that returns true swallows the key, including Enter.
	if (KeyDownFilter && KeyDownFilter(key))
		return;
	if (key == InputKey::Enter)
	{
		if (OnEnterKey)
			OnEnterKey();
		return;
	}
	if (!ReadOnly)
	{
		// Shows the caret at once and restarts the blink interval, so it doesn't vanish right
		// after a key press.
		CaretVisible = true;
		BlinkTimer->Start(500, true);
	}

	bool ctrl = GetKeyState(InputKey::Ctrl);
	bool shift = GetKeyState(InputKey::Shift);
	if (key == InputKey::Tab || key == InputKey::Escape)
		return;
	// Select all and copy work in a read-only field too.
	if ((key == InputKey::A || key == InputKey::C) && !ctrl)
	{
		// Without Ctrl these are ordinary letters, which OnKeyChar inserts.
		if (!ReadOnly)
			AfterEdit();
		return;
	}
	if (key == InputKey::A)
	{
		UpdateSelection(0, TextLength());
		CursorPos = TextLength();
		UpdateTextClipping();
		Update();
		AfterEdit();
		return;
	}
	if (key == InputKey::C)
	{
		// A password is never copied; the X case below makes the same exception.
		if (!PasswordMode)
			SetClipboardText(GetSelectedText());
		AfterEdit();
		return;
	}
	if (ReadOnly)
		return;

	switch (key)
	{
	case InputKey::Backspace:
		Backspace();
		UpdateTextClipping();
		break;
	case InputKey::Delete:
		DeleteForward();
		UpdateTextClipping();
		break;
	case InputKey::Left:
		MoveCursor(-1, ctrl, shift);
		break;
	case InputKey::Right:
		MoveCursor(1, ctrl, shift);
		break;
	case InputKey::Home:
		MoveToEnd(0, shift);
		break;
	case InputKey::End:
		MoveToEnd(TextLength(), shift);
		break;
	case InputKey::X:
		if (ctrl && !PasswordMode)
		{
			std::string text = GetSelectedText();
			DeleteSelectedText();
			SetClipboardText(text);
			UpdateTextClipping();
		}
		break;
	case InputKey::V:
		if (ctrl)
			Paste();
		break;
	case InputKey::Z:
		if (ctrl)
			Undo();
		break;
	case InputKey::Shift:
		if (SelectionStart == -1)
			UpdateSelection(CursorPos, 0);
		break;
	default:
		break;
	}
	// Reached by caret movement and unhandled keys too, so OnAfterEdit doesn't prove that the text
	// changed.
	AfterEdit();
}

void LineEdit::OnKeyUp(InputKey)
{
}

// The filter may replace the text, and an empty result drops it. Control characters are ignored;
// the cast to uint8_t keeps the bytes of multi-byte characters, negative where char is signed,
// from being taken for them.
void LineEdit::OnKeyChar(std::string text)
{
	if (KeyCharFilter)
		text = KeyCharFilter(text);
	// A read-only field takes no typed text, as it takes no editing key.
	if (ReadOnly || text.empty() || uint8_t(text[0]) <= 31)
		return;

	if (OnBeforeEdit)
		OnBeforeEdit();
	// The selection goes even when the typed text is then refused.
	DeleteSelectedText();

	bool accepted;
	if (!InputMask.empty())
		accepted = InputMaskAccepts(text);
	else if (NumericMode)
		accepted = NumericAcceptsTyped(text);
	else
		accepted = true;
	if (accepted && InsertText(CursorPos, text))
		CursorPos += int(text.size());
	UpdateTextClipping();
	AfterEdit();
}

bool LineEdit::OnMouseDown(const Point& pos, InputKey key)
{
	if (key != InputKey::LeftMouse)
		return true;
	// The first click only takes the focus, and OnSetFocus places the caret. Clicks after that
	// place the caret and start a drag selection.
	if (HasFocus())
	{
		SetPointerCapture();
		MouseSelecting = true;
		int p = HitPosition(pos.x);
		CursorPos = p;
		UpdateSelection(p, 0);
	}
	else
	{
		SetFocus();
	}
	Update();
	return true;
}

bool LineEdit::OnMouseDoubleclick(const Point&, InputKey)
{
	return true;
}

bool LineEdit::OnMouseUp(const Point& pos, InputKey key)
{
	if (MouseSelecting && key == InputKey::LeftMouse)
	{
		ScrollTimer->Stop();
		ReleasePointerCapture();
		MouseSelecting = false;
		int p = HitPosition(pos.x);
		// The anchor set by OnMouseDown stays, so dragging leftward gives a negative length.
		ChangeSelectionLength(p - SelectionStart);
		CursorPos = p;
		Update();
	}
	return true;
}

void LineEdit::OnMouseMove(const Point& pos)
{
	if (GetStyleState().empty())
		SetStyleState("hover");
	if (!MouseSelecting)
		return;
	if (pos.x >= 0.0 && pos.x < GetSize().width)
	{
		// Back inside the field the pointer itself sets the caret, so automatic scrolling stops.
		ScrollTimer->Stop();
		int p = HitPosition(pos.x);
		CursorPos = p;
		ChangeSelectionLength(p - SelectionStart);
		Update();
	}
	else
	{
		// Outside the field the timer takes over, and each expiry extends the selection by one
		// character towards this side.
		DragLeftward = pos.x < 0.0;
		if (!ReadOnly)
			ScrollTimer->Start(50, true);
	}
}

void LineEdit::OnMouseLeave()
{
	SetStyleState("");
}

void LineEdit::OnScrollTimer()
{
	MoveCursor(DragLeftward ? -1 : 1, false, true);
}

void LineEdit::OnBlinkTimer()
{
	if (IsVisible())
	{
		BlinkTimer->Start(500, true);
		CaretVisible = !CaretVisible;
		Update();
	}
	else
	{
		// Stops while the widget is hidden; gaining the focus or a key press starts it again.
		BlinkTimer->Stop();
	}
}

void LineEdit::OnGeometryChanged()
{
	TextLineBox line = GetCanvas()->GetLineBaseline(GetStyleFont());
	// GetCursorRect and GetSelectionRect take their vertical extent from this line box.
	LineTop = line.Top;
	LineBaseline = line.Baseline;
	LineBottom = line.Bottom;
	ClipStart = 0;
	CursorPos = 0;
	UpdateTextClipping();
}

void LineEdit::OnSetFocus()
{
	if (!ReadOnly)
		BlinkTimer->Start(500, true);
	if (SelectAllOnFocusGain)
	{
		UpdateSelection(0, TextLength());
		Update();
	}
	CursorPos = TextLength();
	Update();
	if (OnFocusGained)
		OnFocusGained();
}

void LineEdit::OnLostFocus()
{
	BlinkTimer->Stop();
	UpdateSelection(0, 0);
	Update();
	if (OnFocusLost)
		OnFocusLost();
}

void LineEdit::OnEnableChanged()
{
	if (!IsEnabled())
	{
		CaretVisible = false;
		BlinkTimer->Stop();
	}
	Update();
}

// Painting and size.

double LineEdit::GetPreferredWidth()
{
	return PreferredCharacters * GetCanvas()->MeasureText(GetStyleFont(), "X").width;
}

double LineEdit::GetPreferredHeight()
{
	return GetCanvas()->GetFontMetrics(GetStyleFont()).Height;
}

void LineEdit::OnPaint(Canvas* canvas)
{
	std::shared_ptr<Font> font = GetStyleFont();
	Segments s = GetSegments();
	std::string before = VisiblePart(s.BeforeStart, s.BeforeEnd);
	std::string selected = VisiblePart(s.SelectedStart, s.SelectedEnd);
	std::string after = VisiblePart(s.AfterStart, s.AfterEnd);
	double wb = canvas->MeasureText(font, before).width;
	double ws = canvas->MeasureText(font, selected).width;
	bool focus = HasFocus();

	// The background is filled before any text is drawn, or it would cover the selected
	// characters.
	if (!selected.empty())
		canvas->FillRect(GetSelectionRect(), GetStyleColor(focus ? "selection-background" : "selection-background-nofocus"));
	double baseline = canvas->GetLineBaseline(font).Baseline;
	Colorf color = GetStyleColor("color");
	if (!before.empty())
		canvas->DrawText(font, Point(0.0, baseline), before, color);
	// The pieces are drawn end to end, each starting where the measured width of those before it
	// ends.
	if (!selected.empty())
		canvas->DrawText(font, Point(wb, baseline), selected, GetStyleColor(focus ? "selection-color" : "selection-color-nofocus"));
	if (!after.empty())
		canvas->DrawText(font, Point(wb + ws, baseline), after, color);
	if (focus && CaretVisible)
		canvas->FillRect(GetCursorRect(), color);
}
