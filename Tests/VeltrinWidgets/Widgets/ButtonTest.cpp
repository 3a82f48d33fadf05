// PushButton, CheckboxLabel and RadioButtonLabel through the fake backend's events.
#include "TextWidgetFixture.h"

#include "VeltrinWidgets/Widgets/CheckboxLabel.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/RadioButtonLabel.h"

namespace
{
	// Drives clickable widgets through queued fake input and checks when their callbacks run and
	// what the widget shows at that moment. MakeButton opens the window and installs an OnClick
	// that copies the style state and present count into the fixture, because both may have
	// changed again by the time the test looks. Post queues events and processes them before it
	// returns, so the expectations that follow see their full effect.
	class ButtonTest : public TextWidgetTest
	{
	protected:
		// The button spans x 10 to 110 and y 10 to 40, so (20, 20) hits it while (200, 80) misses
		// it but is still inside the window.
		PushButton* MakeButton()
		{
			OpenWindow(300, 100);
			auto* button = new PushButton(Window.get());
			button->SetFrameGeometry(Rect(10, 10, 100, 30));
			// The lambda holds raw pointers to the fixture and the button, so it must not run
			// after either is gone.
			button->OnClick = [this, button] {
				Clicks++;
				StateAtClick = button->GetStyleState();
				PresentsAtClick = FakeWindow()->PresentCount;
			};
			return button;
		}

		// The callback only queues events; ProcessEvents then delivers the whole batch. A test
		// that wants to check a state between two events needs two Post calls.
		void Post(std::function<void(FakeDisplayBackend&, FakeDisplayWindow*)> post)
		{
			post(*Backend, FakeWindow());
			Backend->ProcessEvents();
		}

		int Clicks = 0;
		// A normal button's state is the empty string, so this starts as another text; otherwise a
		// click that never ran would pass the state check.
		std::string StateAtClick = "unset";
		int PresentsAtClick = -1;
	};
}

TEST_F(ButtonTest, PushButtonPrefersAtLeast100By20)
{
	PushButton* button = MakeButton();
	EXPECT_DOUBLE_EQ(button->GetPreferredWidth(), 100.0);
	EXPECT_DOUBLE_EQ(button->GetPreferredHeight(), 20.0);
	// Fifteen characters at 10 units each make 150, which exceeds the minimum width of 100; the
	// height stays at its minimum.
	button->SetText(std::string(15, 'x'));
	EXPECT_DOUBLE_EQ(button->GetPreferredWidth(), 150.0);
	EXPECT_DOUBLE_EQ(button->GetPreferredHeight(), 20.0);
}

TEST_F(ButtonTest, AClickIsAPressAndReleaseWhileDownWithAnyButton)
{
	PushButton* button = MakeButton();
	Click(Point(20, 20), InputKey::RightMouse);
	EXPECT_EQ(Clicks, 1);
	EXPECT_EQ(StateAtClick, "") << "the state is back to normal before OnClick";
	EXPECT_GT(PresentsAtClick, 0) << "the window is painted before OnClick";
	EXPECT_TRUE(button->HasFocus());

	// Press, leave, come back, release: no click, and the button shows hover again.
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) {
		b.PostMouseMove(w, Point(20, 20));
		b.PostMouseDown(w, Point(20, 20), InputKey::LeftMouse);
	});
	EXPECT_EQ(button->GetStyleState(), "down");
	// Leaving the button drops the press as well as the down look. That is why coming back shows
	// hover, not down, and the release below finds nothing to complete.
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostMouseMove(w, Point(200, 80)); });
	EXPECT_EQ(button->GetStyleState(), "");
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostMouseMove(w, Point(20, 20)); });
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostMouseUp(w, Point(20, 20), InputKey::LeftMouse); });
	// The count is still the one from the right click at the top of the test.
	EXPECT_EQ(Clicks, 1);
	EXPECT_EQ(button->GetStyleState(), "hover");
}

TEST_F(ButtonTest, KeysClickTheFocusedButtonOnReleaseOnlyAfterTheirPress)
{
	PushButton* button = MakeButton();
	button->SetFocus();
	// A release whose press went elsewhere (the enter that closed a dialog) does not click.
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostKeyUp(w, InputKey::Enter); });
	EXPECT_EQ(Clicks, 0);

	// A held key repeats its press; the one release clicks once.
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) {
		b.PostKeyDown(w, InputKey::Enter);
		b.PostKeyDown(w, InputKey::Enter);
		b.PostKeyDown(w, InputKey::Enter);
	});
	EXPECT_EQ(button->GetStyleState(), "down");
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostKeyUp(w, InputKey::Enter); });
	EXPECT_EQ(Clicks, 1);
	Key(InputKey::Space);
	EXPECT_EQ(Clicks, 2);
	// A letter key is the counter-example: a full press and release on the focused button leaves
	// the count at 2.
	Key(InputKey::A);
	EXPECT_EQ(Clicks, 2);

	int before = FakeWindow()->PresentCount;
	button->Click();
	EXPECT_EQ(Clicks, 3);
	EXPECT_EQ(FakeWindow()->PresentCount, before) << "Click only calls OnClick";
}

TEST_F(ButtonTest, APushButtonMayDeleteItselfInOnClick)
{
	PushButton* button = MakeButton();
	// The closure is stored in the button it deletes, so its captures die with that delete and
	// nothing may follow it in the body. This also covers the code that called OnClick, which must
	// not use the button afterwards.
	button->OnClick = [button] { delete button; };
	Click(Point(20, 20));
	EXPECT_EQ(Window->FirstChild(), nullptr);
}

