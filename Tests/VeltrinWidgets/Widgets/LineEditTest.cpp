// LineEdit on the fixed-advance font (10 units a character): key sequences, typed and pasted text under
// the limits and masks, undo, the mouse, scrolling, password masking and painting.
#include "TextWidgetFixture.h"

#include "VeltrinWidgets/Widgets/LineEdit.h"

#include <sstream>

namespace
{
	// Plays short scripts of key, clipboard and mouse steps into a LineEdit and compares its text,
	// caret, selection and painting. MakeEdit builds a focused field whose text starts out fully
	// selected, and Run turns each script step into backend events. Caret and selection positions
	// are byte offsets into the UTF-8 text, while the maximum length counts characters. A
	// selection is an anchor plus a signed length, so the length is negative when the caret lies
	// before the anchor.
	class LineEditTest : public TextWidgetTest
	{
	protected:
		// The order matters: the text is set before the focus so that focusing selects it, and
		// OnAfterEdit is installed last so that the setup is not counted.
		LineEdit* MakeEdit(const std::string& text = {}, double width = 200)
		{
			OpenWindow(400, 100);
			auto* edit = new LineEdit(Window.get());
			edit->SetFrameGeometry(Rect(0, 0, width, 20));
			edit->SetText(text);
			edit->SetFocus();
			edit->OnAfterEdit = [this] { AfterEdits++; };
			return edit;
		}

		// Runs "type TEXT", "key NAME", "ctrl NAME", "shift NAME", "ctrl+shift NAME", "paste TEXT" and
		// "click X" steps separated by ";".
		void Run(const std::string& script)
		{
			// Steps are split at every semicolon, so typed or pasted text cannot contain one. An
			// empty script runs no step, which lets a case check the state right after focusing.
			std::stringstream steps(script);
			for (std::string step; std::getline(steps, step, ';');)
			{
				// Leading blanks are skipped before the verb is looked for: " key Left" gives
				// "key" and "Left". Everything after the first space belongs to the argument,
				// further spaces included. A step must contain a verb, because substr throws when
				// there are only blanks.
				size_t space = step.find(' ', step.find_first_not_of(' '));
				std::string verb = step.substr(step.find_first_not_of(' '), space - step.find_first_not_of(' '));
				std::string arg = space == std::string::npos ? "" : step.substr(space + 1);
				if (verb == "type")
					Type(arg);
				else if (verb == "paste")
				{
					// Pasting replaces the fake clipboard, so a test that cares about its contents
					// has to set them after any paste step.
					Backend->Clipboard = arg;
					KeyWith(InputKey::Ctrl, InputKey::V);
				}
				else if (verb == "click")
					Click(Point(std::stod(arg), 10));
				else
				{
					InputKey key = KeyNamed(arg);
					if (verb == "key")
						Key(key);
					else if (verb == "ctrl")
						KeyWith(InputKey::Ctrl, key);
					else if (verb == "shift")
						KeyWith(InputKey::Shift, key);
					else if (verb == "ctrl+shift")
					{
						// KeyWith is given one modifier, so Shift is held around it by hand. Its
						// release is processed here as well; otherwise it would still be queued
						// when the step ends.
						Backend->PostKeyDown(FakeWindow(), InputKey::Shift);
						KeyWith(InputKey::Ctrl, key);
						Backend->PostKeyUp(FakeWindow(), InputKey::Shift);
						Backend->ProcessEvents();
					}
					else
						ADD_FAILURE() << "unknown step " << step;
				}
			}
		}

		static InputKey KeyNamed(const std::string& name)
		{
			static const std::map<std::string, InputKey> keys = { { "Left", InputKey::Left }, { "Right", InputKey::Right },
				{ "Home", InputKey::Home }, { "End", InputKey::End }, { "Backspace", InputKey::Backspace }, { "Delete", InputKey::Delete },
				{ "A", InputKey::A }, { "C", InputKey::C }, { "X", InputKey::X }, { "V", InputKey::V }, { "Z", InputKey::Z },
				{ "Enter", InputKey::Enter }, { "Up", InputKey::Up } };
			auto it = keys.find(name);
			// EXPECT is used because ASSERT cannot appear in a function that returns a value. An
			// unknown name is recorded as a failure and the script goes on with None.
			EXPECT_NE(it, keys.end()) << name;
			return it == keys.end() ? InputKey::None : it->second;
		}

