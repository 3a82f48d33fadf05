/*
 * Exercises separate parts of the rendering code and prints the results as text: present pass
 * constants, texture conversion, shader builds and sources, and the device calls behind a canvas
 * scene. Each command checks its own words and reports misuse through ProbeUsageError, which the
 * code relies on not to return. The commands share no state, and the table at the end ties each
 * name to its usage text and function. The hexadecimal and palette parsers sit outside the unnamed
 * namespaces, so other probe sources can link to them.
 */
#include "Probe.h"

#include "Support/NumberText.h"

#include "RenderDevice/BuiltinShaders.h"
#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/RenderDeviceCanvas.h"
#include "RenderDevice/Vulkan/ShaderManager.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "Support/FakeDisplayWindow.h"
#include "Support/RecordingRenderDevice.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"

#include <cstdio>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	float ProbeFloat(const std::string& text)
	{
		return ParseFloatText(text);
	}

	// Takes the text only if std::stol consumed all of it and the value lies within low and high,
	// both included. For "12x" stol stops after 2 of 3 characters, so the text is refused. A sign
	// or leading space is accepted, as stol accepts it.
	int ProbeInt(const std::string& text, int low, int high)
	{
		size_t used = 0;
		long value = 0;
		try
		{
			value = std::stol(text, &used);
		}
		catch (const std::exception&)
		{
			// stol throws when there are no digits or the value does not fit a long. Zero cannot
			// equal the size of a non-empty text, so both cases end in the usage error below; an
			// empty text would equal it and needs its own test.
			used = 0;
		}
		if (used != text.size() || text.empty() || value < low || value > high)
			ProbeUsageError("expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ": " + text);
		return int(value);
	}

	const char* const PresentConstantsUsage =
		"[--brightness B] [--gamma-mode M] [--contrast|--saturation|--linear-brightness|--hdr-scale N] [--ortho] [--adjust R G B]\n"
		"      prints the present pass constants of a device with the default settings and these fields set,\n"
		"      and with --adjust the flat colour AdjustColor makes of R G B.";

	int PresentConstantsCommand(const std::vector<std::string>& args)
	{
		RecordingRenderDevice device;
		// These two fields are set before the options are read, so --hdr-scale and --gamma-mode
		// can still replace them.
		device.HdrScale = 128;
		device.GammaMode = RenderGamma::D3D9;
		bool adjust = false;
		vec4 color(0.0f, 0.0f, 0.0f, 1.0f);
		for (size_t i = 0; i < args.size(); i++)
		{
			const std::string& word = args[i];
			// The index is captured by reference because it must move past the value; otherwise
			// the loop would take the value for the next option.
			auto value = [&]() -> const std::string& { return ProbeOptionValue(args, i); };
			if (word == "--brightness")
				device.Brightness = ProbeFloat(value());
			else if (word == "--gamma-mode")
				device.GammaMode = RenderGamma(ProbeInt(value(), 0, 1));
			else if (word == "--contrast")
				device.Contrast = uint8_t(ProbeInt(value(), 0, 255));
			else if (word == "--saturation")
				device.Saturation = uint8_t(ProbeInt(value(), 0, 255));
			else if (word == "--linear-brightness")
				device.LinearBrightness = uint8_t(ProbeInt(value(), 0, 255));
			else if (word == "--hdr-scale")
				device.HdrScale = uint8_t(ProbeInt(value(), 0, 255));
			else if (word == "--ortho")
				device.OrthoView = true;
			else if (word == "--adjust")
			{
				// All three numbers must exist before they are read: with --adjust at index 0,
				// args needs at least 4 words. The skip of 3 below and the loop's own step then
				// land on the word after B.
				if (i + 3 >= args.size())
					ProbeUsageError("--adjust takes R G B");
				color = vec4(ProbeFloat(args[i + 1]), ProbeFloat(args[i + 2]), ProbeFloat(args[i + 3]), 1.0f);
				adjust = true;
				i += 3;
			}
			else
				ProbeUsageError("unknown option " + word);
		}

		// The constants are taken once all options are in, so the order of different options does
		// not matter and a repeated one counts with its last value.
		PresentConstants p = device.GetPresentConstants();
		std::cout << "Contrast " << FormatShortest(p.Contrast) << "\n";
		std::cout << "Saturation " << FormatShortest(p.Saturation) << "\n";
		std::cout << "Brightness " << FormatShortest(p.Brightness) << "\n";
		std::cout << "HdrScale " << FormatShortest(p.HdrScale) << "\n";
		const vec4& g = p.GammaCorrection;
		std::cout << "GammaCorrection " << FormatShortest(g.x) << " " << FormatShortest(g.y) << " " << FormatShortest(g.z) << " " << FormatShortest(g.w) << "\n";
		if (adjust)
		{
			vec4 c = device.AdjustColor(color);
			std::cout << "AdjustColor " << FormatShortest(c.x) << " " << FormatShortest(c.y) << " " << FormatShortest(c.z) << "\n";
		}
		return 0;
	}
}

