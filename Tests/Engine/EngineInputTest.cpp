#include "Engine.h"

#include "HeadlessGameWindow.h"
#include "Package/PackageManager.h"
#include "Support/InputWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UConsole.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "VM/Frame.h"
#include "VeltrinWidgets/Core/InputKey.h"

#include <gtest/gtest.h>

namespace
{
	constexpr int32_t Space = int32_t(InputKey::Space);
	constexpr int32_t KeyJ = int32_t(InputKey::J);
	constexpr int32_t KeyK = int32_t(InputKey::K);

	using Bindings = std::vector<std::pair<std::string, std::string>>;

	bool Button(InputWorld& world, const char* name)
	{
		return world.Pawn()->GetBool(NameString(name));
	}

	float Axis(InputWorld& world, const char* name)
	{
		return world.Pawn()->GetFloat(NameString(name));
	}

	// Sets the debugger's step mode for a scope.
	struct StepModeScope
	{
		explicit StepModeScope(DebugStep mode) : Old(Frame::StepMode) { Frame::StepMode = mode; }
		~StepModeScope() { Frame::StepMode = Old; }
		DebugStep Old;
	};
}

TEST(EngineInputTest, LoadKeyBindingsReadsEveryKeyNameAndTheAliases)
{
	InputWorld world({}, {
		{ "Space", "Jump" }, { "Unknown10E", "Fire" },
		{ "Aliases[0]", "(Command=\"Button bFire | Fire\",Alias=FireBoth)" },
		{ "Aliases[1]", "(Command=\"Jump\",Alias=None)" },
		{ "Aliases[2]", "(Command=\"Jump\",Alias=)" },
		{ "Aliases[3]", "(Command=\"X\",Alias=Y" },
		{ "Aliases[39]", "(Command=\"Fire\",Alias=FireBoth)" },
		{ "Aliases[40]", "(Command=\"Fire\",Alias=Forty)" },
	});
	Engine& e = *world.E;
	EXPECT_EQ(e.Input.KeyBindings.size(), 256u);
	EXPECT_EQ(e.Input.KeyBindings["Space"], "Jump");
	EXPECT_EQ(e.Input.KeyBindings["Unknown10E"], "Fire");
	EXPECT_EQ(e.Input.KeyBindings["LeftMouse"], "");
	// A later alias of the same name replaces the earlier one; None, empty, unclosed and out-of-range ones are left out.
	EXPECT_EQ(e.Input.Aliases, (std::map<std::string, std::string>{ { "FireBoth", "Fire" } }));
}

TEST(EngineInputTest, ButtonsAreHeldEachFrameUntilTheirKeyIsReleased)
{
	InputWorld world({}, { { "Space", "BUTTON bFire" }, { "J", "Button bFire" }, { "K", "button bAltFire|Button bNoSuchButton" } });
	Engine& e = *world.E;
	e.OnWindowKeyDown(Space);
	EXPECT_FALSE(Button(world, "bFire"));
	EXPECT_TRUE(e.IsKeyHeld(Space));
	e.UpdateInput(0.01f);
	EXPECT_TRUE(Button(world, "bFire"));
	// J holds the same button now: releasing Space leaves it held.
	e.OnWindowKeyDown(KeyJ);
	e.OnWindowKeyUp(Space);
	e.UpdateInput(0.01f);
	EXPECT_TRUE(Button(world, "bFire"));
	EXPECT_FALSE(e.IsKeyHeld(Space));
	e.OnWindowKeyUp(KeyJ);
	EXPECT_FALSE(Button(world, "bFire"));
	e.UpdateInput(0.01f);
	EXPECT_FALSE(Button(world, "bFire"));

	// A byte button (as the games declare theirs) holds 1; a property the pawn lacks is passed over.
	e.OnWindowKeyDown(KeyK);
	e.UpdateInput(0.01f);
	EXPECT_EQ(world.Pawn()->GetByte(NameString("bAltFire")), 1);
	e.OnWindowKeyUp(KeyK);
	EXPECT_EQ(world.Pawn()->GetByte(NameString("bAltFire")), 0);
	// No time passed: nothing is written.
	e.OnWindowKeyDown(Space);
	e.UpdateInput(0.0f);
	EXPECT_FALSE(Button(world, "bFire"));
}

