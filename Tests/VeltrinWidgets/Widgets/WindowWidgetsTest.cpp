// Tabs, dialogs and the main window with its menus, tool bars and status bar.
#include "TextWidgetFixture.h"

#include "VeltrinWidgets/MainWindow/MainWindow.h"
#include "VeltrinWidgets/MainWindow/Menu.h"
#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/Dialog.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/TabWidget.h"

TEST_F(TextWidgetTest, TabsSwitchPagesAndOnlyAUserClickRunsTheCallback)
{
	OpenWindow(600, 400);
	auto* tabs = new TabWidget(Window.get());
	tabs->SetFrameGeometry(Rect(0, 0, 600, 400));
	int changes = 0;
	tabs->OnCurrentChanged = [&] { changes++; };
	std::vector<Widget*> pages;
	for (const char* label : { "aaaaa", "aaaaaaaa", "c", "d" })
	{
		// Pages are made without a parent and handed to AddTab. The first one added becomes the
		// current page.
		pages.push_back(new Widget(nullptr));
		tabs->AddTab(pages.back(), label);
	}
	EXPECT_EQ(tabs->GetCurrentIndex(), 0);
	EXPECT_TRUE(pages[0]->IsVisible());
	EXPECT_FALSE(pages[1]->IsVisible());
	// Labels prefer 51 and 81 (text + 1); the tabs add 15 on each side after the 20 of the left spacer.
	EXPECT_EQ(tabs->GetTabBar()->GetTab(0)->GetFrameGeometry(), Rect(20, 0, 81, 30));
	EXPECT_EQ(tabs->GetTabBar()->GetTab(1)->GetFrameGeometry(), Rect(101, 0, 111, 30));

	Point third = tabs->GetTabBar()->GetTab(2)->MapTo(Window.get(), Point(5, 5));
	Click(third);
	EXPECT_EQ(tabs->GetCurrentIndex(), 2);
	EXPECT_EQ(tabs->GetTabBar()->GetTab(2)->GetStyleState(), "active");
	EXPECT_EQ(tabs->GetTabBar()->GetTab(0)->GetStyleState(), "");
	EXPECT_FALSE(pages[0]->IsVisible());
	EXPECT_EQ(pages[2]->GetFrameGeometry().GetSize(), tabs->GetStack()->GetSize());
	// The tab is already current, so the second click leaves the count at 1.
	Click(third);
	EXPECT_EQ(changes, 1);

	tabs->SetCurrentWidget(pages[3]);
	// 7, -2 and 9 name no tab. They are ignored, not clamped, so page 3 stays current.
	tabs->SetCurrentIndex(7);
	tabs->SetCurrentIndex(-2);
	tabs->SetTabText(9, "x");
	EXPECT_EQ(tabs->GetCurrentIndex(), 3);
	EXPECT_TRUE(pages[3]->IsVisible());
	EXPECT_EQ(changes, 1) << "changes in code run no callback";
}