		// Keeps counting across MakeEdit calls within a test, so a test that measures certain
		// steps sets it to zero just before them.
		int AfterEdits = 0;
	};

	struct KeyCase
	{
		const char* start;
		const char* script;
		const char* text;
		// A byte offset: one step left from the end of "a\xC3\xA9\xE2\x82\xAC" gives 1 + 2 = 3,
		// the start of the three-byte character.
		int cursor;
		// The anchor of the selection. It is compared even when nothing is selected: in the table,
		// rows whose last caret move is Left, Right or Home then expect -1, and rows with End
		// expect 0.
		int selectionStart;
		// While text is selected, start plus length is the caret. Shift Home from offset 3 gives
		// start 3, length -3 and caret 0.
		int selectionLength;
	};
}

TEST_F(LineEditTest, KeySequencesEditMoveAndSelect)
{
	// Some literals are split in two, as in "\xC3\xA9" "b", because b is a hex digit and would
	// otherwise be read as part of the escape.
	const KeyCase cases[] = {
		// Focus selects everything with the caret at the end; typing replaces the selection.
		{ "hello", "", "hello", 5, 0, 5 },
		{ "hello", "type x", "x", 1, 0, 0 },
		{ "hello", "key Left; type x", "hellxo", 5, -1, 0 },
		{ "hello", "key Home; key Left; key Delete", "ello", 0, -1, 0 },
		{ "hello", "key End; key Right", "hello", 5, -1, 0 },
		{ "hello", "key End; key Backspace; key Backspace", "hel", 3, 0, 0 },
		// Words end before a break character.
		{ "hello world", "key End; ctrl Left", "hello world", 5, -1, 0 },
		{ "hello world", "key End; ctrl Left; ctrl Left", "hello world", 0, -1, 0 },
		{ "hello world", "key Home; ctrl Right; ctrl Right", "hello world", 11, -1, 0 },
		{ "a;b,c.d-e:f", "key Home; ctrl Right; ctrl Right", "a;b,c.d-e:f", 3, -1, 0 },
		// Shift selections: Home and End anchor at the caret they start from.
		{ "hello", "key End; key Left; key Left; shift Home", "hello", 0, 3, -3 },
		{ "hello", "key Home; shift Right; shift Right", "hello", 2, 0, 2 },
		{ "hello world", "key Home; ctrl+shift Right", "hello world", 5, 0, 5 },
		{ "hello", "key Home; shift End; type x", "x", 1, 0, 0 },
		// Multi-byte characters move and delete whole.
		{ "a\xC3\xA9\xE2\x82\xAC", "key End; key Left", "a\xC3\xA9\xE2\x82\xAC", 3, -1, 0 },
		{ "a\xC3\xA9\xE2\x82\xAC", "key End; key Backspace; key Backspace", "a", 1, 0, 0 },
		{ "a\xC3\xA9" "b", "key Home; key Right; key Delete", "ab", 1, -1, 0 },
		// A broken sequence steps byte by byte.
		{ "a\xC3" "b", "key End; key Left; key Left", "a\xC3" "b", 1, -1, 0 },
		// Control characters are not text; Up does nothing.
		{ "ab", "key End; type \t; key Up", "ab", 2, 0, 0 },
		// Cut, copy and paste.
		{ "hello", "key Home; shift Right; shift Right; ctrl X; key End; ctrl V", "llohe", 5, 0, 0 },
		{ "hello", "ctrl C; key End; ctrl V", "hellohello", 10, 0, 0 },
		{ "ab", "key End; paste x\r\ny\nz", "abxyz", 5, 0, 0 },
	};
	for (const KeyCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.start) + " / " + c.script);
		LineEdit* edit = MakeEdit(c.start);
		Run(c.script);
		EXPECT_EQ(edit->GetText(), c.text);
		EXPECT_EQ(edit->GetCursorPos(), c.cursor);
		EXPECT_EQ(edit->GetSelectionStart(), c.selectionStart);
		EXPECT_EQ(edit->GetSelectionLength(), c.selectionLength);
	}
}

