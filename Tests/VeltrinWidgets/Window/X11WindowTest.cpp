#include "X11TestFixture.h"

#include "VeltrinWidgets/Core/Image.h"

#include <X11/Xatom.h>

#include <unistd.h>

TEST_F(X11Test, EachKindOfWindowCarriesItsWindowManagerProperties)
{
	auto window = Open(WidgetType::Window);
	auto popup = Open(WidgetType::Popup);
	auto dialog = Open(WidgetType::Dialog, Rect(60, 60, 100, 50), window->Window.get());
	window->Window->SetWindowTitle("héllo");
	PumpX11Events(20);

	::Window id = Id(window->Window.get());
	EXPECT_EQ(Property(id, "_NET_WM_PID").Items, std::vector<long>{ long(getpid()) });
	char host[256] = {};
	gethostname(host, sizeof(host) - 1);
	EXPECT_EQ(Property(id, "WM_CLIENT_MACHINE").Bytes, host);
	EXPECT_EQ(Property(id, "WM_PROTOCOLS").Items, std::vector<long>{ long(Peer->GetAtom("WM_DELETE_WINDOW")) });
	// The legacy title property holds Latin-1 where the text allows it.
	EXPECT_EQ(Property(id, "WM_NAME").Bytes, "h\xE9llo");

	struct Case
	{
		EventLogHost* Host;
		const char* Type;
		bool OverrideRedirect;
		::Window TransientFor;
	};
	const Case cases[] = {
		{ window.get(), "_NET_WM_WINDOW_TYPE_NORMAL", false, 0 },
		{ popup.get(), "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", true, 0 },
		{ dialog.get(), "_NET_WM_WINDOW_TYPE_NORMAL", false, id },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Type);
		::Window w = Id(c.Host->Window.get());
		EXPECT_EQ(Property(w, "_NET_WM_WINDOW_TYPE").Items, std::vector<long>{ long(Peer->GetAtom(c.Type)) });
		Sync();
		XWindowAttributes attributes = {};
		XGetWindowAttributes(Peer->Display, w, &attributes);
		EXPECT_EQ(bool(attributes.override_redirect), c.OverrideRedirect);
		EXPECT_EQ(bool(attributes.save_under), c.OverrideRedirect);
		::Window transient = 0;
		XGetTransientForHint(Peer->Display, w, &transient);
		EXPECT_EQ(transient, c.TransientFor);
	}
}

TEST_F(X11Test, FrameSizesAndMappingFollowTheServer)
{
	auto host = Open(WidgetType::Window, Rect(10.2, 20.7, 300, 150));
	DisplayWindow& window = *host->Window;
	EXPECT_EQ(window.GetWindowFrame(), Rect(10, 21, 300, 150));
	EXPECT_EQ(window.GetClientSize(), Size(300, 150));
	EXPECT_EQ(window.GetPixelWidth(), 300);
	EXPECT_EQ(window.GetPixelHeight(), 150);
	EXPECT_EQ(window.MapToGlobal(Point(5, 6)), Point(15, 27));
	EXPECT_EQ(window.MapFromGlobal(Point(15, 27)), Point(5, 6));

	// The pixel size is the size last asked for at once, and what the server reports once it is read: a
	// resize by someone else (the window manager, the user) follows, and a report from before the window's
	// own later request does not undo that request.
	window.SetWindowFrame(Rect(10, 20, 320, 170));
	EXPECT_EQ(window.GetPixelWidth(), 320);
	EXPECT_EQ(window.GetPixelHeight(), 170);
	XResizeWindow(Peer->Display, Id(&window), 280, 140);
	Sync();
	PumpX11Events(20);
	EXPECT_EQ(window.GetPixelWidth(), 280);
	EXPECT_EQ(window.GetPixelHeight(), 140);
	XResizeWindow(Peer->Display, Id(&window), 260, 130);
	Sync();
	window.SetWindowFrame(Rect(10, 20, 300, 150));
	PumpX11Events(20);
	EXPECT_EQ(window.GetPixelWidth(), 300);
	EXPECT_EQ(window.GetPixelHeight(), 150);
	EXPECT_EQ(window.GetClientSize(), Size(300, 150));

	Sync();
	XWindowAttributes attributes = {};
	XGetWindowAttributes(Peer->Display, Id(&window), &attributes);
	EXPECT_EQ(attributes.map_state, IsViewable);
	window.Hide();
	window.Hide();
	PumpX11Events(20);
	XGetWindowAttributes(Peer->Display, Id(&window), &attributes);
	EXPECT_EQ(attributes.map_state, IsUnmapped);
}

