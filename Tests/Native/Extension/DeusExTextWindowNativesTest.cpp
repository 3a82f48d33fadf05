/*
 * Calls script natives by class and function name on windows of the text family, then checks the
 * properties, results, events and log lines they leave. The windows under test hang below a shared
 * parent under the root, so an event can be followed from the window that raised it upwards, and a
 * preset answer of true ends that climb. Recorded events and log lines pile up until they are
 * taken, which is why tests take them once before a step whose output they count. Out-parameters
 * are given as named properties of a second window. Expected values are often preceded by a
 * deliberately different preset, so that an untouched property cannot pass for a written one.
 */
#include "WindowNativeCalls.h"

#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"

#include "Native/NativeTestSupport.h"
#include "UObject/Resources/USound.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

// The natives of the text family (TextWindow, LargeTextWindow, TextLogWindow, EditWindow, ButtonWindow,
// ToggleWindow, CheckboxWindow), called as script code calls them, with the events they raise up the
// window tree recorded and answered as a test tells.

namespace
{
	// GoogleTest builds a new fixture object for each test, so window names such as T or E can be
	// used again without meeting those of another test. The aliases below are one and the same
	// type; they only sort the tests into separately named suites.
	struct TextNatives : WindowNativeCalls
	{
		// The base class is constructed before this member, so New and Root are ready here. In
		// recorded lines this window appears as "event P ..." and the root above it as "event R
		// ...".
		UWindow* P = New("P", Root);
	};

	using DeusExTextWindowNatives = TextNatives;
	using DeusExEditWindowNatives = TextNatives;
	using DeusExButtonWindowNatives = TextNatives;
}

// The part of a text by start and count: clipped to the text, a negative start shortening the part, a
// start past the end a script error that writes neither the part nor the result.
TEST_F(DeusExTextWindowNatives, GetTextPartClipsToTheText)
{
	auto* t = UObject::Cast<UTextWindow>(New("T", P, "Extension.TextWindow"));
	// This window only lends its Text property as the place the native writes the part to, so the
	// source text in the other window stays intact through all cases.
	auto* out = UObject::Cast<UTextWindow>(New("O", P, "Extension.TextWindow"));
	Native(t, "TextWindow", "SetText", { Str("abcdef") });
	EXPECT_EQ(Native(t, "TextWindow", "GetTextLength").ToInt(), 6);
	EXPECT_EQ(Native(t, "TextWindow", "GetText").ToString(), "abcdef");
	struct Case
	{
		// Start -2 with count 5 loses the two positions before the text, so 5 - 2 = 3 bytes are
		// left: "abc". Start 4 with count 10 finds two bytes, "ef". Start 6 equals the length and
		// is still valid, giving an empty part.
		int32_t Start, Count;
		const char* Part;
	} cases[] = {
		{ 1, 3, "bcd" }, { 4, 10, "ef" }, { -2, 5, "abc" }, { 2, 0, "" }, { 3, -1, "" }, { 6, 1, "" },
		// Start and count whose sum passes 32 bits.
		{ 2, INT_MAX, "cdef" }, { -5, INT_MIN, "" }, { INT_MIN, INT_MAX, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Start) + ", " + std::to_string(c.Count));
		// With this preset, the cases expecting an empty part show that the native really wrote an
		// empty string.
		out->Text() = "unchanged";
		ExpressionValue length = Native(t, "TextWindow", "GetTextPart", { Int(c.Start), Int(c.Count), Var(out, "Text") });
		EXPECT_EQ(out->Text(), c.Part);
		EXPECT_EQ(length.ToInt(), int32_t(std::string(c.Part).size()));
	}
	// Besides showing that clipping is not an error, this empties the log, so the count of one
	// line below belongs to a single call.
	EXPECT_EQ(TakeLog(), Lines{});

	// 7 is the smallest start that fails for a text of six bytes, since 6 passed above.
	for (int32_t start : { 7, INT_MAX })
	{
		out->Text() = "unchanged";
		EXPECT_EQ(Native(t, "TextWindow", "GetTextPart", { Int(start), Int(1), Var(out, "Text") }).ToInt(), 0);
		EXPECT_EQ(out->Text(), "unchanged");
		Lines log = TakeLog();
		// ASSERT ends the test here on a mismatch; with an empty log, the next line would read an
		// element that does not exist.
		ASSERT_EQ(log.size(), 1u);
		EXPECT_TRUE(log[0].starts_with("Script error: ")) << log[0];
	}
}

