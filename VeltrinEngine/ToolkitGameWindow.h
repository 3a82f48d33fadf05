#pragma once

#include "GameWindow.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <memory>

class RenderDevice;

// The game's window on the desktop: a top-level toolkit window that owns the render device the game
// draws with, draws the toolkit's own painting of the window through that device too, and hands every
// window event to the host. Sizes follow GameWindow: the frame in device-independent units, the rest in
// pixels.
class ToolkitGameWindow : public GameWindow, public Widget
{
public:
	// Opens a hidden window for the graphics interface with the program's icons (one that cannot be
	// loaded is logged and left out), its render device and a canvas over that device, and takes the
	// focus. Raises when the device cannot be made for the interface.
	ToolkitGameWindow(GameWindowHost* host, RenderAPI api);
	~ToolkitGameWindow() override;

	double GetDpiScale() const override { return Widget::GetDpiScale(); }
	bool GetKeyState(int32_t key) const override;
	std::string GetClipboardText() override { return Widget::GetClipboardText(); }
	void SetClipboardText(const std::string& text) override { Widget::SetClipboardText(text); }

	RenderDevice* GetRenderDevice() override { return Device.get(); }
	// The screen in pixels.
	Size GetScreenSize() const override;
	Rect GetFrameGeometry() const override { return Widget::GetFrameGeometry(); }
	void SetFrameGeometry(const Rect& frame) override { Widget::SetFrameGeometry(frame); }
	bool IsFullscreen() const override { return Widget::IsFullscreen(); }
	void ShowFullscreen() override { Widget::ShowFullscreen(); }
	void ShowNormal() override { Widget::ShowNormal(); }
	int GetPixelWidth() const override { return Widget::GetPixelWidth(); }
	int GetPixelHeight() const override { return Widget::GetPixelHeight(); }
	// The game's capture is mouse look: it also locks (hides) the cursor, because relative motion comes
	// only from a locked cursor; the release shows the cursor again.
	void SetPointerCapture() override { Widget::LockCursor(); }
	void ReleasePointerCapture() override { Widget::UnlockCursor(); }
	void SetWindowTitle(const std::string& title) override { Widget::SetWindowTitle(title); }
	// Dispatches the pending events of every toolkit window.
	void ProcessEvents() override;

	GameWindowHost* const Host;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseDoubleclick(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	bool OnMouseWheel(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnRawMouseMove(int dx, int dy) override;
	void OnKeyChar(std::string text) override;
	void OnKeyDown(InputKey key) override;
	void OnKeyUp(InputKey key) override;
	void OnGeometryChanged() override;
	// The host decides what a close request means; the window stays.
	void OnClose() override;
	void OnSetFocus() override;
	void OnLostFocus() override;

private:
	std::unique_ptr<RenderDevice> Device;
};