// Turns each pair of digits into one byte in text order, so "0aFF" gives 10 and 255. Empty text
// gives an empty vector and no error, so callers that need a certain length must check it
// themselves.
std::vector<uint8_t> ProbeParseHex(const std::string& text)
{
	if (text.size() % 2 != 0)
		ProbeUsageError("hexadecimal bytes come in pairs: " + text);
	std::vector<uint8_t> bytes;
	for (size_t i = 0; i < text.size(); i += 2)
	{
		std::string pair = text.substr(i, 2);
		// Both characters are tested first because std::stoul would accept a pair such as "+5" or
		// " 5". The casts keep negative char values away from isxdigit, whose behaviour is
		// undefined for them.
		if (!isxdigit((unsigned char)pair[0]) || !isxdigit((unsigned char)pair[1]))
			ProbeUsageError("not hexadecimal: " + pair);
		bytes.push_back(uint8_t(std::stoul(pair, nullptr, 16)));
	}
	return bytes;
}

// Returns 256 entries whatever the length of the list; those not given keep the value the vector
// was created with. An empty entry yields no bytes and is refused, so an empty list, a doubled
// comma and a trailing comma are all usage errors.
std::vector<Color> ProbeParsePalette(const std::string& list)
{
	std::vector<Color> palette(256);
	size_t index = 0;
	// The test is <= so that the empty entry after a trailing comma is still looked at. For
	// "11223344,55667788", 17 characters long, start goes 0, 9, 18 and the loop ends after two
	// colours.
	for (size_t start = 0; start <= list.size(); index++)
	{
		// After the last comma find returns npos, which min cuts down to the end of the list.
		size_t comma = std::min(list.find(',', start), list.size());
		std::vector<uint8_t> rgba = ProbeParseHex(list.substr(start, comma - start));
		// The index is checked before the write below, so a 257th colour is refused instead of
		// landing past the palette.
		if (rgba.size() != 4 || index >= palette.size())
			ProbeUsageError("--palette takes up to 256 colours RRGGBBAA separated by commas");
		palette[index] = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
		start = comma + 1;
	}
	return palette;
}

namespace
{
	std::string ToHex(const uint8_t* bytes, size_t count)
	{
		std::string text;
		// Room for two digits and the terminating zero that snprintf writes.
		char pair[3];
		for (size_t i = 0; i < count; i++)
		{
			snprintf(pair, sizeof(pair), "%02x", bytes[i]);
			text += pair;
		}
		return text;
	}

	const char* const TextureConvertUsage =
		"vulkan|opengl CODE W H HEX [--palette RRGGBBAA,...] [--masked] [--rect X Y W H] [--decoded]\n"
		"      converts a W x H mip of format CODE (its bytes in HEX) as that device's uploader does and prints\n"
		"      the format made for it, the byte count and the bytes of the rectangle (default the whole mip).\n"
		"      The palette has 256 colours; those not given are 00000000. --decoded takes the uploader that\n"
		"      decodes a block code on the CPU (for a device that cannot sample its blocks).";

