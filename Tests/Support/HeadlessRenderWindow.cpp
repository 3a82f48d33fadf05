/*
 * Gives a render device a Vulkan surface or an OpenGL context without a display server. The Vulkan
 * methods keep no state. On the OpenGL side GLCreateContext must come first, as it fills the
 * display, surface and context handles that the later calls and the destructor use; GLMakeCurrent
 * must follow before the swap interval is set or buffers are swapped. Swap and make-current calls
 * are also counted, so a test can see what the device asked for.
 */
#include "Support/HeadlessRenderWindow.h"

#include "RenderDevice/Vulkan/VulkanLoader.h"

#include "VeltrinWidgets/Window/EGLLibrary.h"
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

std::vector<std::string> HeadlessRenderWindow::GetVulkanInstanceExtensions()
{
	return { VK_KHR_SURFACE_EXTENSION_NAME, VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME };
}

VkSurfaceKHR HeadlessRenderWindow::CreateVulkanSurface(VkInstance instance)
{
	// The entry point is a function pointer, null when the loader found no such function, so it is
	// tested before the call.
	if (!vkCreateHeadlessSurfaceEXT)
		throw std::runtime_error("Could not create vulkan surface: no headless surface support");
	VkHeadlessSurfaceCreateInfoEXT info = {};
	info.sType = VK_STRUCTURE_TYPE_HEADLESS_SURFACE_CREATE_INFO_EXT;
	VkSurfaceKHR surface = VK_NULL_HANDLE;
	if (vkCreateHeadlessSurfaceEXT(instance, &info, nullptr, &surface) != VK_SUCCESS)
		throw std::runtime_error("Could not create vulkan surface");
	return surface;
}

// ---- OpenGL through EGL ------------------------------------------------------------------------

namespace
{
	// eglGetError reports the calling thread's latest EGL call and then resets, so this must run
	// straight after the step that failed.
	std::string EglError(const std::string& step)
	{
		return step + " failed. Error code: " + std::to_string(Egl().eglGetError());
	}

	bool HasClientExtension(const char* name)
	{
		// Client extensions are asked for without a display. An EGL that cannot answer this
		// returns null, which counts as not having the extension.
		const char* list = Egl().eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
		if (!list)
			return false;
		size_t length = std::strlen(name);
		for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
		{
			// Accepts whole names only: a longer name that merely begins with the one sought has
			// '_' at p[length] and is passed over. Testing p == list first keeps p[-1] from
			// reading in front of the string.
			if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0))
				return true;
		}
		return false;
	}

	// The default display needs an X server; these two platforms need none.
	EGLDisplay OpenHeadlessDisplay(std::string& platform)
	{
		// eglGetProcAddress may return a pointer even for a function that is not supported, so the
		// extension names are checked as well before a platform is used.
		auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(Egl().eglGetProcAddress("eglGetPlatformDisplayEXT"));
		if (!getPlatformDisplay)
			throw std::runtime_error("EGL has no eglGetPlatformDisplayEXT");
		if (HasClientExtension("EGL_MESA_platform_surfaceless"))
		{
			EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
			if (display != EGL_NO_DISPLAY)
			{
				platform = "surfaceless";
				return display;
			}
		}
		// Reached when the surfaceless platform is not offered or gives no display; the first
		// device listed is then taken.
		auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(Egl().eglGetProcAddress("eglQueryDevicesEXT"));
		if (HasClientExtension("EGL_EXT_platform_device") && queryDevices)
		{
			EGLDeviceEXT devices[8];
			EGLint count = 0;
			if (queryDevices(8, devices, &count) && count > 0)
			{
				EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
				if (display != EGL_NO_DISPLAY)
				{
					platform = "device";
					return display;
				}
			}
		}
		throw std::runtime_error("No EGL Display found");
	}
}

