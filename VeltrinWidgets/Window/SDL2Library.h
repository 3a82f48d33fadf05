#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

// SDL2 is opened when the SDL2 backend is first made instead of being linked: with the sound, Wayland and
// X libraries it pulls in it is about twenty libraries, and loading them cost every program's start-up
// although the X11 backend is the one in use unless asked otherwise. The handle stays open for the life of
// the process.
#define VELTRIN_SDL2_FUNCTIONS(X) \
	X(SDL_Init) X(SDL_GetError) X(SDL_free) X(SDL_RegisterEvents) X(SDL_PushEvent) X(SDL_PollEvent) X(SDL_WaitEvent) \
	X(SDL_WaitEventTimeout) X(SDL_AddTimer) X(SDL_RemoveTimer) X(SDL_NumJoysticks) X(SDL_GameControllerOpen) \
	X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayBounds) X(SDL_GetMouseState) X(SDL_GetRelativeMouseMode) \
	X(SDL_SetRelativeMouseMode) X(SDL_ShowCursor) X(SDL_GetClipboardText) X(SDL_SetClipboardText) \
	X(SDL_CreateWindow) X(SDL_CreateWindowAndRenderer) X(SDL_DestroyWindow) X(SDL_GetWindowID) \
	X(SDL_ShowWindow) X(SDL_HideWindow) X(SDL_RaiseWindow) X(SDL_MinimizeWindow) X(SDL_MaximizeWindow) \
	X(SDL_SetWindowFullscreen) X(SDL_SetWindowTitle) X(SDL_SetWindowSize) X(SDL_GetWindowSize) X(SDL_SetWindowPosition) \
	X(SDL_GetWindowPosition) X(SDL_SetWindowResizable) X(SDL_SetWindowMinimumSize) X(SDL_SetWindowMaximumSize) \
	X(SDL_DestroyRenderer) X(SDL_GetRendererOutputSize) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_CreateTexture) \
	X(SDL_DestroyTexture) X(SDL_LockTexture) X(SDL_UnlockTexture) X(SDL_GL_SetAttribute) X(SDL_GL_CreateContext) \
	X(SDL_GL_DeleteContext) X(SDL_GL_MakeCurrent) X(SDL_GL_GetProcAddress) X(SDL_GL_GetDrawableSize) \
	X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_Vulkan_GetInstanceExtensions) X(SDL_Vulkan_CreateSurface)

struct SDL2Library : RuntimeLibraryTable<SDL2Library>
{
	VELTRIN_SDL2_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)
	// Declared apart: its header brings in Xlib, whose macros clash with common names.
	SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, struct SDL_SysWMinfo* info) = nullptr;

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_SDL2 };
	static constexpr const char* Purpose = "the SDL2 display backend";
	void FindAll(RuntimeLibrary& libraries)
	{
		VELTRIN_SDL2_FUNCTIONS(VELTRIN_RUNTIME_FIND)
		VELTRIN_RUNTIME_FIND(SDL_GetWindowWMInfo)
	}
};

// The table of the SDL2 functions; only to be used once the backend exists (it checks Loaded).
inline const SDL2Library& Sdl()
{
	return SDL2Library::Get();
}
