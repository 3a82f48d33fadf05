/*
 * Wraps one SDL window and turns SDL's event queue into calls on a DisplayWindowHost. Construction
 * enters the window under its SDL id in the map of SDL2DisplayBackend::Shared(), and the
 * destructor takes it out. The backend's loops pass events to DispatchEvent, which records key
 * state, finds the window through FindEventWindow and calls its host, with window events going
 * through OnWindowEvent. Hosts work in logical units: sizes and positions are multiplied by
 * DpiScale on the way to SDL and divided by it on the way back. Key codes come from a table built
 * once, on first use.
 */
#include "VeltrinWidgets/Window/SDL2DisplayWindow.h"
#include "VeltrinWidgets/Window/SDL2DisplayBackend.h"
#include "VeltrinWidgets/Window/SDL2Library.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
	// Scancodes 4 to 231 (SDL's numbering, the USB usage ids) to key codes; 0 where no key code exists.
	struct ScancodeTable
	{
		// Indexed by scancode, so 232 entries make 231 the last valid index. Entries left at 0 are
		// scancodes without a key code.
		InputKey Keys[232] = {};
		// Indexed by key code. Entries never set stay 0, which is SDL_SCANCODE_UNKNOWN.
		SDL_Scancode Scancodes[256] = {};

		ScancodeTable()
		{
			auto set = [&](int scancode, uint32_t key) { Keys[scancode] = InputKey(key); };
			// Letters are consecutive in both numberings: scancode 4 (A) gives 65 and scancode 29
			// (Z) gives 90.
			for (int i = 0; i < 26; i++)
				set(SDL_SCANCODE_A + i, 65 + i);
			// SDL puts 0 after 9, while the key code of 0 (48) comes before that of 1 (49), so the
			// loop covers 1 to 9 and 0 is set apart. The keypad digits below need the same split.
			for (int i = 0; i < 9; i++)
				set(SDL_SCANCODE_1 + i, 49 + i);
			set(SDL_SCANCODE_0, 48);
			for (int i = 0; i < 12; i++)
				set(SDL_SCANCODE_F1 + i, 112 + i);
			// The key codes run on from F12 (123) to F13 (124), but SDL's scancodes for F13 to F24
			// form a separate range, hence a second loop.
			for (int i = 0; i < 12; i++)
				set(SDL_SCANCODE_F13 + i, 124 + i);
			for (int i = 0; i < 9; i++)
				set(SDL_SCANCODE_KP_1 + i, 97 + i);
			set(SDL_SCANCODE_KP_0, 96);
			const std::pair<int, uint32_t> others[] = {
				{ SDL_SCANCODE_RETURN, 13 }, { SDL_SCANCODE_ESCAPE, 27 }, { SDL_SCANCODE_BACKSPACE, 8 }, { SDL_SCANCODE_TAB, 9 },
				{ SDL_SCANCODE_SPACE, 32 }, { SDL_SCANCODE_GRAVE, 192 }, { SDL_SCANCODE_PRINTSCREEN, 42 }, { SDL_SCANCODE_SCROLLLOCK, 145 },
				{ SDL_SCANCODE_PAUSE, 19 }, { SDL_SCANCODE_INSERT, 45 }, { SDL_SCANCODE_HOME, 36 }, { SDL_SCANCODE_PAGEUP, 33 },
				{ SDL_SCANCODE_DELETE, 46 }, { SDL_SCANCODE_END, 35 }, { SDL_SCANCODE_PAGEDOWN, 34 }, { SDL_SCANCODE_RIGHT, 39 },
				{ SDL_SCANCODE_LEFT, 37 }, { SDL_SCANCODE_DOWN, 40 }, { SDL_SCANCODE_UP, 38 }, { SDL_SCANCODE_NUMLOCKCLEAR, 144 },
				{ SDL_SCANCODE_KP_PERIOD, 110 }, { SDL_SCANCODE_EXECUTE, 43 }, { SDL_SCANCODE_HELP, 47 }, { SDL_SCANCODE_MENU, 18 },
				{ SDL_SCANCODE_SELECT, 41 }, { SDL_SCANCODE_CLEAR, 254 }, { SDL_SCANCODE_SEPARATOR, 108 }, { SDL_SCANCODE_LCTRL, 162 },
				{ SDL_SCANCODE_LSHIFT, 160 }, { SDL_SCANCODE_RCTRL, 163 }, { SDL_SCANCODE_RSHIFT, 161 },
				// The keys the X11 backend has codes for: punctuation, Caps Lock, the keypad's operators, both Alt keys.
				{ SDL_SCANCODE_MINUS, 189 }, { SDL_SCANCODE_EQUALS, 187 }, { SDL_SCANCODE_LEFTBRACKET, 219 },
				{ SDL_SCANCODE_RIGHTBRACKET, 221 }, { SDL_SCANCODE_BACKSLASH, 220 }, { SDL_SCANCODE_SEMICOLON, 186 },
				{ SDL_SCANCODE_APOSTROPHE, 222 }, { SDL_SCANCODE_COMMA, 188 }, { SDL_SCANCODE_PERIOD, 190 }, { SDL_SCANCODE_SLASH, 191 },
				{ SDL_SCANCODE_CAPSLOCK, 20 }, { SDL_SCANCODE_KP_DIVIDE, 111 }, { SDL_SCANCODE_KP_MULTIPLY, 106 },
				{ SDL_SCANCODE_KP_MINUS, 109 }, { SDL_SCANCODE_KP_PLUS, 107 }, { SDL_SCANCODE_LALT, 18 }, { SDL_SCANCODE_RALT, 18 },
			};
			for (const auto& [scancode, key] : others)
				set(scancode, key);
			// The inverse, for the key state: the first scancode of each key (Alt has three; GetKeyState
			// asks for the modifiers on both sides itself).
			for (int scancode = 231; scancode >= 4; scancode--)
			{
				// Counting down lets the lowest scancode write last and win. Key 18 is written by
				// right Alt (230), then left Alt (226), then Menu (118), so Scancodes[18] ends up
				// as Menu.
				uint32_t key = uint32_t(Keys[scancode]);
				// Skips the scancodes without a key code, whose 0 would otherwise fill
				// Scancodes[0], and keeps the index inside the array.
				if (key >= 8 && key <= 254)
					Scancodes[key] = SDL_Scancode(scancode);
			}
		}
	};

	const ScancodeTable& Table()
	{
		// Built on the first lookup and constant from then on; C++ guarantees that a local static
		// is initialised once even if several threads arrive together.
		static const ScancodeTable table;
		return table;
	}

	// Indexed by SDL's game controller button number, with the same key codes as the table above:
	// button 0 gives 13, the code of Return. A 0 marks a button without a key.
	const uint32_t ControllerKeys[15] = { 13, 8, 32, 27, 27, 0, 13, 0, 0, 9, 9, 38, 40, 37, 39 };

	// Logical units to whole SDL units, rounded to nearest with halves away from zero: 101 at
	// scale 1.5 is 151.5 and becomes 152.
	int Scaled(double value, double scale)
	{
		return int(std::lround(value * scale));
	}
}

