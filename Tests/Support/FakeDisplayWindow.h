#pragma once

#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class FakeDisplayBackend;

// A display window without a display: reports a chosen size and dpi scale, keeps what is presented and
// records what the toolkit asked of it. Made directly (a canvas test) or by a FakeDisplayBackend.
class FakeDisplayWindow : public DisplayWindow
{
public:
	FakeDisplayWindow(int width, int height, double dpiScale = 1.0) : Width(width), Height(height), DpiScale(dpiScale) {}
	FakeDisplayWindow(FakeDisplayBackend* backend, DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI);
	~FakeDisplayWindow() override;

	void SetWindowTitle(const std::string& text) override { Title = text; }
	void SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images) override { Icons = images; }
	void Show() override { Visible = true; }
	void ShowFullscreen() override { Visible = true; Fullscreen = true; }
	void ShowMaximized() override { Visible = true; Maximized = true; }
	void ShowMinimized() override { Visible = true; Minimized = true; }
	void ShowNormal() override { Visible = true; Fullscreen = Maximized = Minimized = false; }
	void SetWindowResizable(bool resizable) override { Resizable = resizable; }
	void SetMinimumSize(int width, int height) override { MinimumSize = Size(width, height); }
	void SetMaximumSize(int width, int height) override { MaximumSize = Size(width, height); }
	bool IsWindowFullscreen() override { return Fullscreen; }
	void Hide() override { Visible = false; }
	void Activate() override { ActivateCount++; }
	void ShowCursor(bool enable) override { CursorVisible = enable; }
	void LockKeyboard() override {}
	void UnlockKeyboard() override {}
	void LockCursor() override { CursorLocked = true; CursorVisible = false; }
	void UnlockCursor() override { CursorLocked = false; CursorVisible = true; }
	void CaptureMouse() override { MouseCaptured = true; }
	void ReleaseMouseCapture() override { MouseCaptured = false; }
	void Update() override { UpdatePending = true; }
	bool GetKeyState(InputKey key) const override
	{
		auto it = KeyState.find(key);
		return it != KeyState.end() && it->second;
	}
	// The frame in units; the pixel size follows it at the dpi scale.
	void SetWindowFrame(const Rect& box) override
	{
		Frame = box;
		Width = int(box.width * DpiScale + 0.5);
		Height = int(box.height * DpiScale + 0.5);
	}
	Rect GetWindowFrame() const override { return Frame; }
	void SetCursor(StandardCursor cursor, std::shared_ptr<CustomCursor> custom) override
	{
		Cursor = cursor;
		Custom = std::move(custom);
	}
	Size GetClientSize() const override { return Size(Width / DpiScale, Height / DpiScale); }
	int GetPixelWidth() const override { return Width; }
	int GetPixelHeight() const override { return Height; }
	double GetDpiScale() const override { return DpiScale; }
	Point MapFromGlobal(const Point& pos) const override { return pos - Frame.Pos(); }
	Point MapToGlobal(const Point& pos) const override { return pos + Frame.Pos(); }
	void SetBorderColor(uint32_t color) override { BorderColor = color; }
	void SetCaptionColor(uint32_t color) override { CaptionColor = color; }
	void SetCaptionTextColor(uint32_t color) override { CaptionTextColor = color; }

	void PresentBitmap(int width, int height, const uint32_t* pixels) override
	{
		PresentCount++;
		PresentedWidth = width;
		PresentedHeight = height;
		Presented.assign(pixels, pixels + size_t(width) * size_t(height));
	}

	std::string GetClipboardText() override;
	void SetClipboardText(const std::string& text) override;
	void* GetNativeHandle() override { return this; }

	// No graphics API behind a fake window: the GL calls are counted, the rest fail as a window without
	// the API would.
	std::vector<std::string> GetVulkanInstanceExtensions() override { return {}; }
	VkSurfaceKHR CreateVulkanSurface(VkInstance) override { throw std::runtime_error("Could not create vulkan surface"); }
	void GLCreateContext() override { GLContextCreated = true; }
	void GLMakeCurrent() override { GLMakeCurrentCount++; }
	bool GLSetSwapInterval(int interval) override
	{
		SwapInterval = interval;
		return true;
	}
	void GLSwapBuffers() override { SwapCount++; }
	void* GLGetProcAddress(const char*) override { return nullptr; }

	FakeDisplayBackend* Backend = nullptr;
	DisplayWindowHost* Host = nullptr;
	WidgetType Type = WidgetType::Window;
	DisplayWindow* Owner = nullptr;
	RenderAPI API = RenderAPI::Unspecified;

	int Width;
	int Height;
	double DpiScale;
	Rect Frame;

	std::string Title;
	std::vector<std::shared_ptr<Image>> Icons;
	bool Visible = false;
	bool Fullscreen = false;
	bool Maximized = false;
	bool Minimized = false;
	bool Resizable = true;
	Size MinimumSize;
	Size MaximumSize;
	int ActivateCount = 0;
	bool CursorVisible = true;
	bool CursorLocked = false;
	bool MouseCaptured = false;
	bool UpdatePending = false;
	StandardCursor Cursor = StandardCursor::Pointer;
	std::shared_ptr<CustomCursor> Custom;
	std::map<InputKey, bool> KeyState;
	uint32_t BorderColor = 0;
	uint32_t CaptionColor = 0;
	uint32_t CaptionTextColor = 0;

	bool GLContextCreated = false;
	int GLMakeCurrentCount = 0;
	int SwapInterval = 0;
	int SwapCount = 0;

	int PresentCount = 0;
	int PresentedWidth = 0;
	int PresentedHeight = 0;
	std::vector<uint32_t> Presented;
};

