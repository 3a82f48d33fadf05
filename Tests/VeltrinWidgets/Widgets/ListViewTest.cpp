// ListView and Dropdown: selection and removal, keys, mouse, cell clipping, and the drop-down's popup in
// its window.
#include "TextWidgetFixture.h"

#include "VeltrinWidgets/Widgets/Dropdown.h"
#include "VeltrinWidgets/Widgets/ListView.h"
#include "VeltrinWidgets/Widgets/Scrollbar.h"

namespace
{
	// Serves both the list and the drop-down tests. Selection changes and activations share one
	// log, so their order shows too; -100 stands for an activation and cannot be taken for a row
	// of these lists.
	class ListViewTest : public TextWidgetTest
	{
	protected:
		// A second call in the same test replaces the window, so a list from an earlier call must
		// not be used after it. The callbacks are set after the rows are in, which keeps the
		// filling out of the log.
		ListView* MakeList(int rows, double height = 200)
		{
			OpenWindow(700, 400);
			auto* list = new ListView(Window.get());
			list->SetFrameGeometry(Rect(0, 0, 620, height));
			for (int i = 0; i < rows; i++)
				list->AddItem("row " + std::to_string(i));
			list->OnChanged = [this](int index) { Changes.push_back(index); };
			list->OnActivated = [this] { Changes.push_back(-100); };
			return list;
		}

		std::vector<int> Changes;
	};
}

TEST_F(ListViewTest, SelectionFollowsRemovalsAndIgnoresIndicesOutside)
{
	ListView* list = MakeList(0);
	// An empty list gives 0 here, where an empty drop-down gives -1, so the index alone does not
	// prove that a row exists.
	EXPECT_EQ(list->GetSelectedItem(), 0);
	EXPECT_DOUBLE_EQ(list->GetPreferredWidth(), 40.0);
	for (int i = 0; i < 5; i++)
		list->AddItem("row " + std::to_string(i));
	// Row 0 is already selected, and -1 and 5 lie outside 0..4. Such indices are ignored, not
	// clamped, so none of the three calls reports a change.
	list->SetSelectedItem(0, true);
	list->SetSelectedItem(-1, true);
	list->SetSelectedItem(5, true);
	EXPECT_TRUE(Changes.empty());

	list->SetSelectedItem(3, true);
	// Removing a row above the selection lowers the index from 3 to 2. OnChanged reports that as
	// well, though the selected row is the same, hence the 2 in the log.
	list->RemoveItem(1);
	EXPECT_EQ(list->GetSelectedItem(), 2) << "the same row stays selected";
	list->RemoveItem(2);
	EXPECT_EQ(list->GetSelectedItem(), 0) << "removing the selected row selects row 0";
	// "row 0", "row 2" and "row 4" are left at this point. The two calls together take away one
	// row, "row 4".
	list->RemoveItem(7);
	list->RemoveItem(-1);
	EXPECT_EQ(list->GetItemCount(), 2);
	EXPECT_EQ(list->GetRow(1)[0], "row 2");
	EXPECT_EQ(Changes, (std::vector<int>{ 3, 2, 0 }));

	// The index stays at 0 while the rows move down, so the selection now names the new row "a"
	// instead of "row 0".
	list->AddItem(std::vector<std::string>{ "a", "b" }, 0);
	EXPECT_EQ(list->GetSelectedItem(), 0) << "inserting never moves the selection";
	// Column 3 lies beyond this row's two cells: the row grows to four, and the skipped column 2
	// becomes an empty string.
	list->UpdateItem("c", 0, 3);
	EXPECT_EQ(list->GetRow(0), (std::vector<std::string>{ "a", "b", "", "c" }));
}

