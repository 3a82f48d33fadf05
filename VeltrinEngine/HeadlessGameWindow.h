#pragma once

#include "GameWindow.h"

#include <set>
#include <vector>

class NullRenderDevice;

// A game window without a screen: the game runs in it headless, drawing on a null device. Its screen
// size and dpi scale are set by whoever makes it; events are injected as calls of the host and reach it
// when the game pumps the window's events, as a toolkit window's would. Injected key and button events
// keep the key state.
class HeadlessGameWindow : public GameWindow
{
public:
	explicit HeadlessGameWindow(GameWindowHost* host, Size screenSize = Size(1920, 1080), double dpiScale = 1.0);
	~HeadlessGameWindow() override;

	double GetDpiScale() const override { return DpiScale; }
	bool GetKeyState(int32_t key) const override { return HeldKeys.count(key) != 0; }
	std::string GetClipboardText() override { return Clipboard; }
	void SetClipboardText(const std::string& text) override { Clipboard = text; }

	RenderDevice* GetRenderDevice() override;
	Size GetScreenSize() const override { return ScreenSize; }
	Rect GetFrameGeometry() const override { return Frame; }
	void SetFrameGeometry(const Rect& frame) override { Frame = frame; }
	bool IsFullscreen() const override { return Fullscreen; }
	void ShowFullscreen() override { Fullscreen = true; }
	void ShowNormal() override { Fullscreen = false; }
	// A fullscreen window covers the screen; a windowed one is its frame at the dpi scale.
	int GetPixelWidth() const override;
	int GetPixelHeight() const override;
	void SetPointerCapture() override { PointerCaptured = true; }
	void ReleasePointerCapture() override { PointerCaptured = false; }
	void SetWindowTitle(const std::string& title) override { Title = title; }
	// Delivers the injected events in order; what they inject waits for the next pump.
	void ProcessEvents() override;

	// Queues one event for the next pump.
	void Inject(std::function<void(GameWindowHost& host)> event);
	void KeyDown(int32_t key);
	void KeyUp(int32_t key);
	void KeyChar(const std::string& text);
	void MouseDown(double x, double y, int32_t key);
	void MouseUp(double x, double y, int32_t key);
	void MouseWheel(double x, double y, int32_t key);
	void MouseMove(double x, double y);
	void RawMouseMove(int32_t dx, int32_t dy);
	void Close();

	GameWindowHost* Host = nullptr;
	Size ScreenSize;
	double DpiScale = 1.0;
	Rect Frame;
	bool Fullscreen = false;
	bool PointerCaptured = false;
	std::string Title;
	std::string Clipboard;
	std::set<int32_t> HeldKeys;
	int EventPumps = 0;
	std::unique_ptr<NullRenderDevice> Device;

private:
	std::vector<std::function<void(GameWindowHost& host)>> Pending;
};
