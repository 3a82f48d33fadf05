/*
 * Holds the one installed display backend and forwards the static window, timer and dialog calls
 * to it. Those calls go through Required, so Set must have installed a backend before any of them;
 * Get instead returns null without one.
 */
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
	std::unique_ptr<DisplayBackend>& Installed()
	{
		// A function-local static is built at first use, so it is ready even for a caller that
		// runs during static initialisation.
		static std::unique_ptr<DisplayBackend> backend;
		return backend;
	}

	DisplayBackend& Required()
	{
		DisplayBackend* backend = DisplayBackend::Get();
		if (!backend)
			throw std::runtime_error("No display backend installed");
		return *backend;
	}

	// The native window of the nearest widget at or above owner that has one.
	DisplayWindow* OwnerWindow(Widget* owner)
	{
		// The search starts at the owner itself. A null owner, or a chain without a native window,
		// gives null.
		for (Widget* widget = owner; widget; widget = widget->Parent())
		{
			if (DisplayWindow* window = widget->GetDisplayWindow())
				return window;
		}
		return nullptr;
	}
}

std::unique_ptr<OpenFileDialog> OpenFileDialog::Create(Widget* owner)
{
	return Required().CreateOpenFileDialog(OwnerWindow(owner));
}

std::unique_ptr<SaveFileDialog> SaveFileDialog::Create(Widget* owner)
{
	return Required().CreateSaveFileDialog(OwnerWindow(owner));
}

std::unique_ptr<OpenFolderDialog> OpenFolderDialog::Create(Widget* owner)
{
	return Required().CreateOpenFolderDialog(OwnerWindow(owner));
}

DisplayBackend* DisplayBackend::Get()
{
	return Installed().get();
}

void DisplayBackend::Set(std::unique_ptr<DisplayBackend> backend)
{
	// The old backend is deleted by this assignment. Passing null leaves none installed, and
	// Required then throws.
	Installed() = std::move(backend);
}

std::unique_ptr<DisplayBackend> DisplayBackend::TryCreateBackend()
{
	// The whole value is compared, case-sensitively: "SDL2 " or "sdl2" falls back to X11 like an unset
	// variable. "Win32", "Cocoa" and "SDL3" name backends this toolkit does not contain.
	std::unique_ptr<DisplayBackend> backend;
	const char* name = std::getenv("VELTRINWIDGETS_DISPLAY_BACKEND");
	if (name && std::string(name) == "X11")
		backend = TryCreateX11();
	else if (name && std::string(name) == "SDL2")
		backend = TryCreateSDL2();

	// A requested backend that could not be made also ends up here: after a failed SDL2, X11 is
	// tried and then SDL2 once more. Null is returned only when both fail.
	if (!backend)
		backend = TryCreateX11();
	if (!backend)
		backend = TryCreateSDL2();
	return backend;
}

std::unique_ptr<DisplayWindow> DisplayWindow::Create(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI)
{
	// Checked before Required, so a Child type raises this error even when no backend is
	// installed.
	if (type == WidgetType::Child)
		throw std::runtime_error("WidgetType.Child not allowed for DisplayWindow");
	return Required().CreateWindow(host, type, owner, renderAPI);
}

void DisplayWindow::ProcessEvents()
{
	Required().ProcessEvents();
}

void DisplayWindow::RunLoop()
{
	Required().RunLoop();
}

void DisplayWindow::ExitLoop()
{
	Required().ExitLoop();
}

void* DisplayWindow::StartTimer(int timeoutMilliseconds, std::function<void()> onTimer)
{
	return Required().StartTimer(timeoutMilliseconds, std::move(onTimer));
}

void DisplayWindow::StopTimer(void* timerId)
{
	Required().StopTimer(timerId);
}

Size DisplayWindow::GetScreenSize()
{
	return Required().GetScreenSize();
}