TEST_F(LineEditTest, LimitsMasksAndNumbersRefuseTextButStillEndTheEdit)
{
	struct Case
	{
		const char* start;
		// Runs after MakeEdit, so the text is already in place, focused and selected when the
		// limit or mask is set.
		std::function<void(LineEdit*)> setup;
		// Text is accepted or refused as a whole: with the mask "abc", pasting "bad" adds nothing
		// because of its d, and a paste of "1.2.3" does not leave "1.2". A selection is taken off
		// before the length is checked, so typing d over a fully selected "abc" fits a limit of 3.
		const char* script;
		const char* text;
	} cases[] = {
		{ "abc", [](LineEdit* e) { e->SetMaxLength(3); }, "key End; type d", "abc" },
		{ "abc", [](LineEdit* e) { e->SetMaxLength(3); }, "shift Home; type d", "d" },
		{ "\xC3\xA9\xC3\xA9\xC3\xA9", [](LineEdit* e) { e->SetMaxLength(3); }, "key End; type x", "\xC3\xA9\xC3\xA9\xC3\xA9" },
		{ "\xC3\xA9\xC3\xA9", [](LineEdit* e) { e->SetMaxLength(4); }, "key End; type xy", "\xC3\xA9\xC3\xA9xy" },
		{ "", [](LineEdit* e) { e->SetInputMask("abc"); }, "type a; type d; type cab; paste bad", "acab" },
		{ "", [](LineEdit* e) { e->SetInputMask("abc"); }, "paste cab", "cab" },
		// Numbers: "-" only first and once, the decimal only after the first position and once.
		{ "", [](LineEdit* e) { e->SetNumericMode(true, true); }, "type 1; type -; key Home; type -; type -; key End; type .; type 5; type .; type x", "-1.5" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, true); }, "type .", "" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, false); }, "type 1; type .", "1" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, true); }, "paste -12.5", "-12.5" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, false); }, "paste -12.5", "" },
		{ "5", [](LineEdit* e) { e->SetNumericMode(true, true); }, "key End; paste -1", "5" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, true); }, "paste 1.2.3", "" },
		// One key press's text passes when it is a run of the digits.
		{ "", [](LineEdit* e) { e->SetNumericMode(true, false); }, "type 45", "45" },
		{ "", [](LineEdit* e) { e->SetNumericMode(true, false); }, "type 42", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.start) + " / " + c.script);
		LineEdit* edit = MakeEdit(c.start);
		c.setup(edit);
		int befores = 0;
		edit->OnBeforeEdit = [&] { befores++; };
		Run(c.script);
		EXPECT_EQ(edit->GetText(), c.text);
	}

	LineEdit* edit = MakeEdit("abc");
	edit->SetMaxLength(3);
	int befores = 0;
	edit->OnBeforeEdit = [&] { befores++; };
	AfterEdits = 0;
	// End drops the selection made by focusing; with it in place, the d would replace the text and
	// fit the limit. The counter is cleared again afterwards so that only the typing is measured.
	Run("key End");
	AfterEdits = 0;
	Run("type d");
	EXPECT_EQ(befores, 1);
	EXPECT_EQ(AfterEdits, 1) << "a refused character still ends the edit";
}

TEST_F(LineEditTest, SetMaxLengthCutsWholeCharactersAndKeepsPositionsInside)
{
	LineEdit* edit = MakeEdit("\xC3\xA9\xC3\xA9\xC3\xA9");
	EXPECT_EQ(edit->GetCursorPos(), 6);
	EXPECT_EQ(edit->GetSelectionLength(), 6);
	int befores = 0;
	edit->OnBeforeEdit = [&] { befores++; };
	// Three characters of two bytes are cut to two, so the text shrinks from 6 bytes to 4. The
	// caret and the selection end both stood at 6 and must move to 4, or they would point past the
	// text.
	edit->SetMaxLength(2);
	EXPECT_EQ(edit->GetText(), "\xC3\xA9\xC3\xA9") << "two characters, four bytes";
	EXPECT_EQ(edit->GetCursorPos(), 4);
	EXPECT_EQ(edit->GetSelectionStart(), 0);
	EXPECT_EQ(edit->GetSelectionLength(), 4);
	EXPECT_EQ(edit->GetSelectedText(), "\xC3\xA9\xC3\xA9");
	EXPECT_EQ(befores, 1);
	EXPECT_EQ(AfterEdits, 1);

	edit->SetMaxLength(2);
	EXPECT_EQ(befores, 1) << "the same limit again does nothing";
	EXPECT_EQ(edit->GetMaxLength(), 2);
}