// Setters store and ask the parent chain for a new layout only when a value changed, once per call.
TEST_F(DeusExTextWindowNatives, SettersAskForALayoutOnlyWhenAValueChanged)
{
	auto* t = UObject::Cast<UTextWindow>(New("T", P, "Extension.TextWindow"));
	// A recorded line names the receiving window, then the event, then its arguments: P is told,
	// and T is the child that asked.
	const std::string ask = "event P ChildRequestedReconfiguration T";
	TakeEvents();
	struct Case
	{
		// The rows run in order on one window, and each builds on the state the earlier ones left,
		// so they can't be reordered freely. For example, SetMinLines 2 and SetMaxLines 5 come
		// before SetLines 2, 6, where just the maximum differs and one request is expected. A
		// repeated row expects 0 because its values are already stored.
		const char* Function;
		std::vector<ExpressionValue> Args;
		size_t Asks;
	} cases[] = {
		{ "SetText", { Str("abc") }, 1 },
		{ "SetText", { Str("abc") }, 0 },
		{ "AppendText", { Str("") }, 0 },
		{ "AppendText", { Str("de") }, 1 },
		{ "SetTextMargins", { Float(0), Float(4) }, 1 }, // the stored horizontal margin and a new vertical one
		{ "SetTextMargins", { Float(0), Float(4) }, 0 },
		{ "SetLines", { Int(t->minLines()), Int(t->MaxLines()) }, 0 },
		{ "SetMinLines", { Int(2) }, 1 },
		{ "SetMaxLines", { Int(5) }, 1 },
		{ "SetLines", { Int(2), Int(6) }, 1 },
		{ "SetTextAlignments", { Byte(2), Byte(1) }, 1 },
		{ "SetMinWidth", { Float(40) }, 1 },
		{ "SetMinWidth", { Float(40) }, 0 },
		{ "SetWordWrap", { Bool(true) }, 1 },
		{ "SetWordWrap", { Bool(true) }, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Function);
		Native(t, "TextWindow", c.Function, c.Args);
		// Taking the events inside the loop also clears them, so a row's count doesn't include
		// requests from the rows before it.
		EXPECT_EQ(Only(TakeEvents(), ask).size(), c.Asks);
	}
	// These are the values left after the whole table: "abc" plus "de", and from SetLines the pair
	// 2 and 6 in place of the earlier maximum of 5.
	EXPECT_EQ(t->Text(), "abcde");
	EXPECT_EQ(t->hMargin(), 0.0f);
	EXPECT_EQ(t->vMargin(), 4.0f);
	EXPECT_EQ(t->minLines(), 2);
	EXPECT_EQ(t->MaxLines(), 6);
	EXPECT_EQ(t->HAlign(), 2);
	EXPECT_EQ(t->VAlign(), 1);
	EXPECT_EQ(t->MinWidth(), 40.0f);
	EXPECT_TRUE(t->bWordWrap());
	EXPECT_EQ(TakeLog(), Lines{});
}

