#include "UObject/Extension/TextWindowTestSupport.h"

#include "Utils/GC.h"

namespace
{
	using Lines = std::vector<std::string>;

	// A modal window M over the whole screen holding a 50 x 20 button B at (10, 10) and a check box C
	// at (10, 40), laid out, with the mouse away from both.
	struct ButtonWindowTest : TextWindowFixture
	{
		UWindow* Modal = nullptr;
		UButtonWindow* Button = nullptr;
		UCheckboxWindow* Box = nullptr;

		ButtonWindowTest()
		{
			Modal = New("M", Root, "Extension.ModalWindow");
			Modal->SetSize(800, 600);
			Button = NewAs<UButtonWindow>("B", Modal, "ButtonWindow");
			Button->SetPos(10, 10);
			Button->SetSize(50, 20);
			Box = NewAs<UCheckboxWindow>("C", Modal, "CheckboxWindow");
			Box->SetPos(10, 40);
			Box->SetSize(50, 20);
			Root->ConfigureTree();
			Root->MoveMouse(300, 300);
			TakeEvents();
		}

		// Runs a sequence of mouse steps: "move X Y", "down K", "up K", "wheel K".
		void Run(const Lines& steps)
		{
			for (const std::string& step : steps)
			{
				char what[8] = {};
				float a = 0.0f, b = 0.0f;
				std::sscanf(step.c_str(), "%7s %f %f", what, &a, &b);
				std::string kind = what;
				if (kind == "move")
					Root->MoveMouse(a, b);
				else if (kind == "down")
					Root->HandleMouseButtonDown(0, 0, int32_t(a));
				else if (kind == "up")
					Root->HandleMouseButtonUp(0, 0, int32_t(a));
				else
					Root->HandleMouseWheel(0, 0, int32_t(a));
			}
		}
	};
}

