/*
 * Draws device call scripts or fixed scenes through the Vulkan or OpenGL render device on a
 * headless window, then prints counts, saves the last picture or compares the pictures of both
 * devices. Each run creates its own window and device and drops them on return, so only copied
 * pixels, text lines and counts reach the commands. Pixels travel as 32-bit words with alpha in
 * the top byte, then red, green and blue. The picture writer and the difference marks both depend
 * on that layout.
 */
#include "Probe.h"

#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Utils/GameLaunchInfo.h"
#include "Render/RenderSubsystem.h"
#include "Support/HeadlessRenderWindow.h"
#include "Support/PngFixture.h"
#include "Support/RenderScript.h"
#include "Support/SceneFixtures.h"
#include "UObject/World/UPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
	const char* const RenderDeviceUsage =
		"vulkan|opengl SCRIPT [OUT.png] [--present]\n"
		"      runs a device call script on the render device of a window without a display and prints\n"
		"      \"draws N\" per frame, \"hit V\" or \"hit none\" per hit frame, \"pixel X Y B G R A\" per pixel\n"
		"      line and with --present \"presented N\"; OUT.png is the last read-back. The script, one call\n"
		"      per line:\n"
		"        size W H | set NAME VALUE | texture NAME CODE W H HEX [palette RRGGBBAA,...]\n"
		"        lock R G B A [flash SR SG SB SA FR FG FB FA] [hit X Y W H] | frame [FOV] | unlock\n"
		"        tile TEX FLAGS X Y XL YL U V UL VL Z R G B A | surface TEX FLAGS (X Y Z)...\n"
		"        gouraud TEX FLAGS (X Y Z U V R G B)... | line FLAGS R G B X1 Y1 Z1 X2 Y2 Z2\n"
		"        point FLAGS R G B X1 Y1 X2 Y2 Z | stencil MODE (X Y Z)... | stencilref N | cleardepth\n"
		"        flash | flush | push N | pop [force] | pixel X Y\n"
		"      TEX is a texture name or none; FLAGS a number or poly flag names joined by |.";

	std::string ReadScript(const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		if (!file)
			throw std::runtime_error("Could not open " + path);
		std::ostringstream text;
		text << file.rdbuf();
		return text.str();
	}

	// Expects run.Pixels to hold Width x Height words, row after row from the first image row.
	// Each word is taken apart into red, green, blue and alpha bytes, so 0x80102030 is stored as
	// 10 20 30 80 in hexadecimal.
	void WritePicture(const RenderScriptRun& run, const std::string& path)
	{
		PngTestImage image = MakeBlankPngImage(uint32_t(run.Width), uint32_t(run.Height), 8, 6);
		for (int y = 0; y < run.Height; y++)
		{
			for (int x = 0; x < run.Width; x++)
			{
				uint32_t p = run.Pixels[size_t(y) * size_t(run.Width) + size_t(x)];
				// Rows are stepped by the image's own RowBytes and pixels by 4 bytes. The factors
				// are widened to size_t first, so the product is not computed in int.
				uint8_t* out = image.Rows.data() + size_t(y) * image.RowBytes() + size_t(x) * 4;
				out[0] = uint8_t(p >> 16);
				out[1] = uint8_t(p >> 8);
				out[2] = uint8_t(p);
				out[3] = uint8_t(p >> 24);
			}
		}
		std::vector<uint8_t> png = EncodePngWithLibpng(image);
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
		// A stream that failed to open also fails the write, so this one test covers both cases.
		if (!file)
			throw std::runtime_error("Could not write " + path);
	}

	struct DeviceRun
	{
		RenderScriptRun Script;
		uint64_t Presented = 0;
	};

	// Runs a script on a new device of a headless window of the script's size; the run ends with the
	// read-back of its last frame.
	DeviceRun RunOnDevice(RenderAPI api, const std::string& script, bool present)
	{
		// The size is read from the script ahead of the run because the window and device must
		// exist before any of its calls can be carried out.
		int width = 0, height = 0;
		ReadRenderScriptSize(script, width, height);
		HeadlessRenderWindow window(width, height);
		std::unique_ptr<RenderDevice> device = RenderDevice::Create(&window, api);
		// The scripts' pictures are drawn at four samples unless a script sets its own antialiasing.
		device->Antialias = RenderAntialias::MSAA4x;
		// At most one of these casts gives a non-null pointer, and that pointer selects where the
		// draw and present counts come from.
		auto* vulkan = dynamic_cast<VulkanRenderDevice*>(device.get());
		auto* opengl = dynamic_cast<GLRenderDevice*>(device.get());
		// A callable rather than a number, so the script runner can ask for the current count
		// while it runs. It stays empty if neither cast matched.
		std::function<uint64_t()> draws;
		if (vulkan)
			draws = [vulkan] { return vulkan->DrawCount; };
		else if (opengl)
			draws = [opengl] { return uint64_t(opengl->GetDrawCount()); };
		DeviceRun run;
		run.Script = RunRenderScript(*device, script, present, draws);
		// With a usable size the run's picture is replaced by a fresh read-back. The vector is
		// sized first because ReadPixels gets only a pointer; with a zero size the pixels stay as
		// the script runner left them.
		if (width > 0 && height > 0)
		{
			run.Script.Width = width;
			run.Script.Height = height;
			run.Script.Pixels.assign(size_t(width) * size_t(height), 0);
			device->ReadPixels(run.Script.Pixels.data());
		}
		// The Vulkan count is kept by the device's command object, the other one by the window as
		// buffer swaps. Both must be read here, before the two objects go out of scope.
		run.Presented = vulkan ? vulkan->Commands->PresentCount : uint64_t(window.SwapCount);
		return run;
	}

	int RenderDeviceCommand(const std::vector<std::string>& args)
	{
		std::vector<std::string> positional;
		bool present = false;
		for (const std::string& arg : args)
		{
			// The flag may stand anywhere among the words; what remains is counted and read by
			// position.
			if (arg == "--present")
				present = true;
			else
				positional.push_back(arg);
		}
		if (positional.size() < 2 || positional.size() > 3 || (positional[0] != "vulkan" && positional[0] != "opengl"))
			ProbeUsageError(std::string("usage: render-device ") + RenderDeviceUsage);
		DeviceRun run = RunOnDevice(positional[0] == "vulkan" ? RenderAPI::Vulkan : RenderAPI::OpenGL, ReadScript(positional[1]), present);
		for (const std::string& line : run.Script.Lines)
			std::cout << line << "\n";
		if (present)
			std::cout << "presented " << run.Presented << "\n";
		// A run without pixels writes no file and still succeeds.
		if (positional.size() == 3 && !run.Script.Pixels.empty())
			WritePicture(run.Script, positional[2]);
		return 0;
	}

	const char* const RenderCompareUsage =
		"SCRIPT [DIFF.png]\n"
		"      runs a device call script on the Vulkan and on the OpenGL device and compares the last read-backs:\n"
		"      \"pixels N\", \"differing D\" (pixels with a channel more than 2 apart) and \"max M\" (the largest\n"
		"      channel difference); DIFF.png shows the differing pixels white.";

	// Prints how two read-backs of one size differ: "pixels N", "differing D" (pixels with a channel more
	// than 2 apart) and "max M"; marks holds the differing pixels white.
	void PrintDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::vector<uint32_t>& marks)
	{
		// The loop indexes both vectors with one counter, so different sizes must stop here.
		if (a.size() != b.size())
			throw std::runtime_error("the devices read back different sizes");
		size_t differing = 0;
		int largest = 0;
		marks.assign(a.size(), 0);
		for (size_t i = 0; i < a.size(); i++)
		{
			int worst = 0;
			// Goes through all four bytes, alpha included. The conversion to int comes before the
			// subtraction, so 0x10 against 0x13 gives -3 and not a huge unsigned number. For
			// 0xFF102030 and 0xFF102233 the channel differences are 3, 2, 0 and 0, so worst is 3
			// and the pixel counts as differing.
			for (int shift = 0; shift < 32; shift += 8)
				worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
			// Differences of 1 or 2 still raise the maximum, so "differing 0" can appear together
			// with "max 2".
			largest = std::max(largest, worst);
			differing += worst > 2 ? 1 : 0;
			// Pixels that match become opaque black; a plain zero would have zero alpha and be
			// transparent in the saved picture.
			marks[i] = worst > 2 ? 0xFFFFFFFF : 0xFF000000;
		}
		std::cout << "pixels " << a.size() << "\n";
		std::cout << "differing " << differing << "\n";
		std::cout << "max " << largest << "\n";
	}

	int RenderCompareCommand(const std::vector<std::string>& args)
	{
		if (args.empty() || args.size() > 2)
			ProbeUsageError(std::string("usage: render-compare ") + RenderCompareUsage);
		std::string script = ReadScript(args[0]);
		DeviceRun vulkan = RunOnDevice(RenderAPI::Vulkan, script, false);
		DeviceRun opengl = RunOnDevice(RenderAPI::OpenGL, script, false);
		// Copied for its width and height, which WritePicture needs; the copied pixels are
		// overwritten by the marks.
		RenderScriptRun marks = vulkan.Script;
		PrintDifference(vulkan.Script.Pixels, opengl.Script.Pixels, marks.Pixels);
		if (args.size() == 2)
			WritePicture(marks, args[1]);
		return 0;
	}

	constexpr int SceneWidth = 640;
	constexpr int SceneHeight = 480;

	// One game frame of a fixed scene on a new device of a headless window, read back.
	RenderScriptRun DrawSceneOnDevice(const std::string& fixture, RenderAPI api)
	{
		// Starts from the current launch info and changes only the name and engine version. It is
		// put in place before the world is built, so code that consults it from there on sees
		// these fixed values.
		GameLaunchInfo game = GameLaunchInfo::Running();
		game.GameName = "UnrealTournament";
		game.EngineVersion = 436;
		GameLaunchInfo::SetRunning(game);
		SceneWorld world;
		// An unknown fixture name ends here, before a window or device is created.
		if (!SceneFixtures::Build(world, fixture))
			ProbeUsageError("unknown scene: " + fixture);
		// The viewport, the window and the pixel buffer must share one size, 640 x 480 or 307200
		// pixels, for the read-back to match the drawn frame.
		world.Viewport->SizeX = SceneWidth;
		world.Viewport->SizeY = SceneHeight;
		HeadlessRenderWindow window(SceneWidth, SceneHeight);
		std::unique_ptr<RenderDevice> device = RenderDevice::Create(&window, api);
		// The scenes' pictures are drawn at four samples.
		device->Antialias = RenderAntialias::MSAA4x;
		RenderSubsystem render(device.get(), &world);
		render.DrawGame(0.0f);
		RenderScriptRun run;
		run.Width = SceneWidth;
		run.Height = SceneHeight;
		run.Pixels.assign(size_t(SceneWidth) * size_t(SceneHeight), 0);
		device->ReadPixels(run.Pixels.data());
		return run;
	}

	const char* const RenderSceneUsage =
		"FIXTURE --api vulkan|opengl OUT.png\n"
		"      draws one 640 x 480 game frame of a fixed scene (actor-room, mirror-room, warp-room, showroom) on the\n"
		"      device of a window without a display and saves the picture.";

	int RenderSceneCommand(const std::vector<std::string>& args)
	{
		// The words have fixed places, and the count is tested first so that the indexed reads
		// after it are within args.
		if (args.size() != 4 || args[1] != "--api" || (args[2] != "vulkan" && args[2] != "opengl"))
			ProbeUsageError(std::string("usage: render-scene ") + RenderSceneUsage);
		RenderScriptRun run = DrawSceneOnDevice(args[0], args[2] == "vulkan" ? RenderAPI::Vulkan : RenderAPI::OpenGL);
		WritePicture(run, args[3]);
		return 0;
	}

	const char* const RenderSceneCompareUsage =
		"FIXTURE [DIFF.png]\n"
		"      draws a fixed scene as render-scene does on the Vulkan and on the OpenGL device and compares the\n"
		"      pictures as render-compare does.";

	// Both pictures have the fixed scene size, so the size check in PrintDifference passes here.
	// The scene is built anew for each device, so the second drawing does not reuse the first
	// one's world.
	int RenderSceneCompareCommand(const std::vector<std::string>& args)
	{
		if (args.empty() || args.size() > 2)
			ProbeUsageError(std::string("usage: render-scene-compare ") + RenderSceneCompareUsage);
		RenderScriptRun vulkan = DrawSceneOnDevice(args[0], RenderAPI::Vulkan);
		RenderScriptRun opengl = DrawSceneOnDevice(args[0], RenderAPI::OpenGL);
		RenderScriptRun marks = vulkan;
		PrintDifference(vulkan.Pixels, opengl.Pixels, marks.Pixels);
		if (args.size() == 2)
			WritePicture(marks, args[1]);
		return 0;
	}
}

ProbeCommands GetRenderDeviceProbeCommands()
{
	// The commands repeat these names in their usage messages, so renaming an entry means changing
	// the message too.
	return {
		{ "render-device", RenderDeviceUsage, RenderDeviceCommand },
		{ "render-compare", RenderCompareUsage, RenderCompareCommand },
		{ "render-scene", RenderSceneUsage, RenderSceneCommand },
		{ "render-scene-compare", RenderSceneCompareUsage, RenderSceneCompareCommand },
	};
}
