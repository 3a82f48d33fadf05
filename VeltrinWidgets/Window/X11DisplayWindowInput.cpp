/*
 * Turns X key, button and pointer events into host callbacks, and keeps the held-key map that
 * GetKeyState reads. Core events and XInput2 events meet in OnButton, which converts pixels to
 * host units through DpiScale. A visible cursor reports positions; a hidden one is kept at the
 * window's centre and reports relative movement, from raw XInput2 events or, without XInput2, from
 * the distance between successive core positions.
 */
#include "VeltrinWidgets/Window/X11DisplayWindow.h"
#include "VeltrinWidgets/Window/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstring>

namespace
{
	struct KeysymRange
	{
		KeySym First;
		KeySym Last;
		uint32_t FirstKey;
	};

	// Keysyms of the unshifted symbol of a key; a range maps onto consecutive key codes.
	const KeysymRange KeysymTable[] = {
		{ XK_space, XK_space, 32 }, { XK_apostrophe, XK_apostrophe, 222 }, { XK_comma, XK_comma, 188 },
		{ XK_minus, XK_minus, 189 }, { XK_period, XK_period, 190 }, { XK_slash, XK_slash, 191 }, { XK_0, XK_9, 48 },
		{ XK_semicolon, XK_semicolon, 186 }, { XK_equal, XK_equal, 187 }, { XK_A, XK_Z, 65 }, { XK_a, XK_z, 65 },
		{ XK_bracketleft, XK_bracketleft, 219 }, { XK_backslash, XK_backslash, 220 }, { XK_bracketright, XK_bracketright, 221 },
		// The console key: grave on most layouts, dead_tilde on some.
		{ XK_grave, XK_grave, 192 }, { XK_dead_tilde, XK_dead_tilde, 192 },
		{ XK_BackSpace, XK_BackSpace, 8 }, { XK_Tab, XK_Tab, 9 }, { XK_Return, XK_Return, 13 }, { XK_Pause, XK_Pause, 19 },
		{ XK_Scroll_Lock, XK_Scroll_Lock, 145 }, { XK_Escape, XK_Escape, 27 }, { XK_Home, XK_Home, 36 }, { XK_Left, XK_Down, 37 },
		{ XK_Prior, XK_Prior, 33 }, { XK_Next, XK_Next, 34 }, { XK_End, XK_End, 35 }, { XK_Print, XK_Print, 42 },
		{ XK_Execute, XK_Execute, 43 }, { XK_Insert, XK_Insert, 45 }, { XK_Help, XK_Help, 47 }, { XK_Num_Lock, XK_Num_Lock, 144 },
		{ XK_KP_Multiply, XK_KP_Multiply, 106 }, { XK_KP_Add, XK_KP_Add, 107 }, { XK_KP_Separator, XK_KP_Separator, 108 },
		{ XK_KP_Subtract, XK_KP_Subtract, 109 }, { XK_KP_Decimal, XK_KP_Decimal, 110 }, { XK_KP_Divide, XK_KP_Divide, 111 },
		{ XK_KP_0, XK_KP_9, 96 }, { XK_F1, XK_F24, 112 }, { XK_Shift_L, XK_Shift_L, 16 }, { XK_Shift_R, XK_Shift_R, 16 },
		{ XK_Control_L, XK_Control_L, 17 }, { XK_Control_R, XK_Control_R, 17 }, { XK_Caps_Lock, XK_Caps_Lock, 20 },
		{ XK_Meta_L, XK_Meta_L, 18 }, { XK_Meta_R, XK_Meta_R, 18 }, { XK_Alt_L, XK_Alt_L, 18 }, { XK_Alt_R, XK_Alt_R, 18 },
		{ XK_Delete, XK_Delete, 46 },
	};

	// Indexed by X button number, which starts at 1, so entry 0 is only a filler.
	const InputKey ButtonKeys[] = { InputKey(0), InputKey::LeftMouse, InputKey::MiddleMouse, InputKey::RightMouse, InputKey::MouseWheelUp, InputKey::MouseWheelDown };

	InputKey ButtonToInputKey(int button)
	{
		return button >= 1 && button <= 5 ? ButtonKeys[button] : InputKey(0);
	}

	bool IsKeypadNavigation(KeySym keysym)
	{
		return keysym >= XK_KP_Home && keysym <= XK_KP_Delete;
	}
}

// The first matching range wins and the offset inside it is added: XK_c gives 65 + 2 = 67, XK_F5
// gives 112 + 4 = 116. An unlisted keysym is shifted left by 8 bits, so XK_KP_Enter (0xff8d)
// becomes 0xff8d00, clear of the table's codes.
InputKey X11DisplayWindow::MapKeysym(KeySym keysym)
{
	for (const KeysymRange& range : KeysymTable)
	{
		if (keysym >= range.First && keysym <= range.Last)
			return InputKey(range.FirstKey + uint32_t(keysym - range.First));
	}
	return InputKey(uint32_t(keysym) << 8);
}

