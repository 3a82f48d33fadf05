#pragma once

#include "VeltrinWidgets/Window/DisplayBackend.h"

// The X11 backend: windows are X11DisplayWindows, and the loop, the timers and the screen size are the
// process-wide X11Connection's, which opens the display at the first operation that needs it.
class X11DisplayBackend : public DisplayBackend
{
public:
	bool IsX11() override { return true; }

	std::unique_ptr<DisplayWindow> CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI) override;
	void ProcessEvents() override;
	void RunLoop() override;
	void ExitLoop() override;
	void* StartTimer(int timeoutMilliseconds, std::function<void()> onTimer) override;
	void StopTimer(void* timerId) override;
	Size GetScreenSize() override;
	Size GetScreenPixelSize() override;

	// The desktop portal's choosers, with the owner as "x11:" and its window id in hex.
	std::unique_ptr<OpenFileDialog> CreateOpenFileDialog(DisplayWindow* owner) override;
	std::unique_ptr<SaveFileDialog> CreateSaveFileDialog(DisplayWindow* owner) override;
	std::unique_ptr<OpenFolderDialog> CreateOpenFolderDialog(DisplayWindow* owner) override;
};
