/*
 * Drives an edit window through its editing, typing, moving, clipboard, drawing and cursor
 * functions and compares its state, the events raised and the tiles drawn. The fixture places the
 * field in a modal window under the root, so an unclaimed event can be followed from E through M
 * to R. Tests empty the event log before the step they examine and then take the lines they care
 * about. Answers lists the events that a window's script claims. The clipboard is reached through
 * the engine's game window, which the fixture replaces with one that stores a string.
 */
#include "UObject/Extension/TextWindowTestSupport.h"

#include "GameWindow.h"

#include <functional>

namespace
{
	using Lines = std::vector<std::string>;

	// A game window whose clipboard is a string.
	class ClipboardWindow : public GameWindow
	{
	public:
		double GetDpiScale() const override { return 1.0; }
		std::string GetClipboardText() override { return Clipboard; }
		void SetClipboardText(const std::string& text) override { Clipboard = text; }
		std::string Clipboard;
	};

	// An edit window E in a modal window M, 100 x 20 at (10, 10), with the focus.
	struct EditWindowTest : TextWindowFixture
	{
		UWindow* Modal = nullptr;
		UEditWindow* Edit = nullptr;
		ClipboardWindow* Desktop = nullptr;

		EditWindowTest()
		{
			auto window = std::make_unique<ClipboardWindow>();
			// The pointer is taken before the move, which hands the window to the engine. It is
			// valid while the engine keeps that window.
			Desktop = window.get();
			Eng->SetWindow(std::move(window));
			Modal = New("M", Root, "Extension.ModalWindow");
			Modal->SetSize(800, 600);
			Edit = NewAs<UEditWindow>("E", Modal, "EditWindow");
			Edit->SetPos(10, 10);
			Edit->SetSize(100, 20);
			Root->ConfigureTree();
			Root->SetFocusWindow(Edit);
			// Drops the events raised by the setup, so that a test starts with an empty log.
			TakeEvents();
		}

		// Joins text, insertion point, selection start and selection end. "heallo 3 3 3" is an
		// insertion point at 3 with an empty selection there.
		std::string State()
		{
			return Edit->GetText() + " " + std::to_string(Edit->insertPos()) + " " + std::to_string(Edit->selectStart()) + " " +
				std::to_string(Edit->selectEnd());
		}
	};
}