// A display backend without a display, for widget tests: events are scripted (queued callbacks on a
// window's host, delivered by the next ProcessEvents) and timers run on a virtual clock that only the
// test moves. Install it with DisplayBackend::Set; the windows it makes are FakeDisplayWindows.
class FakeDisplayBackend : public DisplayBackend
{
public:
	std::unique_ptr<DisplayWindow> CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI) override;

	// Paints the windows marked by Update, delivers the queued events, then runs the due timers.
	void ProcessEvents() override;
	// Passes until ExitLoop or until nothing can happen any more (no event queued and no timer, or no
	// window left): when only timers remain, the clock jumps to the next one.
	void RunLoop() override;
	void ExitLoop() override { ExitRequested = true; }
	void* StartTimer(int timeoutMilliseconds, std::function<void()> onTimer) override;
	void StopTimer(void* timerId) override;
	Size GetScreenSize() override { return ScreenSize; }

	// Queues a callback on the window's host; it is dropped when the window is destroyed first.
	void Post(FakeDisplayWindow* window, std::function<void(DisplayWindowHost& host)> event);
	// The common events, as a backend raises them; a key press and release also move the key state.
	void PostMouseMove(FakeDisplayWindow* window, Point pos);
	void PostMouseDown(FakeDisplayWindow* window, Point pos, InputKey button);
	void PostMouseUp(FakeDisplayWindow* window, Point pos, InputKey button);
	void PostClick(FakeDisplayWindow* window, Point pos, InputKey button = InputKey::LeftMouse);
	void PostMouseWheel(FakeDisplayWindow* window, Point pos, InputKey wheel);
	void PostKeyDown(FakeDisplayWindow* window, InputKey key);
	void PostKeyUp(FakeDisplayWindow* window, InputKey key);
	void PostKeyChar(FakeDisplayWindow* window, const std::string& text);
	void PostClose(FakeDisplayWindow* window);

	// Moves the virtual clock forward and runs the timers that fell due, each at most once per pass
	// (a timer is re-armed from the clock of the pass, as the real backends do).
	void AdvanceTime(int64_t milliseconds);
	void RunDueTimers();

	bool IsOpen(const FakeDisplayWindow* window) const;
	size_t TimerCount() const { return Timers.size(); }

	std::vector<FakeDisplayWindow*> Windows; // open windows in creation order; not owned
	Size ScreenSize{ 1920, 1080 };
	double DpiScale = 1.0; // given to every new window
	std::string Clipboard;
	int64_t Now = 0; // the virtual clock, milliseconds
	bool ExitRequested = false;
	int LoopDepth = 0;

private:
	struct Timer
	{
		int Interval = 1;
		int64_t Due = 0;
		std::function<void()> Callback;
	};

	struct QueuedEvent
	{
		FakeDisplayWindow* Window = nullptr;
		std::function<void(DisplayWindowHost& host)> Event;
	};

	std::vector<std::shared_ptr<Timer>> Timers;
	std::deque<QueuedEvent> Events;

	friend class FakeDisplayWindow;
};
