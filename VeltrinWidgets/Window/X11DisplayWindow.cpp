/*
 * Runs one X11 window: its creation, window manager properties, state, geometry, software picture
 * and events. The constructor enters the window id in X11Connection's Windows, where DispatchEvent
 * looks it up to call OnEvent, and the destructor takes it out. State changes leave through
 * ChangeWindowState, by a route that depends on Mapped, and the window manager's own changes come
 * back through ReadWindowState. SetWindowFrame and the mapping functions convert between the
 * toolkit's units and pixels with DpiScale, while Width, Height and the back buffer count pixels.
 */
#include "VeltrinWidgets/Window/X11DisplayWindow.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Window/X11Connection.h"

#include <X11/Xatom.h>

#include "VeltrinWidgets/Window/EGLLibrary.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
	// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
	long Round(double value)
	{
		return std::lround(value);
	}

	// The leading decimal integer of the Xft.dpi resource, or 0.
	int ReadXftDpi(::Display* display)
	{
		const char* text = XGetDefault(display, "Xft", "dpi");
		return text ? std::atoi(text) : 0;
	}
}

// The owner may be null. X11Connection::Get throws when no display can be opened, and then no
// window is made.
X11DisplayWindow::X11DisplayWindow(DisplayWindowHost* host, WidgetType type, X11DisplayWindow* owner) : Host(host), Owner(owner)
{
	Connection = X11Connection::Get();
	Display = Connection->Display;
	Screen = DefaultScreen(Display);
	Depth = DefaultDepth(Display, Screen);
	WindowVisual = DefaultVisual(Display, Screen);
	WindowColormap = DefaultColormap(Display, Screen);

	int dpi = ReadXftDpi(Display);
	// A setting of 120 gives a scale of 1.25; without a usable number DpiScale keeps its initial
	// value.
	if (dpi != 0)
		DpiScale = dpi / 96.0;

	XSetWindowAttributes attributes = {};
	attributes.backing_store = Always;
	attributes.save_under = type == WidgetType::Popup;
	// Window managers leave an override-redirect window alone, so a popup gets no frame and stays
	// where it is put.
	attributes.override_redirect = type == WidgetType::Popup;
	attributes.colormap = WindowColormap;
	attributes.event_mask = KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask | KeymapStateMask | ExposureMask |
		StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
	// With XInput2 buttons and motion arrive as XInput2 events instead.
	if (!Connection->XInput2)
		attributes.event_mask |= ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
	// The size of 100 by 100 is only a start, since X refuses a window without one. The window is
	// not mapped yet, so the properties set below are in place before a window manager reads them.
	WindowId = XCreateWindow(Display, RootWindow(Display, Screen), 0, 0, 100, 100, 0, Depth, InputOutput, WindowVisual,
		CWBackingStore | CWSaveUnder | CWOverrideRedirect | CWEventMask | CWColormap, &attributes);
	// Events for an id that is not in this map are dropped. The map holds a plain pointer, so the
	// entry must go when the window does.
	Connection->Windows[WindowId] = this;

	if (Connection->XInput2)
	{
		// One byte is enough: the three event numbers are 4, 5 and 6, which all fall within its
		// eight bits.
		unsigned char mask[1] = {};
		XISetMask(mask, XI_ButtonPress);
		XISetMask(mask, XI_ButtonRelease);
		XISetMask(mask, XI_Motion);
		XIEventMask eventMask = { Connection->MasterPointer, sizeof(mask), mask };
		XISelectEvents(Display, WindowId, &eventMask, 1);
	}

	// Tells the window manager which window this one belongs to, so that it can keep the two
	// together.
	if (Owner)
		XSetTransientForHint(Display, WindowId, Owner->WindowId);
	SetProperties(type);

	if (Connection->InputMethod)
	{
		// Preedit and status are left to the input method, so no callbacks or drawing areas are
		// needed here. The context can still come back null, which is why its users test
		// InputContext first.
		InputContext = XCreateIC(Connection->InputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, WindowId,
			XNFocusWindow, WindowId, nullptr);
	}
}

