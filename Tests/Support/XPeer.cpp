// The toolkit headers come before Xlib's, whose None macro would rename InputKey::None.
#include "RuntimeSonames.h"
#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Window/SDL2DisplayWindow.h"
#include "VeltrinWidgets/Window/SDL2Library.h"
#include "VeltrinFoundation/RuntimeLibrary.h"
#include "Support/XPeer.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <SDL2/SDL_syswm.h>

#include <chrono>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace
{
	// libXtst is opened by the first peer instead of being linked, so that the probe and the other test
	// programs start without it.
	struct XTestLibrary : RuntimeLibraryTable<XTestLibrary>
	{
		// A function added here needs its matching VELTRIN_RUNTIME_FIND line in FindAll.
		VELTRIN_RUNTIME_FUNCTION(XTestFakeKeyEvent)
		VELTRIN_RUNTIME_FUNCTION(XTestFakeMotionEvent)
		VELTRIN_RUNTIME_FUNCTION(XTestFakeRelativeMotionEvent)
		VELTRIN_RUNTIME_FUNCTION(XTestFakeButtonEvent)

		static constexpr const char* Sonames[] = { VELTRIN_SONAME_XTST };
		void FindAll(RuntimeLibrary& libraries)
		{
			VELTRIN_RUNTIME_FIND(XTestFakeKeyEvent)
			VELTRIN_RUNTIME_FIND(XTestFakeMotionEvent)
			VELTRIN_RUNTIME_FIND(XTestFakeRelativeMotionEvent)
			VELTRIN_RUNTIME_FIND(XTestFakeButtonEvent)
		}
	};

	const XTestLibrary& XTest()
	{
		return XTestLibrary::Get();
	}
}

XPeer::XPeer(const std::string& displayName)
{
	// Checked before the display is opened, because a constructor that throws gets no destructor
	// call to close the connection.
	if (!XTest().Loaded)
		throw std::runtime_error(std::string("XPeer: ") + XTestLibrary::Sonames[0] + " could not be opened");
	// A null name makes Xlib use the DISPLAY environment variable.
	Display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
	if (!Display)
		throw std::runtime_error("XPeer: cannot open display " + displayName);
	// A 1 x 1 window that is not mapped, so it stays invisible. It serves as the requestor and the
	// owner in the selection calls below.
	Helper = XCreateSimpleWindow(Display, Root(), 0, 0, 1, 1, 0, 0, 0);
	XSync(Display, False);
}

XPeer::~XPeer()
{
	XDestroyWindow(Display, Helper);
	XCloseDisplay(Display);
}

Atom XPeer::GetAtom(const char* name, bool create)
{
	// Xlib's last argument means "only if it exists", the reverse of create. With create false an
	// unknown name gives None.
	return XInternAtom(Display, name, create ? False : True);
}

::Window XPeer::Root() const
{
	return DefaultRootWindow(Display);
}

std::string XPeer::GetAtomName(Atom atom)
{
	// None is not a valid atom, and asking the server for its name would raise an X error.
	if (atom == None)
		return "None";
	char* name = XGetAtomName(Display, atom);
	std::string text = name ? name : "";
	if (name)
		XFree(name);
	return text;
}

