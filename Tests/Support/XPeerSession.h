#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayWindow;
class XPeer;

// The second X client (XPeer) behind a header without Xlib, for sources that also include the widget
// headers: Xlib's Font type would clash with the toolkit's. Window ids are the native handles.
class XPeerSession
{
public:
	XPeerSession();
	~XPeerSession();

	// Makes the desktop's atoms (InternDesktopAtoms) through this connection, which stays open.
	void InternDesktopAtoms();
	void SetResources(const std::string& text);
	void MoveTo(int x, int y);
	// Relative motion of the pointer, as a mouse makes it (raw motion too).
	void MoveBy(int dx, int dy);
	void Click(int button);
	void Button(int button, bool press);
	// Keys by X keysym name; a combination "ctrl+a" presses the modifiers first and releases them last.
	void Key(const std::string& keysymName, bool press);
	void TypeKey(const std::string& combination);
	// Gives the window the input focus.
	void Focus(void* window);
	// The CLIPBOARD's text as this client reads it (the toolkit's connection is pumped meanwhile, so that
	// an owner in this process can answer); empty when nobody answers.
	std::string ReadClipboard();
	// The window manager's close message for the window.
	void SendDeleteWindow(void* window);
	// Both this client's requests and the toolkit's have reached the server.
	void Sync();
	void WindowOrigin(void* window, int& x, int& y);
	// The bytes of a window's 8-bit property (a title, "_NET_WM_NAME"); empty when it has none.
	std::string GetTextProperty(void* window, const char* name);
	std::vector<uint32_t> GrabRoot(int x, int y, int width, int height);

private:
	std::unique_ptr<XPeer> Peer;
};

// The X window id of a toolkit window, under either backend (SDL2 on its x11 driver).
void* X11WindowOf(DisplayWindow* window);

// Runs passes of the toolkit's loop (the X11 connection's, or the SDL2 backend's) until the server has been quiet for quietMs.
void PumpX11Events(int quietMs = 100, int maxMs = 3000);