InputKey SDL2DisplayWindow::ScancodeToInputKey(SDL_Scancode scancode)
{
	return scancode >= 4 && scancode <= 231 ? Table().Keys[scancode] : InputKey(0);
}

SDL_Scancode SDL2DisplayWindow::InputKeyToScancode(InputKey key)
{
	uint32_t value = uint32_t(key);
	return value >= 8 && value <= 254 ? Table().Scancodes[value] : SDL_SCANCODE_UNKNOWN;
}

InputKey SDL2DisplayWindow::ControllerButtonToInputKey(int button)
{
	return button >= 0 && button < 15 ? InputKey(ControllerKeys[button]) : InputKey(0);
}

SDL2DisplayWindow::SDL2DisplayWindow(DisplayWindowHost* host, WidgetType type, RenderAPI renderAPI, double dpiScale)
	: Host(host), DpiScale(dpiScale)
{
	// Created hidden, so the host can set title, frame and limits before one of the Show methods
	// makes it visible. The 320 by 200 below is just a starting size.
	uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
	if (renderAPI == RenderAPI::Vulkan)
		flags |= SDL_WINDOW_VULKAN;
	else if (renderAPI == RenderAPI::OpenGL)
		flags |= SDL_WINDOW_OPENGL;
	if (type == WidgetType::Popup)
		flags |= SDL_WINDOW_BORDERLESS;

	int result = 0;
	if (renderAPI == RenderAPI::Vulkan || renderAPI == RenderAPI::OpenGL)
	{
		// SDL_CreateWindow reports failure by a null pointer and SDL_CreateWindowAndRenderer by a
		// nonzero result; this branch is brought to the latter form so that one check serves both.
		// Renderer stays null here, which is how the other methods tell the two kinds of window
		// apart.
		Handle = Sdl().SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200, flags);
		result = Handle ? 0 : -1;
	}
	else
	{
		result = Sdl().SDL_CreateWindowAndRenderer(320, 200, flags, &Handle, &Renderer);
	}
	if (result != 0 || !Handle)
		throw std::runtime_error(std::string("Unable to create SDL window:") + Sdl().SDL_GetError());

	// Registered last, so a constructor that throws leaves no entry behind. The map holds a plain
	// pointer, which the destructor must remove.
	SDL2DisplayBackend::Shared().Windows[int32_t(Sdl().SDL_GetWindowID(Handle))] = this;
}

