#include "Engine.h"

#include "Package/PackageManager.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UConsole.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "Utils/Exception.h"
#include "Utils/StrUtil.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"
#include "VeltrinWidgets/Core/InputKey.h"

#include <cstdlib>

namespace
{
	constexpr int32_t KeyShift = int32_t(InputKey::Shift);
	constexpr int32_t KeyEscape = int32_t(InputKey::Escape);
	constexpr int32_t KeyMouseX = int32_t(InputKey::MouseX);
	constexpr int32_t KeyMouseY = int32_t(InputKey::MouseY);

	// What a press hands to its binding; an axis event hands this many units per unit of motion.
	constexpr int32_t PressValue = 20;
	constexpr int32_t AxisUnitsPerDelta = 16;

	// A held button or axis names a property of the pawn's class. The games declare their buttons as
	// bytes (bFire, bAltFire), so a byte button holds 1; a binding that names a property the class does
	// not have, or one of another type, writes nothing, since a typing error in a user's bindings must not
	// stop every frame.
	void WriteButton(UObject* pawn, const std::string& name, bool held)
	{
		NameString property(name);
		if (!pawn->HasProperty(property))
			return;
		UProperty* prop = pawn->FindProperty(property);
		if (prop->ValueType == ExpressionValueType::Bool)
			pawn->SetBool(property, held);
		else if (prop->ValueType == ExpressionValueType::Byte)
			pawn->SetByte(property, held ? 1 : 0);
	}

	void WriteAxis(UObject* pawn, const std::string& name, float value)
	{
		NameString property(name);
		if (pawn->HasProperty(property) && pawn->FindProperty(property)->ValueType == ExpressionValueType::Float)
			pawn->SetFloat(property, value);
	}

	// The axis speed of a binding's third word: "Speed=" and a number, else 1.
	float AxisSpeed(const std::string& word)
	{
		if (word.size() > 6 && word.compare(0, 6, "Speed=") == 0)
			return static_cast<float>(std::strtod(word.c_str() + 6, nullptr));
		return 1.0f;
	}
}

void Engine::LoadKeyBindings()
{
	const NameString user("user");
	const NameString section("Engine.Input");
	for (uint32_t key = 0; key < 256; key++)
	{
		std::string name(GetInputKeyName(InputKey(key)));
		// The unnamed key 255 has no ini key of its own (an empty key text would read the key "None").
		Input.KeyBindings[name] = name.empty() ? std::string() : Packages()->Config().GetIniValue(user, section, NameString(name), "", 0);
	}

	// (Command="...",Alias=Name): the command starts after the 10 bytes of (Command=" and ends at the
	// quote before ",Alias=".
	const std::string marker = "\",Alias=";
	for (int i = 0; i < 40; i++)
	{
		std::string value = Packages()->Config().GetIniValue(user, section, NameString("Aliases[" + std::to_string(i) + "]"), "", 0);
		if (value.size() <= 19)
			continue;
		size_t markerPos = value.find(marker, 10);
		if (markerPos == std::string::npos)
			continue;
		size_t close = value.find(')', markerPos);
		if (close == std::string::npos)
			continue;
		std::string command = value.substr(10, markerPos - 10);
		std::string alias = value.substr(markerPos + marker.size(), close - markerPos - marker.size());
		if (!alias.empty() && alias != "None")
			Input.Aliases[alias] = command;
	}
}

