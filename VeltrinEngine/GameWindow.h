#pragma once

#include "Utils/Array.h"
#include "VeltrinWidgets/Core/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RenderDevice;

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

// A display mode in pixels.
struct DisplayMode
{
	double Width = 0.0;
	double Height = 0.0;
};

inline bool operator==(const DisplayMode& a, const DisplayMode& b) { return a.Width == b.Width && a.Height == b.Height; }

// The engine's side of the game window: the operations the engine core uses of whatever window the game
// runs in (a toolkit window, or a headless one in tests). The window owns its render device.
//
// A window supplies a few primitives (screen size, frame geometry, fullscreen state, dpi, pixel size,
// pointer capture, key state, title and the event pump); the display-mode and resolution logic of the
// console's getres, setres and togglefullscreen is written once over them here. Frame geometry is in
// device-independent units, everything else in pixels.
class GameWindow
{
public:
	virtual ~GameWindow() = default;

	// Makes the game's window: through the installed factory when a program or test installs one (a
	// headless window), else the toolkit window on the desktop for the graphics interface of the
	// launcher settings.
	static std::unique_ptr<GameWindow> Create(GameWindowHost* host);
	using Factory = std::function<std::unique_ptr<GameWindow>(GameWindowHost* host)>;
	static Factory WindowFactory;

	// The title a game window shows: the game title, " (v" + version + ")" when there is a version, and
	// " - Veltrin Engine".
	static std::string MakeTitle(const std::string& gameTitle, const std::string& versionText);

	// Pixels per device-independent unit.
	virtual double GetDpiScale() const = 0;
	// Whether an input key or mouse button is held.
	virtual bool GetKeyState(int32_t key) const { (void)key; return false; }
	// The desktop clipboard, through the toolkit widget the game runs in: a window without a native
	// window behind it keeps nothing and gives an empty text.
	virtual std::string GetClipboardText() { return {}; }
	virtual void SetClipboardText(const std::string& text) { (void)text; }

	// The primitives. A window that has nothing behind a primitive keeps the default: no device, a
	// screen and window of no size, windowed, no capture, no events.
	virtual RenderDevice* GetRenderDevice() { return nullptr; }
	// The size of the screen the window is on, in pixels.
	virtual Size GetScreenSize() const { return {}; }
	virtual Rect GetFrameGeometry() const { return {}; }
	virtual void SetFrameGeometry(const Rect& frame) { (void)frame; }
	virtual bool IsFullscreen() const { return false; }
	virtual void ShowFullscreen() {}
	virtual void ShowNormal() {}
	// The window's size in device pixels.
	virtual int GetPixelWidth() const { return 0; }
	virtual int GetPixelHeight() const { return 0; }
	virtual void SetPointerCapture() {}
	virtual void ReleasePointerCapture() {}
	virtual void SetWindowTitle(const std::string& title) { (void)title; }
	// Dispatches the window events that are waiting, calling the host for each.
	virtual void ProcessEvents() {}

	// The display modes: the screen size, the only mode there is.
	Array<DisplayMode> GetDisplayModes() const;
	DisplayMode FindClosestDisplayMode(double width, double height) const;
	// The mode of the smallest squared distance to (width, height), the earlier on a tie; (width, height)
	// itself without modes.
	static DisplayMode FindClosestDisplayMode(const Array<DisplayMode>& modes, double width, double height);
	// "WxH" per mode (truncated), separated by one blank.
	std::string DisplayModesText() const;
	static void AddDisplayMode(Array<DisplayMode>& modes, double width, double height);
	// "WxH" with W at least 640 and H at least 480; (0, 0) for anything else.
	static DisplayMode ParseResolution(const std::string& text);
	// Sets the window's size to a resolution text in pixels (the screen size when fullscreen); a text
	// that does not parse, or a size the render device cannot draw, changes nothing.
	void SetResolution(const std::string& text);
	// Fullscreen to windowed at (width, height) pixels, or windowed to fullscreen at the closest mode;
	// nothing changes when the render device cannot draw that size.
	void ToggleFullscreen(double width, double height);
	// Whether the render device draws a scene of width x height pixels (a window without a device, or a
	// device without a limit, draws any); a size it cannot is logged as refused, naming the device's
	// largest, before anything is resized.
	bool DeviceDrawsSize(double width, double height);
};
