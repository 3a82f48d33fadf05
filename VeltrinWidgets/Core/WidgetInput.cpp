/*
 * Turns the native window's callbacks into handler calls on widgets and keeps the focus, hover,
 * capture and keyboard-lock pointers that decide who receives them. Those pointers live on the
 * window widget: SetFocus, SetCapture and LockKeyboard may be called on a child, but look up
 * Window() and change its fields. A mouse position has the window's content offset subtracted
 * first and is then mapped to the receiving widget with MapFrom. Buttons and the wheel share
 * RouteButton, moves have their own loop that also tracks hover, and key and raw events go
 * straight to one registered widget or are dropped.
 */
#include "VeltrinWidgets/Core/Layout.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <cmath>
#include <utility>
#include <vector>

// How the window widget hands its window's events to the widgets of its tree: mouse events to the
// widget under the pointer, bubbling to the parents, or to the capture widget alone; keys to the focus
// widget. Any handler may delete widgets, the window widget included: the routing holds each widget's
// life token and stops as soon as the widget it would touch next is gone.

namespace
{
	// A second press of the same button this soon and this close counts as a double click.
	constexpr auto DoubleclickTime = std::chrono::milliseconds(500);
	constexpr double DoubleclickDistance = 4.0;
}

Widget* Widget::ChildAt(const Point& pos)
{
	// Runs from the last sibling to the first, so where frames overlap the later child is hit.
	for (Widget* child = LastChildObj; child; child = child->PrevSiblingObj)
	{
		// A child with a native window of its own gets its events from that window, so it is not a
		// target here.
		if (child->Type != WidgetType::Child || child->Hidden)
			continue;
		const Rect& frame = child->FrameGeometry;
		// Right and bottom edges are excluded: with frames spanning 0 to 30 and 30 to 60, a point
		// at 30 hits just the second.
		if (pos.x >= frame.x && pos.x < frame.x + frame.width && pos.y >= frame.y && pos.y < frame.y + frame.height)
		{
			// A point on the child's border, outside its content, still yields the child itself
			// when nothing deeper matches.
			Widget* deeper = child->ChildAt(pos - child->ContentGeometry.Pos());
			return deeper ? deeper : child;
		}
	}
	return nullptr;
}

Widget* Widget::CommonAncestor(Widget* a, Widget* b)
{
	if (!a || !b)
		return nullptr;
	// Climbing from a makes the first match the deepest shared widget, which can be a or b itself.
	// Widgets of separate trees give null.
	for (Widget* p = a; p; p = p->ParentObj)
	{
		if (p == b || p->IsAncestorOf(b))
			return p;
	}
	return nullptr;
}

bool Widget::CallButton(ButtonHandler handler, const Point& pos, InputKey key)
{
	switch (handler)
	{
	case ButtonHandler::Down: return OnMouseDown(pos, key);
	case ButtonHandler::Doubleclick: return OnMouseDoubleclick(pos, key);
	case ButtonHandler::Up: return OnMouseUp(pos, key);
	case ButtonHandler::Wheel: return OnMouseWheel(pos, key);
	}
	return false;
}

void Widget::RouteButton(ButtonHandler handler, const Point& pos, InputKey key)
{
	Point p = pos - ContentGeometry.Pos();
	std::shared_ptr<bool> windowAlive = Alive;
	if (CaptureWidget)
	{
		// The result is ignored: a captured event does not bubble, and popups get no press-outside
		// notice for it.
		CaptureWidget->CallButton(handler, CaptureWidget->MapFrom(this, p), key);
		return;
	}
	Widget* target = ChildAt(p);
	if (!target)
		target = this;
	if (handler == ButtonHandler::Down || handler == ButtonHandler::Doubleclick)
	{
		NotifyPressOutside(target);
		if (!*windowAlive)
			return;
	}
	while (true)
	{
		std::shared_ptr<bool> targetAlive = target->Alive;
		bool handled = target->CallButton(handler, target->MapFrom(this, p), key);
		// The life tokens are tested before target's fields, so ParentObj is not read from a
		// widget its handler deleted. Stopping at this matters for a popup, whose window widget
		// can have a parent in another window.
		if (handled || !*windowAlive || !*targetAlive || target == this || !target->ParentObj)
			return;
		target = target->ParentObj;
	}
}

void Widget::NotifyPressOutside(Widget* target)
{
	// Gathered first: a notified widget usually closes itself.
	std::vector<std::pair<Widget*, std::shared_ptr<bool>>> notified;
	for (Widget* child = FirstChildObj; child; child = child->NextSiblingObj)
	{
		// A press on the child itself or inside it is not outside. The search covers the window's
		// direct children and goes no deeper.
		if (child->PressOutsideNotify && child != target && !child->IsAncestorOf(target))
			notified.emplace_back(child, child->Alive);
	}
	std::shared_ptr<bool> targetAlive = target->Alive;
	for (auto& [child, alive] : notified)
	{
		// One notified widget may delete another or the target, so both tokens are checked again
		// before each call.
		if (*alive && *targetAlive)
			child->OnPressOutside(target);
	}
}

