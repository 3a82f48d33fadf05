/*
 * Probe commands that drive the toolkit's windows, clipboard, OpenGL, Vulkan and timers on a real
 * X server and print what they observe. The x11 commands share one order: an XPeer connects first
 * and the desktop atoms are interned, then InstallX11 selects the backend, then a ProbeWindow is
 * shown. The peer is a separate X client that sends input and grabs the screen, while Pump lets
 * the toolkit handle its events and the EventLogHost collects them as lines of text. The remaining
 * two commands report the chosen backend and the key names.
 */
#include "Probe.h"

#include "Support/EventLogHost.h"
#include "Support/PngFixture.h"
#include "Support/XPeer.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Core/InputKey.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Window/X11Connection.h"

#include "VeltrinWidgets/Window/EGLLibrary.h"
// The engine keeps its own Vulkan entry points under the Vulkan names; the probe looks its own up.
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan.h>
#include "VeltrinWidgets/Window/VulkanLibrary.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>

namespace
{
	// A name in last place has no value and yields the fallback. Callers that pass no fallback
	// treat the empty string as an absent option.
	std::string Option(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return args[i + 1];
		}
		return fallback;
	}

	// %g keeps six significant digits and drops trailing zeros, so a scale of 1.0 prints as 1 and
	// 1.25 stays 1.25.
	std::string Number(double value)
	{
		char text[32];
		snprintf(text, sizeof(text), "%g", value);
		return text;
	}

	// Sets the backend for the whole process, so it has to run before the first DisplayWindow is
	// created.
	void InstallX11()
	{
		DisplayBackend::Set(DisplayBackend::TryCreateX11());
	}

	void Pump()
	{
		PumpX11Events();
	}

	// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
	std::vector<uint32_t> FourColourPattern(int width, int height)
	{
		std::vector<uint32_t> pixels(size_t(width) * size_t(height));
		for (int y = 0; y < height; y++)
		{
			for (int x = 0; x < width; x++)
			{
				// The halves use integer division, so an odd size gives the extra column or row to
				// the right or bottom: at width 5, columns 0 and 1 are left and 2 to 4 are right.
				bool right = x >= width / 2, bottom = y >= height / 2;
				uint32_t colour = !bottom ? (!right ? 0xFFFF0000u : 0xFF00FF00u) : (!right ? 0xFF0000FFu : 0xFFFFFFFFu);
				pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
			}
		}
		return pixels;
	}

	// The pixels come from the root window, so the picture shows what is on the screen at that
	// place. The coordinates are root coordinates.
	void WriteRootPng(XPeer& peer, const std::string& path, int x, int y, int width, int height)
	{
		WriteRgbPngFile(path, uint32_t(width), uint32_t(height), peer.GrabRoot(x, y, width, height));
	}

	// Any other name, misspelt ones included, gives an ordinary window and no error.
	WidgetType ParseType(const std::string& name)
	{
		if (name == "popup")
			return WidgetType::Popup;
		if (name == "dialog")
			return WidgetType::Dialog;
		return WidgetType::Window;
	}

	// A shown window of the X11 backend at a frame, painted with the four-colour pattern on every paint.
	struct ProbeWindow
	{
		// The window is created with a pointer to this member, and the paint handler captures the
		// enclosing object, so a ProbeWindow must stay at its address while the window exists.
		EventLogHost Host;

		explicit ProbeWindow(const Rect& frame, WidgetType type = WidgetType::Window)
		{
			Host.Window = DisplayWindow::Create(&Host, type, nullptr, RenderAPI::Unspecified);
			// Installed before Show so that the first paint already finds it. The size is read
			// again at each paint, so the pattern fills the window after a resize too.
			Host.OnPaint = [this] {
				int width = Host.Window->GetPixelWidth(), height = Host.Window->GetPixelHeight();
				std::vector<uint32_t> pixels = FourColourPattern(width, height);
				Host.Window->PresentBitmap(width, height, pixels.data());
			};
			Host.Window->SetWindowFrame(frame);
			Host.Window->SetWindowTitle("ve_probe");
			Host.Window->Show();
			// Lets the toolkit handle the events that showing the window has caused before the
			// caller goes on.
			Pump();
		}

		::Window Id() const { return ::Window(reinterpret_cast<uintptr_t>(Host.Window->GetNativeHandle())); }
	};

	// Input actions separated by ";": "key COMBO", "click X Y", "move X Y", "wheel up|down", "close".
	void Inject(XPeer& peer, ProbeWindow& window, const std::string& script)
	{
		int originX = 0, originY = 0;
		// The origin is read once, so the script's positions hold only while the window stays
		// where it is.
		peer.WindowOrigin(window.Id(), originX, originY);
		peer.Focus(window.Id());
		Pump();
		// Throws away what showing and focusing the window has logged, so the output holds only
		// what the script causes.
		window.Host.Take();

		std::stringstream actions(script);
		for (std::string action; std::getline(actions, action, ';');)
		{
			std::stringstream words(action);
			std::string verb;
			words >> verb;
			// An empty action, as after a trailing ";", is skipped.
			if (verb.empty())
				continue;
			if (verb == "key")
			{
				std::string combination;
				words >> combination;
				peer.TypeKey(combination);
			}
			else if (verb == "click" || verb == "move")
			{
				int x = 0, y = 0;
				words >> x >> y;
				// Script positions are relative to the window: with its origin at 100, 100, "click
				// 10 20" moves the pointer to 110, 120. A click is the same move followed by
				// button 1.
				peer.MoveTo(originX + x, originY + y);
				if (verb == "click")
					peer.Click(1);
			}
			else if (verb == "wheel")
			{
				std::string direction;
				words >> direction;
				// X11 reports the wheel as buttons, 4 for up and 5 for down. Anything but "down"
				// scrolls up.
				peer.Click(direction == "down" ? 5 : 4);
			}
			else if (verb == "close")
			{
				peer.SendDeleteWindow(window.Id());
			}
			else
			{
				ProbeUsageError("unknown input action: " + verb);
			}
			// The peer has its own connection, so its requests are synchronised with the server
			// before the toolkit looks for the resulting events. Draining the log after each
			// action keeps the printed lines in script order.
			peer.Sync();
			Pump();
			for (const std::string& line : window.Host.Take())
				std::cout << line << "\n";
		}
	}

	int RunX11Window(const std::vector<std::string>& args)
	{
		const std::string usage = "x11-window [--frame X Y W H] [--type window|popup|dialog] [--xft-dpi N] [--png FILE] [--inject SCRIPT]";
		Rect frame(100, 100, 320, 200);
		// Option returns a single value, so the four numbers of --frame are picked out here. The
		// name must have four arguments after it, and if it is given twice the last one counts.
		for (size_t i = 0; i < args.size(); i++)
		{
			if (args[i] == "--frame")
			{
				if (i + 4 >= args.size())
					ProbeUsageError(usage);
				frame = Rect(std::stod(args[i + 1]), std::stod(args[i + 2]), std::stod(args[i + 3]), std::stod(args[i + 4]));
			}
		}

		// The resource database and the desktop's atoms must be there before the toolkit connects.
		XPeer peer;
		InternDesktopAtoms(peer.Display);
		std::string dpi = Option(args, "--xft-dpi");
		// Without --xft-dpi the server's resources stay as they are.
		if (!dpi.empty())
			peer.SetResources("Xft.dpi:\t" + dpi + "\n");

		InstallX11();
		ProbeWindow window(frame, ParseType(Option(args, "--type", "window")));
		DisplayWindow& native = *window.Host.Window;
		std::cout << "dpi-scale " << Number(native.GetDpiScale()) << "\n";
		Size client = native.GetClientSize();
		std::cout << "client-size " << Number(client.width) << " " << Number(client.height) << "\n";
		std::cout << "pixel-size " << native.GetPixelWidth() << " " << native.GetPixelHeight() << "\n";
		Rect box = native.GetWindowFrame();
		std::cout << "frame " << Number(box.x) << " " << Number(box.y) << " " << Number(box.width) << " " << Number(box.height) << "\n";

		std::string png = Option(args, "--png");
		if (!png.empty())
		{
			// The peer synchronises before it grabs. The picture covers the whole screen, so it
			// also shows where the window lies.
			peer.Sync();
			int screen = DefaultScreen(peer.Display);
			WriteRootPng(peer, png, 0, 0, DisplayWidth(peer.Display, screen), DisplayHeight(peer.Display, screen));
		}

		std::string script = Option(args, "--inject");
		// Runs after the picture is taken, so the PNG shows the window before any injected input.
		if (!script.empty())
			Inject(peer, window, script);
		std::cout.flush();
		return 0;
	}

	int RunX11Clipboard(const std::vector<std::string>& args)
	{
		const std::string usage = "x11-clipboard serve TEXT [--seconds N] | get | self TEXT";
		if (args.empty())
			ProbeUsageError(usage);
		XPeer peer;
		InternDesktopAtoms(peer.Display);
		InstallX11();
		ProbeWindow window(Rect(0, 0, 64, 64));
		DisplayWindow& native = *window.Host.Window;
		// Reading needs no text argument, so it is handled before the check that the other two
		// forms need.
		if (args[0] == "get")
		{
			std::cout << "clipboard " << native.GetClipboardText() << std::endl;
			return 0;
		}
		if (args.size() < 2 || (args[0] != "serve" && args[0] != "self"))
			ProbeUsageError(usage);
		native.SetClipboardText(args[1]);
		// The same window has just set the text and now reads it back, which covers the case of a
		// process that owns the clipboard it asks for.
		if (args[0] == "self")
		{
			std::cout << "clipboard " << native.GetClipboardText() << std::endl;
			return 0;
		}
		// std::endl flushes, so a process waiting for this line sees it before the loop blocks.
		std::cout << "serving" << std::endl;
		int seconds = std::stoi(Option(args, "--seconds", "20"));
		// An X11 selection is not stored in the server: its owner hands over the text when another
		// client asks. The event loop must therefore run for as long as the text is to be
		// available, and this timer ends it after the given number of seconds.
		void* timer = DisplayWindow::StartTimer(seconds * 1000, [] { DisplayWindow::ExitLoop(); });
		DisplayWindow::RunLoop();
		DisplayWindow::StopTimer(timer);
		return 0;
	}

	int RunX11GL(const std::vector<std::string>& args)
	{
		XPeer peer;
		InternDesktopAtoms(peer.Display);
		InstallX11();
		ProbeWindow window(Rect(0, 0, 64, 64));
		// The bitmap pattern must not be painted over what OpenGL draws, so the handler is removed
		// once the window is up.
		window.Host.OnPaint = nullptr;
		DisplayWindow& native = *window.Host.Window;
		native.GLCreateContext();
		// The context must be current before eglGetCurrentDisplay and the GL calls below, which
		// all refer to the current one.
		native.GLMakeCurrent();
		const char* version = Egl().eglQueryString(Egl().eglGetCurrentDisplay(), EGL_VERSION);
		// EGL puts a space and vendor text after the version number, and only the part before the
		// space is printed: "1.5 vendor" gives 1.5. Without a space, find returns npos and the
		// whole text is kept; a null result prints as empty.
		std::string text = version ? version : "";
		std::cout << "egl-version " << text.substr(0, text.find(' ')) << "\n";
		std::cout << "swap-interval " << (native.GLSetSwapInterval(0) ? "ok" : "failed") << "\n";

		using ClearColor = void (*)(float, float, float, float);
		using Clear = void (*)(unsigned);
		using Finish = void (*)();
		using GetString = const unsigned char* (*)(unsigned);
		auto clearColor = reinterpret_cast<ClearColor>(native.GLGetProcAddress("glClearColor"));
		auto clear = reinterpret_cast<Clear>(native.GLGetProcAddress("glClear"));
		auto finish = reinterpret_cast<Finish>(native.GLGetProcAddress("glFinish"));
		auto getString = reinterpret_cast<GetString>(native.GLGetProcAddress("glGetString"));
		// All four pointers are tested before the first is called.
		if (!clearColor || !clear || !finish || !getString)
			throw std::runtime_error("GL entry points missing");
		const unsigned char* glVersion = getString(0x1F02); // GL_VERSION
		std::cout << "gl-version " << (glVersion ? reinterpret_cast<const char*>(glVersion) : "") << "\n";
		clearColor(1.0f, 0.0f, 0.0f, 1.0f);
		clear(0x4000); // GL_COLOR_BUFFER_BIT
		finish();
		// The clear goes to the back buffer and reaches the window only with the swap, so it comes
		// before the screen is grabbed.
		native.GLSwapBuffers();
		Pump();

		std::string png = Option(args, "--png");
		if (!png.empty())
		{
			int x = 0, y = 0;
			// The grab works in root coordinates, so the window's origin is looked up to cut out
			// just its own pixels.
			peer.WindowOrigin(window.Id(), x, y);
			peer.Sync();
			WriteRootPng(peer, png, x, y, native.GetPixelWidth(), native.GetPixelHeight());
		}
		std::cout.flush();
		return 0;
	}

	int RunX11Vulkan(const std::vector<std::string>&)
	{
		XPeer peer;
		InternDesktopAtoms(peer.Display);
		InstallX11();
		ProbeWindow window(Rect(0, 0, 64, 64));
		window.Host.OnPaint = nullptr;
		DisplayWindow& native = *window.Host.Window;

		PFN_vkGetInstanceProcAddr getInstanceProcAddr = VulkanLibrary::GetInstanceProcAddr();
		// vkCreateInstance is looked up with a null instance because none exists yet. The
		// functions loaded further down need the created instance.
		auto vkCreateInstance = reinterpret_cast<PFN_vkCreateInstance>(getInstanceProcAddr(nullptr, "vkCreateInstance"));
		std::vector<std::string> extensions = native.GetVulkanInstanceExtensions();
		std::vector<const char*> names;
		// These pointers refer to the strings in extensions, which must stay unchanged until the
		// instance has been created.
		for (const std::string& name : extensions)
			names.push_back(name.c_str());
		VkApplicationInfo app = {};
		app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
		app.apiVersion = VK_API_VERSION_1_1;
		VkInstanceCreateInfo info = {};
		info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
		info.pApplicationInfo = &app;
		info.enabledExtensionCount = uint32_t(names.size());
		info.ppEnabledExtensionNames = names.data();
		VkInstance instance = VK_NULL_HANDLE;
		// The null test comes first, so a missing entry point ends in the same exception as a
		// failed creation.
		if (!vkCreateInstance || vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS)
			throw std::runtime_error("Could not create vulkan instance");
		auto load = [&](const char* name) { return getInstanceProcAddr(instance, name); };
		auto vkEnumeratePhysicalDevices = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(load("vkEnumeratePhysicalDevices"));
		auto vkGetPhysicalDeviceSurfaceSupportKHR = reinterpret_cast<PFN_vkGetPhysicalDeviceSurfaceSupportKHR>(load("vkGetPhysicalDeviceSurfaceSupportKHR"));
		auto vkDestroySurfaceKHR = reinterpret_cast<PFN_vkDestroySurfaceKHR>(load("vkDestroySurfaceKHR"));
		auto vkDestroyInstance = reinterpret_cast<PFN_vkDestroyInstance>(load("vkDestroyInstance"));
		VkSurfaceKHR surface = native.CreateVulkanSurface(instance);
		std::cout << "surface " << (surface != VK_NULL_HANDLE ? "ok" : "null") << "\n";

		// The surface is a real one: some device can present to it.
		uint32_t count = 0;
		// The first call, without an array, only asks for the number of devices; the second fills
		// the array. With no devices the loop below does not run and the answer is "no".
		vkEnumeratePhysicalDevices(instance, &count, nullptr);
		std::vector<VkPhysicalDevice> devices(count);
		vkEnumeratePhysicalDevices(instance, &count, devices.data());
		bool presentable = false;
		for (VkPhysicalDevice device : devices)
		{
			VkBool32 supported = VK_FALSE;
			// Only queue family 0 of each device is asked. A failed query counts as no support,
			// and one positive answer is enough.
			if (vkGetPhysicalDeviceSurfaceSupportKHR(device, 0, surface, &supported) == VK_SUCCESS && supported)
				presentable = true;
		}
		std::cout << "present-support " << (presentable ? "yes" : "no") << "\n";
		// Vulkan requires the surface to be destroyed before the instance it was made from.
		vkDestroySurfaceKHR(instance, surface, nullptr);
		vkDestroyInstance(instance, nullptr);
		std::cout.flush();
		return 0;
	}

	double CpuMilliseconds()
	{
		rusage usage = {};
		getrusage(RUSAGE_SELF, &usage);
		// Adds user and system time of the whole process, threads included. Seconds are multiplied
		// by 1000 and microseconds divided by 1000, so 1 s and 500000 us give 1500 ms.
		return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
	}

	int RunX11Idle(const std::vector<std::string>& args)
	{
		int seconds = std::stoi(Option(args, "--seconds", "3"));
		int interval = std::stoi(Option(args, "--timer", "500"));
		XPeer peer;
		InternDesktopAtoms(peer.Display);
		InstallX11();
		ProbeWindow window(Rect(0, 0, 64, 64));
		int fires = 0;
		// Taken after the window is up, so connecting and the first painting are not counted.
		double before = CpuMilliseconds();
		// The callback refers to the local counter, so the timer is stopped below before the
		// function returns. With the defaults, 500 ms over 3 s, about six fires are to be
		// expected.
		void* ticking = DisplayWindow::StartTimer(interval, [&] { fires++; });
		void* stop = DisplayWindow::StartTimer(seconds * 1000, [] { DisplayWindow::ExitLoop(); });
		DisplayWindow::RunLoop();
		double cpu = CpuMilliseconds() - before;
		DisplayWindow::StopTimer(ticking);
		DisplayWindow::StopTimer(stop);
		std::cout << "timer-fires " << fires << "\n";
		// Adding 0.5 before the cut rounds to the nearest millisecond: 12.6 becomes 13.1 and
		// prints as 13.
		std::cout << "cpu-ms " << long(cpu + 0.5) << "\n";
		return 0;
	}

	int RunDisplayBackend(const std::vector<std::string>& args)
	{
		std::unique_ptr<DisplayBackend> backend = DisplayBackend::TryCreateBackend();
		// Printed before the move below, which leaves the local pointer empty.
		std::cout << "backend " << (!backend ? "none" : backend->IsX11() ? "X11" : backend->IsSDL2() ? "SDL2" : "other") << "\n";
		DisplayBackend::Set(std::move(backend));
		// Each try opens the display anew while none could be opened.
		int tries = std::stoi(Option(args, "--windows", "0"));
		for (int i = 0; i < tries; i++)
		{
			// A failed creation is printed and the next try follows, so the exit code stays 0 and
			// the output tells the result. The host is local to the try, so each one starts with a
			// fresh host.
			try
			{
				EventLogHost host;
				host.Window = DisplayWindow::Create(&host, WidgetType::Window, nullptr, RenderAPI::Unspecified);
				std::cout << "window ok\n";
			}
			catch (const std::exception& e)
			{
				std::cout << "window-error " << e.what() << "\n";
			}
		}
		return 0;
	}

	int RunKeyNames(const std::vector<std::string>&)
	{
		// Prints one line for each code in ascending order, 256 in all.
		for (uint32_t value = 0; value < 256; value++)
			std::cout << value << " " << GetInputKeyName(InputKey(value)) << "\n";
		return 0;
	}
}

ProbeCommands GetWindowProbeCommands()
{
	// Each text starts with the command's arguments; for a command without arguments it starts
	// with the colon.
	return {
		{ "display-backend", "[--windows N]: the backend VELTRINWIDGETS_DISPLAY_BACKEND chooses; N window creations", RunDisplayBackend },
		{ "key-names", ": VALUE NAME of the input key codes 0 to 255", RunKeyNames },
		{ "x11-window", "[--frame X Y W H] [--type T] [--xft-dpi N] [--png FILE] [--inject SCRIPT]: a painted X11 window and its events", RunX11Window },
		{ "x11-clipboard", "serve TEXT [--seconds N] | get | self TEXT: the CLIPBOARD selection through an X11 window", RunX11Clipboard },
		{ "x11-gl", "[--png FILE]: an EGL OpenGL context on an X11 window, cleared red", RunX11GL },
		{ "x11-vulkan", ": a Vulkan Xlib surface on an X11 window", RunX11Vulkan },
		{ "x11-idle", "[--seconds N] [--timer MS]: timer fires and CPU time of an idle event loop", RunX11Idle },
	};
}