// The handles are set only when GLCreateContext succeeds, so without a context there is nothing to
// undo. The context is released first, because EGL puts off destroying a context or surface that
// is still current. The display is left initialized: EGL returns the same one for the same
// platform arguments, so another window may be using it.
HeadlessRenderWindow::~HeadlessRenderWindow()
{
	if (EglDisplay)
	{
		Egl().eglMakeCurrent(EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (EglContext)
			Egl().eglDestroyContext(EglDisplay, EglContext);
		if (EglSurface)
			Egl().eglDestroySurface(EglDisplay, EglSurface);
	}
}

void HeadlessRenderWindow::GLCreateContext()
{
	if (EglContext)
		return;
	EGLLibrary::Require();
	EGLDisplay display = OpenHeadlessDisplay(PlatformName);
	EGLint major = 0, minor = 0;
	if (!Egl().eglInitialize(display, &major, &minor))
		throw std::runtime_error(EglError("eglInitialize"));
	// EGL creates OpenGL ES contexts unless told otherwise, so desktop OpenGL is bound before
	// eglCreateContext.
	if (!Egl().eglBindAPI(EGL_OPENGL_API))
		throw std::runtime_error(EglError("eglBindAPI"));

	const EGLint configAttributes[] = {
		EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
		EGL_RED_SIZE, 8,
		EGL_GREEN_SIZE, 8,
		EGL_BLUE_SIZE, 8,
		EGL_ALPHA_SIZE, 8,
		EGL_NONE,
	};
	EGLConfig config = nullptr;
	EGLint count = 0;
	// eglChooseConfig also succeeds when nothing matches, with a count of 0, so both results are
	// tested.
	if (!Egl().eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
		throw std::runtime_error(EglError("eglChooseConfig"));

	// A window of size 0 x 0 gets a 1 x 1 pbuffer, so there is always a pixel to draw to.
	const EGLint surfaceAttributes[] = { EGL_WIDTH, std::max(Width, 1), EGL_HEIGHT, std::max(Height, 1), EGL_NONE };
	EGLSurface surface = Egl().eglCreatePbufferSurface(display, config, surfaceAttributes);
	if (surface == EGL_NO_SURFACE)
		throw std::runtime_error(EglError("eglCreatePbufferSurface"));

	const EGLint contextAttributes[] = {
		EGL_CONTEXT_MAJOR_VERSION, 4,
		EGL_CONTEXT_MINOR_VERSION, 5,
		EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
		EGL_NONE,
	};
	EGLContext context = Egl().eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
	{
		// The message is built first, since destroying the surface would replace the error code.
		std::string message = EglError("eglCreateContext");
		Egl().eglDestroySurface(display, surface);
		throw std::runtime_error(message);
	}
	// Stored only after every step has succeeded, so EglContext doubles as the sign that later
	// calls have nothing to create. The context is not yet current.
	EglDisplay = display;
	EglSurface = surface;
	EglContext = context;
	GLContextCreated = true;
}

void HeadlessRenderWindow::GLMakeCurrent()
{
	GLMakeCurrentCount++;
	if (!Egl().eglMakeCurrent(EglDisplay, EglSurface, EglSurface, EglContext))
		throw std::runtime_error("Error in eglMakeCurrent(). Error code: " + std::to_string(Egl().eglGetError()));
}

void* HeadlessRenderWindow::GLGetProcAddress(const char* name)
{
	return reinterpret_cast<void*>(Egl().eglGetProcAddress(name));
}

bool HeadlessRenderWindow::GLSetSwapInterval(int interval)
{
	SwapIntervals.push_back(interval);
	// A refused interval is still in SwapIntervals, but SwapInterval keeps its earlier value:
	// after 1 and then -1 the list holds both and SwapInterval stays 1.
	if (RefuseAdaptiveSwap && interval < 0)
		return false;
	SwapInterval = interval;
	return Egl().eglSwapInterval(EglDisplay, interval);
}

void HeadlessRenderWindow::GLSwapBuffers()
{
	SwapCount++;
	// Swapping has no effect on a pbuffer, so SwapCount is what shows that a frame was presented.
	Egl().eglSwapBuffers(EglDisplay, EglSurface);
}

// The leak suppressions of the drivers come with every program that draws through a headless window.
extern const int LeakSuppressionsAnchor;
// Nothing reads this pointer; the attribute keeps the compiler from dropping it, and with it the
// reference that makes the linker bring in the suppressions.
[[gnu::used]] static const int* const KeepLeakSuppressions = &LeakSuppressionsAnchor;
