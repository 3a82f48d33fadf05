/*
 * Plays the user from a second X client and compares the text lines the host window logs for each
 * action. A test sends input through Peer, syncs so the server has handled it, pumps the toolkit's
 * events and then takes the log. Taking the log also empties it, so each check sees just the lines
 * since the last one. State that leaves no line, such as a held key, is read from the window
 * itself.
 */
#include "X11TestFixture.h"

#include <X11/keysym.h>

namespace
{
	// The window's place and size are numbers the tests build on: root position 130,120 is 30,20
	// inside it, and its centre is 100,50. Peer gives it the focus because keys go to the focused
	// window.
	class X11InputTest : public X11Test
	{
	protected:
		void SetUp() override
		{
			X11Test::SetUp();
			Host = Open(WidgetType::Window, Rect(100, 100, 200, 100));
			Peer->Focus(Id(Host->Window.get()));
			PumpX11Events(20);
			Host->Take();
		}

		// The sync has to come before the pump, or the events might not be on the server yet when
		// the toolkit looks for them.
		std::vector<std::string> Type(const std::string& combination)
		{
			Peer->TypeKey(combination);
			Peer->Sync();
			PumpX11Events(30);
			return Host->Take();
		}

		std::unique_ptr<EventLogHost> Host;
	};
}

TEST_F(X11InputTest, KeysGiveTheirCodesAndText)
{
	struct Case
	{
		const char* Keys;
		std::vector<std::string> Lines;
	};
	// Text comes between the down and up lines, and keys without text have no key-char line. A
	// modifier wraps the key it changes: shift+a starts and ends with 16.
	const Case cases[] = {
		{ "a", { "key-down 65", "key-char a", "key-up 65" } },
		{ "shift+a", { "key-down 16", "key-down 65", "key-char A", "key-up 65", "key-up 16" } },
		{ "grave", { "key-down 192", "key-char `", "key-up 192" } },
		{ "Shift_R", { "key-down 16", "key-up 16" } },
		{ "Control_R", { "key-down 17", "key-up 17" } },
		{ "Alt_L", { "key-down 18", "key-up 18" } },
		{ "Return", { "key-down 13", "key-char \r", "key-up 13" } },
		{ "F1", { "key-down 112", "key-up 112" } },
		// Keypad digits count as digits with Num Lock off too.
		{ "KP_Home", { "key-down 103", "key-up 103" } },
		{ "KP_Multiply", { "key-down 106", "key-char *", "key-up 106" } },
		// A key without a code keeps its keysym above 255.
		{ "KP_Enter", { "key-down " + std::to_string(XK_KP_Enter << 8), "key-char \r", "key-up " + std::to_string(XK_KP_Enter << 8) } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Keys);
		EXPECT_EQ(Type(c.Keys), c.Lines);
	}
}

TEST_F(X11InputTest, ButtonsAndTheWheelArriveAtThePointer)
{
	Peer->MoveTo(100 + 30, 100 + 20);
	// X numbers the middle button 2 and the right one 3, while the log shows them as 4 and 2.
	const std::pair<int, std::vector<std::string>> cases[] = {
		{ 1, { "mouse-down 30 20 1", "mouse-up 30 20 1" } },
		{ 2, { "mouse-down 30 20 4", "mouse-up 30 20 4" } },
		{ 3, { "mouse-down 30 20 2", "mouse-up 30 20 2" } },
		// One wheel event per step and no button: a wheel step never clicks.
		{ 4, { "wheel 30 20 236" } },
		{ 5, { "wheel 30 20 237" } },
	};
	for (const auto& [button, lines] : cases)
	{
		SCOPED_TRACE(button);
		Peer->Click(button);
		Peer->Sync();
		PumpX11Events(30);
		EXPECT_EQ(Host->Take(), lines);
	}

	Peer->Button(1, true);
	Peer->Sync();
	PumpX11Events(30);
	EXPECT_TRUE(Host->Window->GetKeyState(InputKey::LeftMouse));
	Peer->Button(1, false);
	Peer->Sync();
	PumpX11Events(30);
	EXPECT_FALSE(Host->Window->GetKeyState(InputKey::LeftMouse));
}

TEST_F(X11InputTest, LosingTheFocusForgetsHeldKeys)
{
	Peer->Key("Control_L", true);
	Peer->Sync();
	PumpX11Events(30);
	EXPECT_TRUE(Host->Window->GetKeyState(InputKey::Ctrl));

	// With PointerRoot, keys go to whatever window is under the pointer, so the pointer must also
	// leave the window for 5,5.
	XSetInputFocus(Peer->Display, PointerRoot, RevertToPointerRoot, CurrentTime);
	Peer->MoveTo(5, 5);
	Peer->Sync();
	PumpX11Events(30);
	EXPECT_FALSE(Host->Window->GetKeyState(InputKey::Ctrl));
	// The server outlives this test, and a Control key left down would change the keys of later
	// ones.
	Peer->Key("Control_L", false);
	Peer->Sync();
}

TEST_F(X11InputTest, AKeyDownThatDestroysTheWindowEndsTheEvent)
{
	// The window goes away inside its own callback, so neither the key-char nor the key-up line
	// may follow. The host lives on and still holds the log.
	Host->OnKeyDown = [this](InputKey) { Host->Window.reset(); };
	EXPECT_EQ(Type("a"), std::vector<std::string>{ "key-down 65" });
}

TEST_F(X11InputTest, ALockedCursorReportsRelativeMotionOnly)
{
	Host->LogMotion = true;
	// Starts at the window's centre, root 200,150, and drops the line this move logs, so that what
	// follows comes from the locked cursor.
	Peer->MoveTo(100 + 100, 100 + 50);
	Peer->Sync();
	PumpX11Events(30);
	Host->Take();

	Host->Window->LockCursor();
	Peer->MoveBy(10, 0);
	Peer->Sync();
	PumpX11Events(30);
	std::vector<std::string> lines = Host->Take();
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.front(), "raw-move 10 0");
	// Further raw moves are allowed, but no line may begin with mouse-move; rfind from position 0
	// matches a prefix only.
	for (const std::string& line : lines)
		EXPECT_EQ(line.rfind("mouse-move", 0), std::string::npos) << line;

	// The pointer went back to the window's centre.
	::Window root = 0, child = 0;
	int rootX = 0, rootY = 0, x = 0, y = 0;
	unsigned mask = 0;
	XQueryPointer(Peer->Display, Id(Host->Window.get()), &root, &child, &rootX, &rootY, &x, &y, &mask);
	EXPECT_EQ(x, 100);
	EXPECT_EQ(y, 50);
	Host->Window->UnlockCursor();
}