TEST_F(ButtonTest, CheckBoxPaintsNestedSquaresAndTogglesOnClickOrSpaceRelease)
{
	OpenWindow(200, 100);
	auto* box = new CheckboxLabel(Window.get());
	EXPECT_DOUBLE_EQ(box->GetPreferredWidth(), 13.0);
	EXPECT_DOUBLE_EQ(box->GetPreferredHeight(), 12.0) << "the box is taller than the font (11.5)";
	box->SetFrameGeometry(Rect(0, 0, 100, 20));
	std::vector<bool> changes;
	box->OnChanged = [&](bool checked) { changes.push_back(checked); };

	// baseline = (20 - 11.5) / 2 + 9 = 13.25; y0 = round(13.25 - 5) = 8.
	PaintNow();
	// The outer square starts six units above y0, 8 - 6 = 2, and is 10 wide. The inner one is
	// inset by one on each side, so it starts at (1, 3) and is 10 - 2 = 8 wide.
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(255, 0, 255)), (std::vector<Rect>{ Rect(0, 2, 10, 10) }));
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0, 255, 255)), (std::vector<Rect>{ Rect(1, 3, 8, 8) }));
	EXPECT_TRUE(Canvas->FillsOf(Colorf::FromRgba8(0, 0, 255)).empty());

	box->SetChecked(true);
	EXPECT_TRUE(changes.empty()) << "SetChecked calls no callback";
	PaintNow();
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(255, 0, 0)), (std::vector<Rect>{ Rect(0, 2, 10, 10) }));
	// The mark is inset by two on each side: 10 - 4 = 6 wide, starting at (2, 4).
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0, 0, 255)), (std::vector<Rect>{ Rect(2, 4, 6, 6) }));

	Click(Point(5, 5), InputKey::RightMouse);
	// SetChecked(true) came before the click, so the first toggle reports false.
	EXPECT_EQ(changes, (std::vector<bool>{ false }));
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostKeyDown(w, InputKey::Space); });
	EXPECT_EQ(changes.size(), 1u) << "a press alone changes nothing";
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) { b.PostKeyUp(w, InputKey::Space); });
	EXPECT_EQ(changes, (std::vector<bool>{ false, true }));

	// Press, leave, release elsewhere: no toggle.
	Post([](FakeDisplayBackend& b, FakeDisplayWindow* w) {
		b.PostMouseMove(w, Point(5, 5));
		b.PostMouseDown(w, Point(5, 5), InputKey::LeftMouse);
		b.PostMouseMove(w, Point(150, 80));
		b.PostMouseUp(w, Point(150, 80), InputKey::LeftMouse);
	});
	EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ButtonTest, RadioSelectionCallsItselfThenTheOthersThenTheGroup)
{
	OpenWindow(200, 100);
	std::vector<std::string> calls;
	auto group = std::make_unique<RadioButtonGroup>();
	std::vector<RadioButtonLabel*> buttons;
	for (int i = 0; i < 3; i++)
	{
		auto* button = new RadioButtonLabel(group.get(), Window.get());
		button->SetFrameGeometry(Rect(0, 20.0 * i, 100, 20));
		// The index is captured by value because the loop variable is gone when the callback runs;
		// the log is shared by reference so that the order across all callbacks can be compared.
		button->OnChanged = [&calls, i](bool checked) { calls.push_back(std::to_string(i) + (checked ? " on" : " off")); };
		buttons.push_back(button);
	}
	// The comparison prints as 1 or 0, so "group 1" means the group was handed the second button.
	group->OnChanged = [&](RadioButtonLabel* selected) { calls.push_back("group " + std::to_string(selected == buttons[1])); };
	buttons[0]->SetChecked(true);

	Click(Point(5, 25));
	// Button 2 was never on, yet it still gets an off call: a false here does not prove that the
	// button had been checked. The click at y 25 hits button 1, which spans y 20 to 40.
	EXPECT_EQ(calls, (std::vector<std::string>{ "1 on", "0 off", "2 off", "group 1" }));
	EXPECT_FALSE(buttons[0]->GetChecked());
	EXPECT_TRUE(buttons[1]->GetChecked());
	calls.clear();
	Click(Point(5, 25));
	EXPECT_TRUE(calls.empty()) << "a checked button calls nothing";

	buttons[2]->SetChecked(true);
	EXPECT_TRUE(buttons[1]->GetChecked()) << "SetChecked leaves the others alone";

	// A destroyed button leaves its group; a group destroyed first leaves no pointer behind.
	delete buttons[0];
	// The first entry of the local vector dangles from here on and must not be used; the group's
	// own list has dropped it and kept the order of the others.
	EXPECT_EQ(group->Buttons, (std::vector<RadioButtonLabel*>{ buttons[1], buttons[2] }));
	group.reset();
	EXPECT_EQ(buttons[1]->GetGroup(), nullptr);
	// A checked button ignores clicks, so it is unchecked first to give the next click something
	// to change. SetChecked adds nothing to the log.
	buttons[1]->SetChecked(false);
	Click(Point(5, 25));
	EXPECT_TRUE(buttons[1]->GetChecked());
	EXPECT_EQ(calls, (std::vector<std::string>{ "1 on" })) << "without a group only its own callback";
}
