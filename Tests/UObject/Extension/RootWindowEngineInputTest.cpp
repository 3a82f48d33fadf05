#include "UObject/Extension/WindowTestSupport.h"

#include "VeltrinWidgets/Core/InputKey.h"

namespace
{
	// The engine's window input in Deus Ex: the root window of the window tree is asked first.
	using RootWindowEngineInputTest = WindowTreeFixture;

	constexpr int32_t Space = int32_t(InputKey::Space);
}

TEST_F(RootWindowEngineInputTest, AnEventTheWindowTreeTakesReleasesTheHeldInput)
{
	Engine& e = *Eng;
	e.Input.KeyBindings["Space"] = "Button bFire";
	e.Input.KeyBindings["J"] = "Button bJump";

	// Without a modal window the tree passes keys and motion on to the bindings.
	e.OnWindowKeyDown(Space);
	e.OnWindowRawMouseMove(3, 4);
	EXPECT_TRUE(e.IsKeyHeld(Space));
	EXPECT_EQ(e.Input.RawMouseDelta[0], 3);

	// A modal window takes every event: nothing reaches the bindings, and what was held is let go.
	UWindow* modal = New("M", Root, "Extension.ModalWindow");
	modal->SetSize(800, 600);
	Root->ConfigureTree();
	e.OnWindowKeyDown(int32_t(InputKey::J));
	EXPECT_FALSE(e.IsKeyHeld(int32_t(InputKey::J)));
	EXPECT_TRUE(e.Input.HeldButtons.empty());

	e.Input.HeldButtons["bFire"] = Space;
	e.OnWindowRawMouseMove(5, 5);
	EXPECT_EQ(e.Input.RawMouseDelta[0], 3);
	EXPECT_TRUE(e.Input.HeldButtons.empty());
}