TEST_F(ListViewTest, KeysMoveBySteadyPagesAndScrollTheSelectionIntoView)
{
	ListView* list = MakeList(30, 95);
	list->GetBody()->SetFocus();
	Key(InputKey::PageDown);
	EXPECT_EQ(list->GetSelectedItem(), 5) << "round(95 / 20)";
	Key(InputKey::End);
	EXPECT_EQ(list->GetSelectedItem(), 29);
	EXPECT_EQ(list->GetScrollbar()->GetPosition(), 30 * 20 - 95.0);
	// Down on the last row and Up on the first change nothing and log nothing; of these three keys
	// just Home adds an entry.
	Key(InputKey::Down);
	Key(InputKey::Home);
	Key(InputKey::Up);
	EXPECT_EQ(list->GetScrollbar()->GetPosition(), 0.0);
	Key(InputKey::Enter);
	EXPECT_EQ(Changes, (std::vector<int>{ 5, 29, 0, -100 }));

	// A height of 8 gives round(8 / 20) = 0 rows to a page, yet PageDown still has to move: the
	// step is at least one row.
	ListView* tiny = MakeList(5, 8);
	tiny->GetBody()->SetFocus();
	Key(InputKey::PageDown);
	EXPECT_EQ(tiny->GetSelectedItem(), 1);
}

TEST_F(ListViewTest, TheMouseSelectsOnThePressScrollsByWheelAndActivatesByDoubleClick)
{
	ListView* list = MakeList(30, 100);
	Backend->PostMouseWheel(FakeWindow(), Point(50, 50), InputKey::MouseWheelUp);
	Backend->ProcessEvents();
	EXPECT_EQ(list->GetScrollbar()->GetPosition(), 0.0);
	Backend->PostMouseWheel(FakeWindow(), Point(50, 50), InputKey::MouseWheelDown);
	Backend->ProcessEvents();
	EXPECT_EQ(list->GetScrollbar()->GetPosition(), 20.0);

	Backend->PostMouseDown(FakeWindow(), Point(50, 45), InputKey::LeftMouse); // (20 + 45) / 20 = row 3
	Backend->ProcessEvents();
	EXPECT_EQ(list->GetSelectedItem(), 3);
	// The second press comes at the same point with the fake clock unmoved, so it counts as a
	// double-click: it logs -100 and no second selection.
	Backend->PostMouseDown(FakeWindow(), Point(50, 45), InputKey::LeftMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(Changes, (std::vector<int>{ 3, -100 }));
	Backend->PostMouseDown(FakeWindow(), Point(50, 85), InputKey::RightMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(list->GetSelectedItem(), 3) << "the right button only moves the focus";
	EXPECT_TRUE(list->GetBody()->HasFocus());
}

TEST_F(ListViewTest, CellsAreClippedFiveUnitsBeforeTheNextColumnAndTheLastStretches)
{
	OpenWindow(700, 400);
	auto* list = new ListView(Window.get());
	list->SetFrameGeometry(Rect(0, 0, 620, 100));
	list->SetColumn(0, "Game", 400);
	list->SetColumn(1, "Version", 75);
	list->SetColumn(2, "Path", 400);
	list->AddItem(std::vector<std::string>{ "A", "A", "A" });
	list->AddItem(std::vector<std::string>{ "A", "A" });
	list->SetSelectedItem(1);
	EXPECT_FALSE(list->GetHeader()->IsVisible()) << "the header starts hidden";
	EXPECT_DOUBLE_EQ(list->GetPreferredWidth(), 915.0);

	// The body is 600 wide: cells start at 2, 402 and 477 (the last one stretching to the edge).
	PaintNow();
	std::vector<double> glyphX;
	for (const auto& glyph : Canvas->Glyphs)
		glyphX.push_back(glyph.Box.x);
	// A cell holds one glyph, so the glyph's x is the start of its cell: 2, 2 + 400 and 402 + 75.
	// The second row has two cells for three columns, which makes five glyphs, not six.
	EXPECT_EQ(glyphX, (std::vector<double>{ 2, 402, 477, 2, 402 }));
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0x4a, 0x6d, 0x7c)), (std::vector<Rect>{ Rect(0, 20, 600, 20) }))
		<< "the selected row's own background, without a listview-item style";
	// Glyph 3 is the first one of row 1, the selected row, in the theme's selection-color #020202.
	EXPECT_EQ(Canvas->Glyphs[3].Color, Colorf::FromRgba8(2, 2, 2));

	list->ShowHeader(true);
	EXPECT_EQ(list->GetBody()->GetFrameGeometry(), Rect(0, 20, 600, 80));
}