// The accelerator is the byte after the first "|&"; a byte of 128 or more is kept sign-extended.
TEST_F(DeusExTextWindowNatives, EnableTextAsAcceleratorTakesTheKeyFromTheMarker)
{
	auto* t = UObject::Cast<UTextWindow>(New("T", P, "Extension.TextWindow"));
	struct Case
	{
		// In "a|&b|&c" the first marker wins and gives 'b'. "Load|&" has no byte behind its marker
		// and gives 0. The byte C4 is 196, which as a signed byte is 196 - 256 = -60; the hex
		// escape ends before the n because n is no hex digit.
		const char* Text;
		std::vector<ExpressionValue> Args;
		int32_t Key;
	} cases[] = {
		{ "|&Save", { Bool(true) }, 'S' },
		{ "|&Save", { Bool(false) }, 0 },
		{ "|&Save", {}, 'S' }, // an absent flag counts as true
		{ "Load|&", { Bool(true) }, 0 },
		{ "no marker", { Bool(true) }, 0 },
		{ "a|&b|&c", { Bool(true) }, 'b' },
		{ "|&\xC4ndern", { Bool(true) }, -60 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		// No row expects 99, so a result of 0 shows that the native cleared the key when the flag
		// was false or no key was found.
		t->acceleratorKey() = 99;
		Native(t, "TextWindow", "SetText", { Str(c.Text) });
		Native(t, "TextWindow", "EnableTextAsAccelerator", c.Args);
		EXPECT_EQ(t->acceleratorKey(), c.Key);
	}
	// The key is worked out when EnableTextAsAccelerator runs, not when the text is set. After the
	// text becomes "|&Quit" the key is still 'S', so script that changes a label has to call the
	// native again to get 'Q'.
	Native(t, "TextWindow", "SetText", { Str("|&Save") });
	Native(t, "TextWindow", "EnableTextAsAccelerator", { Bool(true) });
	Native(t, "TextWindow", "SetText", { Str("|&Quit") });
	EXPECT_EQ(t->acceleratorKey(), 'S') << "a later text keeps the key";
	EXPECT_EQ(TakeLog(), Lines{});
}

// The text natives serve every window of the family; the stubs cast first, then log once.
TEST_F(DeusExTextWindowNatives, ServeTheFamilyAndStubsCastThenLogOnce)
{
	for (const char* cls : { "Extension.LargeTextWindow", "Extension.TextLogWindow", "Extension.EditWindow", "Extension.ButtonWindow",
			 "Extension.ToggleWindow", "Extension.CheckboxWindow" })
	{
		SCOPED_TRACE(cls);
		auto* w = UObject::Cast<UTextWindow>(New("W", P, cls));
		Native(w, "TextWindow", "SetText", { Str("xyz") });
		EXPECT_EQ(Native(w, "TextWindow", "GetText").ToString(), "xyz");
	}
	// Neither target fits its native: the first is no TextWindow, and the third is a TextWindow
	// but no LargeTextWindow.
	UWindow* plain = New("A", P);
	auto* large = New("L", P, "Extension.LargeTextWindow");
	auto* text = New("T", P, "Extension.TextWindow");
	// The failing calls come before any valid stub call. The exact comparison of the log then
	// shows that a failed cast returns before the "Unimplemented" line is written, and the counts
	// below show that line still appears for the first valid call.
	Native(plain, "TextWindow", "ResetLines");
	Native(text, "LargeTextWindow", "SetVerticalSpacing", { Float(2) });
	EXPECT_EQ(TakeLog(), (Lines{ CastError(plain, "TextWindow"), CastError(text, "LargeTextWindow") }));

	// Two rounds, plus a call without its argument, reach the spacing stub four times and the
	// other two twice; the expected count stays at one line per stub.
	for (int i = 0; i < 2; i++)
	{
		Native(text, "TextWindow", "ResetLines");
		Native(text, "TextWindow", "ResetMinWidth");
		Native(large, "LargeTextWindow", "SetVerticalSpacing", { Float(2) });
		Native(large, "LargeTextWindow", "SetVerticalSpacing");
	}
	for (const char* stub : { "TextWindow.ResetLines", "TextWindow.ResetMinWidth", "LargeTextWindow.SetVerticalSpacing" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ") + stub), 1u) << stub;
}

// Log lines expire from the front once the clock passes their expiry; a pause stops the clock.
TEST_F(DeusExTextWindowNatives, TextLogLinesExpireByTheWindowsClock)
{
	auto* log = UObject::Cast<UTextLogWindow>(New("G", P, "Extension.TextLogWindow"));
	// The timeout is set before the line is added, so the two seconds apply to it.
	Native(log, "TextLogWindow", "SetTextTimeout", { Float(2) });
	Native(log, "TextLogWindow", "AddLog", { Str("one"), Col(Color(1, 2, 3, 4)) });
	ASSERT_EQ(log->LogLines.size(), 1u);
	EXPECT_EQ(log->LogLines[0].LineText, "one");
	EXPECT_EQ(log->LogLines[0].LineColor, Color(1, 2, 3, 4));
	// Four ticks of 0.5 add up to the timeout of 2 without rounding, because 0.5 is exact in
	// binary. A line whose expiry equals the clock is kept; the extra 0.01 below carries the clock
	// past it.
	for (int i = 0; i < 4; i++)
		log->Tick(0.5f);
	EXPECT_EQ(log->LogLines.size(), 1u) << "the clock equals the expiry";
	log->Tick(0.01f);
	EXPECT_EQ(log->LogLines.size(), 0u);

	Native(log, "TextLogWindow", "AddLog", { Str("two"), Col(Color()) });
	Native(log, "TextLogWindow", "PauseLog", { Bool(true) });
	EXPECT_TRUE(log->bPaused());
	// Ten seconds pass here, five times the timeout, and none of it counts. After the pause 1.5
	// seconds are still below 2, and one more second makes 2.5 and drops the line.
	for (int i = 0; i < 10; i++)
		log->Tick(1.0f);
	EXPECT_EQ(log->LogLines.size(), 1u) << "paused lines do not age";
	Native(log, "TextLogWindow", "PauseLog", { Bool(false) });
	log->Tick(1.5f);
	EXPECT_EQ(log->LogLines.size(), 1u);
	log->Tick(1.0f);
	EXPECT_EQ(log->LogLines.size(), 0u);

	// The second ClearLog below meets a log that is already empty and must neither move the clock
	// nor write to the log.
	Native(log, "TextLogWindow", "AddLog", { Str("three"), Col(Color()) });
	float clock = log->LogClock;
	Native(log, "TextLogWindow", "ClearLog");
	Native(log, "TextLogWindow", "ClearLog");
	EXPECT_EQ(log->LogLines.size(), 0u);
	EXPECT_EQ(log->LogClock, clock) << "clearing keeps the clock";
	EXPECT_EQ(TakeLog(), Lines{});
}

// Inserting replaces the selected area at the insertion point, moves the point behind the text, sets the
// changed flag and tells the window first, then its parents, that the text changed.
TEST_F(DeusExEditWindowNatives, InsertTextReplacesTheSelectionAndNotifiesOnce)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	Native(e, "TextWindow", "SetText", { Str("abcdef") });
	EXPECT_EQ(e->insertPos(), 6) << "a new text puts the insertion point at its end";
	EXPECT_FALSE(e->TextModified) << "setting the text is not editing it";
	// Start 1 and count 3 select "bcd" and put the insertion point at 1 + 3 = 4, the end of the
	// selection.
	Native(e, "EditWindow", "SetSelectedArea", { Int(1), Int(3) });
	EXPECT_EQ(e->insertPos(), 4);
	TakeEvents();
	// "bcd" gives way to "Z", so "a" + "Z" + "ef" remains. The point lands at 1 + 1 = 2, and both
	// selection ends collapse onto it.
	EXPECT_TRUE(Native(e, "EditWindow", "InsertText", { Str("Z") }).ToBool());
	EXPECT_EQ(e->Text(), "aZef");
	EXPECT_EQ(e->insertPos(), 2);
	EXPECT_EQ(e->selectStart(), 2);
	EXPECT_EQ(e->selectEnd(), 2);
	EXPECT_TRUE(Native(e, "EditWindow", "HasTextChanged").ToBool());
	// Kept in a variable because taking the events empties the record, and two filters have to
	// look at the same lines.
	Lines events = TakeEvents();
	EXPECT_EQ(Only(events, "event E TextChanged"), Lines{ "event E TextChanged E true" });
	EXPECT_EQ(Only(events, "event P TextChanged"), Lines{ "event P TextChanged E true" });

	// The edit window's own answer stops the notification.
	Answers[{ e, "TextChanged" }] = true;
	// No events are taken between this SetText and the InsertText below, so the single TextChanged
	// counted afterwards also shows that setting the text raises none.
	Native(e, "TextWindow", "SetText", { Str("abc") });
	Native(e, "EditWindow", "SetInsertionPoint", { Int(1) });
	Native(e, "EditWindow", "InsertText", { Str("XY") });
	EXPECT_EQ(e->Text(), "aXYbc");
	EXPECT_EQ(e->insertPos(), 3);
	events = TakeEvents();
	EXPECT_EQ(Only(events, "event E TextChanged").size(), 1u);
	EXPECT_EQ(Only(events, "event P TextChanged").size(), 0u);

	// Without a text nothing happens; an empty text deletes the selection and counts as an edit.
	Native(e, "EditWindow", "ClearTextChangedFlag");
	// A call without its argument still returns true, so the result does not tell whether anything
	// was edited; the changed flag does.
	EXPECT_TRUE(Native(e, "EditWindow", "InsertText").ToBool());
	EXPECT_FALSE(e->TextModified);
	// Of "aXYbc" this selects "aX". Inserting the empty text leaves "Ybc" with the insertion point
	// at 0, which is where "1234" goes further down.
	Native(e, "EditWindow", "SetSelectedArea", { Int(0), Int(2) });
	Native(e, "EditWindow", "InsertText", { Str("") });
	EXPECT_EQ(e->Text(), "Ybc");
	EXPECT_TRUE(e->TextModified);

	// Neither the editable switch nor the size limit stops the natives.
	Native(e, "EditWindow", "EnableEditing", { Bool(false) });
	// "Ybc" already fills this limit of 3, yet the insertion below makes the text seven bytes
	// long.
	Native(e, "EditWindow", "SetMaxSize", { Int(3) });
	Native(e, "EditWindow", "InsertText", { Str("1234") });
	EXPECT_EQ(e->Text(), "1234Ybc");
	EXPECT_EQ(TakeLog(), Lines{});
}

// "|n" confirms a single-line window, raised on the window first and then up; a multi-line window takes
// the two characters.
TEST_F(DeusExEditWindowNatives, ConfirmingTextActivatesASingleLineWindow)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	Native(e, "TextWindow", "SetText", { Str("ab") });
	Native(e, "EditWindow", "EnableSingleLineEditing");
	EXPECT_TRUE(Native(e, "EditWindow", "IsSingleLineEditingEnabled").ToBool());
	TakeEvents();
	// The argument is the two characters "|" and "n", not a line feed.
	Native(e, "EditWindow", "InsertText", { Str("|n") });
	EXPECT_EQ(e->Text(), "ab");
	// The filter "event " lets all recorded events through, so this also shows that confirming
	// raises no TextChanged.
	EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ "event E EditActivated E false", "event P EditActivated E false", "event R EditActivated E false" }));

	// The flag has to be passed as false, since leaving it out switches single-line editing on, as
	// above.
	Native(e, "EditWindow", "EnableSingleLineEditing", { Bool(false) });
	Native(e, "EditWindow", "InsertText", { Str("|n") });
	EXPECT_EQ(e->Text(), "ab|n");
	EXPECT_EQ(Only(TakeEvents(), "event E EditActivated"), Lines{});
}