SDL2DisplayWindow::~SDL2DisplayWindow()
{
	// Relative mouse mode belongs to SDL as a whole, not to the window, and would outlast it.
	if (CursorLocked)
		Sdl().SDL_SetRelativeMouseMode(SDL_FALSE);
	auto& windows = SDL2DisplayBackend::Shared().Windows;
	// The id can be read only while the SDL window exists, so the entry goes before the handle
	// does. Events still queued for this id then find no window and are dropped.
	auto found = windows.find(int32_t(Sdl().SDL_GetWindowID(Handle)));
	if (found != windows.end() && found->second == this)
		windows.erase(found);
	// Dependents go first: SDL frees a renderer's textures along with the renderer, so destroying
	// the texture afterwards would touch freed memory.
	if (Texture)
		Sdl().SDL_DestroyTexture(Texture);
	if (GLContext)
		Sdl().SDL_GL_DeleteContext(GLContext);
	if (Renderer)
		Sdl().SDL_DestroyRenderer(Renderer);
	Sdl().SDL_DestroyWindow(Handle);
}

void SDL2DisplayWindow::SetWindowTitle(const std::string& text)
{
	Sdl().SDL_SetWindowTitle(Handle, text.c_str());
}

void SDL2DisplayWindow::Show()
{
	Sdl().SDL_ShowWindow(Handle);
}

void SDL2DisplayWindow::ShowFullscreen()
{
	Sdl().SDL_ShowWindow(Handle);
	// The desktop variant keeps the current display mode and stretches the window over the screen
	// instead of switching resolution.
	Sdl().SDL_SetWindowFullscreen(Handle, SDL_WINDOW_FULLSCREEN_DESKTOP);
	Fullscreen = true;
}

void SDL2DisplayWindow::ShowMaximized()
{
	Sdl().SDL_ShowWindow(Handle);
	Sdl().SDL_MaximizeWindow(Handle);
}

void SDL2DisplayWindow::ShowMinimized()
{
	Sdl().SDL_ShowWindow(Handle);
	Sdl().SDL_MinimizeWindow(Handle);
}

void SDL2DisplayWindow::ShowNormal()
{
	Sdl().SDL_ShowWindow(Handle);
	Sdl().SDL_SetWindowFullscreen(Handle, 0);
	Fullscreen = false;
}

void SDL2DisplayWindow::SetWindowResizable(bool resizable)
{
	Sdl().SDL_SetWindowResizable(Handle, resizable ? SDL_TRUE : SDL_FALSE);
}

void SDL2DisplayWindow::SetMinimumSize(int width, int height)
{
	Sdl().SDL_SetWindowMinimumSize(Handle, width, height);
}