TEST_F(TextWidgetTest, DialogButtonsEndTheirOwnExecWithTheirValue)
{
	OpenWindow(300, 200);
	struct Case
	{
		DialogButton button;
		const char* text;
	} cases[] = { { DialogButton::Ok, "Ok" }, { DialogButton::YesToAll, "Yes To All" }, { DialogButton::NoToAll, "NoToAll" },
		{ DialogButton::Retry, "Retry" } };
	for (const Case& c : cases)
	{
		Dialog dialog(Window.get());
		PushButton* button = dialog.AddDialogButton(c.button);
		EXPECT_EQ(button->GetText(), c.text);
		// Exec does not return until the dialog ends, so the click has to be queued first; the
		// loop inside Exec then delivers it.
		Backend->Post(FakeWindow(), [button](DisplayWindowHost&) { button->Click(); });
		EXPECT_EQ(dialog.Exec(), int(c.button));
	}

	Dialog dialog(Window.get());
	// A value that has no text of its own still makes a button, with an empty label.
	PushButton* blank = dialog.AddDialogButton(DialogButton(3));
	EXPECT_EQ(blank->GetText(), "");
	// A leftover value, to show that closing the window replaces it with 0.
	dialog.Result = 7;
	auto* dialogWindow = static_cast<FakeDisplayWindow*>(dialog.GetDisplayWindow());
	Backend->PostClose(dialogWindow);
	EXPECT_EQ(dialog.Exec(), 0) << "closing ends with 0 and keeps the dialog";
	EXPECT_TRUE(Backend->IsOpen(dialogWindow));

	// The outer dialog's button, pressed while the inner one runs, ends only the outer Exec.
	Dialog outer(Window.get()), inner(Window.get());
	PushButton* outerOk = outer.AddDialogButton(DialogButton::Ok);
	PushButton* innerCancel = inner.AddDialogButton(DialogButton::Cancel);
	std::vector<std::string> order;
	// The outer Exec runs this first event, which queues the next one and then blocks in the inner
	// Exec. The inner loop clicks outerOk, but the outer Exec cannot return while the inner one is
	// still on the stack. The third event clicks innerCancel: the inner Exec gives 2, and the
	// outer one then gives 1. Were outerOk to end whichever loop is innermost, the inner Exec
	// would return too early.
	Backend->Post(FakeWindow(), [&](DisplayWindowHost&) {
		Backend->Post(FakeWindow(), [&](DisplayWindowHost&) {
			outerOk->Click();
			Backend->Post(FakeWindow(), [&](DisplayWindowHost&) { innerCancel->Click(); });
		});
		order.push_back("inner " + std::to_string(inner.Exec()));
	});
	// Exec has to finish before push_back gets its string, so the inner entry lands in the log
	// first.
	order.push_back("outer " + std::to_string(outer.Exec()));
	EXPECT_EQ(order, (std::vector<std::string>{ "inner 2", "outer 1" }));
}

