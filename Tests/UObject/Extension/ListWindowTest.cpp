/*
 * Exercises a list window: its rows and their ids, fields, columns, selection, measuring, drawing
 * and mouse presses. Rows are addressed by an id that stays with them, while the focus row is
 * stored as an index, and several tests look at how the two drift apart. Drawing goes to a
 * recording renderer, so a frame can be compared line by line. The row height is set by a draw and
 * later used to turn a press into a row, so presses before the first draw select nothing. One test
 * runs in a process of its own to see which objects survive a garbage collection.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "Support/RecordingWindowRenderer.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowDrawing.h"
#include "Utils/GC.h"
#include "UObject/Resources/USound.h"

#include <cmath>
#include <limits>

namespace
{
	using Lines = std::vector<std::string>;
	using Fields = std::vector<std::string>;

	// The renderer is registered globally but lives in the fixture, so the destructor unregisters
	// it before the member goes away.
	struct ListWindowTest : WindowTreeFixture
	{
		RecordingWindowRenderer Recorder;

		ListWindowTest()
		{
			WindowSystem::SetWindowRenderer(&Recorder);
		}
		~ListWindowTest() override { WindowSystem::SetWindowRenderer(nullptr); }

		UListWindow* NewList(const std::string& name, UWindow* parent)
		{
			return UObject::Cast<UListWindow>(New(name, parent, "Extension.ListWindow"));
		}
	};
}

// Ids and indices part as soon as a row is deleted: with row 1 gone, id 2 sits at index 0 and id 3
// at index 1. Lookups that fail give -1, and a missing row's client value reads as 0.
TEST_F(ListWindowTest, RowIdsStartAtOneAreNeverReusedAndRestartAfterDeletingAll)
{
	UListWindow* list = NewList("L", Root);
	EXPECT_EQ(list->AddRow("x"), 1);
	EXPECT_EQ(list->AddRow("y", 7), 2);
	list->DeleteRow(1);
	EXPECT_EQ(list->AddRow("z"), 3);
	EXPECT_EQ(list->RowIdToIndex(1), -1);
	EXPECT_EQ(list->RowIdToIndex(3), 1);
	EXPECT_EQ(list->IndexToRowId(0), 2);
	EXPECT_EQ(list->IndexToRowId(-1), -1);
	EXPECT_EQ(list->IndexToRowId(2), -1);
	EXPECT_EQ(list->GetRowClientInt(2), 7);
	EXPECT_EQ(list->GetRowClientInt(99), 0);

	// Deleting a missing id changes nothing and leaves the columns clean.
	list->ColumnsNeedExpanding = false;
	list->DeleteRow(1);
	EXPECT_FALSE(list->ColumnsNeedExpanding);
	EXPECT_EQ(list->GetNumRows(), 2);

	list->DeleteAllRows();
	EXPECT_EQ(list->GetNumRows(), 0);
	EXPECT_TRUE(list->ColumnsNeedExpanding);
	// Deleting all rows restarts the count, so an id kept from before can name a new row.
	EXPECT_EQ(list->AddRow("w"), 1);
}

TEST_F(ListWindowTest, RowTextsSplitAtSemicolonsWhateverTheDelimiter)
{
	UListWindow* list = NewList("L", Root);
	list->SetDelimiter(",");
	// A semicolon closes the field before it, and text left after the last one forms a further
	// field. So "a;" gives one field, ";;" gives two empty ones, and the empty text gives none.
	const struct
	{
		const char* Text;
		Fields Expected;
	} cases[] = {
		{ "", {} },
		{ "a", { "a" } },
		{ "a;b", { "a", "b" } },
		{ "a;", { "a" } },
		{ ";a", { "", "a" } },
		{ "a;;b", { "a", "", "b" } },
		{ ";", { "" } },
		{ ";;", { "", "" } },
		{ "a,b;c", { "a,b", "c" } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		int32_t id = list->AddRow(c.Text);
		EXPECT_EQ(list->Rows.back().Fields, c.Expected);
		// ModifyRow splits the same way.
		list->ModifyRow(id, "q");
		// The row held "q" in between, so fields left over from AddRow cannot pass for the result
		// of ModifyRow.
		list->ModifyRow(id, c.Text);
		EXPECT_EQ(list->Rows.back().Fields, c.Expected);
	}
}

TEST_F(ListWindowTest, FieldsAreSetWithinTheColumnsAndReadAsNumbers)
{
	UListWindow* list = NewList("L", Root);
	list->SetNumColumns(4);
	int32_t id = list->AddRow("one");
	list->SetField(id, 3, "four");
	// Setting a field beyond the end of the row fills the gap with empty fields.
	EXPECT_EQ(list->Rows[0].Fields, (Fields{ "one", "", "", "four" }));
	// Fewer columns do not cut the stored fields: field 3 can still be read but no longer be
	// written.
	list->SetNumColumns(3);
	list->SetField(id, 3, "gone");
	list->SetField(id, -1, "gone");
	list->SetField(99, 0, "gone");
	EXPECT_EQ(list->GetField(id, 3), "four");
	// Reading does not consult the columns.
	EXPECT_EQ(list->GetField(id, 4), "");
	EXPECT_EQ(list->GetField(id, -1), "");
	EXPECT_EQ(list->GetField(99, 0), "");

	list->SetFieldValue(id, 1, 2.0f);
	EXPECT_EQ(list->GetField(id, 1), "2.000000");
	list->SetFieldValue(id, 1, 1.5f);
	EXPECT_EQ(list->GetField(id, 1), "1.500000");
	list->SetFieldValue(id, 1, 3e38f);
	// 3e38 has 39 digits before the point; the point and six decimals add 7. A small fixed buffer
	// for the text would not hold it.
	EXPECT_EQ(list->GetField(id, 1).size(), 39u + 7u);

	const struct
	{
		const char* Text;
		float Expected;
	} numbers[] = {
		{ "", 0.0f }, { "abc", 0.0f }, { "  2.5kg", 2.5f }, { "-7", -7.0f }, { "0x10", 16.0f }, { "1e3", 1000.0f },
		{ "inf", std::numeric_limits<float>::infinity() }, { "-INFINITY", -std::numeric_limits<float>::infinity() },
		{ "1e39", std::numeric_limits<float>::infinity() },
	};
	// The number at the start of the text counts: leading spaces and a trailing unit are skipped,
	// hex is understood, and 1e39 exceeds a float and becomes infinity.
	for (const auto& n : numbers)
	{
		SCOPED_TRACE(n.Text);
		list->SetField(id, 2, n.Text);
		EXPECT_EQ(list->GetFieldValue(id, 2), n.Expected);
	}
	// NaN is not equal to itself, so it cannot go into the table above.
	list->SetField(id, 2, "nan");
	EXPECT_TRUE(std::isnan(list->GetFieldValue(id, 2)));
	// An empty text makes a row without fields, and a missing field reads as zero.
	EXPECT_EQ(list->GetFieldValue(list->AddRow(""), 0), 0.0f);
}

TEST_F(ListWindowTest, SelectionAndTheFocusRow)
{
	UListWindow* list = NewList("L", Root);
	// SetRow on an empty list does nothing.
	list->SetRow(1);
	int32_t a = list->AddRow("a"), b = list->AddRow("b"), c = list->AddRow("c");
	// 0 can stand for no selection because row ids start at 1.
	EXPECT_EQ(list->GetSelectedRow(), 0);

	// Switching multiple selection off does not limit SelectRow: both rows end up selected. It is
	// SetRow that clears the others by default.
	list->EnableMultiSelect(false);
	list->SelectRow(a);
	list->SelectRow(c);
	EXPECT_EQ(list->GetNumSelectedRows(), 2);
	list->SetRow(b);
	EXPECT_EQ(list->GetNumSelectedRows(), 1);
	EXPECT_EQ(list->GetSelectedRow(), b);
	// The second argument selects the row and the third clears the rest first, so with false there
	// b stays selected beside c.
	list->SetRow(c, true, false);
	EXPECT_EQ(list->GetNumSelectedRows(), 2);
	// Without the clear flag a false select only clears.
	list->SetRow(c, false);
	EXPECT_EQ(list->GetNumSelectedRows(), 0);
	list->ToggleRowSelection(b);
	EXPECT_TRUE(list->IsRowSelected(b));
	EXPECT_FALSE(list->IsRowSelected(99));
	list->SelectAllRows();
	EXPECT_EQ(list->GetNumSelectedRows(), 3);
	list->SelectAllRows(false);
	EXPECT_EQ(list->GetNumSelectedRows(), 0);

	// The focus row is an index that deleting rows does not adjust.
	EXPECT_EQ(list->focusLine(), -1);
	EXPECT_EQ(list->GetFocusRow(), 0);
	list->SetFocusRow(c);
	EXPECT_EQ(list->focusLine(), 2);
	EXPECT_EQ(list->GetFocusRow(), c);
	// Two rows remain, so the kept index 2 points past the end and the focus row reads as 0, the
	// answer for none.
	list->DeleteRow(a);
	EXPECT_EQ(list->focusLine(), 2);
	EXPECT_EQ(list->GetFocusRow(), 0);
	// An id that is not in the list drops the focus instead of keeping the old one.
	list->SetFocusRow(99);
	EXPECT_EQ(list->focusLine(), -1);
}

TEST_F(ListWindowTest, ColumnsKeepTheirSettingsAndRefuseBadCounts)
{
	UListWindow* list = NewList("L", Root);
	list->SetNumColumns(2);
	list->SetColumnTitle(1, "Name");
	list->SetColumnWidth(1, 33.0f);
	list->SetColumnColor(1, Color(1, 2, 3, 4));
	list->SetColumnType(1, 2, std::string("%d"));
	list->HideColumn(1);
	EXPECT_EQ(list->GetColumnTitle(1), "Name");
	EXPECT_EQ(list->GetColumnWidth(1), 33.0f);
	EXPECT_EQ(list->GetColumnColor(1), Color(1, 2, 3, 4));
	EXPECT_EQ(list->Columns[1].Format, std::optional<std::string>("%d"));
	// Setting a type without a format removes the earlier format.
	list->SetColumnType(1, 3);
	EXPECT_EQ(list->Columns[1].Format, std::nullopt);
	EXPECT_TRUE(list->IsColumnHidden(1));
	list->HideColumn(1, false);
	EXPECT_FALSE(list->IsColumnHidden(1));

	// Missing columns: setters do nothing, getters answer the defaults.
	list->SetColumnWidth(5, 1.0f);
	EXPECT_EQ(list->GetColumnWidth(5), 0.0f);
	EXPECT_EQ(list->GetColumnColor(-1), Color(255, 255, 255, 255));
	EXPECT_EQ(list->GetColumnTitle(2), "");
	EXPECT_EQ(list->GetColumnFont(2), nullptr);
	EXPECT_EQ(list->GetColumnAlignment(2), 0);

	// A font setter takes fonts only.
	EXPECT_THROW(list->SetColumnFont(0, MakeWindowTestTexture("Tex", 4, 4)), std::exception);
	UFont* font = MakeWindowTestFont("F");
	list->SetColumnFont(0, font);
	EXPECT_EQ(list->GetColumnFont(0), font);

	for (int32_t count : { -1, UListWindow::MaxColumns + 1 })
	{
		SCOPED_TRACE(count);
		EXPECT_THROW(list->SetNumColumns(count), std::exception);
		// The count is refused before anything changes, so the two columns are still there.
		EXPECT_EQ(list->GetNumColumns(), 2);
	}
	list->SetNumColumns(1);
	EXPECT_EQ(list->GetColumnTitle(0), "");
	EXPECT_EQ(list->GetNumColumns(), 1);
}

TEST_F(ListWindowTest, InitialisationSettingsAndStubs)
{
	UListWindow* list = NewList("L", Root);
	EXPECT_TRUE(list->bIsSelectable());
	EXPECT_EQ(list->anchorLine(), -1);
	EXPECT_EQ(list->lastIndex(), -1);
	EXPECT_TRUE(list->IsMultiSelectEnabled());
	EXPECT_EQ(list->focusThickness(), 1.0f);

	// EnableAutoSort stores its flag before reporting itself.
	list->EnableAutoSort();
	EXPECT_TRUE(list->IsAutoSortEnabled());
	list->EnableAutoSort(false);
	EXPECT_FALSE(list->IsAutoSortEnabled());

	// The values are chosen so that an overwrite would show: the call hands both back as they were
	// passed in.
	float margin = 4.0f, row = 5.0f;
	list->GetFieldMargins(margin, row);
	EXPECT_EQ(margin, 4.0f);
	EXPECT_EQ(row, 5.0f);
	EXPECT_EQ(list->GetPageSize(), 0);

	// A window is no texture and a texture is no sound, so both calls must throw.
	EXPECT_THROW(list->SetHighlightTexture(list), std::exception);
	EXPECT_THROW(list->SetListSounds(MakeWindowTestTexture("Tex", 4, 4)), std::exception);
	list->SetListSounds();
	EXPECT_EQ(list->ActivateSound(), nullptr);
}

TEST_F(ListWindowTest, PreferredSizeSumsAllColumnsAndCountsRowsInTheNormalFont)
{
	UListWindow* list = NewList("L", Root);
	list->SetNumColumns(3);
	list->SetColumnWidth(0, 10.0f);
	list->SetColumnWidth(1, 20.0f);
	list->SetColumnWidth(2, 30.0f);
	list->HideColumn(1);
	list->AddRow("a");
	list->AddRow("b");
	float w = 0.0f, h = 0.0f;
	list->QueryPreferredSize(w, h);
	// 10 + 20 + 30: the hidden column of 20 is included.
	EXPECT_EQ(w, 60.0f);
	// Without a font there is no row height, so the height is zero despite two rows.
	EXPECT_EQ(h, 0.0f);
	list->SetFont(MakeWindowTestFont("F"));
	list->QueryPreferredSize(w, h);
	// Two rows of the 'X' glyph's 8 plus 2.
	EXPECT_EQ(h, 20.0f);
	// The width asked for does not limit the answer.
	EXPECT_EQ(list->QueryPreferredWidth(5.0f), 60.0f);
}

TEST_F(ListWindowTest, ExpandingMeasuresEveryColumnInTheNormalFont)
{
	UListWindow* list = NewList("L", Root);
	UGC* gc = Eng->Extension.GC;
	ASSERT_NE(gc, nullptr);
	list->SetNumColumns(4);
	list->AddRow("ab;xyz;hidden");
	list->AddRow("abcdef;q");
	list->HideColumn(2);
	// 99 is a marker; it stays as long as nothing has been measured.
	list->SetColumnWidth(3, 99.0f);
	list->SetFieldMargins(2.0f, 0.0f);
	// A column font does not change what is measured.
	list->SetColumnFont(0, MakeWindowTestFont("Other"));
	list->EnableAutoExpandColumns();

	// Without a font nothing is measured and the columns stay dirty.
	list->ExpandColumns();
	EXPECT_TRUE(list->ColumnsNeedExpanding);
	EXPECT_EQ(list->GetColumnWidth(3), 99.0f);

	UFont* font = MakeWindowTestFont("F");
	list->SetFont(font);
	list->ExpandColumns();
	EXPECT_FALSE(list->ColumnsNeedExpanding);
	// Measures with the list's own font in the engine's drawing context, at a width so large that
	// no line can wrap.
	auto extent = [&](const std::string& text) {
		float w = 0.0f, h = 0.0f;
		gc->SetFont(font);
		gc->GetTextExtent(100000.0f, w, h, text);
		return w;
	};
	// The widest text of the column plus the margin of 2 on both sides. The hidden column is
	// measured like the others.
	EXPECT_EQ(list->GetColumnWidth(0), extent("abcdef") + 4.0f);
	EXPECT_EQ(list->GetColumnWidth(1), extent("xyz") + 4.0f);
	EXPECT_EQ(list->GetColumnWidth(2), extent("hidden") + 4.0f);
	// No row fills the last column.
	EXPECT_EQ(list->GetColumnWidth(3), 4.0f);

	// Clean columns are not measured again.
	list->SetColumnWidth(3, 50.0f);
	list->ExpandColumns();
	EXPECT_EQ(list->GetColumnWidth(3), 50.0f);
}

TEST_F(ListWindowTest, AFrameOfASmallList)
{
	SetViewport(800, 600);
	UListWindow* list = NewList("L", Root);
	list->SetPos(100, 50);
	list->SetSize(80, 40);
	list->SetFont(MakeWindowTestFont("F"));
	list->SetNumColumns(3);
	list->SetColumnWidth(0, 20.0f);
	list->SetColumnWidth(1, 30.0f);
	// The two margins of 2 use up the whole width of 4, which leaves no room for the text "z".
	list->SetColumnWidth(2, 4.0f);
	list->HideColumn(1);
	list->SetFieldMargins(2.0f, 0.0f);
	list->AddRow("ab;hidden;z");
	int32_t second = list->AddRow("c");
	list->SetTextColor(Color(10, 20, 30, 255));
	list->SetHighlightTextColor(Color(200, 0, 0, 255));
	list->SetHighlightColor(Color(0, 0, 200, 255));
	list->SetFocusColor(Color(0, 200, 0, 255));
	list->SetFocusTexture(MakeWindowTestTexture("Focus", 4, 4));
	list->SetHighlightTexture(MakeWindowTestTexture("Highlight", 4, 4));
	list->SetFocusThickness(2.0f);
	list->SetFocusRow(second);
	list->SelectRow(second);

	// Prepared before drawing; the events this raises are dropped, so that the check at the end
	// sees those of the draw.
	WindowDrawing::PrepareWindows();
	TakeEvents();
	WindowDrawing::DrawWindows();
	// Row 0 in the window's text colour; the hidden column takes no room and the 4-wide column no text.
	// Row 1: the focus frame, then the highlight inside it, then the text in the highlight colour.
	Lines expected = { "scene frame", "clear depth",
		"tile 2050 102 50 5 10 0 0 5 10 10 20 30", "tile 2050 107 50 5 10 5 0 5 10 10 20 30",
		"tile 2048 100 60 80 10 0 0 80 10 0 200 0", "tile 2048 102 62 76 6 0 0 76 6 0 0 200",
		"tile 2050 102 60 5 10 10 0 5 10 200 0 0" };
	// Rows are 10 high, so row 1 starts at 50 + 10 = 60. The focus thickness of 2 shrinks its 80 x
	// 10 area to 76 x 6 at (102, 62). Text starts at 100 + 2 = 102.
	EXPECT_EQ(Recorder.Lines, expected);
	EXPECT_EQ(list->lineSize(), 10.0f);
	// The list draws without raising DrawWindow.
	EXPECT_EQ(Only(TakeEvents(), "event L DrawWindow"), Lines{});
}

TEST_F(ListWindowTest, APressSelectsTheRowUnderItAndTellsTheAncestors)
{
	UWindow* parent = New("P", Root);
	UListWindow* list = NewList("L", parent);
	int32_t first = list->AddRow("a");
	int32_t second = list->AddRow("b");
	list->SelectRow(first);

	// Before a draw has set the row height nothing is selected, but the press is taken.
	EXPECT_TRUE(list->MouseButtonPressed(0, 15, 1, 1));
	EXPECT_EQ(Root->FocusWindow(), list);
	EXPECT_EQ(list->GetSelectedRow(), first);

	// Stands in for a draw. The press at 15 then falls into index 1, since 15 / 10 is 1 after
	// dropping the fraction.
	list->lineSize() = 10.0f;
	// The parent claims the notification, so the events end with P and the root is not told.
	Answers[{ parent, "ListSelectionChanged" }] = true;
	TakeEvents();
	EXPECT_TRUE(list->MouseButtonPressed(0, 15, 2, 2));
	EXPECT_EQ(list->GetNumSelectedRows(), 1);
	EXPECT_EQ(list->GetSelectedRow(), second);
	EXPECT_EQ(list->focusLine(), 1);
	EXPECT_EQ(Only(TakeEvents(), "event"), (Lines{ "event L MouseButtonPressed 0 15 2 2", "event L ListSelectionChanged L 1 2",
		"event P ListSelectionChanged L 1 2" }));

	// Presses below the rows, above them, at a NaN or beyond the int range select nothing.
	for (float y : { 20.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f, std::numeric_limits<float>::infinity() })
	{
		SCOPED_TRACE(y);
		// Puts the selection back on the first row, so that a wrongly selected second row would
		// show for each height. 20 is the first position below two rows of 10.
		list->SetRow(first);
		EXPECT_TRUE(list->MouseButtonPressed(0, y, 1, 1));
		EXPECT_EQ(list->GetSelectedRow(), first);
	}

	// A script that takes the press stops the selection.
	Answers[{ list, "MouseButtonPressed" }] = true;
	EXPECT_TRUE(list->MouseButtonPressed(0, 15, 1, 1));
	EXPECT_EQ(list->GetSelectedRow(), first);
}

TEST(ListWindowDeathTest, TheRowsAndColumnsKeepTheirObjectsFromTheCollector)
{
	// This style starts the test program afresh for the child process, so the child builds its
	// engine without what earlier tests left behind.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The exit code is 0 if the client object and the font are still found and the loose texture
	// is gone. The loose one is the control: without it, a collection that frees nothing would
	// pass too. The list itself is held by a root, so the other two are reached through its row
	// and its column.
	EXPECT_EXIT(
		{
			HomeScope home;
			MiniGame game({ "DeusEx", 500, 1112 });
			Engine engine(game.Info);
			URootWindow* root = URootWindow::Create(engine.Packages()->FindClass(NameString("Extension.RootWindow")), nullptr);
			UListWindow* list = UObject::Cast<UListWindow>(root->NewChild(engine.Packages()->FindClass(NameString("Extension.ListWindow"))));
			GCRoot keep(list);
			UTexture* client = MakeWindowTestTexture("Client", 2, 2);
			UFont* font = MakeWindowTestFont("ColumnFont");
			UTexture* loose = MakeWindowTestTexture("Loose", 2, 2);
			list->SetRowClientObject(list->AddRow("a"), client);
			list->SetNumColumns(1);
			list->SetColumnFont(0, font);
			GC::Collect();
			auto alive = [](void* object) {
				// Walks the collector's own block list and compares addresses, because the object
				// asked about may already be freed and must not be read.
				for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
				{
					if (block->Memory() == object)
						return true;
				}
				return false;
			};
			std::exit(alive(client) && alive(font) && !alive(loose) ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(ListWindowTest, FieldsDrawOnOneLine)
{
	SetViewport(800, 600);
	UListWindow* list = NewList("L", Root);
	list->SetSize(100, 40);
	list->SetFont(MakeWindowTestFont("F"));
	list->SetNumColumns(1);
	// Five glyphs do not fit into 12 units, so a text that wrapped would have to go on at a lower
	// line.
	list->SetColumnWidth(0, 12.0f);
	list->AddRow("ab cd");
	WindowDrawing::PrepareWindows();
	WindowDrawing::DrawWindows();
	// Without word wrapping the second word stays on the row's line, beyond the field's box.
	Lines tiles = Only(Recorder.Lines, "tile");
	ASSERT_EQ(tiles.size(), 5u);
	// A search from position 0 is a test for the beginning of the line: the last letter sits at x
	// 18 and still at y 0. The texture position and the colour are not compared.
	EXPECT_EQ(tiles[4].rfind("tile 2050 18 0 5 10 ", 0), 0u);
}
