#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

#include <EGL/egl.h>

#include <stdexcept>
#include <string>

// libEGL is opened when a window first makes an OpenGL context instead of being linked: with the GL
// dispatch library it pulls in, loading it cost the start-up of every program, while only the OpenGL
// device draws through it.
#define VELTRIN_EGL_FUNCTIONS(X) \
	X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface) X(eglCreateWindowSurface) \
	X(eglDestroyContext) X(eglDestroySurface) X(eglGetCurrentDisplay) X(eglGetError) X(eglGetProcAddress) \
	X(eglInitialize) X(eglMakeCurrent) X(eglQueryString) X(eglSwapBuffers) X(eglSwapInterval) X(eglTerminate)

struct EGLLibrary : RuntimeLibraryTable<EGLLibrary>
{
	VELTRIN_EGL_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_EGL };
	static constexpr const char* Purpose = "the OpenGL render device";
	void FindAll(RuntimeLibrary& libraries) { VELTRIN_EGL_FUNCTIONS(VELTRIN_RUNTIME_FIND) }

	// Opens the library; raises when it cannot be opened or lacks a function.
	static void Require()
	{
		if (!Get().Loaded)
			throw std::runtime_error(std::string(Sonames[0]) + " could not be opened");
	}
};

// The table of the EGL functions; a caller checks Loaded before the first call (EGLLibrary::Require).
inline const EGLLibrary& Egl()
{
	return EGLLibrary::Get();
}