void SDL2DisplayWindow::SetMaximumSize(int width, int height)
{
	Sdl().SDL_SetWindowMaximumSize(Handle, width, height);
}

void SDL2DisplayWindow::Hide()
{
	Sdl().SDL_HideWindow(Handle);
}

void SDL2DisplayWindow::Activate()
{
	Sdl().SDL_RaiseWindow(Handle);
}

void SDL2DisplayWindow::ShowCursor(bool enable)
{
	Sdl().SDL_ShowCursor(enable ? 1 : 0);
}

void SDL2DisplayWindow::LockCursor()
{
	// The flag makes repeated calls harmless and records which window took the lock. While it is
	// set, DispatchEvent reports relative motion instead of positions.
	if (!CursorLocked)
	{
		Sdl().SDL_SetRelativeMouseMode(SDL_TRUE);
		CursorLocked = true;
	}
}

void SDL2DisplayWindow::UnlockCursor()
{
	if (CursorLocked)
	{
		Sdl().SDL_SetRelativeMouseMode(SDL_FALSE);
		CursorLocked = false;
	}
}

void SDL2DisplayWindow::Update()
{
	// Painting is not done here: the event waits in SDL's queue until a loop dispatches it and the
	// host gets OnWindowPaint. SDL copies the event, so a local is enough. Each call queues its
	// own event; nothing merges them.
	SDL_Event event;
	std::memset(&event, 0, sizeof(event));
	event.type = SDL2DisplayBackend::Shared().PaintEventType;
	event.user.windowID = Sdl().SDL_GetWindowID(Handle);
	Sdl().SDL_PushEvent(&event);
}

bool SDL2DisplayWindow::GetKeyState(InputKey key) const
{
	// One array serves all windows, and it changes as DispatchEvent handles key events, so the
	// answer fits the event the host is handling and not the physical keyboard at this moment.
	const bool* keys = SDL2DisplayBackend::Shared().KeysDown;
	auto down = [&](SDL_Scancode scancode) { return scancode > 0 && scancode < SDL_NUM_SCANCODES && keys[scancode]; };
	// SDL reports modifiers per side: the side-less codes the widgets ask for take either.
	switch (uint32_t(key))
	{
	// Codes 16 and 17 have no entry in the scancode table, and 18 leads back to one scancode out
	// of three, so the default branch could not answer for them.
	case 16: return down(SDL_SCANCODE_LSHIFT) || down(SDL_SCANCODE_RSHIFT);
	case 17: return down(SDL_SCANCODE_LCTRL) || down(SDL_SCANCODE_RCTRL);
	case 18: return down(SDL_SCANCODE_LALT) || down(SDL_SCANCODE_RALT) || down(SDL_SCANCODE_MENU);
	default: return down(InputKeyToScancode(key));
	}
}

void SDL2DisplayWindow::SetWindowFrame(const Rect& box)
{
	// Rounding means a frame need not read back exactly: at scale 1.5 a width of 101 is set as 152
	// and GetWindowFrame returns about 101.33.
	Sdl().SDL_SetWindowSize(Handle, Scaled(box.width, DpiScale), Scaled(box.height, DpiScale));
	Sdl().SDL_SetWindowPosition(Handle, Scaled(box.x, DpiScale), Scaled(box.y, DpiScale));
}

Rect SDL2DisplayWindow::GetWindowFrame() const
{
	int x = 0, y = 0, w = 0, h = 0;
	Sdl().SDL_GetWindowPosition(Handle, &x, &y);
	Sdl().SDL_GetWindowSize(Handle, &w, &h);
	return Rect(x / DpiScale, y / DpiScale, w / DpiScale, h / DpiScale);
}

Size SDL2DisplayWindow::GetClientSize() const
{
	int w = 0, h = 0;
	Sdl().SDL_GetWindowSize(Handle, &w, &h);
	return Size(w / DpiScale, h / DpiScale);
}

