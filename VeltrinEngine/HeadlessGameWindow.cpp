/*
 * Runs a game window without a display: input is queued as callbacks and replayed to the host when
 * the game pumps events. Most input methods only wrap one host call and hand it to Inject. Key and
 * button methods also change the held keys, and do so at delivery, so GetKeyState stays in step
 * with what the host has been told.
 */
#include "HeadlessGameWindow.h"

#include "RenderDevice/NullRenderDevice.h"

#include <cmath>

HeadlessGameWindow::HeadlessGameWindow(GameWindowHost* host, Size screenSize, double dpiScale)
	: Host(host), ScreenSize(screenSize), DpiScale(dpiScale), Device(std::make_unique<NullRenderDevice>())
{
}

HeadlessGameWindow::~HeadlessGameWindow() = default;

RenderDevice* HeadlessGameWindow::GetRenderDevice()
{
	return Device.get();
}

int HeadlessGameWindow::GetPixelWidth() const
{
	// Frame is in device-independent units and is scaled, while ScreenSize is already in pixels. A
	// frame 801 wide at scale 1.25 gives 1001.25, rounded to 1001.
	return static_cast<int>(std::lround(Fullscreen ? ScreenSize.width : Frame.width * DpiScale));
}

int HeadlessGameWindow::GetPixelHeight() const
{
	return static_cast<int>(std::lround(Fullscreen ? ScreenSize.height : Frame.height * DpiScale));
}

void HeadlessGameWindow::ProcessEvents()
{
	EventPumps++;
	std::vector<std::function<void(GameWindowHost&)>> events;
	// The queue is emptied before delivery because a handler may call Inject, which would
	// otherwise grow the vector being walked.
	events.swap(Pending);
	for (auto& event : events)
	{
		// Without a host the events are dropped, and HeldKeys stays as it was.
		if (Host)
			event(*Host);
	}
}

void HeadlessGameWindow::Inject(std::function<void(GameWindowHost& host)> event)
{
	Pending.push_back(std::move(event));
}

void HeadlessGameWindow::KeyDown(int32_t key)
{
	Inject([this, key](GameWindowHost& host) {
		// Set before the host is called, so a handler that asks GetKeyState already finds the key
		// held.
		HeldKeys.insert(key);
		host.OnWindowKeyDown(key);
	});
}

void HeadlessGameWindow::KeyUp(int32_t key)
{
	Inject([this, key](GameWindowHost& host) {
		HeldKeys.erase(key);
		host.OnWindowKeyUp(key);
	});
}

void HeadlessGameWindow::KeyChar(const std::string& text)
{
	Inject([text](GameWindowHost& host) { host.OnWindowKeyChar(text); });
}

void HeadlessGameWindow::MouseDown(double x, double y, int32_t key)
{
	Inject([this, x, y, key](GameWindowHost& host) {
		HeldKeys.insert(key);
		host.OnWindowMouseDown(x, y, key);
	});
}

void HeadlessGameWindow::MouseUp(double x, double y, int32_t key)
{
	Inject([this, x, y, key](GameWindowHost& host) {
		HeldKeys.erase(key);
		host.OnWindowMouseUp(x, y, key);
	});
}

void HeadlessGameWindow::MouseWheel(double x, double y, int32_t key)
{
	Inject([x, y, key](GameWindowHost& host) { host.OnWindowMouseWheel(x, y, key); });
}

void HeadlessGameWindow::MouseMove(double x, double y)
{
	Inject([x, y](GameWindowHost& host) { host.OnWindowMouseMove(x, y); });
}

void HeadlessGameWindow::RawMouseMove(int32_t dx, int32_t dy)
{
	Inject([dx, dy](GameWindowHost& host) { host.OnWindowRawMouseMove(dx, dy); });
}

void HeadlessGameWindow::Close()
{
	Inject([](GameWindowHost& host) { host.OnWindowClose(); });
}
