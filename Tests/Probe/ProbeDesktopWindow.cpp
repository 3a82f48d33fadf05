/*
 * Drives the game's desktop window from two sides: the toolkit window object, reached through the
 * engine, and a second X connection that addresses the same window by its X11 id. The object has
 * to exist before the engine opens its window, because the constructor prepares the atoms, the
 * widget resources and the window factory. Opened, PrintWindow, Close and SavePicture look the
 * window up again through the engine, so no pointer to it is kept between calls.
 */
#include "ProbeDesktopWindow.h"

#include "Engine.h"
#include "Launcher/WidgetResources.h"
#include "RenderDevice/RenderDevice.h"
#include "Support/PngFixture.h"
#include "Support/XPeerSession.h"
#include "ToolkitGameWindow.h"
#include "Utils/Exception.h"
#include "VeltrinWidgets/Core/Image.h"

#include <chrono>
#include <iostream>

namespace
{
	ToolkitGameWindow& DesktopWindow(Engine& engine)
	{
		// The cast gives null both for a missing window and for one of another kind, so both cases
		// end in the exception below.
		auto* window = dynamic_cast<ToolkitGameWindow*>(engine.Window());
		if (!window)
			Exception::Throw("The game has no window on the desktop");
		return *window;
	}

	void* WindowId(Engine& engine)
	{
		return X11WindowOf(DesktopWindow(engine).GetDisplayWindow());
	}
}

ProbeDesktopWindow::ProbeDesktopWindow()
{
	// The desktop's atoms come first: the toolkit only looks atoms up when it connects.
	Peer = std::make_unique<XPeerSession>();
	Peer->InternDesktopAtoms();
	Resources = std::make_unique<WidgetResourcesScope>("dark");
	// The factory is static, so one set earlier in the process would still apply here if it were
	// not cleared.
	GameWindow::WindowFactory = nullptr;
}

ProbeDesktopWindow::~ProbeDesktopWindow()
{
	GameWindow::WindowFactory = nullptr;
}

void ProbeDesktopWindow::Opened(Engine& engine)
{
	Peer->Sync();
	Peer->Focus(WindowId(engine));
}

void ProbeDesktopWindow::PrintWindow(Engine& engine)
{
	ToolkitGameWindow& window = DesktopWindow(engine);
	Peer->Sync();
	std::cout << "window title " << Peer->GetTextProperty(WindowId(engine), "WM_NAME") << "\n";
	std::cout << "window icons";
	for (const std::shared_ptr<Image>& icon : window.GetWindowIcon())
		std::cout << " " << icon->GetWidth();
	std::cout << "\n";
	std::cout << "window pixels " << window.GetPixelWidth() << " " << window.GetPixelHeight() << "\n";
}

void ProbeDesktopWindow::Close(Engine& engine)
{
	Peer->SendDeleteWindow(WindowId(engine));
	Peer->Sync();
	// The message comes back through the X server and may not be there at the first poll, so
	// events are processed until the flag is set or five seconds have passed.
	auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!engine.Session.QuitRequested && std::chrono::steady_clock::now() < until)
		engine.Window()->ProcessEvents();
	if (!engine.Session.QuitRequested)
		Exception::Throw("The game window did not receive its close message");
}

void ProbeDesktopWindow::MovePointer(int dx, int dy)
{
	Peer->MoveBy(dx, dy);
	Peer->Sync();
}

void ProbeDesktopWindow::SavePicture(Engine& engine, const std::string& path)
{
	ToolkitGameWindow& window = DesktopWindow(engine);
	int width = window.GetPixelWidth(), height = window.GetPixelHeight();
	if (width <= 0 || height <= 0)
		Exception::Throw("The game window has no pixels to save");
	std::vector<uint32_t> pixels(size_t(width) * size_t(height));
	window.GetRenderDevice()->ReadPixels(pixels.data());
	// The length test keeps size() - 4 from wrapping on short names. For "a.ppm" the comparison
	// starts at index 1 and matches; a bare ".ppm" has length 4 and is written as PNG.
	if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ppm") == 0)
		WriteRgbPpmFile(path, uint32_t(width), uint32_t(height), pixels);
	else
		WriteRgbPngFile(path, uint32_t(width), uint32_t(height), pixels);
}