int SDL2DisplayWindow::GetPixelWidth() const
{
	int w = 0, h = 0;
	// A window with a renderer is measured by the renderer's output, others by their drawable.
	// Both are real pixels, so DpiScale is not applied.
	if (Renderer)
		Sdl().SDL_GetRendererOutputSize(Renderer, &w, &h);
	else
		Sdl().SDL_GL_GetDrawableSize(Handle, &w, &h);
	return w;
}

int SDL2DisplayWindow::GetPixelHeight() const
{
	int w = 0, h = 0;
	if (Renderer)
		Sdl().SDL_GetRendererOutputSize(Renderer, &w, &h);
	else
		Sdl().SDL_GL_GetDrawableSize(Handle, &w, &h);
	return h;
}

Point SDL2DisplayWindow::MapFromGlobal(const Point& pos) const
{
	int x = 0, y = 0;
	Sdl().SDL_GetWindowPosition(Handle, &x, &y);
	// The window position comes in SDL units and is made logical before subtracting: at scale 2 a
	// window at x 100 starts at logical 50, so global 70 maps to 20.
	return Point(pos.x - x / DpiScale, pos.y - y / DpiScale);
}

Point SDL2DisplayWindow::MapToGlobal(const Point& pos) const
{
	int x = 0, y = 0;
	Sdl().SDL_GetWindowPosition(Handle, &x, &y);
	return Point(x / DpiScale + pos.x, y / DpiScale + pos.y);
}

void SDL2DisplayWindow::PresentBitmap(int width, int height, const uint32_t* pixels)
{
	// Vulkan and OpenGL windows have no renderer, so bitmaps for them are ignored.
	if (!Renderer || width <= 0 || height <= 0)
		return;
	// The texture is kept between frames and made anew only when the bitmap's size changes.
	if (!Texture || TextureWidth != width || TextureHeight != height)
	{
		if (Texture)
			Sdl().SDL_DestroyTexture(Texture);
		Texture = Sdl().SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
		if (!Texture)
			return; // the next call tries again
		TextureWidth = width;
		TextureHeight = height;
	}
	void* memory = nullptr;
	int pitch = 0;
	if (Sdl().SDL_LockTexture(Texture, nullptr, &memory, &pitch) != 0)
		return;
	// Copied row by row because the texture's rows may be padded. With width 3 and a pitch of 16,
	// row 2 starts at byte 32 of the texture but at pixel 6 of the source, whose rows are packed.
	for (int i = 0; i < height; i++)
		std::memcpy(static_cast<uint8_t*>(memory) + size_t(i) * size_t(pitch), pixels + size_t(i) * size_t(width), size_t(width) * 4);
	Sdl().SDL_UnlockTexture(Texture);
	// Null rectangles mean the whole texture onto the whole target, so a bitmap of another size
	// than the window is stretched.
	Sdl().SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
	Sdl().SDL_RenderPresent(Renderer);
}

std::string SDL2DisplayWindow::GetClipboardText()
{
	char* text = Sdl().SDL_GetClipboardText();
	if (!text)
		return {};
	// SDL allocated the text, so it is copied and then released with SDL's own free function.
	std::string result(text);
	Sdl().SDL_free(text);
	return result;
}

void SDL2DisplayWindow::SetClipboardText(const std::string& text)
{
	Sdl().SDL_SetClipboardText(text.c_str());
}

std::vector<std::string> SDL2DisplayWindow::GetVulkanInstanceExtensions()
{
	// Asked twice: first for the count alone, then for the names. The pointers belong to SDL, so
	// they are copied into strings.
	unsigned int count = 0;
	if (!Sdl().SDL_Vulkan_GetInstanceExtensions(Handle, &count, nullptr))
		return {};
	std::vector<const char*> names(count);
	if (!Sdl().SDL_Vulkan_GetInstanceExtensions(Handle, &count, names.data()))
		return {};
	return std::vector<std::string>(names.begin(), names.begin() + count);
}

VkSurfaceKHR SDL2DisplayWindow::CreateVulkanSurface(VkInstance instance)
{
	VkSurfaceKHR surface = nullptr;
	if (!Sdl().SDL_Vulkan_CreateSurface(Handle, instance, &surface))
		throw std::runtime_error("Could not create vulkan surface");
	return surface;
}

