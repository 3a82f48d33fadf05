#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>
#include <functional>
#include <string>

class Timer;

// The single-line text field: caret and blink, selection by mouse and keys, the clipboard, one step of
// undo, numeric and masked input, password masking, a character limit and horizontal scrolling.
// Positions are byte offsets into the UTF-8 text, kept on character boundaries; limits and masks count
// characters.
class LineEdit : public Widget
{
public:
	explicit LineEdit(Widget* parent = nullptr);
	~LineEdit() override;

	std::string GetText() const { return EditText; }
	void SetText(const std::string& text);
	void SetTextInt(int value);
	void SetTextFloat(float value, int decimals);
	int GetTextInt() const;
	float GetTextFloat() const;

	std::string GetSelectedText() const;
	int GetSelectionStart() const { return SelectionStart; }
	int GetSelectionLength() const { return SelectionLength; }
	int GetCursorPos() const { return CursorPos; }
	void SetSelectionStart(int start);
	void SetSelectionLength(int length);
	void SetSelection(int start, int length);
	void SelectAll();
	void ClearSelection();
	void SetCursorPos(int pos);

	bool IsReadOnly() const { return ReadOnly; }
	void SetReadOnly(bool enable);
	bool IsPasswordMode() const { return PasswordMode; }
	void SetPasswordMode(bool enable);
	int GetMaxLength() const { return MaxLength; }
	// Cuts a longer text to n characters (never inside a character) and brings the caret, the
	// selection and the scroll offsets back within it.
	void SetMaxLength(int n);
	void SetInputMask(const std::string& mask) { InputMask = mask; }
	void SetNumericMode(bool numeric, bool decimals = false)
	{
		NumericMode = numeric;
		NumericDecimals = decimals;
	}
	void SetDecimalCharacter(const std::string& text) { DecimalCharacter = text; }
	void SetSelectAllOnFocusGain(bool enable) { SelectAllOnFocusGain = enable; }
	void SetPreferredCharacters(int count) { PreferredCharacters = count; }
	Size GetTextSize();

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	// The decimal layout of the numeric fields: ".50" for 0.5 and "3." for 3 with no decimals.
	static std::string FormatFloat(int decimals, float value);

	std::function<bool(InputKey)> KeyDownFilter;
	std::function<std::string(std::string)> KeyCharFilter;
	std::function<void()> OnBeforeEdit;
	std::function<void()> OnAfterEdit;
	std::function<void()> OnSelectionChanged;
	std::function<void()> OnFocusGained;
	std::function<void()> OnFocusLost;
	std::function<void()> OnEnterKey;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseDoubleclick(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnKeyChar(std::string text) override;
	void OnKeyDown(InputKey key) override;
	void OnKeyUp(InputKey key) override;
	void OnGeometryChanged() override;
	void OnSetFocus() override;
	void OnLostFocus() override;
	void OnEnableChanged() override;

private:
	// Byte ranges of the visible text before, inside and after the selection.
	struct Segments
	{
		int BeforeStart = 0, BeforeEnd = 0;
		int SelectedStart = 0, SelectedEnd = 0;
		int AfterStart = 0, AfterEnd = 0;
	};

	int TextLength() const { return int(EditText.size()); }
	int NextCharPos(int pos) const;
	int PrevCharPos(int pos) const;
	int AlignToChar(int pos) const;
	static int CharCount(const std::string& text);
	std::string VisiblePart(int start, int end) const;

	void UpdateSelection(int start, int length);
	void ChangeSelectionLength(int length);
	void MoveCursor(int steps, bool byWord, bool extendSelection);
	int FindNextBreak(int start) const;
	int FindPreviousBreak(int start) const;
	int CharacterIndexAt(double x);
	int HitPosition(double x);
	Size MeasureTextPart(int pos, int count);
	void UpdateTextClipping();
	Rect GetCursorRect();
	Rect GetSelectionRect();
	Segments GetSegments() const;
	bool InsertText(int pos, const std::string& text);
	void DeleteSelectedText();
	void Backspace();
	void DeleteForward();
	void ScrollBack();
	bool InputMaskAccepts(const std::string& text) const;
	static std::string CreatePasswordText(size_t count) { return std::string(count, '*'); }
	void Paste();
	void Undo();
	void MoveToEnd(int pos, bool shift);
	void AfterEdit();
	bool NumericAcceptsTyped(const std::string& text) const;
	bool NumericAcceptsPasted(const std::string& text) const;
	void OnBlinkTimer();
	void OnScrollTimer();

	Timer* BlinkTimer = nullptr; // owned by the widget, like every timer of it
	std::string EditText;
	int CursorPos = 0;
	int MaxLength = -1;
	bool MouseSelecting = false;
	bool PasswordMode = false;
	bool NumericMode = false;
	bool NumericDecimals = false;
	bool ReadOnly = false;
	int SelectionStart = -1;
	int SelectionLength = 0;
	std::string InputMask;
	std::string DecimalCharacter = ".";
	int PreferredCharacters = 21;
	double LineTop = 0.0;
	double LineBaseline = 0.0;
	double LineBottom = 0.0;
	Timer* ScrollTimer = nullptr;
	bool DragLeftward = false;
	bool CaretVisible = true;
	int ClipStart = 0;
	int ClipEnd = 0;
	std::string UndoText;
	bool InsertSnapshotPending = false;
	// Undo only swaps once a snapshot was taken: before that there is no earlier text to go back to.
	bool HasUndoSnapshot = false;
	bool SelectAllOnFocusGain = true;
};