// The pixel size is kept from the server's events rather than asked for each time: it follows the
// window's own resizes at once, is not set back by an event from before the last resize, and follows a
// resize by another client once its event is handled.
TEST_F(X11Test, PixelSizeFollowsOwnResizesAndTheServersEvents)
{
	auto host = Open(WidgetType::Window, Rect(0, 0, 300, 150));
	DisplayWindow& window = *host->Window;
	auto size = [&] { return Size(window.GetPixelWidth(), window.GetPixelHeight()); };
	EXPECT_EQ(size(), Size(300, 150));

	window.SetWindowFrame(Rect(0, 0, 200, 100));
	EXPECT_EQ(size(), Size(200, 100));
	window.SetWindowFrame(Rect(0, 0, 400, 120));
	EXPECT_EQ(size(), Size(400, 120));
	// The events of both resizes arrive now; the first one's size is older than what is known.
	std::vector<Size> seen;
	host->LogGeometry = true;
	host->OnLine = [&](const std::string& line) {
		if (line == "geometry")
			seen.push_back(size());
	};
	PumpX11Events(50);
	host->OnLine = nullptr;
	EXPECT_EQ(seen, std::vector<Size>(2, Size(400, 120)));

	XResizeWindow(Peer->Display, Id(&window), 250, 80);
	Sync();
	PumpX11Events(50);
	EXPECT_EQ(size(), Size(250, 80));
	EXPECT_EQ(window.GetClientSize(), Size(250, 80));
}