TEST_F(LineEditTest, UndoSwapsWithTheTextBeforeTheFirstInsertionAfterAMove)
{
	LineEdit* edit = MakeEdit();
	Run("type 1; type 2; type 3; type 4; type 5");
	Run("ctrl Z");
	EXPECT_EQ(edit->GetText(), "12345") << "no snapshot yet: undo does nothing";

	// Moving the caret makes the next insertion keep a copy of the text before it, here "12345".
	// The digits typed earlier had no such move before them, which is why the first undo found
	// nothing.
	Run("key Left; type x");
	EXPECT_EQ(edit->GetText(), "1234x5");
	Run("ctrl Z");
	EXPECT_EQ(edit->GetText(), "12345");
	// Undo puts the caret at the end of the restored text, not where the insertion was made.
	EXPECT_EQ(edit->GetCursorPos(), 5);
	// The first undo kept the text it replaced, so a second one works as a redo.
	Run("ctrl Z");
	EXPECT_EQ(edit->GetText(), "1234x5");
}

TEST_F(LineEditTest, ReadOnlyFieldsSelectAndCopyButEditNothing)
{
	LineEdit* edit = MakeEdit("hello");
	edit->SetReadOnly(true);
	AfterEdits = 0;
	Run("key Backspace; key Delete; key Left; key Home; ctrl X; paste zz; ctrl Z; type q");
	EXPECT_EQ(edit->GetText(), "hello");
	EXPECT_EQ(AfterEdits, 0);
	// The paste step above left "zz" in the clipboard; clearing it means that "hello" can only
	// come from the copy.
	Backend->Clipboard.clear();
	Run("ctrl A; ctrl C");
	EXPECT_EQ(Backend->Clipboard, "hello");
	// Two calls although the text is the same, so OnAfterEdit must not be taken as proof of a
	// change.
	EXPECT_EQ(AfterEdits, 2);
}

TEST_F(LineEditTest, PasswordFieldsMaskEveryCharacterAndKeepTheClipboard)
{
	LineEdit* edit = MakeEdit("\xC3\xA9" "ab");
	edit->SetPasswordMode(true);
	// The text has three characters in four bytes; 30 units show that the mask has one sign per
	// character, not per byte.
	EXPECT_DOUBLE_EQ(edit->GetTextSize().width, 30.0);
	Backend->Clipboard = "keep";
	// Focusing has selected the whole text, so both shortcuts have something they could copy or
	// cut.
	Run("ctrl C; ctrl X");
	EXPECT_EQ(Backend->Clipboard, "keep");
	EXPECT_EQ(edit->GetText(), "\xC3\xA9" "ab");
}

TEST_F(LineEditTest, EnterCallsOnlyOnEnterKeyAndAFilterEatsKeys)
{
	LineEdit* edit = MakeEdit("ab");
	int enters = 0;
	edit->OnEnterKey = [&] { enters++; };
	AfterEdits = 0;
	Run("key Enter");
	EXPECT_EQ(enters, 1);
	EXPECT_EQ(AfterEdits, 0);

	// Returning true eats the key, so Backspace leaves "ab" alone. The character filter instead
	// returns the text to insert, which turns x into y.
	edit->KeyDownFilter = [](InputKey key) { return key == InputKey::Backspace; };
	edit->KeyCharFilter = [](std::string text) { return text == "x" ? std::string("y") : text; };
	Run("key End; key Backspace; type x");
	EXPECT_EQ(edit->GetText(), "aby");
}

