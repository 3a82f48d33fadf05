#pragma once

#include "VeltrinWidgets/Core/InputKey.h"
#include "VeltrinWidgets/Core/Rect.h"
#include "VeltrinWidgets/Core/RenderAPI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CustomCursor;
class Image;

// Vulkan handles as the Vulkan headers declare them on 64-bit platforms, so that this header needs none.
typedef struct VkInstance_T* VkInstance;
typedef struct VkSurfaceKHR_T* VkSurfaceKHR;

// The kind of a widget and of the native window behind it.
enum class WidgetType : int32_t
{
	Child = 0,  // no native window; lives inside its parent's window
	Window = 1, // an ordinary top-level window
	Popup = 2,  // borderless, left alone by the window manager (menus, drop-down lists)
	Dialog = 3, // a top-level window shown over its owner
};

// The mouse cursor shape of a window.
enum class StandardCursor : int32_t
{
	Pointer = 0,
	Busy = 1,
	Crosshair = 2,
	Hand = 3,
	Text = 4,
	XMark = 5,
	Move = 6,
	Cursor7 = 7,
	VerticalResize = 8,
	Cursor9 = 9,
	HorizontalResize = 10,
	UpArrow = 11,
	Wait = 12,
};

// The callbacks of one native window; Widget implements them. Positions are in device-independent units.
// Every callback is raised on the toolkit's thread from inside ProcessEvents or RunLoop, and a callback
// may destroy the window that raised it.
class DisplayWindowHost
{
public:
	virtual ~DisplayWindowHost() = default;

	virtual void OnWindowPaint() = 0;
	virtual void OnWindowMouseMove(const Point& pos) = 0;
	virtual void OnWindowMouseLeave() = 0;
	virtual void OnWindowMouseDown(const Point& pos, InputKey button) = 0;
	virtual void OnWindowMouseDoubleclick(const Point& pos, InputKey button) = 0;
	virtual void OnWindowMouseUp(const Point& pos, InputKey button) = 0;
	virtual void OnWindowMouseWheel(const Point& pos, InputKey wheel) = 0;
	virtual void OnWindowRawMouseMove(int dx, int dy) = 0;
	virtual void OnWindowRawInput(int data, uint8_t flag) = 0;
	virtual void OnWindowKeyChar(std::string text) = 0;
	virtual void OnWindowKeyDown(InputKey key) = 0;
	virtual void OnWindowKeyUp(InputKey key) = 0;
	virtual void OnWindowGeometryChanged() = 0;
	virtual void OnWindowClose() = 0;
	virtual void OnWindowActivated() = 0;
	virtual void OnWindowDeactivated() = 0;
	virtual void OnWindowDpiScaleChanged() = 0;
};

// One native top-level window, made hidden by the installed DisplayBackend for one host and owned by
// that host. Sizes and positions are device-independent units unless an operation says pixels.
class DisplayWindow
{
public:
	virtual ~DisplayWindow() = default;

	virtual void SetWindowTitle(const std::string& text) = 0;
	// A list of sizes of one icon; the backend picks the one that suits the dpi scale.
	virtual void SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images) = 0;
	virtual void Show() = 0;
	virtual void ShowFullscreen() = 0;
	virtual void ShowMaximized() = 0;
	virtual void ShowMinimized() = 0;
	virtual void ShowNormal() = 0;
	virtual void SetWindowResizable(bool resizable) = 0;
	// In device pixels.
	virtual void SetMinimumSize(int width, int height) = 0;
	virtual void SetMaximumSize(int width, int height) = 0;
	virtual bool IsWindowFullscreen() = 0;
	virtual void Hide() = 0;
	virtual void Activate() = 0;
	virtual void ShowCursor(bool enable) = 0;
	virtual void LockKeyboard() = 0;
	virtual void UnlockKeyboard() = 0;
	// Hides the cursor and reports relative motion (OnWindowRawMouseMove) until UnlockCursor.
	virtual void LockCursor() = 0;
	virtual void UnlockCursor() = 0;
	virtual void CaptureMouse() = 0;
	virtual void ReleaseMouseCapture() = 0;
	// Asks for a repaint of the whole window.
	virtual void Update() = 0;
	virtual bool GetKeyState(InputKey key) const = 0;
	virtual void SetWindowFrame(const Rect& box) = 0;
	virtual Rect GetWindowFrame() const = 0;
	virtual void SetCursor(StandardCursor cursor, std::shared_ptr<CustomCursor> custom) = 0;
	virtual Size GetClientSize() const = 0;

	// Size of the drawing area in device pixels.
	virtual int GetPixelWidth() const = 0;
	virtual int GetPixelHeight() const = 0;

	// Device pixels per device-independent unit.
	virtual double GetDpiScale() const = 0;

	virtual Point MapFromGlobal(const Point& pos) const = 0;
	virtual Point MapToGlobal(const Point& pos) const = 0;
	virtual void SetBorderColor(uint32_t color) = 0;
	virtual void SetCaptionColor(uint32_t color) = 0;
	virtual void SetCaptionTextColor(uint32_t color) = 0;

	// Shows width x height pixels (0xAARRGGBB, rows from the top, width pixels per row) at the
	// window's top-left corner.
	virtual void PresentBitmap(int width, int height, const uint32_t* pixels) = 0;

	virtual std::string GetClipboardText() = 0;
	virtual void SetClipboardText(const std::string& text) = 0;
	// The platform's handle of the window (X11: the window id).
	virtual void* GetNativeHandle() = 0;

	// Render device operations: a Vulkan surface or an OpenGL context for the window. A backend that
	// cannot give one keeps these defaults, which raise.
	virtual std::vector<std::string> GetVulkanInstanceExtensions() { throw std::runtime_error("This window has no Vulkan surface"); }
	virtual VkSurfaceKHR CreateVulkanSurface(VkInstance) { throw std::runtime_error("This window has no Vulkan surface"); }
	virtual void GLCreateContext() { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void GLMakeCurrent() { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void* GLGetProcAddress(const char*) { throw std::runtime_error("This window has no OpenGL context"); }
	virtual bool GLSetSwapInterval(int) { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void GLSwapBuffers() { throw std::runtime_error("This window has no OpenGL context"); }

	// Forwarders to the installed DisplayBackend (one must be installed).
	// Create throws for WidgetType::Child, which has no native window.
	static std::unique_ptr<DisplayWindow> Create(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI);
	static void ProcessEvents();
	static void RunLoop();
	static void ExitLoop();
	static void* StartTimer(int timeoutMilliseconds, std::function<void()> onTimer);
	static void StopTimer(void* timerId);
	static Size GetScreenSize();
};
