// The toolkit headers come before Xlib's, whose None macro would rename InputKey::None.
#include "Support/EventLogHost.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/SDL2DisplayWindow.h"
#include "Support/XPeer.h"
#include "Support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// PresentBitmap of a launcher-sized frame (1024 x 675) into a window on a private Xvfb, each round trip
// included (X11), or each SDL_RenderPresent of the SDL2 backend's streaming texture, beside a memcpy of the same pixels. Both report Mpixel/s.

namespace
{
	constexpr int Width = 1024;
	constexpr int Height = 675;
	constexpr size_t Pixels = size_t(Width) * size_t(Height);

	void ReportPixels(benchmark::State& state)
	{
		// kIsRate divides by the elapsed time. One frame is 691,200 pixels, so 100 frames in a
		// second report 69.12.
		state.counters["Mpixel/s"] = benchmark::Counter(double(Pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
	}

	std::vector<uint32_t> Frame()
	{
		std::vector<uint32_t> pixels(Pixels);
		// A multiplicative hash scatters the colours while the top byte stays opaque: pixel 0 is
		// 0xFF000000 and pixel 1 is 0xFF9E3779.
		for (size_t i = 0; i < Pixels; i++)
			pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
		return pixels;
	}
}

static void BM_PresentBitmap1024x675(benchmark::State& state)
{
	XvfbServer::Shared();
	// A backend that is already set is kept, so this benchmark relies on the others leaving the
	// X11 one in place.
	if (!DisplayBackend::Get())
		DisplayBackend::Set(DisplayBackend::TryCreateX11());
	EventLogHost host;
	host.Window = DisplayWindow::Create(&host, WidgetType::Window, nullptr, RenderAPI::Unspecified);
	host.Window->SetWindowFrame(Rect(0, 0, Width, Height));
	host.Window->Show();
	// Show only sends requests to the X server. Handling events here keeps the window's mapping
	// out of the timed loop.
	PumpX11Events(50);
	std::vector<uint32_t> pixels = Frame();
	::Display* display = X11Connection::Get()->Display;
	for (auto _ : state)
	{
		host.Window->PresentBitmap(Width, Height, pixels.data());
		// Xlib queues requests, so without this the loop could time the queueing alone. XSync
		// waits until the server has handled them, and False keeps pending events.
		XSync(display, False);
	}
	ReportPixels(state);
}
BENCHMARK(BM_PresentBitmap1024x675)->Unit(benchmark::kMillisecond);

static void BM_PresentBitmapSDL2_1024x675(benchmark::State& state)
{
	XvfbServer::Shared();
	DisplayBackend::Set(DisplayBackend::TryCreateSDL2());
	{
		// The inner scope destroys the host and its window before the backend that made the window
		// is replaced below.
		EventLogHost host;
		host.Window = DisplayWindow::Create(&host, WidgetType::Window, nullptr, RenderAPI::Unspecified);
		host.Window->SetWindowFrame(Rect(0, 0, Width, Height));
		host.Window->Show();
		PumpX11Events(50);
		std::vector<uint32_t> pixels = Frame();
		for (auto _ : state)
			host.Window->PresentBitmap(Width, Height, pixels.data());
		ReportPixels(state);
	}
	// Puts X11 back, because the X11 benchmark creates a backend only when none is set and would
	// otherwise measure SDL2 if it ran later.
	DisplayBackend::Set(DisplayBackend::TryCreateX11());
}
BENCHMARK(BM_PresentBitmapSDL2_1024x675)->Unit(benchmark::kMillisecond);

static void BM_Memcpy1024x675(benchmark::State& state)
{
	std::vector<uint32_t> pixels = Frame();
	std::vector<uint32_t> target(Pixels);
	for (auto _ : state)
	{
		std::memcpy(target.data(), pixels.data(), Pixels * 4);
		benchmark::DoNotOptimize(target.data());
		// Makes the compiler treat memory as read here, so the repeated identical copies are not
		// dropped.
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_Memcpy1024x675)->Unit(benchmark::kMillisecond);
