#pragma once

#include <cstdint>
#include <string>

// What the running game's window reports to its host, one operation per window event, in the order
// the window's events are listed. Implemented by the Engine; the window calls it from its event handlers.
class GameWindowHost
{
public:
	virtual void OnWindowPaint() = 0;
	// The pointer's position in the window's device-independent units.
	virtual void OnWindowMouseMove(double x, double y) = 0;
	virtual void OnWindowMouseDown(double x, double y, int32_t key) = 0;
	virtual void OnWindowMouseDoubleclick(double x, double y, int32_t key) = 0;
	virtual void OnWindowMouseUp(double x, double y, int32_t key) = 0;
	virtual void OnWindowMouseWheel(double x, double y, int32_t key) = 0;
	virtual void OnWindowRawMouseMove(int32_t dx, int32_t dy) = 0;
	virtual void OnWindowKeyChar(const std::string& text) = 0;
	virtual void OnWindowKeyDown(int32_t key) = 0;
	virtual void OnWindowKeyUp(int32_t key) = 0;
	virtual void OnWindowGeometryChanged() = 0;
	virtual void OnWindowClose() = 0;
	virtual void OnWindowActivated() = 0;
	virtual void OnWindowDeactivated() = 0;

protected:
	~GameWindowHost() = default;
};

// The engine's side of the game window: the operations the engine core uses of whatever window the game
// runs in (a toolkit window, or a headless one in tests). The window owns its render device.
class GameWindow
{
public:
	virtual ~GameWindow() = default;

	// Pixels per device-independent unit.
	virtual double GetDpiScale() const = 0;
	// Whether an input key or mouse button is held.
	virtual bool GetKeyState(int32_t key) const { (void)key; return false; }
	// The desktop clipboard, through the toolkit widget the game runs in: a window without a native
	// window behind it keeps nothing and gives an empty text.
	virtual std::string GetClipboardText() { return {}; }
	virtual void SetClipboardText(const std::string& text) { (void)text; }
};