void Engine::InputEvent(int32_t key, InputAction action, int32_t delta)
{
	// A paused or stepping debugger and a playing movie keep the game from seeing input.
	if (Frame::StepMode != DebugStep::Running || Movies.MoviePlaying)
		return;

	ExpressionValue args[] = { ExpressionValue::ByteValue(uint8_t(key)), ExpressionValue::ByteValue(uint8_t(action)),
		ExpressionValue::FloatValue(float(delta)) };
	ExpressionValue handled = CallEvent(Objects.Console, EventName::KeyEvent, ArrayView<ExpressionValue>(args, 3));
	if (handled.GetType() == ExpressionValueType::Bool)
	{
		if (handled.ToBool())
			return;
	}
	else if (handled.GetType() != ExpressionValueType::Nothing)
	{
		Exception::Throw("Not a bool value");
	}

	if (action == InputAction::Press || action == InputAction::Axis)
	{
		// Only the named codes have bindings; the backends pass other codes through.
		if (key < 0 || key > 255)
			return;
		int32_t value = action == InputAction::Press ? PressValue : int32_t(int64_t(AxisUnitsPerDelta) * delta);
		// A copy: a command of the binding may change the binding itself (set input).
		std::string binding = Input.KeyBindings[std::string(GetInputKeyName(InputKey(key)))];
		for (const std::string& piece : SplitBinding(binding))
		{
			auto alias = Input.Aliases.find(piece);
			ExecBinding(alias != Input.Aliases.end() ? std::string(alias->second) : piece, key, value);
		}
	}
	else if (action == InputAction::Release)
	{
		UPlayerPawn* pawn = Objects.Viewport->Actor();
		for (auto it = Input.HeldButtons.begin(); it != Input.HeldButtons.end();)
		{
			if (it->second != key)
			{
				++it;
				continue;
			}
			if (pawn)
				WriteButton(pawn, it->first, false);
			it = Input.HeldButtons.erase(it);
		}
		for (auto it = Input.HeldAxes.begin(); it != Input.HeldAxes.end();)
		{
			if (it->second.Key != key)
			{
				++it;
				continue;
			}
			if (pawn)
				WriteAxis(pawn, it->first, 0.0f);
			it = Input.HeldAxes.erase(it);
		}
	}
}

void Engine::ExecBinding(const std::string& text, int32_t key, int32_t value)
{
	for (const std::string& piece : SplitBinding(text))
	{
		Array<std::string> words = SplitCommand(piece);
		if (words.empty())
			continue;
		words[0] = ToLowerAscii(words[0]);
		if (words[0] == "button" && words.size() == 2)
			Input.HeldButtons[words[1]] = key;
		else if (words[0] == "axis" && words.size() == 3)
			Input.HeldAxes[words[1]] = { float(value) * AxisSpeed(words[2]), key };
		else
			ExecCommand(words, piece);
	}
}

void Engine::SendKeyType(const std::string& text)
{
	if (Frame::StepMode != DebugStep::Running || Movies.MoviePlaying)
		return;
	// Deus Ex opens its console with Shift and the tilde key.
	if (IsDeusEx(Session.LaunchInfo) && text == "~" && Window() && Window()->GetKeyState(KeyShift))
		Objects.Console->GotoState(NameString("Typing"), NameString());
	for (char c : text)
	{
		ExpressionValue key = ExpressionValue::ByteValue(uint8_t(c));
		CallEvent(Objects.Console, EventName::KeyType, ArrayView<ExpressionValue>(&key, 1));
	}
}

void Engine::UpdateMouseCapture()
{
	// The game keeps the pointer unless its scripts show the desktop's own pointer and may use it.
	if (Window() && Session.LaunchInfo.EngineVersion >= 220)
	{
		if (Objects.Viewport->bShowWindowsMouse() && Objects.Viewport->bWindowsMouseAvailable())
			Window()->ReleasePointerCapture();
		else
			Window()->SetPointerCapture();
	}

	// Without motion the mouse axes of the frame are 0.
	InputEvent(KeyMouseX, InputAction::Axis, 0);
	InputEvent(KeyMouseY, InputAction::Axis, 0);

	// Raw motion arrives with the window's events.
	if (Window())
		Window()->ProcessEvents();

	if (Input.RawMouseDelta[0] != 0 || Input.RawMouseDelta[1] != 0)
	{
		int32_t dx = Input.RawMouseDelta[0];
		int32_t dy = Input.RawMouseDelta[1];
		Input.RawMouseDelta[0] = 0;
		Input.RawMouseDelta[1] = 0;
		if (dx != 0)
			InputEvent(KeyMouseX, InputAction::Axis, dx);
		// Screen y grows downwards, the axis upwards.
		if (dy != 0)
			InputEvent(KeyMouseY, InputAction::Axis, int32_t(0u - uint32_t(dy)));
	}
}

void Engine::UpdateInput(float deltaTime)
{
	if (deltaTime <= 0.0f)
		return;
	UpdateMouseCapture();
	if (Hooks.FrameHook)
		Hooks.FrameHook();

	UPlayerPawn* pawn = Objects.Viewport->Actor();
	if (!pawn)
		return;
	for (const auto& [name, key] : Input.HeldButtons)
		WriteButton(pawn, name, true);
	for (const auto& [name, axis] : Input.HeldAxes)
	{
		// The mouse axes are motion per frame; the pawn reads them as a rate.
		bool mouseAxis = name == "aMouseX" || name == "aMouseY";
		WriteAxis(pawn, name, mouseAxis ? axis.Value / (150.0f * deltaTime) : axis.Value);
	}
}