void X11DisplayWindow::SetProperties(WidgetType type)
{
	Atom pidAtom = Connection->InternAtom("_NET_WM_PID");
	// Xlib takes format-32 items as longs, whatever the size of long, so the id must be in a long
	// and not in an int.
	long pid = getpid();
	if (pidAtom != None && pid != 0)
		XChangeProperty(Display, WindowId, pidAtom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);

	Atom machineAtom = Connection->InternAtom("WM_CLIENT_MACHINE");
	// The buffer is zeroed and its last byte is withheld from gethostname, so a name that is cut
	// short still ends in a null for strlen.
	char hostName[256] = {};
	if (machineAtom != None && gethostname(hostName, sizeof(hostName) - 1) == 0)
		XChangeProperty(Display, WindowId, machineAtom, XA_STRING, 8, PropModeReplace, reinterpret_cast<unsigned char*>(hostName), int(strlen(hostName)));

	Atom deleteAtom = Connection->InternAtom("WM_DELETE_WINDOW");
	// With this protocol announced, the close button sends a message that OnClientMessage passes
	// to the host; without it the window manager would cut the client's connection.
	if (deleteAtom != None)
		XSetWMProtocols(Display, WindowId, &deleteAtom, 1);

	Atom typeAtom = Connection->InternAtom("_NET_WM_WINDOW_TYPE");
	if (typeAtom != None)
	{
		Atom chosen = None;
		if (type == WidgetType::Popup)
		{
			for (const char* name : { "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_COMBO" })
			{
				// GetAtom does not create the name, so the first popup type that some client has
				// already made on the server wins. If there is none, the window is given the
				// normal type below.
				chosen = Connection->GetAtom(name);
				if (chosen != None)
					break;
			}
		}
		if (chosen == None)
			chosen = Connection->InternAtom("_NET_WM_WINDOW_TYPE_NORMAL");
		if (chosen != None)
			XChangeProperty(Display, WindowId, typeAtom, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&chosen), 1);
	}
}

X11DisplayWindow::~X11DisplayWindow()
{
	*Alive = false;
	if (BlankCursor)
	{
		XFreeCursor(Display, BlankCursor);
		XFreePixmap(Display, BlankCursorPixmap);
	}
	if (EglContext)
	{
		// A context that is still current is only marked for deletion, so it is released before it
		// is destroyed.
		Egl().eglMakeCurrent(EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		Egl().eglDestroyContext(EglDisplay, EglContext);
		if (EglSurface)
			Egl().eglDestroySurface(EglDisplay, EglSurface);
		Egl().eglTerminate(EglDisplay);
	}
	FreeBackBuffer();
	if (InputContext)
		XDestroyIC(InputContext);
	// The input context and the back buffer refer to this window or its display, so they are freed
	// before it.
	XDestroyWindow(Display, WindowId);
	XFlush(Display);
	// Events still queued for this id now find no window and are dropped, instead of reaching a
	// destroyed object.
	Connection->Windows.erase(WindowId);
}

void X11DisplayWindow::SetWindowTitle(const std::string& text)
{
	// UTF-8 title and icon name, with the legacy properties for window managers that read only those.
	Xutf8SetWMProperties(Display, WindowId, text.c_str(), text.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
}

void X11DisplayWindow::SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images)
{
	if (images.empty())
		return;

	// At a scale of 1.25 the wanted width is 40.
	long wanted = Round(32 * DpiScale);
	const Image* best = images.front().get();
	for (const auto& image : images)
	{
		// Only a strictly closer width replaces the choice, so the earlier image wins a tie: for
		// 40, widths of 32 and 48 are both 8 away and the one listed first is kept.
		if (std::labs(image->GetWidth() - wanted) < std::labs(best->GetWidth() - wanted))
			best = image.get();
	}
	// Only the chosen image is tested; if its format does not fit, no other is tried and the
	// window's icon stays as it was.
	if (best->GetFormat() != ImageFormat::R8G8B8A8 && best->GetFormat() != ImageFormat::B8G8R8A8)
		return;

	int width = best->GetWidth();
	int height = best->GetHeight();
	// The icon property is a row of format-32 items: width, height, then one ARGB value per pixel.
	// Each item takes a whole long, so the pixels cannot be passed on as they lie in the image.
	std::vector<long> data;
	data.reserve(size_t(width) * size_t(height) + 2);
	data.push_back(width);
	data.push_back(height);
	const uint32_t* pixels = static_cast<const uint32_t*>(best->GetData());
	bool swap = best->GetFormat() == ImageFormat::R8G8B8A8;
	for (size_t i = 0, count = size_t(width) * size_t(height); i < count; i++)
	{
		// For R8G8B8A8 the red and blue bytes change places while alpha and green stay: 0xFF112233
		// becomes 0xFF332211.
		uint32_t p = pixels[i];
		if (swap)
			p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
		data.push_back(long(p));
	}

	long geometry[4] = { 0, 0, width, height };
	Atom geometryAtom = XInternAtom(Display, "_NET_WM_ICON_GEOMETRY", False);
	Atom iconAtom = XInternAtom(Display, "_NET_WM_ICON", False);
	XChangeProperty(Display, WindowId, geometryAtom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(geometry), 4);
	XChangeProperty(Display, WindowId, iconAtom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data.data()), int(data.size()));
}