TEST_F(EditWindowTest, InsertionsAndDeletionsEditAroundTheSelection)
{
	struct Case
	{
		const char* What;
		const char* Text;
		int32_t Start, Count; // the selected area set before the edit
		std::function<void(UEditWindow*)> Edit;
		const char* After;      // text, insertion point, selection start and end
	};
	// Positions count bytes, and "|n" is stored as two of them, so inserting it at 1 leaves the
	// point at 3. Start 4 with count -2 covers the same "ll" as start 2 with count 2.
	const Case cases[] = {
		{ "insert at 2", "hello", 2, 0, [](UEditWindow* e) { e->InsertText("a"); }, "heallo 3 3 3" },
		{ "insert over ll", "hello", 2, 2, [](UEditWindow* e) { e->InsertText("X"); }, "heXo 3 3 3" },
		{ "insert over a reversed selection", "hello", 4, -2, [](UEditWindow* e) { e->InsertText("X"); }, "heXo 3 3 3" },
		{ "line break in multi-line mode", "ab", 1, 0, [](UEditWindow* e) { e->InsertText("|n"); }, "a|nb 3 3 3" },
		{ "backspace at 0", "hello", 0, 0, [](UEditWindow* e) { e->DeleteChar(true); }, "hello 0 0 0" },
		{ "backspace", "hello", 3, 0, [](UEditWindow* e) { e->DeleteChar(true); }, "helo 2 2 2" },
		{ "delete at the end", "hello", 5, 0, [](UEditWindow* e) { e->DeleteChar(); }, "hello 5 5 5" },
		{ "delete", "hello", 1, 0, [](UEditWindow* e) { e->DeleteChar(false); }, "hllo 1 1 1" },
		{ "backspace over a selection", "hello", 1, 3, [](UEditWindow* e) { e->DeleteChar(true); }, "ho 1 1 1" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		Edit->SetText(c.Text);
		Edit->SetSelectedArea(c.Start, c.Count);
		// The flag and the log are cleared after the setup calls, so that what is found afterwards
		// comes from the edit alone.
		Edit->ClearTextChangedFlag();
		TakeEvents();
		c.Edit(Edit);
		EXPECT_EQ(State(), c.After);
		EXPECT_TRUE(Edit->HasTextChanged());
		// Every edit notifies once along the chain, also when nothing was removed.
		EXPECT_EQ(Take({ "event E TextChanged", "event M TextChanged", "event R TextChanged" }),
			(Lines{ "event E TextChanged E true", "event M TextChanged E true", "event R TextChanged E true" }));
	}

	// Without a text argument nothing happens; SetText puts the point at the end and leaves the flag.
	Edit->ClearTextChangedFlag();
	// The call still reports success although it has nothing to insert.
	EXPECT_TRUE(Edit->InsertText());
	Edit->SetText("xyz");
	EXPECT_EQ(State(), "xyz 3 3 3");
	EXPECT_FALSE(Edit->HasTextChanged());
	EXPECT_EQ(Take({ "event E TextChanged" }), Lines{});
}

TEST_F(EditWindowTest, ALineBreakInSingleLineModeActivatesInsteadOfInserting)
{
	Edit->EnableSingleLineEditing();
	Edit->SetText("ab");
	Edit->SetTextChangedFlag();
	TakeEvents();
	EXPECT_TRUE(Edit->InsertText("|n"));
	EXPECT_EQ(State(), "ab 2 2 2");
	// TextChanged is asked for as well, to show by its absence that an activation does not count
	// as an edit.
	EXPECT_EQ(Take({ "event E EditActivated", "event M EditActivated", "event R EditActivated", "event E TextChanged" }),
		(Lines{ "event E EditActivated E true", "event M EditActivated E true", "event R EditActivated E true" }));
	// Once the field's own script claims the event, it is not passed on to the parent.
	Answers.insert({ "E", "EditActivated" });
	Edit->InsertText("|n");
	EXPECT_EQ(Take({ "event M EditActivated" }), Lines{});
}

TEST_F(EditWindowTest, TypedTextRaisesTheEventFirstAndInsertsOnlyPrintableBytes)
{
	struct Case
	{
		const char* What;
		std::string Typed;
		bool Editable, Claimed;
		bool Result;
		const char* Text;
	};
	// The result does not tell whether text was inserted: a tab and a byte above 127 are taken but
	// leave the text alone. False comes back for empty input and for a field that is not editable.
	const Case cases[] = {
		{ "a letter", "a", true, false, true, "ha" },
		{ "a tab", "\t", true, false, true, "h" },
		{ "a byte above 127", "\xe9", true, false, true, "h" },
		{ "nothing", "", true, false, false, "h" },
		{ "not editable", "a", false, false, false, "h" },
		{ "claimed by a script", "a", true, true, true, "h" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		Edit->SetText("h");
		Edit->EnableEditing(c.Editable);
		Answers.clear();
		if (c.Claimed)
			Answers.insert({ "E", "KeyPressed" });
		TakeEvents();
		EXPECT_EQ(Edit->KeyPressed(c.Typed), c.Result);
		EXPECT_EQ(Edit->GetText(), c.Text);
		// The event is raised once in each case, also for empty input and a field that cannot be
		// edited.
		EXPECT_EQ(Take({ "event E KeyPressed" }).size(), 1u);
	}
}

TEST_F(EditWindowTest, MoveCodesGoByBytesWordsAndEnds)
{
	Edit->SetText("hello world");
	struct Case
	{
		uint8_t Code;
		bool SingleLine;
		int32_t From, To;
	};
	// Word moves stop at the end of a word going forward and at the space before it going back:
	// code 4 takes 11 to 5, the space, and then 5 to 0. Codes 6 and 7 need single-line mode to
	// reach the ends of the text, while 10 and 11 reach them without it.
	const Case cases[] = {
		{ 0, false, 3, 3 }, { 1, false, 3, 3 }, { 8, false, 3, 3 }, { 9, false, 3, 3 }, { 12, false, 3, 3 },
		{ 2, false, 3, 2 }, { 2, false, 0, 0 }, { 3, false, 3, 4 }, { 3, false, 11, 11 },
		{ 4, false, 11, 5 }, { 4, false, 5, 0 }, { 4, false, 0, 0 }, { 5, false, 0, 5 }, { 5, false, 5, 11 }, { 5, false, 10, 11 },
		{ 6, false, 3, 3 }, { 7, false, 3, 3 }, { 6, true, 3, 0 }, { 7, true, 3, 11 }, { 10, false, 7, 0 }, { 11, false, 7, 11 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Code) + " from " + std::to_string(c.From));
		Edit->EnableSingleLineEditing(c.SingleLine);
		Edit->SetInsertionPoint(c.From);
		// A value other than zero, set after the point is placed, makes a restart of the blink
		// visible.
		Edit->blinkDelay() = 0.3f;
		Edit->MoveInsertionPoint(c.Code);
		EXPECT_EQ(Edit->GetInsertionPoint(), c.To);
		// Only a move restarts the blink.
		bool moved = !(c.Code == 0 || c.Code == 1 || c.Code == 8 || c.Code == 9 || c.Code == 12 || ((c.Code == 6 || c.Code == 7) && !c.SingleLine));
		// The restart depends on the code and not on the distance: code 2 at position 0 stays
		// there and still resets the delay.
		EXPECT_EQ(Edit->blinkDelay(), moved ? 0.0f : 0.3f);
	}

	// A drag keeps the anchor; positions are clamped; the selected area reads in order.
	Edit->SetInsertionPoint(-5);
	EXPECT_EQ(State(), "hello world 0 0 0");
	Edit->SetInsertionPoint(6);
	// With the drag flag the selection start stays at 6 while the point and the selection end go
	// to 5. The selected area then reads as start 5, count 1.
	Edit->MoveInsertionPoint(4, true);
	EXPECT_EQ(State(), "hello world 5 6 5");
	int32_t start = 0, count = 0;
	Edit->GetSelectedArea(start, count);
	EXPECT_EQ(std::make_pair(start, count), std::make_pair(5, 1));
	Edit->blinkDelay() = 0.3f;
	// Both ends are clamped to the 11 bytes of text, and unlike a move this leaves the blink delay
	// as it was.
	Edit->SetSelectedArea(-3, 100);
	EXPECT_EQ(State(), "hello world 11 0 11");
	EXPECT_EQ(Edit->blinkDelay(), 0.3f);
}

TEST_F(EditWindowTest, CopyCutAndPasteGoThroughTheGameWindowsClipboard)
{
	Edit->SetText("hello");
	Edit->SetSelectedArea(1, 2);
	Edit->Copy();
	EXPECT_EQ(Desktop->Clipboard, "el");
	// An empty selection copies the whole text, and a cut of it deletes nothing.
	Edit->SetSelectedArea(0, 0);
	Edit->ClearTextChangedFlag();
	// The whole text is copied, but since there is no selection to remove, the changed flag stays
	// clear too.
	Edit->Cut();
	EXPECT_EQ(Desktop->Clipboard, "hello");
	EXPECT_EQ(Edit->GetText(), "hello");
	EXPECT_FALSE(Edit->HasTextChanged());
	Edit->SetSelectedArea(3, 2);
	Edit->Cut();
	EXPECT_EQ(Desktop->Clipboard, "lo");
	EXPECT_EQ(State(), "hel 3 3 3");
	// Pasting ignores whether editing is enabled.
	Edit->EnableEditing(false);
	Edit->SetInsertionPoint(0);
	Edit->Paste();
	EXPECT_EQ(State(), "lohel 2 2 2");

	// Without a game window nothing is copied and a paste inserts nothing, still replacing a selection.
	Eng->SetWindow(nullptr);
	// The engine owned the window, so the pointer must not be used once it has been replaced.
	Desktop = nullptr;
	Edit->Copy();
	// The selection is the pasted "lo"; the paste removes it and still raises one TextChanged.
	Edit->SetSelectedArea(0, 2);
	TakeEvents();
	Edit->Paste();
	EXPECT_EQ(State(), "hel 0 0 0");
	EXPECT_EQ(Take({ "event E TextChanged" }), Lines{ "event E TextChanged E true" });
}

TEST_F(EditWindowTest, StoredPositionsBeyondTheTextFailEditsButNotTheFrame)
{
	Edit->SetText("abc");
	UTexture* caret = MakeWindowTestTexture("Caret", 2, 2);
	Edit->SetInsertionPointTexture(caret);
	// A negative delay is the shown phase, so the frames below deal with the caret as well as the
	// text.
	Edit->blinkDelay() = -0.1f;
	struct Case
	{
		int32_t Insert, Start, End;
	};
	const Case cases[] = { { 9, 9, 9 }, { 1, 2, 9 }, { -4, -4, -4 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Insert);
		// Writing the stored properties directly goes around the clamping in SetInsertionPoint. In
		// the second case the point itself is valid and just the selection end lies beyond the
		// text.
		Edit->insertPos() = c.Insert;
		Edit->selectStart() = c.Start;
		Edit->selectEnd() = c.End;
		EXPECT_ANY_THROW(Edit->InsertText("x"));
		EXPECT_ANY_THROW(Edit->DeleteChar(true));
		// With equal ends Copy takes the whole text and does not depend on the positions, so a
		// throw is expected for a real selection alone.
		if (c.Start != c.End)
		{
			EXPECT_ANY_THROW(Edit->Copy());
		}
		// A failed edit must leave the text and the insertion point as they were.
		EXPECT_EQ(Edit->GetText(), "abc");
		EXPECT_EQ(Edit->insertPos(), c.Insert);
		TakeEvents();
		Frame();
		EXPECT_EQ(Take({ "event E DrawWindow" }), Lines{ "event E DrawWindow gc" });
	}
}

TEST_F(EditWindowTest, TheInsertionPointBlinksAndDrawsAfterTheTextBeforeIt)
{
	EXPECT_EQ(Edit->blinkPeriod(), 0.5f);
	EXPECT_TRUE(Edit->bEditable());
	EXPECT_FALSE(Edit->bSingleLine());
	EXPECT_TRUE(Edit->bIsSelectable());

	UTexture* caret = MakeWindowTestTexture("Caret", 2, 4);
	UTexture* highlight = MakeWindowTestTexture("Mark", 8, 8);
	Edit->SetInsertionPointTexture(caret, Color(255, 0, 0, 255));
	Edit->SetSelectedAreaTexture(highlight, Color(0, 0, 255, 255));
	Edit->SetTextMargins(2, 1);
	Edit->SetText("abcd");
	Edit->SetInsertionPoint(2);
	// Shown from the first tick for half a second, then hidden as long.
	Lines shown;
	for (int i = 0; i < 6; i++)
	{
		Root->Tick(0.2f);
		shown.push_back(Edit->blinkDelay() < 0.0f ? "on" : "off");
	}
	// The ticks end at 0.2 and 0.4 seconds in the shown half, at 0.6, 0.8 and 1.0 in the hidden
	// one, and at 1.2 the caret is back.
	EXPECT_EQ(shown, (Lines{ "on", "on", "off", "off", "off", "on" }));

	Edit->SetInsertionPoint(2);
	// Forces the shown phase without a tick. Before the selection is drawn, a positive delay hides
	// the caret again, so that it adds no tile.
	Edit->blinkDelay() = -0.1f;
	TakeEvents();
	Frame();
	// The caret one unit wide, two units left of the end of "ab".
	EXPECT_EQ(Take({ "tile 2048" }), Lines{ "tile 2048 21 11 1 18 0 0 2 4 255 0 0" });

	// A selection of "bc": the highlight from the end of "a", the three pieces in the text colour.
	Edit->SetSelectedArea(1, 2);
	Edit->blinkDelay() = 0.1f;
	Frame();
	// Text starts at 10 + 2 = 12 and a glyph is 5 wide, so "bc" covers 17 to 27. The highlight has
	// to come before the glyphs it lies under.
	Lines expected = { "tile 2050 12 11 5 10 0 0 5 10 255 255 255", "tile 2048 17 11 10 18 0 0 8 8 0 0 255", "tile 2050 17 11 5 10 5 0 5 10 255 255 255",
		"tile 2050 22 11 5 10 10 0 5 10 255 255 255", "tile 2050 27 11 5 10 15 0 5 10 255 255 255" };
	EXPECT_EQ(Take({ "tile" }), expected);

	// Without a period it never shows after the first tick.
	Edit->SetInsertionPointBlinkRate(std::nullopt, 0.0f);
	Edit->SetInsertionPoint(0);
	for (int i = 0; i < 3; i++)
	{
		Root->Tick(0.2f);
		EXPECT_FALSE(Edit->blinkDelay() < 0.0f);
	}
}

TEST_F(EditWindowTest, TheMouseOverTheFieldShowsItsEditCursor)
{
	UTexture* cursor = MakeWindowTestTexture("Beam", 6, 12);
	Edit->SetEditCursor(cursor, std::nullopt, Color(0, 255, 0, 255));
	Edit->defaultHotX() = 1;
	Edit->defaultHotY() = 2;
	// The hot spot is subtracted from the mouse position, which puts the cursor at 20 - 1 = 19 and
	// 15 - 2 = 13.
	Root->MoveMouse(20, 15);
	TakeEvents();
	Frame();
	Lines tiles = Take({ "tile" });
	ASSERT_FALSE(tiles.empty());
	// The cursor is the last tile, on top of the rest. The search from 5 skips "tile " and finds
	// the space after the first number, which is left out of the comparison.
	EXPECT_EQ(tiles.back().substr(tiles.back().find(' ', 5)), " 19 13 6 12 0 0 6 12 0 255 0");
	// Away from it the modal window's cursor (none) is shown.
	Root->MoveMouse(300, 300);
	Frame();
	tiles = Take({ "tile" });
	EXPECT_TRUE(tiles.empty() || tiles.back().find(" 6 12 0 0 6 12 ") == std::string::npos);
}