void Engine::ReleaseHeldInput()
{
	UPlayerPawn* pawn = Objects.Viewport->Actor();
	for (const auto& [name, key] : Input.HeldButtons)
	{
		if (pawn)
			WriteButton(pawn, name, false);
	}
	Input.HeldButtons.clear();
	for (const auto& [name, axis] : Input.HeldAxes)
	{
		if (pawn)
			WriteAxis(pawn, name, 0.0f);
	}
	Input.HeldAxes.clear();
}

bool Engine::IsKeyHeld(int32_t key) const
{
	for (const auto& [name, heldBy] : Input.HeldButtons)
	{
		if (heldBy == key)
			return true;
	}
	return false;
}

namespace
{
	// The window's events. Nothing reaches the game while a movie plays. In Deus Ex the window tree sees
	// each event first; an event it takes releases whatever the game held, since the game will not see
	// the matching release.
	template<typename RootHandler, typename GameHandler>
	void RouteWindowEvent(Engine& engine, RootHandler&& rootTakes, GameHandler&& game)
	{
		if (engine.Movies.MoviePlaying)
			return;
		if (engine.Extension.RootWindow && rootTakes(*engine.Extension.RootWindow))
			engine.ReleaseHeldInput();
		else
			game();
	}
}

void Engine::OnWindowKeyDown(int32_t key)
{
	// Escape ends a playing movie.
	if (Movies.MoviePlaying && key == KeyEscape)
		Movies.MovieAborted = true;
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleKeyDown(key); }, [&] { InputEvent(key, InputAction::Press, 0); });
}

void Engine::OnWindowKeyUp(int32_t key)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleKeyUp(key); }, [&] { InputEvent(key, InputAction::Release, 0); });
}

void Engine::OnWindowKeyChar(const std::string& text)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleTextInput(text); }, [&] { SendKeyType(text); });
}

void Engine::OnWindowMouseDown(double x, double y, int32_t key)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleMouseButtonDown(x, y, key); }, [&] { InputEvent(key, InputAction::Press, 0); });
}

void Engine::OnWindowMouseDoubleclick(double x, double y, int32_t key)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleMouseDoubleClick(x, y, key); }, [&] { InputEvent(key, InputAction::Press, 0); });
}

void Engine::OnWindowMouseUp(double x, double y, int32_t key)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleMouseButtonUp(x, y, key); }, [&] { InputEvent(key, InputAction::Release, 0); });
}

void Engine::OnWindowMouseWheel(double x, double y, int32_t key)
{
	// A wheel notch is a press and a release at once.
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleMouseWheel(x, y, key); }, [&] {
		InputEvent(key, InputAction::Press, 0);
		InputEvent(key, InputAction::Release, 0);
	});
}

void Engine::OnWindowMouseMove(double x, double y)
{
	if (Movies.MoviePlaying)
		return;
	// A modal window of the window tree keeps the absolute position for itself.
	if (Extension.RootWindow && Extension.RootWindow->HandleMousePosition(x, y))
		return;
	if (Session.LaunchInfo.EngineVersion < 220)
		return;
	double scale = Window() ? Window()->GetDpiScale() : 1.0;
	Objects.Viewport->WindowsMouseX() = static_cast<float>(x * scale);
	Objects.Viewport->WindowsMouseY() = static_cast<float>(y * scale);
}

void Engine::OnWindowRawMouseMove(int32_t dx, int32_t dy)
{
	RouteWindowEvent(*this, [&](URootWindow& root) { return root.HandleMouseDelta(dx, dy); }, [&] {
		// Wrapping rather than overflowing: the motion comes from the display server.
		Input.RawMouseDelta[0] = int32_t(uint32_t(Input.RawMouseDelta[0]) + uint32_t(dx));
		Input.RawMouseDelta[1] = int32_t(uint32_t(Input.RawMouseDelta[1]) + uint32_t(dy));
	});
}

void Engine::OnWindowDeactivated()
{
	ReleaseHeldInput();
}
