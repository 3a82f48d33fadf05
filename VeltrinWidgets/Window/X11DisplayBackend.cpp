/*
 * Forwards the toolkit's window, loop, timer and screen calls to the one X11Connection, and hands
 * file dialogs to the D-Bus portal classes. The first call that reaches X11Connection::Get opens
 * the display and throws if that fails; a later call tries again.
 */
#include "VeltrinWidgets/Window/X11DisplayBackend.h"
#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/X11DisplayWindow.h"

#include "VeltrinWidgets/Window/DBusFileDialog.h"

#include <cstdio>
#include <new>

namespace
{
	// Names the owner window for the portal: a handle of 0x3a00007 gives "x11:3a00007".
	std::string PortalParent(DisplayWindow* owner)
	{
		if (!owner)
			return {};
		char text[32];
		std::snprintf(text, sizeof(text), "x11:%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(owner->GetNativeHandle())));
		return text;
	}
}

// A non-null result does not mean that an X server can be reached.
std::unique_ptr<DisplayBackend> DisplayBackend::TryCreateX11()
{
	// Only the allocation: the X server is not touched until a window, a loop or a timer needs it.
	return std::unique_ptr<DisplayBackend>(new (std::nothrow) X11DisplayBackend());
}

// The owner is cast unchecked, so it must be null or a window of this backend.
std::unique_ptr<DisplayWindow> X11DisplayBackend::CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI)
{
	// Every X11 window can carry an EGL context and a Vulkan surface, so the graphics API does not matter.
	return std::make_unique<X11DisplayWindow>(host, type, static_cast<X11DisplayWindow*>(owner));
}

void X11DisplayBackend::ProcessEvents()
{
	X11Connection::Get()->ProcessEvents();
}

void X11DisplayBackend::RunLoop()
{
	X11Connection::Get()->RunLoop();
}

void X11DisplayBackend::ExitLoop()
{
	// Only sets a flag: the loop ends after its current pass, or at once if it has not started.
	X11Connection::Get()->ExitLoop();
}

void* X11DisplayBackend::StartTimer(int timeoutMilliseconds, std::function<void()> onTimer)
{
	return X11Connection::Get()->StartTimer(timeoutMilliseconds, std::move(onTimer));
}

void X11DisplayBackend::StopTimer(void* timerId)
{
	// The id is compared by address, so one that is no longer listed is ignored.
	X11Connection::Get()->StopTimer(static_cast<X11Timer*>(timerId));
}

Size X11DisplayBackend::GetScreenSize()
{
	return X11Connection::Get()->GetScreenSize();
}

Size X11DisplayBackend::GetScreenPixelSize()
{
	return X11Connection::Get()->GetScreenPixelSize();
}

std::unique_ptr<OpenFileDialog> X11DisplayBackend::CreateOpenFileDialog(DisplayWindow* owner)
{
	return std::make_unique<DBusOpenFileDialog>(PortalParent(owner));
}

std::unique_ptr<SaveFileDialog> X11DisplayBackend::CreateSaveFileDialog(DisplayWindow* owner)
{
	return std::make_unique<DBusSaveFileDialog>(PortalParent(owner));
}

std::unique_ptr<OpenFolderDialog> X11DisplayBackend::CreateOpenFolderDialog(DisplayWindow* owner)
{
	return std::make_unique<DBusOpenFolderDialog>(PortalParent(owner));
}
