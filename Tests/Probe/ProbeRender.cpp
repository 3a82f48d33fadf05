#include "Probe.h"

#include "Support/RecordingRenderDevice.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{
	float ProbeFloat(const std::string& text)
	{
		size_t used = 0;
		float value = 0.0f;
		try
		{
			value = std::stof(text, &used);
		}
		catch (const std::exception&)
		{
			used = 0;
		}
		if (used != text.size() || text.empty())
			ProbeUsageError("not a number: " + text);
		return value;
	}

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
		device.HdrScale = 128;
		device.GammaMode = 0;
		bool adjust = false;
		vec4 color(0.0f, 0.0f, 0.0f, 1.0f);
		for (size_t i = 0; i < args.size(); i++)
		{
			const std::string& word = args[i];
			auto value = [&]() -> const std::string& {
				if (i + 1 >= args.size())
					ProbeUsageError(word + " needs a value");
				return args[++i];
			};
			if (word == "--brightness")
				device.Brightness = ProbeFloat(value());
			else if (word == "--gamma-mode")
				device.GammaMode = uint8_t(ProbeInt(value(), 0, 1));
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
				if (i + 3 >= args.size())
					ProbeUsageError("--adjust takes R G B");
				color = vec4(ProbeFloat(args[i + 1]), ProbeFloat(args[i + 2]), ProbeFloat(args[i + 3]), 1.0f);
				adjust = true;
				i += 3;
			}
			else
				ProbeUsageError("unknown option " + word);
		}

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

ProbeCommands GetRenderProbeCommands()
{
	return {
		{ "render-present-constants", PresentConstantsUsage, PresentConstantsCommand },
	};
}