void X11DisplayWindow::Show()
{
	if (!Mapped)
	{
		XMapRaised(Display, WindowId);
		Mapped = true;
	}
}

// Adds or removes one or two window manager states; state2 may be null. The fields Fullscreen,
// Maximized and Minimized are not touched here, so the callers set them.
void X11DisplayWindow::ChangeWindowState(bool add, const char* state1, const char* state2)
{
	Atom stateAtom = Connection->InternAtom("_NET_WM_STATE");
	Atom atom1 = Connection->InternAtom(state1);
	Atom atom2 = state2 ? Connection->InternAtom(state2) : None;
	if (stateAtom == None || atom1 == None)
		return;

	// A window taken down by Hide comes this way too, since Hide clears Mapped.
	if (!Mapped)
	{
		// Before mapping the window's own property is what the window manager reads.
		std::vector<Atom> states;
		Atom type = None;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(Display, WindowId, stateAtom, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data)
		{
			// A property that is missing or of another type leaves the list empty, and the states
			// then start from nothing.
			if (type == XA_ATOM && format == 32)
				states.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
			XFree(data);
		}
		for (Atom atom : { atom1, atom2 })
		{
			if (atom == None)
				continue;
			// The state is taken out before it may be added, so adding it twice still leaves a
			// single entry and the other states keep their order.
			states.erase(std::remove(states.begin(), states.end(), atom), states.end());
			if (add)
				states.push_back(atom);
		}
		XChangeProperty(Display, WindowId, stateAtom, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
		return;
	}

	// Once mapped, the window manager owns the property; ask it to change the state.
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = WindowId;
	event.xclient.message_type = stateAtom;
	event.xclient.format = 32;
	event.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
	event.xclient.data.l[1] = long(atom1);
	event.xclient.data.l[2] = long(atom2);
	event.xclient.data.l[3] = 1; // a normal application
	XSendEvent(Display, RootWindow(Display, Screen), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// Replaces all three state flags with what the property says. If the read fails they keep their
// values; if the property is absent they all become false.
void X11DisplayWindow::ReadWindowState()
{
	// The window manager's own changes (the user restoring or maximising the window) show in the property.
	Atom stateAtom = Connection->GetAtom("_NET_WM_STATE");
	if (stateAtom == None)
		return;
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = nullptr;
	if (XGetWindowProperty(Display, WindowId, stateAtom, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) != Success)
		return;
	bool fullscreen = false, maximized = false, hidden = false;
	if (data && type == XA_ATOM && format == 32)
	{
		Atom* states = reinterpret_cast<Atom*>(data);
		for (unsigned long i = 0; i < count; i++)
		{
			// GetAtom gives None for a name the server does not know, so an empty item would
			// otherwise match such a name and set a flag by mistake.
			if (states[i] == None)
				continue;
			fullscreen |= states[i] == Connection->GetAtom("_NET_WM_STATE_FULLSCREEN");
			// The vertical state alone decides, so a window maximized only horizontally does not
			// count as maximized.
			maximized |= states[i] == Connection->GetAtom("_NET_WM_STATE_MAXIMIZED_VERT");
			hidden |= states[i] == Connection->GetAtom("_NET_WM_STATE_HIDDEN");
		}
	}
	if (data)
		XFree(data);
	Fullscreen = fullscreen;
	Maximized = maximized;
	Minimized = hidden;
}

void X11DisplayWindow::ShowFullscreen()
{
	// The state is set before Show, so a window that is not mapped yet carries it in its property
	// when it first appears.
	ChangeWindowState(true, "_NET_WM_STATE_FULLSCREEN");
	Show();
	// ChangeWindowState has just interned both names into the same cache, so GetAtom finds them
	// here. Setting the flag now, without waiting for the property change, makes a following
	// SetWindowFrame leave Width and Height alone.
	if (Connection->GetAtom("_NET_WM_STATE") != None && Connection->GetAtom("_NET_WM_STATE_FULLSCREEN") != None)
		Fullscreen = true;
}

void X11DisplayWindow::ShowMaximized()
{
	ChangeWindowState(true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
	Show();
	Maximized = true;
}

void X11DisplayWindow::ShowMinimized()
{
	if (Minimized)
		return;
	// Show comes first because iconifying is a request about a window that the window manager
	// already handles.
	Show();
	XIconifyWindow(Display, WindowId, Screen);
	Minimized = true;
}

void X11DisplayWindow::ShowNormal()
{
	ChangeWindowState(false, "_NET_WM_STATE_FULLSCREEN");
	ChangeWindowState(false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
	// Iconifying leaves Mapped true, so Show alone would do nothing for such a window.
	if (Minimized && Mapped)
	{
		// An iconified window is restored by mapping it again.
		XMapRaised(Display, WindowId);
	}
	// Maps a window that was hidden or never shown; for one already mapped it has no effect.
	Show();
	Fullscreen = Maximized = Minimized = false;
}

void X11DisplayWindow::Hide()
{
	if (Mapped)
	{
		XUnmapWindow(Display, WindowId);
		Mapped = false;
	}
}

void X11DisplayWindow::Activate()
{
	XRaiseWindow(Display, WindowId);
}

// Reads the hints, lets the caller change them and writes them all back, because setting them
// replaces the whole property. A change to the minimum thus keeps a maximum set earlier. Without a
// property the change starts from zeroed hints.
void X11DisplayWindow::UpdateSizeHints(const std::function<void(XSizeHints& hints)>& change)
{
	XSizeHints hints = {};
	long supplied = 0;
	XGetWMNormalHints(Display, WindowId, &hints, &supplied);
	change(hints);
	XSetWMNormalHints(Display, WindowId, &hints);
}

void X11DisplayWindow::SetWindowResizable(bool resizable)
{
	UpdateSizeHints([&](XSizeHints& hints) {
		if (resizable)
		{
			hints.flags &= ~(PMinSize | PMaxSize);
			hints.min_width = MinimumWidth;
			hints.min_height = MinimumHeight;
			hints.max_width = MaximumWidth;
			hints.max_height = MaximumHeight;
		}
		else
		{
			// Equal minimum and maximum sizes leave the window manager no room to resize. They are
			// the pixel size at this moment, so a later SetWindowFrame does not move them.
			hints.flags |= PMinSize | PMaxSize;
			hints.min_width = hints.max_width = GetPixelWidth();
			hints.min_height = hints.max_height = GetPixelHeight();
		}
	});
}

void X11DisplayWindow::SetMinimumSize(int width, int height)
{
	// Kept as well as sent, because SetWindowResizable writes these values back into the hints.
	MinimumWidth = width;
	MinimumHeight = height;
	UpdateSizeHints([&](XSizeHints& hints) {
		hints.flags |= PMinSize;
		hints.min_width = width;
		hints.min_height = height;
	});
}

void X11DisplayWindow::SetMaximumSize(int width, int height)
{
	MaximumWidth = width;
	MaximumHeight = height;
	UpdateSizeHints([&](XSizeHints& hints) {
		hints.flags |= PMaxSize;
		hints.max_width = width;
		hints.max_height = height;
	});
}

void X11DisplayWindow::SetWindowFrame(const Rect& box)
{
	// X refuses a width or height of zero, so each is at least one pixel. At a scale of 1.25 a
	// width of 300 becomes 375.
	unsigned width = unsigned(std::max(1L, Round(box.width * DpiScale))), height = unsigned(std::max(1L, Round(box.height * DpiScale)));
	// The size asked for is the size from now on, unless the server later reports another: a report sent
	// before this request was carried out is older than it.
	ResizeSerial = NextRequest(Display);
	XMoveResizeWindow(Display, WindowId, int(Round(box.x * DpiScale)), int(Round(box.y * DpiScale)), width, height);
	// Carried out before anything after it, also what a Vulkan surface asks on its own connection.
	XSync(Display, False);
	// A fullscreen or maximized window keeps the size its window manager gives it, which may refuse the
	// request without a word: the size stays the last one the server reported.
	if (!Fullscreen && !Maximized)
	{
		Width = int(width);
		Height = int(height);
	}
}

// Asks the server, in pixels, and waits for its reply. The position is relative to the parent
// window, which may be a window manager's frame. If the request fails, the zeros set here are
// returned.
Rect X11DisplayWindow::GetGeometry() const
{
	::Window root = 0;
	int x = 0, y = 0;
	unsigned width = 0, height = 0, border = 0, depth = 0;
	XGetGeometry(Display, WindowId, &root, &x, &y, &width, &height, &border, &depth);
	return Rect(x, y, width, height);
}

Rect X11DisplayWindow::GetWindowFrame() const
{
	Rect box = GetGeometry();
	return Rect(box.x / DpiScale, box.y / DpiScale, box.width / DpiScale, box.height / DpiScale);
}

Size X11DisplayWindow::GetClientSize() const
{
	// Unlike GetPixelWidth, this asks the server at each call; 375 pixels at a scale of 1.25 give
	// 300.
	Rect box = GetGeometry();
	return Size(box.width / DpiScale, box.height / DpiScale);
}

int X11DisplayWindow::GetPixelWidth() const
{
	// The size the server last reported: asking it is a round trip, which waits for all the server has to
	// do first, a whole frame's picture just presented among it.
	return Width > 0 ? Width : int(GetGeometry().width);
}

int X11DisplayWindow::GetPixelHeight() const
{
	return Height > 0 ? Height : int(GetGeometry().height);
}

Point X11DisplayWindow::MapFromGlobal(const Point& pos) const
{
	int x = 0, y = 0;
	::Window child = 0;
	// Works in whole pixels: at a scale of 1.25, a global x of 100 is pixel 125, and in a window
	// whose left edge is at pixel 50 that is 75, returned as 60. Xlib requires the child argument,
	// but its value is not used.
	XTranslateCoordinates(Display, RootWindow(Display, Screen), WindowId, int(Round(pos.x * DpiScale)), int(Round(pos.y * DpiScale)), &x, &y, &child);
	return Point(x / DpiScale, y / DpiScale);
}

Point X11DisplayWindow::MapToGlobal(const Point& pos) const
{
	int x = 0, y = 0;
	::Window child = 0;
	XTranslateCoordinates(Display, WindowId, RootWindow(Display, Screen), int(Round(pos.x * DpiScale)), int(Round(pos.y * DpiScale)), &x, &y, &child);
	return Point(x / DpiScale, y / DpiScale);
}

// Can be called at any time, also twice, since each handle is cleared once it is freed. The zeroed
// size makes PresentBitmap build a new buffer for its next picture.
void X11DisplayWindow::FreeBackBuffer()
{
	if (BackBufferImage)
	{
		// The image owns the pixel memory and frees it with itself.
		XDestroyImage(BackBufferImage);
		BackBufferImage = nullptr;
		BackBufferPixels = nullptr;
	}
	if (BackBufferPixmap)
	{
		XFreePixmap(Display, BackBufferPixmap);
		BackBufferPixmap = 0;
	}
	BackBufferWidth = BackBufferHeight = 0;
}

// Shows a picture of width times height 32-bit pixels, with no gap between rows. The buffers are
// kept from call to call and rebuilt only when the size changes.
void X11DisplayWindow::PresentBitmap(int width, int height, const uint32_t* pixels)
{
	if (width != BackBufferWidth || height != BackBufferHeight)
	{
		FreeBackBuffer();
		if (width > 0 && height > 0)
		{
			size_t bytes = size_t(width) * size_t(height) * 4;
			// This must come from malloc, because XDestroyImage releases the memory with free. If
			// it fails, the stored size is still zero, so the next call tries again.
			BackBufferPixels = static_cast<uint32_t*>(std::malloc(bytes));
			if (!BackBufferPixels)
				throw std::runtime_error("Could not allocate the window's back buffer");
			BackBufferImage = XCreateImage(Display, WindowVisual, unsigned(Depth), ZPixmap, 0, reinterpret_cast<char*>(BackBufferPixels), unsigned(width),
				unsigned(height), 32, 0);
			if (!BackBufferImage)
			{
				// No image has taken over the pixels yet, so they are freed here by hand.
				std::free(BackBufferPixels);
				BackBufferPixels = nullptr;
				throw std::runtime_error("Could not create the window's back buffer image");
			}
			BackBufferPixmap = XCreatePixmap(Display, WindowId, unsigned(width), unsigned(height), unsigned(Depth));
			// The size is stored only once the buffers are made, so a failure above never leaves a
			// size without its buffer.
			BackBufferWidth = width;
			BackBufferHeight = height;
		}
		if (width != BackBufferWidth || height != BackBufferHeight)
			return;
	}

	std::memcpy(BackBufferPixels, pixels, size_t(width) * size_t(height) * 4);
	GC gc = DefaultGC(Display, Screen);
	XPutImage(Display, BackBufferPixmap, gc, BackBufferImage, 0, 0, 0, 0, unsigned(width), unsigned(height));
	// The picture is first sent to the pixmap and then copied within the server, so the window
	// does not show it half transferred.
	XCopyArea(Display, BackBufferPixmap, WindowId, gc, 0, 0, unsigned(width), unsigned(height), 0, 0);
	XFlush(Display);
}

// Sorts the events that X11Connection::DispatchEvent found to be for this window. SelectionNotify
// has no case here, because ReadSelection takes it out of the queue itself.
void X11DisplayWindow::OnEvent(XEvent& event)
{
	switch (event.type)
	{
	case KeyPress: OnKeyPress(event.xkey); break;
	case KeyRelease: OnKeyRelease(event.xkey); break;
	case ButtonPress: OnButtonPress(event.xbutton); break;
	case ButtonRelease: OnButtonRelease(event.xbutton); break;
	case MotionNotify: OnMotionNotify(event.xmotion); break;
	case LeaveNotify: Host->OnWindowMouseLeave(); break;
	case FocusIn:
		if (InputContext)
			XSetICFocus(InputContext);
		// Set before the host is told, so a host that looks at the window during the call finds it
		// focused.
		Focused = true;
		Host->OnWindowActivated();
		break;
	case FocusOut: OnFocusOut(); break;
	case Expose: Host->OnWindowPaint(); break;
	case ConfigureNotify:
		// An event's serial is that of the last request the server had handled. If the resize was
		// request 500, a report marked 498 is older and its size is ignored, but the host is still
		// told. The size is stored first, so the host reads the new one.
		if (event.xconfigure.serial >= ResizeSerial)
		{
			Width = event.xconfigure.width;
			Height = event.xconfigure.height;
		}
		Host->OnWindowGeometryChanged();
		break;
	case PropertyNotify:
		if (event.xproperty.atom != None && event.xproperty.atom == Connection->GetAtom("_NET_WM_STATE"))
			ReadWindowState();
		break;
	// Another client has taken this selection over, so its text is dropped and no longer offered.
	case SelectionClear: SelectionText.erase(event.xselectionclear.selection); break;
	case SelectionRequest: OnSelectionRequest(event.xselectionrequest); break;
	case ClientMessage: OnClientMessage(event.xclient); break;
	default: break;
	}
}

void X11DisplayWindow::OnClientMessage(XClientMessageEvent& event)
{
	Atom protocols = Connection->InternAtom("WM_PROTOCOLS");
	if (protocols == None || event.message_type != protocols)
		return;
	// The first data item of a WM_PROTOCOLS message says which protocol it is about.
	Atom protocol = Atom(event.data.l[0]);
	if (protocol != None && protocol == Connection->InternAtom("WM_DELETE_WINDOW"))
	{
		Host->OnWindowClose();
	}
	else if (protocol != None && protocol == Connection->GetAtom("_NET_WM_PING"))
	{
		// The answer to a ping is the same message with only the window changed to the root, so
		// the window manager gets its own data back and can match it to the question.
		XEvent reply;
		reply.xclient = event;
		reply.xclient.window = RootWindow(Display, Screen);
		XSendEvent(Display, RootWindow(Display, Screen), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
	}
}