InputKey X11DisplayWindow::KeysymToInputKey(unsigned int keycode) const
{
	KeySym keysym = XkbKeycodeToKeysym(Display, KeyCode(keycode), 0, 0);
	// The keypad's digits count as digits whatever the Num Lock state: its second level holds them.
	if (IsKeypadNavigation(keysym))
	{
		// Level 1 is the shifted symbol: the key with XK_KP_Home at level 0 normally has XK_KP_7
		// here, which maps to 96 + 7 = 103. Without a second symbol the navigation keysym stays.
		KeySym numeric = XkbKeycodeToKeysym(Display, KeyCode(keycode), 0, 1);
		if (numeric != NoSymbol)
			keysym = numeric;
	}
	return MapKeysym(keysym);
}

void X11DisplayWindow::OnKeyPress(XKeyEvent& event)
{
	InputKey key = KeysymToInputKey(event.keycode);

	// The text is read before the key down, which may destroy this window.
	std::string text;
	if (InputContext)
	{
		char buffer[32] = {};
		KeySym keysym = 0;
		Status status = 0;
		// The lookup does not terminate its result; the last byte, held back from it, stays zero
		// and ends the string.
		Xutf8LookupString(InputContext, &event, buffer, sizeof(buffer) - 1, &keysym, &status);
		if (status == XLookupChars || status == XLookupBoth)
			text = buffer;
	}
	else
	{
		char buffer[16] = {};
		KeySym keysym = 0;
		// Without an input context the lookup yields Latin-1, where a byte from 128 up is not
		// valid UTF-8 by itself, so each such byte becomes a question mark.
		int count = XLookupString(&event, buffer, 15, &keysym, nullptr);
		for (int i = 0; i < std::max(count, 0); i++)
			text.push_back((unsigned char)buffer[i] >= 128 ? '?' : buffer[i]);
	}

	KeyState[key] = true;
	// This copy keeps the flag readable after the key down callback has destroyed the window, when
	// the member itself is gone.
	std::shared_ptr<bool> alive = Alive;
	Host->OnWindowKeyDown(key);
	if (*alive && !text.empty())
		Host->OnWindowKeyChar(text);
}

void X11DisplayWindow::OnKeyRelease(XKeyEvent& event)
{
	InputKey key = KeysymToInputKey(event.keycode);
	KeyState[key] = false;
	Host->OnWindowKeyUp(key);
}

void X11DisplayWindow::OnButton(bool press, int button, double x, double y)
{
	// At a DpiScale of 2, pixel (300, 200) reaches the host as (150, 100).
	Point pos(x / DpiScale, y / DpiScale);
	// The wheel scrolls: one wheel event per step, nothing on the release.
	if (button == 4 || button == 5)
	{
		if (press)
			Host->OnWindowMouseWheel(pos, ButtonToInputKey(button));
		return;
	}
	InputKey key = ButtonToInputKey(button);
	// The state is set before the callback, so the host already sees it through GetKeyState. No
	// member is touched after the callback, as it may destroy the window. Wheel steps return
	// earlier and never enter KeyState.
	KeyState[key] = press;
	if (press)
		Host->OnWindowMouseDown(pos, key);
	else
		Host->OnWindowMouseUp(pos, key);
}

void X11DisplayWindow::OnButtonPress(XButtonEvent& event)
{
	OnButton(true, int(event.button), event.x, event.y);
}

void X11DisplayWindow::OnButtonRelease(XButtonEvent& event)
{
	OnButton(false, int(event.button), event.x, event.y);
}

void X11DisplayWindow::OnMotionNotify(XMotionEvent& event)
{
	if (CursorVisible)
		Host->OnWindowMouseMove(Point(event.x / DpiScale, event.y / DpiScale));
	else
		OnHiddenCursorMotion(event.x, event.y, !Connection->XInput2);
}

void X11DisplayWindow::WarpToCenter()
{
	// Because a source window is given, the server moves the pointer only if it is inside that
	// window. The halves must be the same integer divisions as in the centre tests of the motion
	// handlers, or the warp's own event would not be recognised.
	XWarpPointer(Display, WindowId, WindowId, 0, 0, unsigned(Width), unsigned(Height), Width / 2, Height / 2);
}

