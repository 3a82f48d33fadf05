#pragma once

#include <memory>
#include <string>

class Engine;
class WidgetResourcesScope;
class XPeerSession;

// The game's own toolkit window for the probe's engine commands, on the X server DISPLAY names: no
// headless window factory, the widget resources of the archive beside the probe, and a second X client
// that stands in for the desktop (its atoms, the input focus a window manager gives, the close button and
// the mouse). Raises when there is no X server.
class ProbeDesktopWindow
{
public:
	ProbeDesktopWindow();
	~ProbeDesktopWindow();
	ProbeDesktopWindow(const ProbeDesktopWindow&) = delete;
	ProbeDesktopWindow& operator=(const ProbeDesktopWindow&) = delete;

	// The engine's window has opened: it gets the input focus, as a window manager gives a new window.
	void Opened(Engine& engine);
	// "window title TEXT" as the X server holds it, "window icons SIZE..." and "window pixels W H".
	void PrintWindow(Engine& engine);
	// The window manager's close message, then the window's events until the engine has it.
	void Close(Engine& engine);
	// Relative motion of the mouse through the X server.
	void MovePointer(int dx, int dy);
	// The last frame the device presented, read back, as a PNG file (a PPM file for a name ending in ".ppm").
	void SavePicture(Engine& engine, const std::string& path);

private:
	std::unique_ptr<XPeerSession> Peer;
	std::unique_ptr<WidgetResourcesScope> Resources;
};