// Deleting removes the selection, else the byte before or at the insertion point; at either end nothing
// goes, but the change is still flagged and told.
TEST_F(DeusExEditWindowNatives, DeleteCharRemovesTheSelectionOrOneByte)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	struct Case
	{
		// With "bcd" selected the flag makes no difference: "aef" is left either way. With the
		// point at 2, true removes 'b' and steps back to 1, while false removes 'c' and stays at
		// 2. An absent flag acts like false here, unlike the flags of the Enable natives.
		int32_t Start, Count; // the selected area, count 0: the insertion point at Start
		std::vector<ExpressionValue> Args;
		const char* Text;
		int32_t Insert;
	} cases[] = {
		{ 1, 3, {}, "aef", 1 },
		{ 1, 3, { Bool(true) }, "aef", 1 },
		{ 2, 0, { Bool(true) }, "acdef", 1 },
		{ 2, 0, { Bool(false) }, "abdef", 2 },
		{ 2, 0, {}, "abdef", 2 },
		{ 0, 0, { Bool(true) }, "abcdef", 0 },
		{ 6, 0, {}, "abcdef", 6 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Start) + " " + std::to_string(c.Count));
		Native(e, "TextWindow", "SetText", { Str("abcdef") });
		Native(e, "EditWindow", "SetSelectedArea", { Int(c.Start), Int(c.Count) });
		// Cleared so that the flag checked below can only come from DeleteChar, even in the rows
		// where no byte is removed.
		Native(e, "EditWindow", "ClearTextChangedFlag");
		TakeEvents();
		Native(e, "EditWindow", "DeleteChar", c.Args);
		EXPECT_EQ(e->Text(), c.Text);
		EXPECT_EQ(e->insertPos(), c.Insert);
		EXPECT_EQ(e->selectStart(), c.Insert);
		EXPECT_EQ(e->selectEnd(), c.Insert);
		EXPECT_TRUE(e->TextModified);
		EXPECT_EQ(Only(TakeEvents(), "event E TextChanged").size(), 1u);
	}
	EXPECT_EQ(TakeLog(), Lines{});
}