XPeer::Property XPeer::GetProperty(::Window window, const char* name)
{
	Property result;
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = nullptr;
	// The length counts 32-bit units, so 1 << 24 allows 64 MiB in one read. A property that does
	// not exist still counts as Success, with type None and format 0, and gives an empty result.
	if (XGetWindowProperty(Display, window, GetAtom(name), 0, 1 << 24, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success)
		return result;
	result.Type = type;
	result.Format = format;
	if (data)
	{
		// Xlib hands over 32-bit items as longs, which take 8 bytes each on 64-bit Linux, so they
		// must be read as long and not as uint32_t. Items of format 16 are left out of the result.
		if (format == 32)
			result.Items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
		else if (format == 8)
			result.Bytes.assign(reinterpret_cast<char*>(data), count);
		XFree(data);
	}
	return result;
}

void XPeer::Key(const std::string& keysymName, bool press)
{
	// The name is an X keysym name such as Return or Shift_L. It is mapped to a physical key
	// without modifiers, so "A" presses the same key as "a" and the caller has to hold shift.
	KeySym keysym = XStringToKeysym(keysymName.c_str());
	KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(Display, keysym);
	if (code == 0)
		throw std::runtime_error("XPeer: no key for " + keysymName);
	XTest().XTestFakeKeyEvent(Display, code, press, CurrentTime);
	XFlush(Display);
}

// Presses the parts from left to right and releases them in reverse, as a hand would:
// "ctrl+shift+a" presses Control_L, Shift_L, a and releases a, Shift_L, Control_L. The plus sign
// separates the parts, so that key is written with its keysym name, plus.
void XPeer::TypeKey(const std::string& combination)
{
	std::vector<std::string> keys;
	std::stringstream parts(combination);
	for (std::string part; std::getline(parts, part, '+');)
	{
		if (part == "shift")
			part = "Shift_L";
		else if (part == "ctrl")
			part = "Control_L";
		else if (part == "alt")
			part = "Alt_L";
		keys.push_back(part);
	}
	for (const std::string& key : keys)
		Key(key, true);
	for (auto it = keys.rbegin(); it != keys.rend(); ++it)
		Key(*it, false);
}

void XPeer::MoveTo(int x, int y)
{
	// The position is in pixels of the default screen's root window, not relative to a window.
	XTest().XTestFakeMotionEvent(Display, DefaultScreen(Display), x, y, CurrentTime);
	XFlush(Display);
}

void XPeer::MoveBy(int dx, int dy)
{
	XTest().XTestFakeRelativeMotionEvent(Display, dx, dy, CurrentTime);
	XFlush(Display);
}

void XPeer::Button(int button, bool press)
{
	XTest().XTestFakeButtonEvent(Display, unsigned(button), press, CurrentTime);
	XFlush(Display);
}

void XPeer::Click(int button)
{
	Button(button, true);
	Button(button, false);
}

void XPeer::Sync()
{
	// A full round trip: on return the server has processed all earlier requests of this
	// connection, whereas the XFlush in the input methods just sends them.
	XSync(Display, False);
}

std::vector<uint32_t> XPeer::GrabRoot(int x, int y, int width, int height)
{
	// The rectangle has to lie within the root window, or the server answers with an X error.
	XImage* image = XGetImage(Display, Root(), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
	if (!image)
		throw std::runtime_error("XPeer: XGetImage failed");
	std::vector<uint32_t> pixels(size_t(width) * size_t(height));
	for (int row = 0; row < height; row++)
	{
		// Pixels are stored row by row, so column 3 of row 2 in a grab 10 wide is at index 23. The
		// mask drops whatever the server keeps above the low 24 bits.
		for (int column = 0; column < width; column++)
			pixels[size_t(row) * size_t(width) + size_t(column)] = uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu;
	}
	XDestroyImage(image);
	return pixels;
}

void XPeer::WindowOrigin(::Window window, int& x, int& y)
{
	::Window child = 0;
	// Translates the window's own corner (0, 0) to root coordinates, which also holds when a
	// window manager has put the window inside a frame.
	XTranslateCoordinates(Display, window, Root(), 0, 0, &x, &y, &child);
}

void XPeer::Focus(::Window window)
{
	// The window must be viewable, otherwise the server raises an error instead of moving the
	// focus.
	XSetInputFocus(Display, window, RevertToParent, CurrentTime);
	XSync(Display, False);
}

void XPeer::SendDeleteWindow(::Window window)
{
	// The message a window manager sends when the user closes a window. With an empty event mask
	// the server delivers it to the client that created the window.
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = GetAtom("WM_PROTOCOLS");
	event.xclient.format = 32;
	event.xclient.data.l[0] = long(GetAtom("WM_DELETE_WINDOW"));
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(Display, window, False, NoEventMask, &event);
	XSync(Display, False);
}

void XPeer::SetResources(const std::string& text)
{
	XChangeProperty(Display, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
	XSync(Display, False);
}

// Asks the selection's owner to convert it to the target and store it as a property on Helper,
// then waits for the notification. An empty string can mean a timeout, a refusal or an empty text;
// answered is true just for the last of these or a real value.
std::string XPeer::ReadSelection(const char* selection, const char* target, const std::function<void()>& pump, bool& answered, Property* raw, int timeoutMs)
{
	answered = false;
	Atom property = GetAtom("VE_PEER_SELECTION");
	XConvertSelection(Display, GetAtom(selection), GetAtom(target), property, Helper, CurrentTime);
	XFlush(Display);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	XEvent event;
	while (!XCheckTypedWindowEvent(Display, Helper, SelectionNotify, &event))
	{
		if (std::chrono::steady_clock::now() > deadline)
			return {};
		// The owner may be a window of this same process, which can answer the request only if its
		// events are handled during the wait.
		if (pump)
			pump();
		// Sleeps until the server sends something, but for at most 5 ms, so that pump keeps
		// running without a busy loop.
		pollfd fd = { ConnectionNumber(Display), POLLIN, 0 };
		poll(&fd, 1, 5);
	}
	// A notification without a property means that there is no owner or that it cannot supply this
	// target.
	if (event.xselection.property == None)
		return {};
	answered = true;
	Property value = GetProperty(Helper, "VE_PEER_SELECTION");
	// Targets that answer with 32-bit items, such as a list of atoms, leave Bytes empty; the
	// caller gets them through raw.
	if (raw)
		*raw = value;
	return value.Bytes;
}

void XPeer::OwnSelection(const char* selection)
{
	XSetSelectionOwner(Display, GetAtom(selection), Helper, CurrentTime);
	XSync(Display, False);
}

// The leak suppressions of SDL2's libraries come with every program that drives windows.
extern const int LeakSuppressionsAnchor;
// The attribute keeps the otherwise unused pointer in the object file, and with it the reference
// that makes the linker bring in the suppressions.
[[gnu::used]] static const int* const KeepLeakSuppressions = &LeakSuppressionsAnchor;

namespace
{
	bool OnSDL2()
	{
		return DisplayBackend::Get() && DisplayBackend::Get()->IsSDL2();
	}

	// The SDL2 backend's loop under its x11 driver: passes until SDL has had nothing for quietMs.
	void PumpSDL2Events(int quietMs, int maxMs)
	{
		auto start = std::chrono::steady_clock::now();
		while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(maxMs))
		{
			DisplayBackend::Get()->ProcessEvents();
			// With a null event SDL leaves what it finds in the queue, so the next ProcessEvents
			// still receives it.
			if (!Sdl().SDL_WaitEventTimeout(nullptr, quietMs))
				break;
		}
		DisplayBackend::Get()->ProcessEvents();
	}
}

void* X11WindowOf(DisplayWindow* window)
{
	if (!OnSDL2())
		return window->GetNativeHandle();
	SDL_SysWMinfo info;
	// SDL reads the version from the structure to know its layout, so it has to be filled in
	// before the call.
	SDL_VERSION(&info.version);
	if (!Sdl().SDL_GetWindowWMInfo(static_cast<SDL2DisplayWindow*>(window)->WindowHandle(), &info) || info.subsystem != SDL_SYSWM_X11)
		throw std::runtime_error("The SDL window is not an X11 window");
	// An X11 window is a number and not an address; it travels as void* and is cast back by the
	// XPeerSession methods.
	return reinterpret_cast<void*>(uintptr_t(info.info.x11.window));
}

void PumpX11Events(int quietMs, int maxMs)
{
	if (OnSDL2())
	{
		PumpSDL2Events(quietMs, maxMs);
		return;
	}
	X11Connection* connection = X11Connection::Get();
	auto start = std::chrono::steady_clock::now();
	while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(maxMs))
	{
		connection->ProcessEvents();
		// The round trip brings in events caused by requests just sent. If there are some, the
		// loop handles them before it starts to wait for quiet.
		XSync(connection->Display, False);
		if (XPending(connection->Display))
			continue;
		// A wait of quietMs without events ends the loop. As maxMs is checked between passes, the
		// last wait can run past it.
		if (!connection->WaitForEvents(quietMs))
			break;
	}
	connection->ProcessEvents();
}

XPeerSession::XPeerSession() : Peer(std::make_unique<XPeer>())
{
}

// XPeer is a complete type here, which the unique_ptr needs to delete it.
XPeerSession::~XPeerSession() = default;

void XPeerSession::InternDesktopAtoms()
{
	::InternDesktopAtoms(Peer->Display);
}

void XPeerSession::SetResources(const std::string& text)
{
	Peer->SetResources(text);
}

void XPeerSession::MoveTo(int x, int y)
{
	Peer->MoveTo(x, y);
}

void XPeerSession::MoveBy(int dx, int dy)
{
	Peer->MoveBy(dx, dy);
}

void XPeerSession::Click(int button)
{
	Peer->Click(button);
}

void XPeerSession::Button(int button, bool press)
{
	Peer->Button(button, press);
}

void XPeerSession::Key(const std::string& keysymName, bool press)
{
	Peer->Key(keysymName, press);
}

void XPeerSession::TypeKey(const std::string& combination)
{
	Peer->TypeKey(combination);
}

void XPeerSession::Focus(void* window)
{
	Peer->Focus(::Window(reinterpret_cast<uintptr_t>(window)));
}

std::string XPeerSession::ReadClipboard()
{
	// The flag is not passed on, so a clipboard that gives no answer reads the same as an empty
	// one.
	bool answered = false;
	return Peer->ReadSelection("CLIPBOARD", "UTF8_STRING", [] {
		if (OnSDL2())
			DisplayBackend::Get()->ProcessEvents();
		else
			X11Connection::Get()->ProcessEvents();
	}, answered);
}

void XPeerSession::SendDeleteWindow(void* window)
{
	Peer->SendDeleteWindow(::Window(reinterpret_cast<uintptr_t>(window)));
}

void XPeerSession::Sync()
{
	// The peer goes first, so that the server has processed its input before the toolkit's own
	// round trip collects the resulting events. Under SDL2 the peer's connection alone is
	// synchronised.
	Peer->Sync();
	if (!OnSDL2())
		XSync(X11Connection::Get()->Display, False);
}

void XPeerSession::WindowOrigin(void* window, int& x, int& y)
{
	Peer->WindowOrigin(::Window(reinterpret_cast<uintptr_t>(window)), x, y);
}

std::string XPeerSession::GetTextProperty(void* window, const char* name)
{
	// Bytes is filled for 8-bit properties, so one of another format, or a missing one, gives an
	// empty string.
	return Peer->GetProperty(::Window(reinterpret_cast<uintptr_t>(window)), name).Bytes;
}

std::vector<uint32_t> XPeerSession::GrabRoot(int x, int y, int width, int height)
{
	return Peer->GrabRoot(x, y, width, height);
}