// In an 800 by 600 window, a move from the centre to (410, 297) reports (10, -3) and warps back.
// The warp's own event at (400, 300) only resets the last position and returns; without that it
// would be reported as movement in the opposite direction. With XInput2, computeDelta is false,
// since the raw events supply the movement.
void X11DisplayWindow::OnHiddenCursorMotion(int x, int y, bool computeDelta)
{
	int previousX = LastPointerX, previousY = LastPointerY;
	LastPointerX = x;
	LastPointerY = y;
	if (x == Width / 2 && y == Height / 2)
		return;
	WarpToCenter();
	if (!computeDelta)
		return;
	int dx = x - previousX, dy = y - previousY;
	if (dx != 0 || dy != 0)
		Host->OnWindowRawMouseMove(dx, dy);
}

void X11DisplayWindow::OnFocusOut()
{
	// Keys held while the focus leaves never send their release here: forget them, so that Ctrl or
	// Shift does not stay held when the window gets the focus back.
	KeyState.clear();
	Focused = false;
	Host->OnWindowDeactivated();
}

bool X11DisplayWindow::OnXInputEvent(XIEvent* event)
{
	if (event->evtype == XI_ButtonPress || event->evtype == XI_ButtonRelease)
	{
		XIDeviceEvent* device = reinterpret_cast<XIDeviceEvent*>(event);
		if (device->event != WindowId || device->detail < 1 || device->detail > 5)
			return false;
		// The event's own time is passed because the server ignores an ungrab dated before the
		// last grab.
		if (!CursorVisible)
			XUngrabPointer(Display, device->time);
		// XInput2 positions are fractional; rounding gives whole pixels like those of core events.
		OnButton(event->evtype == XI_ButtonPress, device->detail, double(std::lround(device->event_x)), double(std::lround(device->event_y)));
		return true;
	}
	if (event->evtype == XI_Motion)
	{
		XIDeviceEvent* device = reinterpret_cast<XIDeviceEvent*>(event);
		if (device->event != WindowId)
			return false;
		int x = int(std::lround(device->event_x)), y = int(std::lround(device->event_y));
		// With the cursor hidden this branch only recentres the pointer; the movement itself
		// arrives as XI_RawMotion, so reporting it here too would count it twice.
		if (CursorVisible)
			Host->OnWindowMouseMove(Point(x / DpiScale, y / DpiScale));
		else if (Focused && (x != Width / 2 || y != Height / 2))
			WarpToCenter();
		return true;
	}
	// Raw events name no window, so focus decides whether this one takes them.
	if (CursorVisible || event->evtype != XI_RawMotion || !Focused)
		return false;

	XIRawEvent* raw = reinterpret_cast<XIRawEvent*>(event);
	std::vector<double> values;
	const double* value = raw->raw_values;
	// The mask length is in bytes, hence the 8. The values are packed, with entries just for the
	// set bits, so the pointer advances only when a bit is set.
	for (int axis = 0; axis < raw->valuators.mask_len * 8; axis++)
	{
		if (XIMaskIsSet(raw->valuators.mask, axis))
			values.push_back(*value++);
	}
	if (values.size() >= 2)
	{
		// Movement is rounded to whole units, so 0.4 on both axes reports nothing.
		int dx = int(std::lround(values[0])), dy = int(std::lround(values[1]));
		if (dx != 0 || dy != 0)
			Host->OnWindowRawMouseMove(dx, dy);
	}
	return true;
}

bool X11DisplayWindow::GetKeyState(InputKey key) const
{
	// A key with no entry counts as up, as do all keys after OnFocusOut has emptied the map.
	auto it = KeyState.find(key);
	return it != KeyState.end() && it->second;
}

void X11DisplayWindow::ShowCursor(bool enable)
{
	if (enable == CursorVisible)
		return;
	CursorVisible = enable;
	ApplyCursor();
}

void X11DisplayWindow::SetCursor(StandardCursor cursor, std::shared_ptr<CustomCursor>)
{
	if (cursor == CurrentCursor)
		return;
	// While the cursor is hidden the new shape is only remembered: ApplyCursor sets the blank
	// cursor again, and ShowCursor(true) brings the shape out.
	CurrentCursor = cursor;
	ApplyCursor();
}

void X11DisplayWindow::ApplyCursor()
{
	if (CursorVisible)
	{
		XDefineCursor(Display, WindowId, Connection->GetStandardCursor(CurrentCursor));
		return;
	}
	// Built on first use and then kept. The bitmap, 8 rows of 8 zero bits, also serves as the
	// mask, and a zero mask bit draws nothing, so the black colour never shows.
	if (!BlankCursor)
	{
		static const char zeros[8] = {};
		BlankCursorPixmap = XCreateBitmapFromData(Display, WindowId, zeros, 8, 8);
		XColor black = {};
		BlankCursor = XCreatePixmapCursor(Display, BlankCursorPixmap, BlankCursorPixmap, &black, &black, 0, 0);
	}
	XDefineCursor(Display, WindowId, BlankCursor);
}