bool Widget::OnMouseDown(const Point&, InputKey)
{
	return false;
}

bool Widget::OnMouseDoubleclick(const Point& pos, InputKey key)
{
	// A widget that handles plain presses alone thus sees a double click as a second press.
	return OnMouseDown(pos, key);
}

bool Widget::OnMouseUp(const Point&, InputKey)
{
	return false;
}

bool Widget::OnMouseWheel(const Point&, InputKey)
{
	return false;
}

void Widget::OnWindowMouseDown(const Point& pos, InputKey key)
{
	// The backends raise no double clicks of their own; a quick second press of the same button in
	// about the same place is routed as one, so that lists can activate an item by mouse.
	auto now = std::chrono::steady_clock::now();
	// Each axis is compared separately: presses at (10, 10) and (13, 14) within the time limit
	// pair up, while (13, 15) is 5 units off vertically and starts anew.
	bool doubleclick = LastPressValid && key == LastPressKey && now - LastPressTime <= DoubleclickTime &&
		std::abs(pos.x - LastPressPos.x) <= DoubleclickDistance && std::abs(pos.y - LastPressPos.y) <= DoubleclickDistance;
	// A double click uses up the pair, so four quick presses give press, double click, press,
	// double click.
	LastPressValid = !doubleclick;
	LastPressKey = key;
	LastPressPos = pos;
	LastPressTime = now;
	RouteButton(doubleclick ? ButtonHandler::Doubleclick : ButtonHandler::Down, pos, key);
}

void Widget::OnWindowMouseDoubleclick(const Point& pos, InputKey key)
{
	LastPressValid = false;
	RouteButton(ButtonHandler::Doubleclick, pos, key);
}

void Widget::OnWindowMouseUp(const Point& pos, InputKey key)
{
	RouteButton(ButtonHandler::Up, pos, key);
}

void Widget::OnWindowMouseWheel(const Point& pos, InputKey key)
{
	RouteButton(ButtonHandler::Wheel, pos, key);
}

void Widget::OnWindowMouseMove(const Point& pos)
{
	Point p = pos - ContentGeometry.Pos();
	std::shared_ptr<bool> windowAlive = Alive;
	if (CaptureWidget)
	{
		// While captured, the capture widget's cursor shows wherever the pointer is, and
		// HoverWidget keeps its earlier value.
		DispWindow->SetCursor(CaptureWidget->CursorType, CaptureWidget->CustomCursorImage);
		CaptureWidget->OnMouseMove(CaptureWidget->MapFrom(this, p));
		return;
	}

	Widget* target = ChildAt(p);
	if (!target)
		target = this;
	if (target != HoverWidget)
	{
		Widget* old = HoverWidget;
		// Stored before the leave handlers run, so one that asks for the hover widget already gets
		// the new one.
		HoverWidget = target;
		if (old)
		{
			Widget* common = CommonAncestor(old, target);
			// Leaves run from the old widget up to, but not including, the shared ancestor, which
			// the pointer is still inside. Moving from a button in one panel to a second panel
			// leaves the button and the first panel; moving from a panel onto its own child leaves
			// nothing.
			for (Widget* w = old; common && w && w != common && *windowAlive;)
			{
				std::shared_ptr<bool> alive = w->Alive;
				w->OnMouseLeave();
				w = *alive ? w->ParentObj : nullptr;
			}
		}
		if (!*windowAlive)
			return;
	}
	DispWindow->SetCursor(target->CursorType, target->CustomCursorImage);
	// OnMouseMove returns nothing, so a handler cannot stop the move: it climbs to the window
	// widget, mapped anew for each receiver.
	for (Widget* w = target; w && *windowAlive;)
	{
		std::shared_ptr<bool> alive = w->Alive;
		w->OnMouseMove(w->MapFrom(this, p));
		if (!*alive || w == this)
			break;
		w = w->ParentObj;
	}
}

void Widget::OnWindowMouseLeave()
{
	Widget* hover = HoverWidget;
	if (!hover)
		return;
	std::shared_ptr<bool> windowAlive = Alive;
	for (Widget* w = hover; w;)
	{
		std::shared_ptr<bool> alive = w->Alive;
		w->OnMouseLeave();
		w = *alive ? w->ParentObj : nullptr;
	}
	if (*windowAlive)
		HoverWidget = nullptr;
}

void Widget::OnWindowRawMouseMove(int dx, int dy)
{
	// Relative motion has no position to find a target by, so without a capture it is dropped.
	if (CaptureWidget)
		CaptureWidget->OnRawMouseMove(dx, dy);
}

void Widget::OnWindowRawInput(int data, uint8_t flag)
{
	if (KeyboardLockWidget)
		KeyboardLockWidget->OnRawInput(data, flag);
}

