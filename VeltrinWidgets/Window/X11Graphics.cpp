/*
 * Gives the render devices a Vulkan surface or an OpenGL context on the X window. The two paths
 * share only the window and its X connection. GLCreateContext must succeed first, as it stores the
 * EGL display, context and surface that making current, setting the swap interval and swapping
 * rely on. Setup failures are thrown as std::runtime_error.
 */
#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/X11DisplayWindow.h"

#include "VeltrinWidgets/Window/EGLLibrary.h"
#include "VeltrinWidgets/Window/VulkanLibrary.h"
#include <EGL/eglext.h>

#define VK_USE_PLATFORM_XLIB_KHR
#include <vulkan/vulkan.h>

#include <stdexcept>
#include <string>

// The OpenGL (through EGL) and Vulkan hooks of X11DisplayWindow, through which the render devices draw.

namespace
{
	std::string EglErrorText(const char* message)
	{
		// eglGetError also resets the error, so this must run right after the failing call. The
		// code is printed in decimal: EGL_BAD_MATCH, 0x3009, reads 12297.
		return message + std::to_string(Egl().eglGetError());
	}
}

std::vector<std::string> X11DisplayWindow::GetVulkanInstanceExtensions()
{
	return { "VK_KHR_surface", "VK_KHR_xlib_surface" };
}

VkSurfaceKHR X11DisplayWindow::CreateVulkanSurface(VkInstance instance)
{
	PFN_vkGetInstanceProcAddr getInstanceProcAddr = VulkanLibrary::GetInstanceProcAddr();
	// The lookup gives null unless the instance was created with the extensions named by
	// GetVulkanInstanceExtensions.
	auto createSurface = reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(getInstanceProcAddr(instance, "vkCreateXlibSurfaceKHR"));
	if (!createSurface)
		throw std::runtime_error("Could not create vulkan surface");

	VkXlibSurfaceCreateInfoKHR info = {};
	info.sType = VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR;
	// The surface's own connection must find the window there.
	XSync(Display, False);
	info.dpy = Connection->GetSurfaceDisplay();
	info.window = WindowId;
	VkSurfaceKHR surface = VK_NULL_HANDLE;
	if (createSurface(instance, &info, nullptr, &surface) != VK_SUCCESS)
		throw std::runtime_error("Could not create vulkan surface");
	return surface;
}

void X11DisplayWindow::GLCreateContext()
{
	if (EglContext)
		return;
	EGLLibrary::Require();

	auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(Egl().eglGetProcAddress("eglGetPlatformDisplay"));
	EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, Display, nullptr) : EGL_NO_DISPLAY;
	if (display == EGL_NO_DISPLAY)
		throw std::runtime_error("No EGL Display found");

	EGLint major = 0, minor = 0;
	if (!Egl().eglInitialize(display, &major, &minor))
		throw std::runtime_error("Error initializing EGL");
	// From here on a failure terminates the display again, so that the next attempt starts clean.
	auto fail = [&](const std::string& message) {
		// Throws after terminating, so the code behind a call to it does not run.
		Egl().eglTerminate(display);
		throw std::runtime_error(message);
	};
	if (major < 1 || (major == 1 && minor < 5))
		fail("EGL version 1.5 or higher required");
	// The binding decides which kind of context eglCreateContext makes; the default is OpenGL ES.
	if (!Egl().eglBindAPI(EGL_OPENGL_API))
		fail("EGL cannot bind to OpenGL API");

	const EGLint contextAttributes[] = {
		EGL_CONTEXT_MAJOR_VERSION, 3,
		EGL_CONTEXT_MINOR_VERSION, 2,
		EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
		EGL_NONE,
	};
	// Created without a config, so the context is not tied to one before the loop below finds
	// which config suits the window.
	EGLContext context = Egl().eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
		fail(EglErrorText("Failed to create EGL context. Error code: "));

	const EGLint configAttributes[] = {
		EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
		EGL_CONFORMANT, EGL_OPENGL_BIT,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
		EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
		EGL_RED_SIZE, 8,
		EGL_GREEN_SIZE, 8,
		EGL_BLUE_SIZE, 8,
		EGL_DEPTH_SIZE, 24,
		EGL_STENCIL_SIZE, 8,
		EGL_NONE,
	};
	EGLConfig configs[32];
	EGLint count = 0;
	// The call can succeed with no match, so a zero count is tested as well.
	if (!Egl().eglChooseConfig(display, configAttributes, configs, 32, &count) || count == 0)
	{
		// The text is built before the context is destroyed, since that call would replace the
		// error code.
		std::string message = EglErrorText("Cannot choose EGL config. Error code: ");
		Egl().eglDestroyContext(display, context);
		fail(message);
	}

	EGLSurface surface = EGL_NO_SURFACE;
	// A config can match the attributes and still not fit the window's visual, so each is tried in
	// turn until one yields a surface.
	for (EGLint i = 0; i < count && surface == EGL_NO_SURFACE; i++)
		surface = Egl().eglCreateWindowSurface(display, configs[i], EGLNativeWindowType(WindowId), nullptr);
	if (surface == EGL_NO_SURFACE)
	{
		std::string message = EglErrorText("Failed to create EGL surface. Error code: ");
		Egl().eglDestroyContext(display, context);
		fail(message);
	}

	// Stored only once everything has succeeded: after a failure EglContext is still null, and a
	// later call tries again instead of returning early.
	EglDisplay = display;
	EglContext = context;
	EglSurface = surface;
}

void X11DisplayWindow::GLMakeCurrent()
{
	if (!Egl().eglMakeCurrent(EglDisplay, EglSurface, EglSurface, EglContext))
		throw std::runtime_error(EglErrorText("Error in eglMakeCurrent(). Error code: "));
}

bool X11DisplayWindow::GLSetSwapInterval(int interval)
{
	// Acts on the surface current on the calling thread, so GLMakeCurrent comes first. An interval
	// of 0 swaps without waiting for a refresh.
	return Egl().eglSwapInterval(EglDisplay, interval);
}

void X11DisplayWindow::GLSwapBuffers()
{
	Egl().eglSwapBuffers(EglDisplay, EglSurface);
}

void* X11DisplayWindow::GLGetProcAddress(const char* name)
{
	// A non-null pointer does not prove that the context supports the function.
	return reinterpret_cast<void*>(Egl().eglGetProcAddress(name));
}