TEST_F(ListViewTest, DropdownSelectsWithinItsItemsAndPlacesItsPopupInTheWindow)
{
	OpenWindow(400, 400);
	auto* dropdown = new Dropdown(Window.get());
	dropdown->SetFrameGeometry(Rect(50, 100, 120, 22));
	std::vector<int> changes;
	dropdown->OnChanged = [&](int index) { changes.push_back(index); };
	EXPECT_EQ(dropdown->GetSelectedItem(), -1);
	EXPECT_FALSE(dropdown->OpenDropdown()) << "nothing to show";
	for (int i = 0; i < 12; i++)
		dropdown->AddItem("item " + std::to_string(i));
	dropdown->SetSelectedItem(-5);
	dropdown->SetSelectedItem(100);
	// -5 is clamped to 0 and 100 to 11, where a ListView ignores such indices. The twelve adds and
	// the -5 log a single 0 between them.
	EXPECT_EQ(changes, (std::vector<int>{ 0, 11 }));
	dropdown->SetSelectedItem(3);

	dropdown->SetMaxDisplayItems(5);
	ASSERT_TRUE(dropdown->OpenDropdown());
	EXPECT_EQ(dropdown->GetPopup()->Parent(), Window.get()) << "a plain child of the window widget";
	// The drop-down ends at 100 + 22 = 122, so the popup starts at 121; placed above, it starts at
	// 100 - 120 + 1 = -19. It is not pushed back into the window when it sticks out.
	EXPECT_EQ(dropdown->GetPopup()->GetFrameGeometry(), Rect(50, 121, 120, 120)) << "one unit over the bottom edge";
	dropdown->CloseDropdown();
	dropdown->SetDropDownBelow(false);
	dropdown->OpenDropdown();
	EXPECT_EQ(dropdown->GetPopup()->GetFrameGeometry(), Rect(50, -19, 120, 120)) << "one unit over the top edge";
	dropdown->CloseDropdown();
	// Needed for the click below: a popup that starts at -19 has its top rows outside the window.
	dropdown->SetDropDownBelow(true);

	// A click on a popup row selects it and closes the popup; a click on the drop-down opens it again.
	changes.clear();
	Click(Point(100, 110));
	ASSERT_TRUE(dropdown->IsOpen());
	// Mouse events take window coordinates, so the point is mapped while the popup, and with it
	// the list, still exists.
	Point row = dropdown->GetList()->GetBody()->MapTo(Window.get(), Point(20, 10));
	Backend->PostMouseMove(FakeWindow(), row);
	Click(row);
	EXPECT_FALSE(dropdown->IsOpen());
	EXPECT_EQ(dropdown->GetSelectedItem(), 0);
	EXPECT_EQ(changes, (std::vector<int>{ 0 }));
	EXPECT_TRUE(dropdown->HasFocus());

	// Destroyed while open: the popup goes with it.
	dropdown->OpenDropdown();
	delete dropdown;
	EXPECT_EQ(Window->FirstChild(), nullptr);
	Backend->ProcessEvents();

	auto* orphan = new Dropdown(nullptr);
	orphan->AddItem("x");
	EXPECT_FALSE(orphan->OpenDropdown()) << "no window widget to hold the popup";
	delete orphan;
}