// Positions a script stored outside the text are a script error for the editing natives, which leave the
// text as it was.
TEST_F(DeusExEditWindowNatives, PositionsOutsideTheTextAreAScriptError)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	struct Case
	{
		// The rows cover a point past the end, one before the start, a selection with one end
		// outside on either side, and the extremes of the type, where end minus start would not
		// fit in 32 bits.
		int32_t Insert, Start, End;
	} cases[] = { { 10, 10, 10 }, { -3, -3, -3 }, { 2, 1, 40 }, { 2, -8, 2 }, { INT_MAX, INT_MIN, INT_MAX } };
	for (const Case& c : cases)
	{
		for (const char* function : { "InsertText", "DeleteChar" })
		{
			SCOPED_TRACE(std::string(function) + " " + std::to_string(c.Insert) + " " + std::to_string(c.Start) + " " + std::to_string(c.End));
			Native(e, "TextWindow", "SetText", { Str("abc") });
			// Written straight into the properties because SetInsertionPoint would clamp them to
			// the text. This has to follow SetText, which moves the insertion point to the end of
			// the new text and would undo the preset.
			e->insertPos() = c.Insert;
			e->selectStart() = c.Start;
			e->selectEnd() = c.End;
			e->TextModified = false;
			TakeEvents();
			// The name is turned into a std::string because comparing two const char pointers with
			// == would compare addresses rather than characters.
			Native(e, "EditWindow", function, { std::string(function) == "InsertText" ? Str("x") : Bool(true) });
			EXPECT_EQ(e->Text(), "abc");
			EXPECT_FALSE(e->TextModified);
			EXPECT_EQ(Only(TakeEvents(), "event E TextChanged"), Lines{});
			Lines log = TakeLog();
			ASSERT_EQ(log.size(), 1u);
			EXPECT_TRUE(log[0].starts_with("Script error: ")) << log[0];
		}
	}
}

// The insertion point is clamped to the text, collapses or extends the selection, and moves by bytes,
// words, lines and the whole text.
TEST_F(DeusExEditWindowNatives, InsertionPointAndSelectionMoves)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	// Its two integer properties named in the lambda below merely receive the out-parameters; they
	// say nothing about size or undo limits here.
	auto* other = UObject::Cast<UEditWindow>(New("O", P, "Extension.EditWindow"));
	Native(e, "TextWindow", "SetText", { Str("abcdef") });
	// Reads the selection through the native and returns it as "start+count", for example "2+3"
	// for the bytes from 2 up to 5.
	auto selected = [&] {
		Native(e, "EditWindow", "GetSelectedArea", { Var(other, "maxSize"), Var(other, "maxUndos") });
		return std::to_string(other->maxSize()) + "+" + std::to_string(other->maxUndos());
	};
	Native(e, "EditWindow", "SetInsertionPoint", { Int(-5) });
	EXPECT_EQ(Native(e, "EditWindow", "GetInsertionPoint").ToInt(), 0);
	Native(e, "EditWindow", "SetInsertionPoint", { Int(99) });
	EXPECT_EQ(e->insertPos(), 6);
	Native(e, "EditWindow", "SetInsertionPoint", { Int(2) });
	// The true flag keeps the earlier point 2 as the fixed end and moves the other to 5; without
	// it the selection would collapse.
	Native(e, "EditWindow", "SetInsertionPoint", { Int(5), Bool(true) });
	EXPECT_EQ(selected(), "2+3");
	// A negative count selects backwards: 4 - 3 = 1. The properties keep that direction, start 4
	// and end 1 with the insertion point at 1, while GetSelectedArea reports the lower end first,
	// as "1+3".
	Native(e, "EditWindow", "SetSelectedArea", { Int(4), Int(-3) });
	EXPECT_EQ(e->selectStart(), 4);
	EXPECT_EQ(e->selectEnd(), 1);
	EXPECT_EQ(e->insertPos(), 1);
	EXPECT_EQ(selected(), "1+3");

	// Word moves stop at separators; line moves work in a single-line window only.
	Native(e, "TextWindow", "SetText", { Str("ab cd") });
	std::vector<int32_t> positions;
	// The delay is set to a non-zero value before the call, so that the 0 checked later must come
	// from the move itself.
	auto move = [&](uint8_t code) {
		e->blinkDelay() = 0.25f;
		Native(e, "EditWindow", "MoveInsertionPoint", { Byte(code) });
		positions.push_back(e->insertPos());
	};
	// The point begins at 5, the end of "ab cd". Code 4 takes it to 2 and 0, code 5 to 2 and 5,
	// code 2 to 4, code 3 back to 5, code 10 to 0 and code 11 to 5.
	for (uint8_t code : { 4, 4, 5, 5, 2, 3, 10, 11 })
		move(code);
	EXPECT_EQ(positions, (std::vector<int32_t>{ 2, 0, 2, 5, 4, 5, 0, 5 }));
	EXPECT_EQ(e->blinkDelay(), 0.0f) << "a move shows the insertion point again";
	// None of these codes moves the point here, and an ignored code leaves the blink delay alone
	// too. Codes 6 and 7 are among them because the window is still multi-line.
	for (uint8_t code : { 0, 1, 6, 7, 8, 9, 12, 255 })
	{
		SCOPED_TRACE(int(code));
		// Position 3 lies inside the text, so a move in either direction would show.
		Native(e, "EditWindow", "SetInsertionPoint", { Int(3) });
		e->blinkDelay() = 0.25f;
		Native(e, "EditWindow", "MoveInsertionPoint", { Byte(code) });
		EXPECT_EQ(e->insertPos(), 3);
		EXPECT_EQ(e->blinkDelay(), 0.25f);
	}
	// The same codes 6 and 7 now take effect: from 3 to 0, then from 0 to 5.
	Native(e, "EditWindow", "EnableSingleLineEditing");
	move(6);
	move(7);
	EXPECT_EQ(positions.back(), 5);
	EXPECT_EQ(positions[positions.size() - 2], 0);
	Native(e, "EditWindow", "SetInsertionPoint", { Int(1) });
	// With the extending flag, 1 stays as the start of the selection and the end follows the point
	// to 5.
	Native(e, "EditWindow", "MoveInsertionPoint", { Byte(11), Bool(true) });
	EXPECT_EQ(e->selectStart(), 1);
	EXPECT_EQ(e->selectEnd(), 5);
	EXPECT_EQ(TakeLog(), Lines{});
}

