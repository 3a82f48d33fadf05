#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"
#include "VeltrinWidgets/Window/FileDialog.h"

#include <functional>
#include <memory>

// The platform layer of the toolkit, one per process: makes native windows, runs the event loop and its
// timers and reports the screen size. Chosen once at start
// (TryCreateBackend) and installed with Set until the process exits.
class DisplayBackend
{
public:
	virtual ~DisplayBackend() = default;

	virtual bool IsSDL2() { return false; }
	virtual bool IsX11() { return false; }

	// A new hidden native window for the host; owner may be null.
	virtual std::unique_ptr<DisplayWindow> CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI) = 0;
	// Handles everything pending without waiting.
	virtual void ProcessEvents() = 0;
	// Handles events and timers until ExitLoop; nested loops end innermost first.
	virtual void RunLoop() = 0;
	virtual void ExitLoop() = 0;
	// A repeating timer; the result is its id for StopTimer.
	virtual void* StartTimer(int timeoutMilliseconds, std::function<void()> onTimer) = 0;
	virtual void StopTimer(void* timerId) = 0;
	virtual Size GetScreenSize() = 0;
	// The screen's size in device pixels; a backend whose units are pixels keeps this default.
	virtual Size GetScreenPixelSize() { return GetScreenSize(); }

	// The platform's file choosers for an owner window (may be null). Backends without one keep these
	// stubs, which never choose anything.
	virtual std::unique_ptr<OpenFileDialog> CreateOpenFileDialog(DisplayWindow*) { return std::make_unique<StubOpenFileDialog>(); }
	virtual std::unique_ptr<SaveFileDialog> CreateSaveFileDialog(DisplayWindow*) { return std::make_unique<StubSaveFileDialog>(); }
	virtual std::unique_ptr<OpenFolderDialog> CreateOpenFolderDialog(DisplayWindow*) { return std::make_unique<StubOpenFolderDialog>(); }

	// The installed backend, or null.
	static DisplayBackend* Get();
	// Installs the backend, deleting the one installed before.
	static void Set(std::unique_ptr<DisplayBackend> backend);

	// The backend VELTRINWIDGETS_DISPLAY_BACKEND asks for: "SDL2" (exactly) gives SDL2, anything else X11.
	static std::unique_ptr<DisplayBackend> TryCreateBackend();
	static std::unique_ptr<DisplayBackend> TryCreateX11();
	static std::unique_ptr<DisplayBackend> TryCreateSDL2();
};