void SDL2DisplayWindow::GLCreateContext()
{
	// 4.5 core: the OpenGL render device's shaders need GLSL 4.20.
	Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
	Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
	Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	// Null on failure: GLMakeCurrent then does nothing and the destructor has no context to
	// delete. The attributes above are read by this call, so they must be set before it.
	GLContext = Sdl().SDL_GL_CreateContext(Handle);
}

void SDL2DisplayWindow::GLMakeCurrent()
{
	if (GLContext)
		Sdl().SDL_GL_MakeCurrent(Handle, GLContext);
}

bool SDL2DisplayWindow::GLSetSwapInterval(int interval)
{
	Sdl().SDL_GL_SetSwapInterval(interval);
	return true;
}

void SDL2DisplayWindow::GLSwapBuffers()
{
	Sdl().SDL_GL_SwapWindow(Handle);
}

void* SDL2DisplayWindow::GLGetProcAddress(const char* name)
{
	return Sdl().SDL_GL_GetProcAddress(name);
}

SDL2DisplayWindow* SDL2DisplayWindow::FindEventWindow(const SDL_Event& event)
{
	auto& state = SDL2DisplayBackend::Shared();
	int32_t id = 0;
	switch (event.type)
	{
	case SDL_WINDOWEVENT: id = int32_t(event.window.windowID); break;
	case SDL_KEYDOWN:
	case SDL_KEYUP: id = int32_t(event.key.windowID); break;
	case SDL_TEXTINPUT: id = int32_t(event.text.windowID); break;
	case SDL_MOUSEMOTION: id = int32_t(event.motion.windowID); break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP: id = int32_t(event.button.windowID); break;
	case SDL_MOUSEWHEEL: id = int32_t(event.wheel.windowID); break;
	case SDL_CONTROLLERBUTTONDOWN:
	case SDL_CONTROLLERBUTTONUP:
	{
		// Controller events carry no window id, so they go to the window named by the last event
		// that had one.
		auto found = state.Windows.find(state.LastWindowId);
		return found != state.Windows.end() ? found->second : nullptr;
	}
	default:
		// The paint type is registered at run time and cannot be a case label.
		if (event.type != state.PaintEventType)
			return nullptr;
		id = int32_t(event.user.windowID);
		break;
	}
	// Stored before the lookup, so an id whose window is gone also replaces the previous one, and
	// controller events then find no window until another event names a live one.
	state.LastWindowId = id;
	auto found = state.Windows.find(id);
	return found != state.Windows.end() ? found->second : nullptr;
}