// Absent flags count as true, absent settings leave their property, object arguments are cast first.
TEST_F(DeusExEditWindowNatives, SettingsStoreWhatIsPresent)
{
	auto* e = UObject::Cast<UEditWindow>(New("E", P, "Extension.EditWindow"));
	UTexture* tex = MakeWindowTestTexture("T", 8, 8);
	// Both switches start as false, so the calls without arguments have to turn them on.
	e->bEditable() = false;
	e->bUppercaseOnly() = false;
	Native(e, "EditWindow", "EnableEditing");
	Native(e, "EditWindow", "EnableUppercaseOnly");
	Native(e, "EditWindow", "SetTextChangedFlag");
	EXPECT_TRUE(Native(e, "EditWindow", "IsEditingEnabled").ToBool());
	EXPECT_TRUE(e->bUppercaseOnly());
	EXPECT_TRUE(e->TextModified);
	Native(e, "EditWindow", "SetTextChangedFlag", { Bool(false) });
	EXPECT_FALSE(Native(e, "EditWindow", "HasTextChanged").ToBool());

	e->blinkStart() = 1.0f;
	// An empty pair of braces stands for an argument the script left out; here the first value
	// keeps its preset 1 while the second is stored.
	Native(e, "EditWindow", "SetInsertionPointBlinkRate", { {}, Float(0.25f) });
	EXPECT_EQ(e->blinkStart(), 1.0f);
	EXPECT_EQ(e->blinkPeriod(), 0.25f);
	Native(e, "EditWindow", "SetInsertionPointType", { Byte(2), {}, Float(7) });
	EXPECT_EQ(e->insertType(), 2);
	EXPECT_EQ(e->insertPrefHeight(), 7.0f);
	Native(e, "EditWindow", "SetSelectedAreaTexture", { Obj(tex), Col(Color(1, 1, 1, 1)) });
	Native(e, "EditWindow", "SetSelectedAreaTextColor", { Col(Color(9, 9, 9, 9)) });
	EXPECT_EQ(e->selectTexture(), tex);
	EXPECT_EQ(e->selectColor(), Color(9, 9, 9, 9)) << "one colour for both natives";
	Native(e, "EditWindow", "SetSelectedAreaTexture", { {}, Col(Color(2, 2, 2, 2)) });
	EXPECT_EQ(e->selectTexture(), tex);
	EXPECT_EQ(e->selectColor(), Color(2, 2, 2, 2));

	// A window where a texture belongs, a texture where a sound belongs: the values before it stay stored.
	Native(e, "EditWindow", "SetEditCursor", { Obj(tex), Obj(P), Col(Color(5, 5, 5, 5)) });
	EXPECT_EQ(TakeLog(), Lines{ CastError(P, "Texture") });
	// The arguments are taken in order: the texture is stored, the window in second place fails
	// its cast, and the call ends before the colour is reached.
	EXPECT_EQ(e->editCursor(), tex);
	EXPECT_EQ(e->editCursorShadow(), nullptr);
	EXPECT_NE(e->editCursorColor(), Color(5, 5, 5, 5));
	// A null object is a valid argument and logs no cast error; the one line expected comes from
	// the texture in the second place.
	Native(e, "EditWindow", "SetEditSounds", { Obj(nullptr), Obj(tex) });
	EXPECT_EQ(TakeLog(), Lines{ CastError(tex, "Sound") });
	EXPECT_EQ(e->deleteSound(), nullptr);

	Native(e, "EditWindow", "SetMaxUndos", { Int(4) });
	EXPECT_EQ(e->maxUndos(), 4);
	for (int i = 0; i < 2; i++)
	{
		for (const char* stub : { "Undo", "Redo", "ClearUndo" })
			Native(e, "EditWindow", stub);
	}
	for (const char* stub : { "EditWindow.Undo", "EditWindow.Redo", "EditWindow.ClearUndo" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ") + stub), 1u) << stub;
	// Drops the stubs' lines, so the next comparison sees nothing but the cast error.
	TakeLog();
	Native(P, "EditWindow", "Undo");
	EXPECT_EQ(TakeLog(), Lines{ CastError(P, "EditWindow") });
}

// An activation goes to the button, then up its parents, until one answers true.
TEST_F(DeusExButtonWindowNatives, ActivationGoesUpUntilAWindowAnswers)
{
	// The extra level makes the chain four windows long, so an answer halfway up can be told apart
	// from one by the button itself.
	UWindow* q = New("Q", P);
	auto* b = UObject::Cast<UButtonWindow>(New("B", q, "Extension.ButtonWindow"));
	TakeEvents();
	// The last word is the button on all four lines: parents learn which button was activated, not
	// which window passed the event on.
	const Lines all = { "event B ButtonActivated B", "event Q ButtonActivated B", "event P ButtonActivated B", "event R ButtonActivated B" };
	for (const std::vector<ExpressionValue>& args : { std::vector<ExpressionValue>{ Byte(0) }, std::vector<ExpressionValue>{} })
	{
		const char* native = args.empty() ? "PressButton" : "ActivateButton";
		SCOPED_TRACE(native);
		Native(b, "ButtonWindow", native, args);
		EXPECT_EQ(Only(TakeEvents(), "event "), all);
	}
	// A key passed to PressButton does not change who is told.
	for (uint8_t key : { 1, 2 })
	{
		Native(b, "ButtonWindow", "PressButton", { Byte(key) });
		EXPECT_EQ(Only(TakeEvents(), "event "), all);
	}
	// The window that answers still receives the event itself, so two lines are expected. Once the
	// button answers too, the answer set here is no longer reached.
	Answers[{ q, "ButtonActivated" }] = true;
	Native(b, "ButtonWindow", "ActivateButton", { Byte(1) });
	EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ all[0], all[1] }));
	Answers[{ b, "ButtonActivated" }] = true;
	Native(b, "ButtonWindow", "ActivateButton", { Byte(1) });
	EXPECT_EQ(Only(TakeEvents(), "event "), Lines{ all[0] });
	EXPECT_EQ(TakeLog(), Lines{});
}