TEST_F(ListViewTest, DropdownKeysAndRemovalsKeepTheChoiceWithinTheItems)
{
	OpenWindow(400, 400);
	auto* dropdown = new Dropdown(Window.get());
	dropdown->SetFrameGeometry(Rect(50, 100, 120, 22));
	for (int i = 0; i < 10; i++)
		dropdown->AddItem("item " + std::to_string(i));
	std::vector<int> changes;
	dropdown->OnChanged = [&](int index) { changes.push_back(index); };
	EXPECT_TRUE(dropdown->HasFocus()) << "a new drop-down takes the focus";
	// The cases build on one another: each key starts from the choice the previous one left.
	// PageUp takes 9 to 0, so a page is at least nine items here. The first Up and the second Down
	// change nothing, which leaves five calls for seven keys.
	struct Case
	{
		InputKey key;
		int selected;
	} cases[] = { { InputKey::Up, 0 }, { InputKey::Down, 1 }, { InputKey::PageDown, 9 }, { InputKey::Down, 9 }, { InputKey::Home, 0 },
		{ InputKey::End, 9 }, { InputKey::PageUp, 0 } };
	for (const Case& c : cases)
	{
		Key(c.key);
		EXPECT_EQ(dropdown->GetSelectedItem(), c.selected) << int(c.key);
	}
	EXPECT_EQ(changes, (std::vector<int>{ 1, 9, 0, 9, 0 })) << "no call where nothing changed";

	changes.clear();
	dropdown->SetSelectedItem(3);
	dropdown->RemoveItem(1);
	EXPECT_EQ(dropdown->GetSelectedItem(), 2);
	EXPECT_EQ(dropdown->GetItem(2), "item 3") << "the same item stays selected";
	dropdown->RemoveItem(2);
	EXPECT_EQ(dropdown->GetSelectedItem(), 0);
	// The index stays 0, but "item 2" moves into it without a call. Code that keeps the chosen
	// text has to read it again after a removal.
	dropdown->RemoveItem(0);
	EXPECT_EQ(dropdown->GetSelectedItem(), 0);
	EXPECT_EQ(dropdown->GetItem(0), "item 2");
	EXPECT_EQ(changes, (std::vector<int>{ 3, 2, 0 })) << "removing the selected item 0 calls nothing";
	EXPECT_FALSE(dropdown->RemoveItem(50));
	EXPECT_FALSE(dropdown->UpdateItem("x", 50));

	dropdown->ClearItems();
	EXPECT_EQ(dropdown->GetSelectedItem(), -1);
	EXPECT_EQ(changes.back(), -1);
	EXPECT_DOUBLE_EQ(dropdown->GetPreferredWidth(), 26.0);
	EXPECT_DOUBLE_EQ(dropdown->GetPreferredHeight(), 22.0);

	// Enter opens the popup and closes it again.
	dropdown->AddItem("only");
	Key(InputKey::Enter);
	EXPECT_TRUE(dropdown->IsOpen());
	Key(InputKey::Space);
	EXPECT_FALSE(dropdown->IsOpen());
}

TEST_F(ListViewTest, DropdownClosesOnEscapeAPressElsewhereAndAClickOnTheChosenItem)
{
	OpenWindow(400, 400);
	// A plain widget that does not take the focus, so that only the press itself can close the popup.
	auto* elsewhere = new Widget(Window.get());
	elsewhere->SetFrameGeometry(Rect(250, 300, 100, 50));
	auto* dropdown = new Dropdown(Window.get());
	dropdown->SetFrameGeometry(Rect(50, 100, 120, 22));
	for (int i = 0; i < 4; i++)
		dropdown->AddItem("item " + std::to_string(i));
	dropdown->SetSelectedItem(2);
	std::vector<int> changes;
	dropdown->OnChanged = [&](int index) { changes.push_back(index); };

	// Each closer meets a newly opened popup. (300, 320) lies in the widget "elsewhere", (380, 20)
	// on the bare window, and the last one clicks the row that is already chosen.
	const std::function<void()> closers[] = {
		[&] { Key(InputKey::Escape); },
		[&] { Click(Point(300, 320)); },
		[&] { Click(Point(380, 20)); },
		[&] {
			// Worked out when the closer runs, because the popup is there only while the drop-down
			// is open. The y is 2 * 20 + 10 = 50, the middle of row 2.
			Point row = dropdown->GetList()->GetBody()->MapTo(Window.get(), Point(20, 2 * ListView::RowHeight + 10));
			Backend->PostMouseMove(FakeWindow(), row);
			Click(row);
		},
	};
	for (size_t i = 0; i < std::size(closers); i++)
	{
		SCOPED_TRACE(i);
		Click(Point(100, 110));
		ASSERT_TRUE(dropdown->IsOpen());
		closers[i]();
		EXPECT_FALSE(dropdown->IsOpen());
		EXPECT_EQ(dropdown->GetPopup(), nullptr);
		EXPECT_EQ(dropdown->GetSelectedItem(), 2);
	}
	EXPECT_TRUE(changes.empty()) << "closing without a new choice reports nothing";
	// Escape on a closed drop-down does nothing.
	Key(InputKey::Escape);
	EXPECT_FALSE(dropdown->IsOpen());
}