void SDL2DisplayWindow::DispatchEvent(const SDL_Event& event)
{
	auto& state = SDL2DisplayBackend::Shared();
	// Timer events belong to no window and must be taken out before the window lookup, which would
	// drop them.
	if (event.type == state.TimerEventType)
	{
		SDL2DisplayBackend::RunTimerEvent(event.user);
		return;
	}
	// Recorded before the window lookup, so a release whose window has gone still clears its key.
	if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.scancode > 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
		state.KeysDown[event.key.keysym.scancode] = event.type == SDL_KEYDOWN;
	SDL2DisplayWindow* window = FindEventWindow(event);
	if (!window)
		return;

	// Timestamps are milliseconds, cut into fixed slots of 10: 1231 and 1239 share slot 123, while
	// 1239 and 1240 fall into different ones. A new slot forgets the presses of the last.
	uint64_t slot = uint64_t(event.common.timestamp) / 10;
	if (slot != state.CurrentSlot)
	{
		state.CurrentSlot = slot;
		state.KeyPressedInSlot = false;
		state.ButtonPressedInSlot = false;
	}

	// On every path below the host call is the last use of the window, so nothing here reads it
	// after the host has run. Keep that order when adding cases.
	DisplayWindowHost* host = window->Host;
	double scale = window->DpiScale;
	auto mouseButton = [](uint8_t button) {
		return button == 1 ? InputKey::LeftMouse : button == 2 ? InputKey::MiddleMouse : button == 3 ? InputKey::RightMouse : InputKey(0);
	};
	switch (event.type)
	{
	case SDL_CONTROLLERBUTTONDOWN:
		state.ButtonPressedInSlot = true;
		// A pad that also types keys (in the same 10 ms) is the keyboard's echo: from then on its presses are dropped.
		if (state.KeyPressedInSlot)
			state.ControllerMirrorsKeyboard = true;
		else if (!state.ControllerMirrorsKeyboard)
			host->OnWindowKeyDown(ControllerButtonToInputKey(event.cbutton.button));
		break;
	case SDL_KEYDOWN:
		state.KeyPressedInSlot = true;
		// The button came first and its press has already been delivered; the flag stops the later
		// ones. Nothing in this function clears it again.
		if (state.ButtonPressedInSlot)
			state.ControllerMirrorsKeyboard = true;
		host->OnWindowKeyDown(ScancodeToInputKey(event.key.keysym.scancode));
		break;
	case SDL_KEYUP:
		host->OnWindowKeyUp(ScancodeToInputKey(event.key.keysym.scancode));
		break;
	case SDL_CONTROLLERBUTTONUP:
		// Releases are passed on even once the pad counts as an echo, so a button pressed before
		// that still gets its key-up.
		host->OnWindowKeyUp(ControllerButtonToInputKey(event.cbutton.button));
		break;
	case SDL_TEXTINPUT:
		// The length is bounded by the event's fixed array.
		host->OnWindowKeyChar(std::string(event.text.text, strnlen(event.text.text, sizeof(event.text.text))));
		break;
	case SDL_MOUSEMOTION:
		// Relative motion is passed on unscaled, as it is a movement and not a position in the
		// window.
		if (window->CursorLocked)
			host->OnWindowRawMouseMove(event.motion.xrel, event.motion.yrel);
		else
			host->OnWindowMouseMove(Point(event.motion.x / scale, event.motion.y / scale));
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		InputKey key = mouseButton(event.button.button);
		// Buttons other than left, middle and right are dropped.
		if (key == InputKey(0))
			break;
		Point pos(event.button.x / scale, event.button.y / scale);
		if (event.type == SDL_MOUSEBUTTONDOWN)
			host->OnWindowMouseDown(pos, key);
		else
			host->OnWindowMouseUp(pos, key);
		break;
	}
	case SDL_MOUSEWHEEL:
	{
		// Purely horizontal scrolling has y 0 and is ignored. The pointer position is asked from
		// SDL, and only the sign of y counts: 3 and 1 both give one MouseWheelUp.
		if (event.wheel.y == 0)
			break;
		int x = 0, y = 0;
		Sdl().SDL_GetMouseState(&x, &y);
		host->OnWindowMouseWheel(Point(x / scale, y / scale), event.wheel.y > 0 ? InputKey::MouseWheelUp : InputKey::MouseWheelDown);
		break;
	}
	case SDL_WINDOWEVENT:
		window->OnWindowEvent(event.window);
		break;
	default:
		if (event.type == state.PaintEventType)
			host->OnWindowPaint();
		break;
	}
}

void SDL2DisplayWindow::OnWindowEvent(const SDL_WindowEvent& event)
{
	switch (event.event)
	{
	case SDL_WINDOWEVENT_SHOWN:
	// A newly shown window is painted at once, without waiting for an Update.
	case SDL_WINDOWEVENT_EXPOSED: Host->OnWindowPaint(); break;
	case SDL_WINDOWEVENT_MOVED:
	case SDL_WINDOWEVENT_RESIZED:
	// SDL can send both size events for one resize, so the host may be told twice and should read
	// the current size each time.
	case SDL_WINDOWEVENT_SIZE_CHANGED: Host->OnWindowGeometryChanged(); break;
	case SDL_WINDOWEVENT_FOCUS_GAINED: Host->OnWindowActivated(); break;
	case SDL_WINDOWEVENT_FOCUS_LOST: Host->OnWindowDeactivated(); break;
	// Closing is only reported; the SDL window lives until the host destroys this object.
	case SDL_WINDOWEVENT_CLOSE: Host->OnWindowClose(); break;
	default: break;
	}
}