// A toggle stores its new state before it tells anyone; an unchanged state tells nobody. Check boxes are
// toggles; a plain button is not.
TEST_F(DeusExButtonWindowNatives, TogglesStoreTheStateThenNotify)
{
	for (const char* cls : { "Extension.ToggleWindow", "Extension.CheckboxWindow" })
	{
		SCOPED_TRACE(cls);
		auto* t = UObject::Cast<UToggleWindow>(New("T", P, cls));
		TakeEvents();
		// A new toggle is off, which makes the SetToggle with false below a call without a change.
		EXPECT_FALSE(Native(t, "ToggleWindow", "GetToggle").ToBool());
		Native(t, "ToggleWindow", "SetToggle", { Bool(false) });
		EXPECT_EQ(Only(TakeEvents(), "event "), Lines{});
		Native(t, "ToggleWindow", "SetToggle", { Bool(true) });
		EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ "event T ToggleChanged T true", "event P ToggleChanged T true", "event R ToggleChanged T true" }));
		EXPECT_TRUE(Native(t, "ToggleWindow", "GetToggle").ToBool());
		// From here the event stops at the toggle, so the two flips below leave one line each.
		// They take the state from true to false and back; the third flip ends at false.
		Answers[{ t, "ToggleChanged" }] = true;
		Native(t, "ToggleWindow", "ChangeToggle");
		Native(t, "ToggleWindow", "ChangeToggle");
		EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ "event T ToggleChanged T false", "event T ToggleChanged T true" }));
		Native(t, "ToggleWindow", "ChangeToggle");
		EXPECT_FALSE(t->ToggleState);
	}
	UWindow* b = New("B", P, "Extension.ButtonWindow");
	Native(b, "ToggleWindow", "ChangeToggle");
	EXPECT_EQ(TakeLog(), Lines{ CastError(b, "ToggleWindow") });
}