TEST_F(LineEditTest, TheMouseFocusesFirstThenPlacesTheCaretAfterTheCharacter)
{
	// MakeEdit is not used because it focuses the field, and this test needs the first click to do
	// that.
	OpenWindow(400, 100);
	auto* edit = new LineEdit(Window.get());
	edit->SetFrameGeometry(Rect(0, 0, 200, 20));
	edit->SetText("abcdef");
	Click(Point(24, 10));
	EXPECT_TRUE(edit->HasFocus());
	EXPECT_EQ(edit->GetCursorPos(), 6) << "the first click only focuses";
	EXPECT_EQ(edit->GetSelectionLength(), 6);

	Backend->PostMouseDown(FakeWindow(), Point(24, 10), InputKey::RightMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(edit->GetCursorPos(), 6) << "right presses are consumed without effect";

	// The right press in between keeps the next left press from counting as a double click.
	Backend->PostMouseDown(FakeWindow(), Point(24, 10), InputKey::LeftMouse);
	// The press at 24 falls in the third character, 20 to 30, and sets the anchor after it at 3.
	// The move to 44 falls in the fifth and puts the caret at 5, so the length is 5 - 3 = 2.
	Backend->PostMouseMove(FakeWindow(), Point(44, 10));
	Backend->PostMouseUp(FakeWindow(), Point(44, 10), InputKey::LeftMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(edit->GetSelectionStart(), 3) << "a press on 'c' puts the caret after it";
	EXPECT_EQ(edit->GetSelectionLength(), 2);
	EXPECT_EQ(edit->GetCursorPos(), 5);
	EXPECT_FALSE(FakeWindow()->MouseCaptured) << "the release ends the drag";

	// Both presses are queued at the same point with no time advanced between them, so the second
	// one counts as a double click.
	Backend->PostMouseDown(FakeWindow(), Point(24, 10), InputKey::LeftMouse);
	Backend->PostMouseDown(FakeWindow(), Point(24, 10), InputKey::LeftMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(edit->GetCursorPos(), 3) << "the double click selects no word";
	EXPECT_EQ(edit->GetSelectionLength(), 0);
}

TEST_F(LineEditTest, ScrollsToKeepTheCaretVisibleAndAResizeGoesBackToTheStart)
{
	// Fifty units show five characters, so the ten typed below need 100 and force the field to
	// scroll.
	LineEdit* edit = MakeEdit("", 50);
	Run("type abcdefghij");
	EXPECT_EQ(edit->GetCursorPos(), 10);
	PaintNow();
	// The caret stays inside the 50 units: after scrolling it sits at the right end.
	std::vector<Rect> carets = Canvas->FillsOf(Colorf::FromRgba8(0x10, 0x10, 0x10));
	ASSERT_EQ(carets.size(), 1u);
	EXPECT_LE(carets[0].x + carets[0].width, 50.0);
	EXPECT_GE(carets[0].x, 40.0);

	// The width has to change for this: the caret and the scroll position then both go back to the
	// start, which the caret painted at x 0 confirms.
	edit->SetFrameGeometry(Rect(0, 0, 60, 20));
	EXPECT_EQ(edit->GetCursorPos(), 0);
	PaintNow();
	carets = Canvas->FillsOf(Colorf::FromRgba8(0x10, 0x10, 0x10));
	ASSERT_EQ(carets.size(), 1u);
	EXPECT_EQ(carets[0].x, 0.0);
}

TEST_F(LineEditTest, PaintsTheSelectionInFocusColoursAndBlinksTheCaret)
{
	LineEdit* edit = MakeEdit("abcd");
	Run("key Home; shift Right; shift Right");
	PaintNow();
	// Two selected characters at 10 units each give a fill 20 wide from the left edge.
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0, 0, 255)), (std::vector<Rect>{ Rect(0, 0, 20, 12) }));
	Colorf caret = Colorf::FromRgba8(0x10, 0x10, 0x10);
	EXPECT_EQ(Canvas->FillsOf(caret).size(), 1u);

	// Time moves only when the test advances it, so the blink can be checked without waiting.
	Backend->AdvanceTime(500);
	PaintNow();
	EXPECT_TRUE(Canvas->FillsOf(caret).empty()) << "the blink hides the caret after 500 ms";
	Run("key Right");
	PaintNow();
	EXPECT_EQ(Canvas->FillsOf(caret).size(), 1u) << "a key shows it again";

	edit->SetSelection(1, 2);
	// Giving the focus to the window takes it away from the field and clears the selection set on
	// the line before.
	Window->SetFocus();
	PaintNow();
	EXPECT_EQ(edit->GetSelectionLength(), 0) << "losing the focus clears the selection";
	// A selection can still be set without focus. It is painted grey instead of blue, from 1 * 10
	// with a width of 2 * 10, and without a caret.
	edit->SetSelection(1, 2);
	PaintNow();
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(128, 128, 128)), (std::vector<Rect>{ Rect(10, 0, 20, 12) }));
	EXPECT_TRUE(Canvas->FillsOf(caret).empty());
}

