#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class X11Connection;

// One top-level X window of the default screen: window-manager properties, input context, cursor, size
// hints, icon, a server-side copy of the last presented bitmap, the clipboard selections, and the EGL
// and Vulkan hooks of the render devices. It registers with the X11Connection, which hands it its events.
class X11DisplayWindow : public DisplayWindow
{
public:
	X11DisplayWindow(DisplayWindowHost* host, WidgetType type, X11DisplayWindow* owner);
	~X11DisplayWindow() override;

	void SetWindowTitle(const std::string& text) override;
	void SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images) override;
	void Show() override;
	void ShowFullscreen() override;
	void ShowMaximized() override;
	void ShowMinimized() override;
	void ShowNormal() override;
	void SetWindowResizable(bool resizable) override;
	void SetMinimumSize(int width, int height) override;
	void SetMaximumSize(int width, int height) override;
	bool IsWindowFullscreen() override { return Fullscreen; }
	void Hide() override;
	void Activate() override;
	void ShowCursor(bool enable) override;
	void LockKeyboard() override {}
	void UnlockKeyboard() override {}
	void LockCursor() override { ShowCursor(false); }
	void UnlockCursor() override { ShowCursor(true); }
	void CaptureMouse() override {}
	void ReleaseMouseCapture() override {}
	void Update() override { UpdatePending = true; }
	bool GetKeyState(InputKey key) const override;
	void SetWindowFrame(const Rect& box) override;
	Rect GetWindowFrame() const override;
	void SetCursor(StandardCursor cursor, std::shared_ptr<CustomCursor> custom) override;
	Size GetClientSize() const override;
	int GetPixelWidth() const override;
	int GetPixelHeight() const override;
	double GetDpiScale() const override { return DpiScale; }
	Point MapFromGlobal(const Point& pos) const override;
	Point MapToGlobal(const Point& pos) const override;
	void SetBorderColor(uint32_t) override {}
	void SetCaptionColor(uint32_t) override {}
	void SetCaptionTextColor(uint32_t) override {}
	void PresentBitmap(int width, int height, const uint32_t* pixels) override;
	std::string GetClipboardText() override;
	void SetClipboardText(const std::string& text) override;
	void* GetNativeHandle() override { return reinterpret_cast<void*>(WindowId); }

	std::vector<std::string> GetVulkanInstanceExtensions() override;
	VkSurfaceKHR CreateVulkanSurface(VkInstance instance) override;
	void GLCreateContext() override;
	void GLMakeCurrent() override;
	bool GLSetSwapInterval(int interval) override;
	void GLSwapBuffers() override;
	void* GLGetProcAddress(const char* name) override;

	// A core event of this window, from the connection.
	void OnEvent(XEvent& event);
	// An XInput2 event offered by the connection; true when this window took it.
	bool OnXInputEvent(XIEvent* event);

	// The key code of a key event: the unshifted keysym through the key table.
	InputKey KeysymToInputKey(unsigned int keycode) const;
	// The key code of an X keysym (the table only, without the keypad's Num Lock reading).
	static InputKey MapKeysym(KeySym keysym);

	DisplayWindowHost* Host = nullptr;
	X11DisplayWindow* Owner = nullptr;
	::Display* Display = nullptr;
	::Window WindowId = 0;
	int Screen = 0;
	int Depth = 0;
	Visual* WindowVisual = nullptr;
	Colormap WindowColormap = 0;
	XIC InputContext = nullptr;
	StandardCursor CurrentCursor = StandardCursor::Pointer;
	bool CursorVisible = true;
	bool Mapped = false;
	bool Minimized = false;
	bool Maximized = false;
	bool Fullscreen = false;
	double DpiScale = 1.0;
	int Width = 0;
	int Height = 0;
	// The pixel size the server last reported, so that asking for it costs no round trip (which waits for
	// everything sent before it, a whole frame's picture among it); unknown from a size request of this
	// window's own until an event generated after the server handled it, or a query, tells the new size.
	mutable int KnownPixelWidth = 0;
	mutable int KnownPixelHeight = 0;
	mutable bool PixelSizeKnown = false;
	unsigned long SizeRequestSerial = 0;
	int LastPointerX = -1;
	int LastPointerY = -1;
	bool Focused = false;
	Pixmap BlankCursorPixmap = 0;
	::Cursor BlankCursor = 0;
	std::map<InputKey, bool> KeyState;
	// The text this window serves for each selection it owns (PRIMARY and CLIPBOARD).
	std::map<Atom, std::string> SelectionText;
	Pixmap BackBufferPixmap = 0;
	XImage* BackBufferImage = nullptr;
	uint32_t* BackBufferPixels = nullptr;
	int BackBufferWidth = 0;
	int BackBufferHeight = 0;
	bool UpdatePending = false;
	void* EglDisplay = nullptr;
	void* EglContext = nullptr;
	void* EglSurface = nullptr;
	int MinimumWidth = 0;
	int MinimumHeight = 0;
	int MaximumWidth = 0;
	int MaximumHeight = 0;

	// Cleared by the destructor; handlers hold it across host callbacks, any of which may destroy the window.
	std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

private:
	X11Connection* Connection = nullptr;

	void SetProperties(WidgetType type);
	// The window's geometry in pixels as the server reports it (position relative to the parent).
	Rect GetGeometry() const;
	void KnowPixelSize() const;
	void UpdateSizeHints(const std::function<void(XSizeHints& hints)>& change);
	void FreeBackBuffer();
	// _NET_WM_STATE: written directly while unmapped, asked of the window manager once mapped.
	void ChangeWindowState(bool add, const char* state1, const char* state2 = nullptr);
	void ReadWindowState();

	void OnKeyPress(XKeyEvent& event);
	void OnKeyRelease(XKeyEvent& event);
	void OnButtonPress(XButtonEvent& event);
	void OnButtonRelease(XButtonEvent& event);
	void OnMotionNotify(XMotionEvent& event);
	void OnFocusOut();
	void OnButton(bool press, int button, double x, double y);
	void OnHiddenCursorMotion(int x, int y, bool computeDelta);
	void ApplyCursor();
	void WarpToCenter();

	void OnSelectionRequest(XSelectionRequestEvent& request);
	bool AnswerSelection(const XSelectionRequestEvent& request, Atom target, Atom property);
	void OnClientMessage(XClientMessageEvent& event);
	std::string ReadSelection(Atom selection, Atom target, bool& refused);
};