TEST_F(ButtonWindowTest, PressesArmTheButtonAndReleasesInsideActivateIt)
{
	struct Case
	{
		const char* What;
		Lines Steps;
		Lines Notifications;
	};
	const Case cases[] = {
		{ "release outside", { "move 20 20", "down 1", "move 200 200", "up 1" }, {} },
		{ "back inside", { "move 20 20", "down 1", "move 200 200", "move 21 21", "up 1" }, { "event B ButtonActivated B", "event M ButtonActivated B",
			"event R ButtonActivated B" } },
		{ "right button", { "move 20 20", "down 2", "up 2" }, { "event B ButtonActivated B", "event M ButtonActivated B", "event R ButtonActivated B" } },
		{ "wheel", { "move 20 20", "wheel 236", "wheel 237" }, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		Run(c.Steps);
		EXPECT_EQ(Take({ "event B ButtonActivated", "event M ButtonActivated", "event R ButtonActivated" }), c.Notifications);
		EXPECT_FALSE(Button->bMousePressed());
		EXPECT_FALSE(Button->bButtonPressed());
		EXPECT_EQ(Root->grabbedWindow(), nullptr);
		Root->MoveMouse(300, 300);
		TakeEvents();
	}
}

TEST_F(ButtonWindowTest, PressedStateFollowsThePointerAndEnteringFocuses)
{
	Root->MoveMouse(20, 20);
	EXPECT_EQ(Take({ "event B MouseEntered", "event B FocusEntered" }), (Lines{ "event B MouseEnteredWindow", "event B FocusEnteredWindow" }));
	EXPECT_EQ(Root->FocusWindow(), Button);
	Root->HandleMouseButtonDown(0, 0, 1);
	EXPECT_TRUE(Button->bMousePressed());
	EXPECT_EQ(Root->grabbedWindow(), Button);
	// While armed the moves raise no event.
	Root->MoveMouse(200, 200);
	EXPECT_FALSE(Button->bButtonPressed());
	Root->MoveMouse(59, 29);
	EXPECT_TRUE(Button->bButtonPressed());
	EXPECT_EQ(Take({ "event B MouseMoved" }), Lines{});

	// A wheel notch while armed neither releases nor activates it, and goes on to the parents.
	Root->HandleMouseWheel(0, 0, 237);
	EXPECT_TRUE(Button->bMousePressed());
	EXPECT_EQ(Take({ "event M MouseButton" }), (Lines{ "event M MouseButtonPressed 59 29 237 1", "event M MouseButtonReleased 59 29 237 1" }));
	Root->HandleMouseButtonUp(0, 0, 1);
	EXPECT_EQ(Take({ "event B ButtonActivated" }), Lines{ "event B ButtonActivated B" });

	// A press a script claims leaves the button unarmed; its release is only an event.
	Answers.insert({ "B", "MouseButtonPressed" });
	Root->HandleMouseButtonDown(0, 0, 1);
	EXPECT_FALSE(Button->bMousePressed());
	Root->HandleMouseButtonUp(0, 0, 1);
	EXPECT_EQ(Take({ "event B ButtonActivated", "event B MouseButtonReleased" }), Lines{ "event B MouseButtonReleased 49 19 1 1" });
}

TEST_F(ButtonWindowTest, NativesSetStatesAndNotifyUpTheOwnerChain)
{
	Button->bButtonPressed() = true;
	Button->PressButton();
	EXPECT_EQ(Take({ "event B ButtonActivated" }), Lines{ "event B ButtonActivated B" });
	EXPECT_TRUE(Button->bButtonPressed());

	Button->bAutoRepeat() = true;
	Button->repeatTime() = 3;
	Button->EnableAutoRepeat();
	EXPECT_TRUE(Button->bAutoRepeat());
	EXPECT_EQ(Button->repeatTime(), 0.0f);
	Button->EnableAutoRepeat(false, 0.25f);
	EXPECT_FALSE(Button->bAutoRepeat());
	EXPECT_EQ(Button->initialDelay(), 0.25f);

	// A bad texture fails after the states before it were set.
	UTexture* texture = MakeWindowTestTexture("Tex", 4, 4);
	UButtonWindow::OptionalObjects textures = { texture, std::nullopt, Modal };
	EXPECT_ANY_THROW(Button->SetButtonTextures(textures));
	EXPECT_EQ(Button->StateAppearances[0].Texture, texture);
	EXPECT_EQ(Button->StateAppearances[2].Texture, nullptr);

	UToggleWindow* toggle = NewAs<UToggleWindow>("G", Modal, "ToggleWindow");
	TakeEvents();
	toggle->SetToggle(false);
	EXPECT_EQ(TakeEvents(), Lines{});
	toggle->ChangeToggle();
	toggle->ChangeToggle();
	EXPECT_EQ(Take({ "event G ToggleChanged" }), (Lines{ "event G ToggleChanged G true", "event G ToggleChanged G false" }));
	EXPECT_FALSE(toggle->GetToggle());
}

TEST_F(ButtonWindowTest, CheckBoxesFlipOnEveryReleaseAndIgnoreTheWheel)
{
	// The press only focuses; the release flips wherever it is.
	EXPECT_TRUE(Box->MouseButtonPressed(5, 5, 1, 1));
	EXPECT_EQ(Root->FocusWindow(), Box);
	EXPECT_EQ(Take({ "event C MouseButton" }), Lines{});
	EXPECT_TRUE(Box->MouseButtonReleased(-100, -100, 2, 1));
	EXPECT_TRUE(Box->ToggleState);
	EXPECT_EQ(Take({ "event C ToggleChanged", "event M ToggleChanged", "event R ToggleChanged" }),
		(Lines{ "event C ToggleChanged C true", "event M ToggleChanged C true", "event R ToggleChanged C true" }));

	// A handler that claims the notification stops it; the state stays flipped.
	Answers.insert({ "M", "ToggleChanged" });
	Box->MouseButtonReleased(0, 0, 1, 1);
	EXPECT_FALSE(Box->ToggleState);
	EXPECT_EQ(Take({ "event C ToggleChanged", "event M ToggleChanged", "event R ToggleChanged" }),
		(Lines{ "event C ToggleChanged C false", "event M ToggleChanged C false" }));

	Root->MoveMouse(20, 50);
	Root->HandleMouseWheel(0, 0, 236);
	EXPECT_FALSE(Box->ToggleState);
	EXPECT_EQ(Take({ "event M MouseButtonPressed" }), Lines{ "event M MouseButtonPressed 20 50 236 1" });
}

TEST_F(ButtonWindowTest, EachStateDrawsItsOwnColoursOverTheNormalTexture)
{
	Box->Hide();
	UTexture* texture = MakeWindowTestTexture("Tex", 64, 32);
	UButtonWindow::OptionalObjects textures = { texture };
	UButtonWindow::OptionalColors tiles, texts;
	for (int i = 0; i < 6; i++)
	{
		tiles[i] = Color(uint8_t(10 * i), 0, 0, 255);
		texts[i] = Color(0, uint8_t(10 * i), 0, 255);
	}
	Button->SetText("a");
	Button->SetButtonColors(tiles);
	Button->SetTextColors(texts);
	Button->SetButtonTextures(textures);
	Button->SetBackgroundStyle(1);

	struct Case
	{
		bool Sensitive, Focus, Pressed;
	};
	// Another selectable window holds the focus when the button has none, so that no frame gives it the focus.
	UWindow* other = New("O", Modal);
	other->SetSelectability(true);
	const Case states[6] = { { true, false, false }, { true, false, true }, { true, true, false }, { true, true, true }, { false, false, false },
		{ false, true, true } };
	for (int state = 0; state < 6; state++)
	{
		SCOPED_TRACE(state);
		const Case& c = states[state];
		Root->SetFocusWindow(c.Focus ? Button : other);
		Button->SetSensitivity(c.Sensitive);
		Button->bButtonPressed() = c.Pressed;
		EXPECT_EQ(Button->DisplayState(), state);
		TakeEvents();
		Frame();
		std::string shade = std::to_string(10 * state);
		Lines expected = { "tile 2048 10 10 50 20 0 0 50 20 " + shade + " 0 0", "tile 2050 10 10 5 10 0 0 5 10 0 " + shade + " 0" };
		EXPECT_EQ(Take({ "tile" }), expected);
	}

	// A fresh button draws only its text, in white.
	UButtonWindow* plain = NewAs<UButtonWindow>("P", Modal, "ButtonWindow");
	plain->SetText("b");
	plain->SetPos(100, 100);
	plain->SetSize(20, 10);
	Button->Hide();
	plain->AskParentForReconfigure();
	TakeEvents();
	Frame();
	EXPECT_EQ(Take({ "tile" }), Lines{ "tile 2050 100 100 5 10 5 0 5 10 255 255 255" });
}

TEST_F(ButtonWindowTest, CheckBoxesDrawAndMeasureTheirBoxBesideTheText)
{
	Button->Hide();
	UTexture* off = MakeWindowTestTexture("Off", 8, 6);
	Box->SetText("ab");
	Box->SetCheckboxSpacing(3);
	Box->SetCheckboxColor(Color(0, 0, 255, 255));
	Box->SetCheckboxStyle(1);
	Box->SetTextAlignments(2, 0);

	// Without a box for the current state nothing is drawn, and the size is the text's.
	Frame();
	EXPECT_EQ(Take({ "tile" }), Lines{});
	float w = 0.0f, h = 0.0f;
	Box->ParentRequestedPreferredSize(false, w, false, h);
	EXPECT_EQ(std::make_pair(w, h), std::make_pair(11.0f, 10.0f));

	Box->SetCheckboxTextures(off);
	Box->ParentRequestedPreferredSize(false, w, false, h);
	EXPECT_EQ(std::make_pair(w, h), std::make_pair(8.0f + 3.0f + 11.0f, 10.0f));
	Frame();
	// Left: the text right-aligned in what the box leaves, the box at the margin one unit down.
	Lines left = { "tile 2050 50 40 5 10 0 0 5 10 255 255 255", "tile 2050 55 40 5 10 5 0 5 10 255 255 255", "tile 2048 10 41 8 6 0 0 8 6 0 0 255" };
	EXPECT_EQ(Take({ "tile" }), left);

	// Right: after the measured text, however it is aligned.
	Box->ShowCheckboxOnRightSide();
	Frame();
	Lines right = { "tile 2050 50 40 5 10 0 0 5 10 255 255 255", "tile 2050 55 40 5 10 5 0 5 10 255 255 255", "tile 2048 24 41 8 6 0 0 8 6 0 0 255" };
	EXPECT_EQ(Take({ "tile" }), right);
}

TEST_F(ButtonWindowTest, StateTexturesAreMarkedForTheCollector)
{
	UTexture* texture = MakeWindowTestTexture("Held", 4, 4);
	UButtonWindow::OptionalObjects textures = { std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, texture };
	Button->SetButtonTextures(textures);
	GCHeader* list = Button->MarkReferences(nullptr);
	bool found = false;
	// Marking clears the headers' unmarked bit: set it back so that nothing else sees this marking.
	for (GCHeader* header = list; header; header = header->MarkLink)
	{
		found = found || header == GC::HeaderOf(texture);
		header->SizeAndMark |= 1;
	}
	EXPECT_TRUE(found);
}
