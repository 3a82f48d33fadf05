/*
 * Records window callbacks as text lines for tests to compare. Each handler formats its arguments
 * and passes the line to Write, which appends it to Log and then offers it to OnLine. Motion,
 * paint, geometry and focus handlers first check a flag. The paint, key-down and close hooks run
 * after their line is written, so they already find it in the log.
 */
#include "Support/EventLogHost.h"

#include <cstdio>

// %g drops trailing zeros, so a point at 80.0, 40.5 becomes "80 40.5".
std::string EventLogHost::Position(const Point& pos)
{
	char text[64];
	snprintf(text, sizeof(text), "%g %g", pos.x, pos.y);
	return text;
}

void EventLogHost::Write(const std::string& line)
{
	Log.push_back(line);
	if (OnLine)
		OnLine(line);
}

std::vector<std::string> EventLogHost::Take()
{
	// Swapping with an empty vector hands the lines over and leaves Log empty for the next step.
	std::vector<std::string> lines;
	lines.swap(Log);
	return lines;
}

void EventLogHost::OnWindowPaint()
{
	// Counted even when LogPaint is off.
	PaintCount++;
	if (LogPaint)
		Write("paint");
	if (OnPaint)
		OnPaint();
}

void EventLogHost::OnWindowMouseMove(const Point& pos)
{
	if (LogMotion)
		Write("mouse-move " + Position(pos));
}

void EventLogHost::OnWindowMouseLeave()
{
	if (LogMotion)
		Write("mouse-leave");
}

void EventLogHost::OnWindowMouseDown(const Point& pos, InputKey button)
{
	Write("mouse-down " + Position(pos) + " " + std::to_string(uint32_t(button)));
}

void EventLogHost::OnWindowMouseDoubleclick(const Point& pos, InputKey button)
{
	Write("mouse-doubleclick " + Position(pos) + " " + std::to_string(uint32_t(button)));
}

void EventLogHost::OnWindowMouseUp(const Point& pos, InputKey button)
{
	Write("mouse-up " + Position(pos) + " " + std::to_string(uint32_t(button)));
}

void EventLogHost::OnWindowMouseWheel(const Point& pos, InputKey wheel)
{
	Write("wheel " + Position(pos) + " " + std::to_string(uint32_t(wheel)));
}

void EventLogHost::OnWindowRawMouseMove(int dx, int dy)
{
	// Raw motion is written whether or not LogMotion is set.
	Write("raw-move " + std::to_string(dx) + " " + std::to_string(dy));
}

void EventLogHost::OnWindowRawInput(int data, uint8_t flag)
{
	// The uint8_t promotes to int here, so a flag of 1 is written as "1" and not as a character.
	Write("raw-input " + std::to_string(data) + " " + std::to_string(flag));
}

void EventLogHost::OnWindowKeyChar(std::string text)
{
	Write("key-char " + text);
}

void EventLogHost::OnWindowKeyDown(InputKey key)
{
	Write("key-down " + std::to_string(uint32_t(key)));
	if (OnKeyDown)
		OnKeyDown(key);
}

void EventLogHost::OnWindowKeyUp(InputKey key)
{
	Write("key-up " + std::to_string(uint32_t(key)));
}

void EventLogHost::OnWindowGeometryChanged()
{
	if (LogGeometry)
		Write("geometry");
}

void EventLogHost::OnWindowClose()
{
	Write("close");
	// With OnClose set, the window stays alive unless the hook releases it. Otherwise it is
	// destroyed inside its own callback, so nothing after this may use it.
	if (OnClose)
		OnClose();
	else
		Window.reset();
}

void EventLogHost::OnWindowActivated()
{
	if (LogFocus)
		Write("activated");
}

void EventLogHost::OnWindowDeactivated()
{
	if (LogFocus)
		Write("deactivated");
}

void EventLogHost::OnWindowDpiScaleChanged()
{
	Write("dpi-scale-changed");
}