void Widget::OnWindowKeyChar(std::string text)
{
	if (FocusWidget)
		FocusWidget->OnKeyChar(text);
}

void Widget::OnWindowKeyDown(InputKey key)
{
	if (FocusWidget)
		FocusWidget->OnKeyDown(key);
}

void Widget::OnWindowKeyUp(InputKey key)
{
	if (FocusWidget)
		FocusWidget->OnKeyUp(key);
}

void Widget::OnWindowGeometryChanged()
{
	if (!DispWindow)
		return;
	Size size = DispWindow->GetClientSize();
	// The frame becomes the client area with its origin at 0, 0; the window's place on the screen
	// is not recorded here.
	FrameGeometry = Rect(0.0, 0.0, size.width, size.height);
	SetContentFromFrame(FrameGeometry);
}

void Widget::OnWindowClose()
{
	// The widget may be gone when OnClose returns, so nothing may follow this call.
	OnClose();
}

void Widget::SetFocus()
{
	Widget* window = Window();
	if (!window || window->FocusWidget == this)
		return;
	// The previous widget's OnLostFocus may delete this one, hence the token. During that call the
	// previous widget still counts as focused.
	std::shared_ptr<bool> alive = Alive;
	if (Widget* previous = window->FocusWidget)
		previous->OnLostFocus();
	if (!*alive)
		return;
	// Set before OnSetFocus, so HasFocus is already true inside the handler.
	window->FocusWidget = this;
	OnSetFocus();
	if (*alive)
		window->DispWindow->Activate();
}

bool Widget::HasFocus()
{
	Widget* window = Window();
	return window && window->FocusWidget == this;
}

void Widget::SetCapture(CaptureKind kind)
{
	Widget* window = Window();
	if (!window || (window->CaptureWidget == this && window->Capture == kind))
		return;
	// Another capture held is ended first, on the window too.
	if (window->CaptureWidget)
		window->CaptureWidget->ReleaseCapture(window->Capture);
	window->CaptureWidget = this;
	window->Capture = kind;
	// A modal capture makes no window call; it changes just the routing.
	if (kind == CaptureKind::Pointer)
		window->DispWindow->CaptureMouse();
	else if (kind == CaptureKind::CursorLock)
		window->DispWindow->LockCursor();
}

void Widget::ReleaseCapture(CaptureKind)
{
	Widget* window = Window();
	if (!window || !window->CaptureWidget)
		return;
	// Whoever releases, the kind actually held decides the window call, so that a pointer release after
	// a cursor lock still shows the cursor again.
	CaptureKind held = window->Capture;
	// Cleared before the window call, so an event raised by that call would find no capture.
	window->CaptureWidget = nullptr;
	window->Capture = CaptureKind::None;
	if (held == CaptureKind::Pointer)
		window->DispWindow->ReleaseMouseCapture();
	else if (held == CaptureKind::CursorLock)
		window->DispWindow->UnlockCursor();
}

void Widget::SetPointerCapture()
{
	SetCapture(CaptureKind::Pointer);
}

void Widget::ReleasePointerCapture()
{
	ReleaseCapture(CaptureKind::Pointer);
}

void Widget::LockCursor()
{
	SetCapture(CaptureKind::CursorLock);
}

void Widget::UnlockCursor()
{
	ReleaseCapture(CaptureKind::CursorLock);
}

void Widget::SetModalCapture()
{
	SetCapture(CaptureKind::Modal);
}

void Widget::ReleaseModalCapture()
{
	ReleaseCapture(CaptureKind::Modal);
}

void Widget::LockKeyboard()
{
	Widget* window = Window();
	if (!window || window->KeyboardLockWidget == this)
		return;
	window->KeyboardLockWidget = this;
	window->DispWindow->LockKeyboard();
}

void Widget::UnlockKeyboard()
{
	Widget* window = Window();
	if (!window || !window->KeyboardLockWidget)
		return;
	// The lock is held per window, so a call from another of its widgets ends it too.
	window->KeyboardLockWidget = nullptr;
	window->DispWindow->UnlockKeyboard();
}

void Widget::ApplyCursor(Widget* window)
{
	// Otherwise the stored cursor waits until a mouse move makes this widget the target or capture
	// holder.
	if (window && (window->HoverWidget == this || window->CaptureWidget == this))
		window->DispWindow->SetCursor(CursorType, CustomCursorImage);
}

void Widget::SetCursor(StandardCursor cursor)
{
	if (cursor == CursorType)
		return;
	CursorType = cursor;
	ApplyCursor(Window());
}

void Widget::SetCustomCursor(std::shared_ptr<CustomCursor> cursor)
{
	// Compares pointers, not pictures: setting the same object again after changing it does
	// nothing.
	if (cursor == CustomCursorImage)
		return;
	CustomCursorImage = std::move(cursor);
	ApplyCursor(Window());
}
