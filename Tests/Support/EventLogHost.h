#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A window host that writes each callback down as one line ("key-down 65", "mouse-down 80 40 1",
// "wheel 80 40 236", "key-char a", "close"), in the order the backend raised them. Motion, paint and
// geometry lines are kept only when asked for. OnPaint runs at each paint; OnClose (when set) replaces
// the default close, which destroys the window.
class EventLogHost : public DisplayWindowHost
{
public:
	void OnWindowPaint() override;
	void OnWindowMouseMove(const Point& pos) override;
	void OnWindowMouseLeave() override;
	void OnWindowMouseDown(const Point& pos, InputKey button) override;
	void OnWindowMouseDoubleclick(const Point& pos, InputKey button) override;
	void OnWindowMouseUp(const Point& pos, InputKey button) override;
	void OnWindowMouseWheel(const Point& pos, InputKey wheel) override;
	void OnWindowRawMouseMove(int dx, int dy) override;
	void OnWindowRawInput(int data, uint8_t flag) override;
	void OnWindowKeyChar(std::string text) override;
	void OnWindowKeyDown(InputKey key) override;
	void OnWindowKeyUp(InputKey key) override;
	void OnWindowGeometryChanged() override;
	void OnWindowClose() override;
	void OnWindowActivated() override;
	void OnWindowDeactivated() override;
	void OnWindowDpiScaleChanged() override;

	// Lines written since the last call.
	std::vector<std::string> Take();

	std::unique_ptr<DisplayWindow> Window;
	std::vector<std::string> Log;
	bool LogMotion = false;
	bool LogPaint = false;
	bool LogGeometry = false;
	bool LogFocus = false;
	int PaintCount = 0;
	std::function<void()> OnPaint;
	std::function<void()> OnClose;
	std::function<void(InputKey)> OnKeyDown;
	std::function<void(const std::string&)> OnLine; // called with each line as it is written

private:
	void Write(const std::string& line);
	static std::string Position(const Point& pos);
};