TEST(EngineInputTest, AxesAndTheMouse)
{
	InputWorld world({}, { { "Up", "Axis aBaseY Speed=+300.0" }, { "Down", "Axis aBaseX Speed=" }, { "Left", "Axis aTurn" },
		{ "MouseX", "Axis aMouseX Speed=6.0" }, { "MouseY", "Axis aMouseY speed=2" } });
	Engine& e = *world.E;
	e.OnWindowKeyDown(int32_t(InputKey::Up));
	e.OnWindowKeyDown(int32_t(InputKey::Down));
	e.UpdateInput(0.02f);
	EXPECT_FLOAT_EQ(Axis(world, "aBaseY"), 6000.0f);
	// "Speed=" with nothing after it is no speed.
	EXPECT_FLOAT_EQ(Axis(world, "aBaseX"), 20.0f);
	e.OnWindowKeyUp(int32_t(InputKey::Up));
	EXPECT_FLOAT_EQ(Axis(world, "aBaseY"), 0.0f);

	// Two words are no axis command: an exec function Axis, which nothing has.
	world.TakeCalls();
	e.OnWindowKeyDown(int32_t(InputKey::Left));
	EXPECT_EQ(e.Input.HeldAxes.count("aTurn"), 0u);
	EXPECT_EQ(world.TakeCalls(), std::vector<std::string>{ "console KeyEvent 37 1 0.000000" });

	// 16 units per pixel times the speed, per 150 x the frame time; y grows upwards.
	e.OnWindowRawMouseMove(3, 0);
	e.OnWindowRawMouseMove(2, 3);
	e.UpdateInput(0.01f);
	EXPECT_FLOAT_EQ(Axis(world, "aMouseX"), 320.0f);
	EXPECT_FLOAT_EQ(Axis(world, "aMouseY"), -16.0f * 3.0f / 1.5f);
	EXPECT_EQ(e.Input.RawMouseDelta[0], 0);
	e.UpdateInput(0.01f);
	EXPECT_FLOAT_EQ(Axis(world, "aMouseX"), 0.0f);
	EXPECT_FLOAT_EQ(Axis(world, "aMouseY"), 0.0f);
}

TEST(EngineInputTest, CommandsAliasesAndTheWheel)
{
	InputWorld world({}, { { "J", "Jump||Fire|" }, { "K", " Jump | MiniSay hi 3" }, { "F", "FireBoth" }, { "MouseWheelUp", "Jump|Button bFire" },
		{ "Aliases[0]", "(Command=\"Button bFire|Fire\",Alias=FireBoth)" } });
	Engine& e = *world.E;
	e.OnWindowKeyDown(KeyJ);
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyEvent 74 1 0.000000", "exec Jump", "exec Fire" }));
	// Releases reach only the console; pieces are not trimmed, the words are.
	e.OnWindowKeyUp(KeyJ);
	e.OnWindowKeyDown(KeyK);
	EXPECT_EQ(world.TakeCalls(),
		(std::vector<std::string>{ "console KeyEvent 74 3 0.000000", "console KeyEvent 75 1 0.000000", "exec Jump", "exec MiniSay hi 3" }));
	// An alias may hold several commands.
	e.OnWindowKeyDown(int32_t(InputKey::F));
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyEvent 70 1 0.000000", "exec Fire" }));
	EXPECT_TRUE(e.IsKeyHeld(int32_t(InputKey::F)));
	e.OnWindowDeactivated();
	EXPECT_FALSE(e.IsKeyHeld(int32_t(InputKey::F)));

	// A notch is a press and its release.
	e.OnWindowMouseWheel(0, 0, int32_t(InputKey::MouseWheelUp));
	e.UpdateInput(0.01f);
	EXPECT_FALSE(Button(world, "bFire"));
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyEvent 236 1 0.000000", "exec Jump", "console KeyEvent 236 3 0.000000",
		"console KeyEvent 228 4 0.000000", "console KeyEvent 229 4 0.000000" }));
	// A mouse button is a key like the others.
	e.Input.KeyBindings["LeftMouse"] = "Fire";
	e.OnWindowMouseDown(10, 10, int32_t(InputKey::LeftMouse));
	e.OnWindowMouseUp(10, 10, int32_t(InputKey::LeftMouse));
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyEvent 1 1 0.000000", "exec Fire", "console KeyEvent 1 3 0.000000" }));
}