TEST_F(LineEditTest, NumbersReadAndFormat)
{
	struct Case
	{
		int decimals;
		float value;
		// The format has its own rules: 0.5 loses its leading zero, 0.05 keeps one, and no
		// decimals still leaves the point. The clamped rows show 2147483647 with the point before
		// its last digit.
		const char* text;
	} cases[] = {
		{ 2, 3.14159f, "3.14" },
		{ 2, 0.05f, "0.05" },
		{ 2, 0.5f, ".50" },
		{ 0, 3.0f, "3." },
		{ 2, -3.14159f, "-3.14" },
		{ 2, -0.05f, "-0.05" },
		// Beyond an int the scaled value is clamped.
		{ 1, 1e30f, "214748364.7" },
		{ 1, -1e30f, "-214748364.7" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(LineEdit::FormatFloat(c.decimals, c.value), c.text);
	}

	LineEdit* edit = MakeEdit();
	edit->SetTextInt(-42);
	EXPECT_EQ(edit->GetText(), "-42");
	edit->SetText("  17px");
	// Leading blanks are skipped and reading stops at the first character that does not fit, so
	// "17px" gives 17. Text that does not start with a number gives 0.
	EXPECT_EQ(edit->GetTextInt(), 17);
	edit->SetText("x");
	EXPECT_EQ(edit->GetTextInt(), 0);
	edit->SetText("-2.5e1z");
	// The exponent is read too: -2.5 * 10 = -25, and the z ends the number.
	EXPECT_FLOAT_EQ(edit->GetTextFloat(), -25.0f);
}

TEST_F(LineEditTest, ADragOutsideScrollsEvery50MsAndExtendsTheSelection)
{
	LineEdit* edit = MakeEdit("abcdefghijklmnop", 50);
	// Home drops the selection made by focusing and scrolls back to the start, so x 14 below falls
	// on 'b' and the anchor becomes 2.
	Run("key Home");
	Backend->PostMouseDown(FakeWindow(), Point(14, 10), InputKey::LeftMouse);
	// The field ends at 50, so 80 is outside; from here the selection grows with time and needs no
	// further mouse moves.
	Backend->PostMouseMove(FakeWindow(), Point(80, 10));
	Backend->ProcessEvents();
	EXPECT_TRUE(FakeWindow()->MouseCaptured);
	int start = edit->GetSelectionStart();
	EXPECT_EQ(start, 2);
	Backend->AdvanceTime(50);
	Backend->AdvanceTime(50);
	Backend->AdvanceTime(50);
	// Three periods move the caret from 2 to 5, and the length follows as 5 - 2 = 3.
	EXPECT_EQ(edit->GetCursorPos(), 5) << "one character each 50 ms";
	EXPECT_EQ(edit->GetSelectionLength(), 3);
	Backend->PostMouseUp(FakeWindow(), Point(80, 10), InputKey::LeftMouse);
	Backend->ProcessEvents();
	// Four more periods pass after the release; the capture is gone and the anchor is still where
	// the press put it.
	Backend->AdvanceTime(200);
	EXPECT_FALSE(FakeWindow()->MouseCaptured);
	EXPECT_EQ(edit->GetSelectionStart(), 2) << "the release keeps the anchor";
}
