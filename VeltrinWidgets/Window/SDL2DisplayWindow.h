/*
 * Declares the SDL2 form of DisplayWindow, which owns its SDL window, renderer, texture and OpenGL
 * context and reports input to a host. Events enter through the static DispatchEvent, which picks
 * the instance by window id. Overrides with empty bodies are requests this backend accepts and
 * ignores.
 */
#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <SDL2/SDL.h>

#include <cstdint>

// One SDL window. Windows without a graphics API have an SDL renderer and show presented bitmaps
// through a streaming texture; Vulkan and OpenGL windows are drawn by their render device.
class SDL2DisplayWindow : public DisplayWindow
{
public:
	// Throws std::runtime_error with SDL's text when the window or its renderer cannot be created.
	// The backend must exist first, since it loads and initialises SDL.
	SDL2DisplayWindow(DisplayWindowHost* host, WidgetType type, RenderAPI renderAPI, double dpiScale);
	~SDL2DisplayWindow() override;

	void SetWindowTitle(const std::string& text) override;
	void SetWindowIcon(const std::vector<std::shared_ptr<Image>>&) override {}
	void Show() override;
	void ShowFullscreen() override;
	void ShowMaximized() override;
	void ShowMinimized() override;
	void ShowNormal() override;
	void SetWindowResizable(bool resizable) override;
	void SetMinimumSize(int width, int height) override;
	void SetMaximumSize(int width, int height) override;
	// Answers from the flag set by ShowFullscreen and cleared by ShowNormal, without asking SDL.
	bool IsWindowFullscreen() override { return Fullscreen; }
	void Hide() override;
	void Activate() override;
	void ShowCursor(bool enable) override;
	void LockKeyboard() override {}
	void UnlockKeyboard() override {}
	void LockCursor() override;
	void UnlockCursor() override;
	void CaptureMouse() override {}
	void ReleaseMouseCapture() override {}
	void Update() override;
	bool GetKeyState(InputKey key) const override;
	void SetWindowFrame(const Rect& box) override;
	Rect GetWindowFrame() const override;
	void SetCursor(StandardCursor, std::shared_ptr<CustomCursor>) override {}
	Size GetClientSize() const override;
	int GetPixelWidth() const override;
	int GetPixelHeight() const override;
	double GetDpiScale() const override { return DpiScale; }
	Point MapFromGlobal(const Point& pos) const override;
	Point MapToGlobal(const Point& pos) const override;
	void SetBorderColor(uint32_t) override {}
	void SetCaptionColor(uint32_t) override {}
	void SetCaptionTextColor(uint32_t) override {}
	// Expects width times height packed 32-bit ARGB pixels, copied before the call returns.
	void PresentBitmap(int width, int height, const uint32_t* pixels) override;
	std::string GetClipboardText() override;
	void SetClipboardText(const std::string& text) override;
	// Points at the SDL window handle.
	void* GetNativeHandle() override { return &Handle; }

	std::vector<std::string> GetVulkanInstanceExtensions() override;
	// Throws when SDL cannot make the surface; the instance needs the extensions listed by
	// GetVulkanInstanceExtensions.
	VkSurfaceKHR CreateVulkanSurface(VkInstance instance) override;
	void GLCreateContext() override;
	void GLMakeCurrent() override;
	bool GLSetSwapInterval(int interval) override;
	void GLSwapBuffers() override;
	void* GLGetProcAddress(const char* name) override;

	// Hands one SDL event to the host of the window it belongs to; events without a live window are dropped.
	static void DispatchEvent(const SDL_Event& event);
	// Also remembers the event's window id for later controller events, so calling it has a side
	// effect.
	static SDL2DisplayWindow* FindEventWindow(const SDL_Event& event);

	// These three return 0 or SDL_SCANCODE_UNKNOWN for values out of range or without a
	// counterpart.
	static InputKey ScancodeToInputKey(SDL_Scancode scancode);
	static SDL_Scancode InputKeyToScancode(InputKey key);
	static InputKey ControllerButtonToInputKey(int button);

	SDL_Window* WindowHandle() const { return Handle; }
	bool HasTexture() const { return Texture != nullptr; }
	bool IsCursorLocked() const { return CursorLocked; }

private:
	void OnWindowEvent(const SDL_WindowEvent& event);

	// Not owned, and called without a null check, so it must outlive the window.
	DisplayWindowHost* Host = nullptr;
	SDL_Window* Handle = nullptr;
	// Set only for windows without Vulkan or OpenGL.
	SDL_Renderer* Renderer = nullptr;
	SDL_Texture* Texture = nullptr;
	// Size of the current Texture, compared by PresentBitmap to decide whether it can be reused.
	int TextureWidth = 0;
	int TextureHeight = 0;
	// SDL units per logical unit, fixed at construction; it is a divisor, so it must not be 0.
	double DpiScale = 1.0;
	bool CursorLocked = false;
	bool Fullscreen = false;
	SDL_GLContext GLContext = nullptr;
};