TEST(EngineInputTest, TheConsoleTheDebuggerAndMoviesComeBeforeTheBindings)
{
	InputWorld world({}, { { "Space", "Button bFire|Jump" }, { "Escape", "Jump" } });
	Engine& e = *world.E;
	world.Events->ConsoleTakesKey = Space;
	e.OnWindowKeyDown(Space);
	EXPECT_EQ(world.TakeCalls(), std::vector<std::string>{ "console KeyEvent 32 1 0.000000" });
	EXPECT_FALSE(e.IsKeyHeld(Space));
	world.Events->ConsoleTakesKey = -1;

	e.OnWindowKeyDown(Space);
	world.TakeCalls();
	{
		// A paused debugger: nothing reaches the console or the bindings, and held buttons stay held.
		StepModeScope paused(DebugStep::Paused);
		e.OnWindowKeyUp(Space);
		e.OnWindowKeyChar("a");
		EXPECT_TRUE(world.TakeCalls().empty());
		EXPECT_TRUE(e.IsKeyHeld(Space));
	}

	e.Movies.MoviePlaying = true;
	e.OnWindowKeyUp(Space);
	e.OnWindowKeyDown(KeyJ);
	e.OnWindowRawMouseMove(4, 4);
	EXPECT_FALSE(e.Movies.MovieAborted);
	e.OnWindowKeyDown(int32_t(InputKey::Escape));
	EXPECT_TRUE(e.Movies.MovieAborted);
	EXPECT_TRUE(world.TakeCalls().empty());
	EXPECT_TRUE(e.IsKeyHeld(Space));
	EXPECT_EQ(e.Input.RawMouseDelta[0], 0);
	e.Movies.MoviePlaying = false;

	// Codes without a name reach the console as a byte, never a binding.
	e.Input.KeyBindings["Unknown2C"] = "Fire";
	e.InputEvent(300, InputAction::Press, 0);
	e.InputEvent(-212, InputAction::Press, 0);
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyEvent 44 1 0.000000", "console KeyEvent 44 1 0.000000" }));
}

TEST(EngineInputTest, TypedTextGoesToTheConsoleByteByByte)
{
	InputWorld world;
	world.E->OnWindowKeyChar("a\xc3\xa9");
	EXPECT_EQ(world.TakeCalls(), (std::vector<std::string>{ "console KeyType 97", "console KeyType 195", "console KeyType 169" }));
}

TEST(EngineInputTest, TheFrameTakesTheWindowsEventsAndSetsThePointerCapture)
{
	InputWorld world({}, { { "Space", "Button bFire" }, { "MouseX", "Axis aMouseX Speed=6.0" } });
	Engine& e = *world.E;
	e.SetWindow(std::make_unique<HeadlessGameWindow>(&e));
	auto& window = static_cast<HeadlessGameWindow&>(*e.Window());
	window.KeyDown(Space);
	window.RawMouseMove(5, 0);
	e.UpdateInput(0.01f);
	EXPECT_TRUE(Button(world, "bFire"));
	EXPECT_FLOAT_EQ(Axis(world, "aMouseX"), 320.0f);
	EXPECT_TRUE(window.PointerCaptured);

	// The scripts show the desktop's pointer where it may be used: the game lets it go.
	e.Objects.Viewport->bShowWindowsMouse() = true;
	e.Objects.Viewport->bWindowsMouseAvailable() = true;
	window.KeyUp(Space);
	e.UpdateInput(0.01f);
	EXPECT_FALSE(Button(world, "bFire"));
	EXPECT_FALSE(window.PointerCaptured);
	e.Objects.Viewport->bWindowsMouseAvailable() = false;
	e.UpdateInput(0.01f);
	EXPECT_TRUE(window.PointerCaptured);
}

TEST(EngineInputTest, DeusExOpensTheConsoleWithShiftAndTilde)
{
	MiniGameOptions deusEx;
	deusEx.Game = "DeusEx";
	deusEx.EngineVersion = 500;
	deusEx.BuildVersion = 1112;
	for (bool shift : { false, true })
	{
		SCOPED_TRACE(shift);
		InputWorld world(deusEx);
		auto window = std::make_unique<HeadlessGameWindow>(world.E.get());
		if (shift)
			window->HeldKeys.insert(int32_t(InputKey::Shift));
		world.E->SetWindow(std::move(window));
		world.E->OnWindowKeyChar("~");
		EXPECT_EQ(world.E->Objects.Console->GetStateName() == NameString("Typing"), shift);
		EXPECT_EQ(world.TakeCalls(), std::vector<std::string>{ "console KeyType 126" });
	}
}