// The six state records and the settings take what is present; an absent argument leaves its place.
TEST_F(DeusExButtonWindowNatives, StateRecordsAndSettingsTakeWhatIsPresent)
{
	auto* b = UObject::Cast<UButtonWindow>(New("B", P, "Extension.ButtonWindow"));
	UTexture* tex = MakeWindowTestTexture("T", 8, 8);
	const Color white(255, 255, 255, 255), red(255, 0, 0, 255);
	// An argument's position picks the record: the third goes to index 2, and the sixth of the
	// next call to index 5. The others are expected to keep the white of a new window.
	Native(b, "ButtonWindow", "SetButtonColors", { {}, {}, Col(red) });
	Native(b, "ButtonWindow", "SetTextColors", { {}, {}, {}, {}, {}, Col(red) });
	for (int i = 0; i < UButtonWindow::StateCount; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(b->StateAppearances[i].ButtonColor, i == 2 ? red : white);
		EXPECT_EQ(b->StateAppearances[i].TextColor, i == 5 ? red : white);
	}
	// Three kinds of call are told apart: a texture is stored, a missing argument keeps the stored
	// one, and a null that is present clears it. Passing one null therefore empties record 0 and
	// leaves record 1 alone.
	Native(b, "ButtonWindow", "SetButtonTextures", { Obj(tex), Obj(tex) });
	Native(b, "ButtonWindow", "SetButtonTextures");
	EXPECT_EQ(b->StateAppearances[1].Texture, tex);
	Native(b, "ButtonWindow", "SetButtonTextures", { Obj(nullptr) });
	EXPECT_EQ(b->StateAppearances[0].Texture, nullptr);
	EXPECT_EQ(b->StateAppearances[1].Texture, tex);
	Native(b, "ButtonWindow", "SetButtonTextures", { {}, {}, Obj(tex), Obj(b) });
	EXPECT_EQ(TakeLog(), Lines{ CastError(b, "Texture") });
	EXPECT_EQ(b->StateAppearances[2].Texture, tex) << "the textures before the failing one stay stored";
	EXPECT_EQ(b->StateAppearances[3].Texture, nullptr);

	// The presets differ from what a reset would leave. Enabling without arguments keeps the delay
	// of 1 but sets the repeat time from 3 to 0, even though auto repeat was already on.
	b->bAutoRepeat() = true;
	b->initialDelay() = 1.0f;
	b->repeatTime() = 3.0f;
	Native(b, "ButtonWindow", "EnableAutoRepeat");
	EXPECT_TRUE(b->bAutoRepeat());
	EXPECT_EQ(b->initialDelay(), 1.0f);
	EXPECT_EQ(b->repeatTime(), 0.0f);
	Native(b, "ButtonWindow", "EnableAutoRepeat", { Bool(false), {}, Float(0.1f) });
	EXPECT_FALSE(b->bAutoRepeat());
	EXPECT_EQ(b->repeatRate(), 0.1f);
	Native(b, "ButtonWindow", "EnableRightMouseClick");
	EXPECT_TRUE(b->bEnableRightMouseClick());
	Native(b, "ButtonWindow", "EnableRightMouseClick", { Bool(false) });
	EXPECT_FALSE(b->bEnableRightMouseClick());
	// The call without a value after this one must leave 0.5 in place.
	Native(b, "ButtonWindow", "SetActivateDelay", { Float(0.5f) });
	Native(b, "ButtonWindow", "SetActivateDelay");
	EXPECT_EQ(b->activateDelay(), 0.5f);

	auto* c = UObject::Cast<UCheckboxWindow>(New("C", P, "Extension.CheckboxWindow"));
	Native(c, "CheckboxWindow", "SetCheckboxTextures", { Obj(tex), Obj(tex), Float(4), Float(5) });
	// Just the width is present, so it goes from 4 to 9 while the texture and the height of 5
	// stay.
	Native(c, "CheckboxWindow", "SetCheckboxTextures", { {}, {}, Float(9) });
	EXPECT_EQ(c->toggleOff(), tex);
	EXPECT_EQ(c->textureWidth(), 9.0f);
	EXPECT_EQ(c->textureHeight(), 5.0f);
	Native(c, "CheckboxWindow", "ShowCheckboxOnRightSide");
	EXPECT_TRUE(c->bRightSide());
	Native(c, "CheckboxWindow", "SetCheckboxStyle", { Byte(3) });
	Native(c, "CheckboxWindow", "SetCheckboxSpacing", { Float(2) });
	Native(c, "CheckboxWindow", "SetCheckboxColor", { Col(red) });
	EXPECT_EQ(c->checkboxStyle(), 3);
	EXPECT_EQ(c->checkboxSpacing(), 2.0f);
	EXPECT_EQ(c->checkboxColor(), red);
	// This failure concerns an argument, the next one the window itself. Both are read from the
	// log together, so their order is checked as well.
	Native(c, "ToggleWindow", "SetToggleSounds", { {}, Obj(tex) });
	Native(b, "CheckboxWindow", "SetCheckboxSpacing", { Float(1) });
	EXPECT_EQ(TakeLog(), (Lines{ CastError(tex, "Sound"), CastError(b, "CheckboxWindow") }));
	// A checkbox is accepted by the ButtonWindow natives too, and a null sound is stored without a
	// log line.
	Native(c, "ButtonWindow", "SetButtonSounds", { Obj(nullptr) });
	EXPECT_EQ(c->pressSound(), nullptr);
	EXPECT_EQ(TakeLog(), Lines{});
}