TEST_F(TextWidgetTest, MainWindowBandsMenusToolBarsAndStatusBar)
{
	auto* main = new MainWindow();
	// The fixture takes over the main window, so FakeWindow and TearDown work as usual. OpenWindow
	// is not used, so Canvas stays null and PaintNow cannot be called in this test.
	Window.reset(main);
	auto* fake = static_cast<FakeDisplayWindow*>(main->GetDisplayWindow());
	fake->SetWindowFrame(Rect(0, 0, 800, 600));
	Backend->Post(fake, [](DisplayWindowHost& host) { host.OnWindowGeometryChanged(); });
	Backend->ProcessEvents();
	auto* central = new Widget(nullptr);
	main->SetCentralWidget(central);
	// Menu bar, tool bar and status bar take 32 each from the height, 600 - 96 = 504, and the left
	// tool bar takes 32 from the width, 800 - 32 = 768.
	EXPECT_EQ(central->GetFrameGeometry(), Rect(32, 64, 768, 504));
	EXPECT_EQ(main->GetMenubar()->GetFrameGeometry(), Rect(0, 0, 800, 32));
	EXPECT_EQ(main->GetLeftToolbar()->GetFrameGeometry(), Rect(0, 64, 32, 536));
	EXPECT_EQ(main->GetStatusbar()->GetFrameGeometry(), Rect(0, 568, 800, 32));
	EXPECT_EQ(main->GetStatusbar()->GetCommandEdit()->GetFrameGeometry(), Rect(90, 4, 400, 23));
	// Hidden tool bars leave no room behind: the central widget meets the menu bar and the left edge.
	main->GetToolbar()->Hide();
	main->GetLeftToolbar()->Hide();
	main->SetCentralWidget(new Widget(nullptr));
	EXPECT_EQ(main->GetCentralWidget()->GetFrameGeometry(), Rect(0, 32, 800, 536));
	main->GetToolbar()->Show();
	main->GetLeftToolbar()->Show();
	main->SetCentralWidget(central = new Widget(nullptr));

	// Tool buttons: text only (label 31 x 13.4), placed from 7 with 7 between.
	Toolbar* toolbar = main->GetToolbar();
	int clicks = 0;
	toolbar->AddButton("", "New", [&] { clicks++; });
	toolbar->AddButton("", "Open", nullptr);
	// The geometry event makes the window lay itself out again, now with the two buttons in the
	// tool bar.
	main->SetFrameGeometry(Rect(0, 0, 800, 600));
	Backend->Post(fake, [](DisplayWindowHost& host) { host.OnWindowGeometryChanged(); });
	Backend->ProcessEvents();
	EXPECT_EQ(toolbar->GetButtons()[0]->GetFrameGeometry(), Rect(7, 9.3, 31, 13.4));
	EXPECT_EQ(toolbar->GetButtons()[1]->GetFrameGeometry(), Rect(45, 9.3, 41, 13.4));
	// The tool bar's band runs from 32 to 64, so y = 48 is its middle, and x = 20 lies in the
	// first button, 7 to 38.
	Click(Point(20, 48));
	EXPECT_EQ(clicks, 1);

	std::vector<std::string> actions;
	Menubar* bar = main->GetMenubar();
	// The callback fills the menu when the entry is opened. A Menu pointer taken from one opening
	// must not be used once that menu has closed.
	bar->AddItem("File", [&](Menu* menu) {
		menu->AddItem(nullptr, "Undo", [&] { actions.push_back("Undo"); });
		menu->AddItem(nullptr, "Redo", [&] { actions.push_back("Redo"); });
		menu->AddSeparator();
		menu->AddItem(nullptr, "Quit", [&] { actions.push_back("Quit open " + std::to_string(bar->GetOpenIndex())); });
	});
	bar->AddItem("Edit", nullptr);
	EXPECT_EQ(bar->GetItems()[1]->GetFrameGeometry(), Rect(56, 0, 56, 32)) << "text width + 16, side by side";

	Click(Point(10, 10));
	ASSERT_NE(bar->GetOpenMenu(), nullptr);
	Menu* menu = bar->GetOpenMenu();
	EXPECT_DOUBLE_EQ(menu->GetPreferredHeight(), 97.0);
	EXPECT_DOUBLE_EQ(menu->GetPreferredWidth(), 200.0);
	Key(InputKey::Escape);
	EXPECT_EQ(bar->GetOpenMenu(), menu) << "Escape does nothing";
	Key(InputKey::Down);
	Key(InputKey::Up);
	EXPECT_EQ(menu->GetHighlight(), menu->LastChild()) << "Up from the first wraps to the last";
	Key(InputKey::Up);
	EXPECT_EQ(menu->GetHighlight(), menu->FirstChild()->NextSibling()) << "the separator is skipped";
	Key(InputKey::Right);
	EXPECT_EQ(bar->GetOpenIndex(), 1);
	EXPECT_EQ(bar->GetOpenMenu(), nullptr) << "an entry without a fill callback opens no popup";
	// The bar still takes keys though no popup is open. With two entries, Right from index 1 wraps
	// to "File".
	Key(InputKey::Right);
	ASSERT_NE(bar->GetOpenMenu(), nullptr);
	// Nothing is highlighted in the newly opened menu, so Up goes straight to the last item,
	// "Quit".
	Key(InputKey::Up);
	Key(InputKey::Enter);
	EXPECT_EQ(actions, (std::vector<std::string>{ "Quit open -1" })) << "the menu closes before the action";
	EXPECT_EQ(bar->GetOpenMenu(), nullptr);
}

TEST_F(TextWidgetTest, AToolButtonLeftWhilePressedDoesNotClick)
{
	OpenWindow(300, 100);
	auto* toolbar = new Toolbar(Window.get());
	int clicks = 0;
	ToolbarButton* button = toolbar->AddButton("", "Save", [&] { clicks++; });
	toolbar->SetFrameGeometry(Rect(0, 0, 300, 32));
	Rect frame = button->GetFrameGeometry();
	Point inside(frame.x + 5, frame.y + 5);
	Backend->PostMouseMove(FakeWindow(), inside);
	Backend->PostMouseDown(FakeWindow(), inside, InputKey::LeftMouse);
	// Leaving the button cancels the press for good: coming back and releasing inside gives
	// "hover" but no click. The events are queued together and delivered in this order. The full
	// click at the end shows that the button still works afterwards.
	Backend->PostMouseMove(FakeWindow(), Point(250, 80));
	Backend->PostMouseMove(FakeWindow(), inside);
	Backend->PostMouseUp(FakeWindow(), inside, InputKey::LeftMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(clicks, 0);
	EXPECT_EQ(button->GetStyleState(), "hover");
	Click(inside);
	EXPECT_EQ(clicks, 1);
}