	int TextureConvertCommand(const std::vector<std::string>& args)
	{
		if (args.size() < 5 || (args[0] != "vulkan" && args[0] != "opengl"))
			ProbeUsageError("usage: texture-convert vulkan|opengl CODE W H HEX [--palette RRGGBBAA,...] [--masked] [--rect X Y W H] [--decoded]");
		uint32_t code = uint32_t(ProbeInt(args[1], 0, 255));
		TextureMip mip;
		mip.USize = ProbeInt(args[2], 0, 16384);
		mip.VSize = ProbeInt(args[3], 0, 16384);
		for (uint8_t byte : ProbeParseHex(args[4]))
			mip.Data.push_back(byte);

		std::vector<Color> palette(256);
		bool masked = false, decoded = false;
		// The rectangle starts as the whole mip, and --rect replaces all four values together.
		int x = 0, y = 0, width = mip.USize, height = mip.VSize;
		for (size_t i = 5; i < args.size(); i++)
		{
			// An option with too few words after it fails its own condition and falls through to
			// the unknown option error.
			if (args[i] == "--masked")
				masked = true;
			else if (args[i] == "--decoded")
				decoded = true;
			else if (args[i] == "--palette" && i + 1 < args.size())
			{
				palette = ProbeParsePalette(args[++i]);
			}
			else if (args[i] == "--rect" && i + 4 < args.size())
			{
				// The corner may be negative or lie beyond the mip, while the size may be zero but
				// not negative.
				x = ProbeInt(args[i + 1], -16384, 16384);
				y = ProbeInt(args[i + 2], -16384, 16384);
				width = ProbeInt(args[i + 3], 0, 16384);
				height = ProbeInt(args[i + 4], 0, 16384);
				i += 4;
			}
			else
				ProbeUsageError("unknown option " + args[i]);
		}

		std::vector<uint8_t> out;
		if (args[0] == "vulkan")
		{
			const TextureUploader* uploader = decoded ? TextureUploader::GetDecodingUploader(code) : TextureUploader::GetUploader(code);
			// The code has passed the 0 to 255 check by now, so a format without an uploader is
			// reported as a runtime failure and not as wrong usage.
			if (!uploader)
				throw std::runtime_error("no uploader for texture format " + std::to_string(code));
			// The buffer must be sized with the same rectangle that UploadRect gets, because
			// UploadRect receives a bare pointer and no length.
			out.resize(uploader->GetUploadSize(x, y, width, height));
			uploader->UploadRect(out.data(), mip, x, y, width, height, palette.data(), masked);
			std::cout << "format " << GetVkFormatName(uploader->GetVkFormat()) << "\n";
		}
		else
		{
			const GLTextureUploader* uploader = decoded ? GLTextureUploader::GetDecodingUploader(code) : GLTextureUploader::GetUploader(code);
			if (!uploader)
				throw std::runtime_error("no uploader for texture format " + std::to_string(code));
			out.resize(uploader->GetUploadSize(x, y, width, height));
			uploader->UploadRect(out.data(), mip, x, y, width, height, palette.data(), masked);
			std::cout << "format " << GetGLEnumName(uploader->InternalFormat) << "/" << GetGLEnumName(uploader->PixelFormat) << "/" << GetGLEnumName(uploader->PixelType) << "\n";
		}
		std::cout << "bytes " << out.size() << "\n";
		std::cout << "data " << ToHex(out.data(), out.size()) << "\n";
		return 0;
	}
}

namespace
{
	const char* const ShadersUsage =
		"[--api 1.0|1.2]\n"
		"      builds the Vulkan device's 25 shaders for that API version (default 1.2) and checks the OpenGL\n"
		"      copy of each: \"vulkan FIELD WORDS\" and \"opengl FIELD ok\" per shader, then the counts.";

