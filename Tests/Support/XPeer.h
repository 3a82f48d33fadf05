#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A second client of the test's X server, apart from the toolkit's connection: it reads properties,
// selections and pixels, sends window-manager messages and injects input through XTest.
class XPeer
{
public:
	// The display DISPLAY names when displayName is empty.
	explicit XPeer(const std::string& displayName = {});
	~XPeer();
	XPeer(const XPeer&) = delete;
	XPeer& operator=(const XPeer&) = delete;

	Atom GetAtom(const char* name, bool create = true);
	::Window Root() const;

	struct Property
	{
		Atom Type = None;
		int Format = 0;
		std::vector<long> Items;  // format 32: one long per item
		std::string Bytes;        // format 8
		bool Exists() const { return Type != None; }
	};
	Property GetProperty(::Window window, const char* name);
	std::string GetAtomName(Atom atom);

	// Input through XTest. Keys are X keysym names ("a", "Shift_L", "grave"); a combination "shift+a"
	// presses the modifiers first and releases them last. Positions are in root pixels.
	void Key(const std::string& keysymName, bool press);
	void TypeKey(const std::string& combination);
	void MoveTo(int x, int y);
	void MoveBy(int dx, int dy);
	void Button(int button, bool press);
	void Click(int button);
	void Sync();

	// The root window's pixels (0x00RRGGBB) in a rectangle.
	std::vector<uint32_t> GrabRoot(int x, int y, int width, int height);
	// The window's position on the root window, in pixels.
	void WindowOrigin(::Window window, int& x, int& y);
	// Gives the window the input focus (it must be viewable).
	void Focus(::Window window);

	// A WM_PROTOCOLS message with WM_DELETE_WINDOW, as the window manager sends it.
	void SendDeleteWindow(::Window window);
	// The root window's resource database text (RESOURCE_MANAGER), read by clients when they connect.
	void SetResources(const std::string& text);

	// Asks the selection's owner for the target and waits (calling pump meanwhile, so that an owner in
	// this process can answer) until it answers or timeoutMs pass. refused: answered with no property.
	std::string ReadSelection(const char* selection, const char* target, const std::function<void()>& pump, bool& answered, Property* raw = nullptr,
		int timeoutMs = 2000);
	// Becomes the owner of the selection (PRIMARY or CLIPBOARD); another client taking it sends our
	// owner window a SelectionClear.
	void OwnSelection(const char* selection);

	::Display* Display = nullptr;
	::Window Helper = 0; // an unmapped window of this client for selections
};

// Pumping the toolkit's connection (PumpX11Events) is declared with XPeerSession.
#include "Support/XPeerSession.h"
