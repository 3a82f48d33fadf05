/*
 * Links a toolkit window to its host: toolkit callbacks go straight to the matching GameWindowHost
 * call, with keys turned into plain integers, and a few queries go the other way. The handlers use
 * Host unchecked, so it must be non-null and outlive the window.
 */
#include "ToolkitGameWindow.h"

#include "Launcher/WidgetResources.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/RenderDeviceCanvas.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

// The order matters: the device needs the native window, and the canvas borrows the device by raw
// pointer.
ToolkitGameWindow::ToolkitGameWindow(GameWindowHost* host, RenderAPI api) : Widget(nullptr, WidgetType::Window, api), Host(host)
{
	SetWindowIcon(LoadWindowIcons(WindowIconFailure::Log));
	Device = RenderDevice::Create(GetDisplayWindow(), api);
	SetCanvas(std::make_unique<RenderDeviceCanvas>(Device.get()));
	SetFocus();
}

ToolkitGameWindow::~ToolkitGameWindow()
{
	// The canvas draws with the device and the device with the native window: the device goes before
	// the window, and the canvas before the device.
	SetCanvas(nullptr);
	Device.reset();
}

bool ToolkitGameWindow::GetKeyState(int32_t key) const
{
	// Takes the same integer codes that the key events give the host. Negative codes, or no native
	// window, read as not pressed.
	DisplayWindow* window = GetDisplayWindow();
	return window && key >= 0 && window->GetKeyState(static_cast<InputKey>(key));
}

Size ToolkitGameWindow::GetScreenSize() const
{
	DisplayBackend* backend = DisplayBackend::Get();
	// Without a display backend the size is a default-constructed one.
	return backend ? backend->GetScreenPixelSize() : Size();
}

void ToolkitGameWindow::ProcessEvents()
{
	// The qualifier is needed; a bare call would recurse into this method.
	DisplayWindow::ProcessEvents();
}

void ToolkitGameWindow::OnPaint(Canvas*)
{
	// The canvas argument is unused, as the host does the painting.
	Host->OnWindowPaint();
}

bool ToolkitGameWindow::OnMouseDown(const Point& pos, InputKey key)
{
	Host->OnWindowMouseDown(pos.x, pos.y, static_cast<int32_t>(key));
	// Mouse button and wheel handlers return true whatever the host does with the event.
	return true;
}

bool ToolkitGameWindow::OnMouseDoubleclick(const Point& pos, InputKey key)
{
	Host->OnWindowMouseDoubleclick(pos.x, pos.y, static_cast<int32_t>(key));
	return true;
}

bool ToolkitGameWindow::OnMouseUp(const Point& pos, InputKey key)
{
	Host->OnWindowMouseUp(pos.x, pos.y, static_cast<int32_t>(key));
	return true;
}

bool ToolkitGameWindow::OnMouseWheel(const Point& pos, InputKey key)
{
	Host->OnWindowMouseWheel(pos.x, pos.y, static_cast<int32_t>(key));
	return true;
}

void ToolkitGameWindow::OnMouseMove(const Point& pos)
{
	Host->OnWindowMouseMove(pos.x, pos.y);
}

void ToolkitGameWindow::OnRawMouseMove(int dx, int dy)
{
	// Passes relative movement, not a position as in OnMouseMove.
	Host->OnWindowRawMouseMove(dx, dy);
}

void ToolkitGameWindow::OnKeyChar(std::string text)
{
	Host->OnWindowKeyChar(text);
}

void ToolkitGameWindow::OnKeyDown(InputKey key)
{
	Host->OnWindowKeyDown(static_cast<int32_t>(key));
}

void ToolkitGameWindow::OnKeyUp(InputKey key)
{
	Host->OnWindowKeyUp(static_cast<int32_t>(key));
}

void ToolkitGameWindow::OnGeometryChanged()
{
	Host->OnWindowGeometryChanged();
}

void ToolkitGameWindow::OnClose()
{
	Host->OnWindowClose();
}

void ToolkitGameWindow::OnSetFocus()
{
	Host->OnWindowActivated();
}

void ToolkitGameWindow::OnLostFocus()
{
	Host->OnWindowDeactivated();
}