	int ShadersCommand(const std::vector<std::string>& args)
	{
		// Vulkan packs the major version from bit 22 and the minor from bit 12, so 1.2 is 4194304
		// + 8192 = 4202496, and 1.0 is the first term alone.
		uint32_t apiVersion = (1u << 22) | (2u << 12);
		if (args.size() == 2 && args[0] == "--api" && args[1] == "1.0")
			apiVersion = 1u << 22;
		else if (!args.empty() && !(args.size() == 2 && args[0] == "--api" && args[1] == "1.2"))
			ProbeUsageError("usage: shaders [--api 1.0|1.2]");

		ShaderManager manager(apiVersion);
		std::vector<ShaderManager::ShaderSpec> specs = ShaderManager::GetShaderSpecs();
		// The position in specs doubles as the index for GetShader, so the manager must hold its
		// shaders in the order of GetShaderSpecs.
		for (size_t i = 0; i < specs.size(); i++)
			std::cout << "vulkan " << specs[i].Field << " " << manager.GetShader(i).size() << "\n";
		int glCount = 0;
		for (const ShaderManager::ShaderSpec& spec : specs)
		{
			// A fresh builder is used for each shader, so no source carries over to the next. The
			// ok line and the count follow only once CheckOpenGL has returned.
			ShaderBuilder().Type(spec.Stage).AddSource(spec.Name, GLShaderSource(spec.Path, spec.Defines)).CheckOpenGL();
			std::cout << "opengl " << spec.Field << " ok\n";
			glCount++;
		}
		std::cout << "vulkan " << specs.size() << " opengl " << glCount << "\n";
		return 0;
	}

	const char* const ShaderSourceUsage =
		"vulkan|opengl PATH [DEFINE...]\n"
		"      prints the full text that device compiles for a built-in shader path with those define names.";

	int ShaderSourceCommand(const std::vector<std::string>& args)
	{
		if (args.size() < 2 || (args[0] != "vulkan" && args[0] != "opengl"))
			ProbeUsageError("usage: shader-source vulkan|opengl PATH [DEFINE...]");
		// The size check above guarantees two words, so begin() + 2 is valid; with no defines
		// given the range is empty.
		std::vector<std::string> defines(args.begin() + 2, args.end());
		// The Vulkan path passes the names through MakeDefines together with the shader path,
		// while the OpenGL path hands them on as typed.
		if (args[0] == "vulkan")
			std::cout << ShaderManager::LoadShaderSource(args[1], ShaderManager::MakeDefines(args[1], defines));
		else
			std::cout << GLShaderSource(args[1], defines);
		return 0;
	}
}

namespace
{
	const char* const CanvasDeviceUsage =
		"SCENE\n"
		"      draws a canvas-render scene through the render device canvas on the recording device and prints\n"
		"      the device calls, one line each.";

	int CanvasDeviceCommand(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: canvas-device SCENE");
		// Declared in order of dependence: the device gets the window's address and the canvas the
		// device's. Destruction runs in reverse, so each outlives the object it was passed to.
		FakeDisplayWindow window(32, 32, 1.0);
		RecordingRenderDevice device(&window);
		RenderDeviceCanvas canvas(&device);
		RunCanvasScene(canvas, window, args[0]);
		for (const std::string& call : device.Calls)
			std::cout << call << "\n";
		return 0;
	}
}

ProbeCommands GetRenderProbeCommands()
{
	return {
		{ "render-present-constants", PresentConstantsUsage, PresentConstantsCommand },
		{ "texture-convert", TextureConvertUsage, TextureConvertCommand },
		{ "shaders", ShadersUsage, ShadersCommand },
		{ "shader-source", ShaderSourceUsage, ShaderSourceCommand },
		{ "canvas-device", CanvasDeviceUsage, CanvasDeviceCommand },
	};
}