TEST_F(X11Test, SizeHintsHoldLimitsAndAFixedSize)
{
	auto host = Open(WidgetType::Window, Rect(0, 0, 800, 600));
	DisplayWindow& window = *host->Window;
	auto hints = [&] {
		Sync();
		XSizeHints h = {};
		long supplied = 0;
		XGetWMNormalHints(Peer->Display, Id(&window), &h, &supplied);
		return h;
	};

	window.SetMinimumSize(100, 50);
	window.SetMaximumSize(900, 700);
	XSizeHints h = hints();
	EXPECT_EQ(h.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
	EXPECT_EQ(h.min_width, 100);
	EXPECT_EQ(h.max_height, 700);

	window.SetWindowResizable(false);
	h = hints();
	EXPECT_EQ(h.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
	EXPECT_EQ(h.min_width, 800);
	EXPECT_EQ(h.max_width, 800);
	EXPECT_EQ(h.min_height, 600);
	EXPECT_EQ(h.max_height, 600);

	window.SetWindowResizable(true);
	EXPECT_EQ(hints().flags & (PMinSize | PMaxSize), 0);
}

TEST_F(X11Test, TheIconIsTheSizeNearest32DevicePixelsInARGB)
{
	auto host = Open();
	auto image = [](int width, ImageFormat format, uint32_t pixel) {
		std::vector<uint32_t> pixels(size_t(width) * size_t(width), pixel);
		return Image::Create(width, width, format, pixels.data());
	};
	// Bytes R=0x11 G=0x22 B=0x33 A=0x44 read as a little-endian value.
	const uint32_t rgba = 0x44332211u;
	struct Case
	{
		std::vector<std::shared_ptr<Image>> Images;
		long Width;
		long Pixel;
	};
	const Case cases[] = {
		{ { image(16, ImageFormat::R8G8B8A8, rgba), image(32, ImageFormat::R8G8B8A8, rgba), image(48, ImageFormat::R8G8B8A8, rgba) }, 32, 0x44112233 },
		{ { image(24, ImageFormat::B8G8R8A8, 0x80FF0000u), image(40, ImageFormat::B8G8R8A8, 0u) }, 24, 0x80FF0000 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Width);
		host->Window->SetWindowIcon(c.Images);
		XPeer::Property icon = Property(Id(host->Window.get()), "_NET_WM_ICON");
		ASSERT_EQ(icon.Items.size(), size_t(c.Width * c.Width + 2));
		EXPECT_EQ(icon.Items[0], c.Width);
		EXPECT_EQ(icon.Items[1], c.Width);
		EXPECT_EQ(uint32_t(icon.Items[2]), uint32_t(c.Pixel)); // Xlib widens 32-bit items with their sign
		EXPECT_EQ(Property(Id(host->Window.get()), "_NET_WM_ICON_GEOMETRY").Items, (std::vector<long>{ 0, 0, c.Width, c.Width }));
	}
}

TEST_F(X11Test, PresentedPixelsReachTheScreenAndAnEmptyBitmapDrawsNothing)
{
	auto host = Open(WidgetType::Window, Rect(30, 40, 64, 32));
	X11DisplayWindow* window = Native(*host);
	for (uint32_t colour : { 0xFF123456u, 0xFFABCDEFu })
	{
		std::vector<uint32_t> pixels(64 * 32, colour);
		pixels[0] = 0xFF000000u;
		window->PresentBitmap(64, 32, pixels.data());
		std::vector<uint32_t> screen = Grab(30, 40, 64, 32);
		EXPECT_EQ(screen[0], 0u);
		EXPECT_EQ(screen[1], colour & 0xFFFFFFu);
		EXPECT_EQ(screen[64 * 32 - 1], colour & 0xFFFFFFu);
	}
	std::vector<uint32_t> small(8 * 4, 0xFF00FF00u);
	window->PresentBitmap(8, 4, small.data());
	EXPECT_EQ(window->BackBufferWidth, 8);
	EXPECT_EQ(Grab(30, 40, 9, 1)[7], 0x00FF00u);
	window->PresentBitmap(0, 4, nullptr);
	EXPECT_EQ(window->BackBufferWidth, 0);
	EXPECT_EQ(window->BackBufferPixmap, 0u);
}

namespace
{
	// Client messages the window manager would receive on the root window.
	std::vector<XClientMessageEvent> RootMessages(XPeer& peer)
	{
		std::vector<XClientMessageEvent> messages;
		XSync(peer.Display, False);
		XEvent event;
		while (XCheckTypedEvent(peer.Display, ClientMessage, &event))
			messages.push_back(event.xclient);
		return messages;
	}
}

TEST_F(X11Test, WindowStatesAreSetBeforeMappingAskedOfTheWindowManagerAfterAndFollowTheProperty)
{
	XSelectInput(Peer->Display, Peer->Root(), SubstructureNotifyMask);
	XSync(Peer->Display, False);
	auto host = Open(WidgetType::Window, Rect(0, 0, 100, 100), nullptr, false);
	DisplayWindow& window = *host->Window;
	::Window id = Id(&window);
	long fullscreen = long(Peer->GetAtom("_NET_WM_STATE_FULLSCREEN"));

	window.ShowFullscreen();
	PumpX11Events(20);
	EXPECT_EQ(Property(id, "_NET_WM_STATE").Items, std::vector<long>{ fullscreen });
	EXPECT_TRUE(window.IsWindowFullscreen());
	RootMessages(*Peer);

	window.ShowNormal();
	window.ShowMaximized();
	PumpX11Events(20);
	EXPECT_FALSE(window.IsWindowFullscreen());
	std::vector<XClientMessageEvent> messages = RootMessages(*Peer);
	ASSERT_EQ(messages.size(), 3u);
	EXPECT_EQ(messages[0].message_type, Peer->GetAtom("_NET_WM_STATE"));
	EXPECT_EQ(messages[0].data.l[0], 0); // remove
	EXPECT_EQ(messages[0].data.l[1], fullscreen);
	EXPECT_EQ(messages[2].data.l[0], 1); // add
	EXPECT_EQ(messages[2].data.l[1], long(Peer->GetAtom("_NET_WM_STATE_MAXIMIZED_VERT")));
	EXPECT_EQ(messages[2].data.l[2], long(Peer->GetAtom("_NET_WM_STATE_MAXIMIZED_HORZ")));

	// The window manager's word is the property: fullscreen, then restored by the user.
	XChangeProperty(Peer->Display, id, Peer->GetAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
	Sync();
	PumpX11Events(20);
	EXPECT_TRUE(window.IsWindowFullscreen());
	XChangeProperty(Peer->Display, id, Peer->GetAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace, nullptr, 0);
	Sync();
	PumpX11Events(20);
	EXPECT_FALSE(window.IsWindowFullscreen());

	// Iconifying twice asks once.
	window.ShowMinimized();
	window.ShowMinimized();
	PumpX11Events(20);
	messages = RootMessages(*Peer);
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].message_type, Peer->GetAtom("WM_CHANGE_STATE"));
}

TEST_F(X11Test, TheCloseMessageReachesTheHostAndTheWindowStaysUntilItIsDestroyed)
{
	auto host = Open();
	host->OnClose = [] {};
	::Window id = Id(host->Window.get());
	Peer->SendDeleteWindow(id);
	PumpX11Events(20);
	EXPECT_EQ(host->Take(), std::vector<std::string>{ "close" });
	EXPECT_NE(X11Connection::Get()->FindWindow(id), nullptr);
	host->Window.reset();
	EXPECT_EQ(X11Connection::Get()->FindWindow(id), nullptr);

	// Events for a window already gone are dropped.
	Peer->SendDeleteWindow(id);
	PumpX11Events(20);
	EXPECT_TRUE(host->Take().empty());
}

TEST_F(X11Test, AProtocolErrorIsRecordedInsteadOfEndingTheProcess)
{
	auto host = Open();
	X11Connection::Get()->TakeLastError();
	// Another client destroys the window under us; our next request names a window that is gone.
	XDestroyWindow(Peer->Display, Id(host->Window.get()));
	XSync(Peer->Display, False);
	host->Window->SetWindowTitle("gone");
	XSync(X11Connection::Get()->Display, False);
	EXPECT_EQ(X11Connection::Get()->TakeLastError(), BadWindow);
	host->Window.reset();
	XSync(X11Connection::Get()->Display, False);
	X11Connection::Get()->TakeLastError();
}

TEST_F(X11Test, AnAtomTheWindowsSetIsMadeEvenAfterALookUpFoundItMissing)
{
	// A look-up of an atom no client has made answers None, and the answer is kept; the atoms the
	// windows set are made on the server instead, which replaces that answer.
	X11Connection* connection = X11Connection::Get();
	// A name of its own for each run: the server keeps the atoms a repeat of the test made.
	static int runs = 0;
	const std::string name = "VE_TEST_ATOM_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
	EXPECT_EQ(connection->GetAtom(name), Atom(None));
	Atom made = connection->InternAtom(name);
	EXPECT_NE(made, Atom(None));
	EXPECT_EQ(connection->GetAtom(name), made);
	EXPECT_EQ(Peer->GetAtom(name.c_str(), false), made);
	EXPECT_EQ(connection->InternAtom(name), made);
}
