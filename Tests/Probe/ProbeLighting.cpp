/*
 * Offers console commands that print lighting results as plain text: a light colour, a light map
 * requested twice, and a fog integral. Each handler reads all its arguments before it prints, so a
 * usage error comes with no half-finished result. The usage texts serve both the error messages
 * and the command table at the end.
 */
#include "Probe.h"

#include "Render/LightCache.h"
#include "UObject/World/LightColor.h"
#include "Support/LightMapFixture.h"
#include "Support/NumberText.h"
#include "Support/RecordingRenderDevice.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{
	uint8_t ProbeByte(const std::string& text)
	{
		// The value is range-checked while still wide. Narrowed first, 256 would become 0 and -1
		// would become 255, and both would pass.
		long long value = ParseIntegerText(text);
		if (value < 0 || value > 255)
			ProbeUsageError("a byte 0..255: " + text);
		return uint8_t(value);
	}

	const char* const LightColorUsage = "B S H\n"
										"      prints the light colour of brightness index B, saturation S and hue H (bytes) as 'R G B'.";

	int LightColorCommand(const std::vector<std::string>& args)
	{
		if (args.size() != 3)
			ProbeUsageError(std::string("usage: light-color ") + LightColorUsage);
		// C++ leaves the order of these three calls open, so with several bad bytes it is not
		// fixed which one the error names.
		vec3 c = LightColorFromHSB(ProbeByte(args[0]), ProbeByte(args[1]), ProbeByte(args[2]));
		std::cout << FormatShortest(c.x) << " " << FormatShortest(c.y) << " " << FormatShortest(c.z) << "\n";
		return 0;
	}

	const char* const LightMapUsage =
		"one-surface|one-surface-dark [--shadow B0 B1 B2 B3] [--no-dynamic]\n"
		"      builds the light map of the one-surface 4 x 4 fixture (ambient, one static light with the shadow row bytes,\n"
		"      by default hand-made, all 0 for one-surface-dark, and one dynamic light) and prints 'texel X Y R G B A' per\n"
		"      texel and 'rebuilt 1', then asks again in the same frame and prints 'rebuilt 0'.";

	int LightMapCommand(const std::vector<std::string>& args)
	{
		if (args.empty() || (args[0] != "one-surface" && args[0] != "one-surface-dark"))
			ProbeUsageError(std::string("usage: lightmap ") + LightMapUsage);
		std::array<uint8_t, 4> shadow = LightMapFixture::HandMadeShadow;
		if (args[0] == "one-surface-dark")
			shadow = { 0, 0, 0, 0 };
		bool dynamic = true;
		for (size_t i = 1; i < args.size(); i++)
		{
			if (args[i] == "--no-dynamic")
				dynamic = false;
			else if (args[i] == "--shadow" && i + 4 < args.size())
			{
				// Each ++i takes one byte, which leaves i on the last of the four. The test above
				// needs i + 4 to be a valid index: "one-surface --shadow 1 2 3 4" has 6 arguments
				// and 1 + 4 < 6 holds, while with three bytes 5 < 5 fails and the option is
				// reported as unknown.
				for (uint8_t& row : shadow)
					row = ProbeByte(args[++i]);
			}
			else
				ProbeUsageError("unknown option: " + args[i]);
		}
		LightMapFixture fixture(shadow, dynamic);
		// Both passes must ask the same fixture, as the second shows whether an unchanged light
		// map is kept.
		for (int pass = 0; pass < 2; pass++)
		{
			TextureInfo info = fixture.Request();
			if (pass == 0)
			{
				// With no mips the condition fails at once, so Texel is not called on an empty
				// texture.
				for (int32_t y = 0; y < info.VSize && info.NumMips; y++)
				{
					for (int32_t x = 0; x < info.USize; x++)
					{
						std::array<float, 4> t = LightMapFixture::Texel(info, x, y);
						std::cout << "texel " << x << " " << y << " " << FormatShortest(t[0]) << " " << FormatShortest(t[1]) << " "
								  << FormatShortest(t[2]) << " " << FormatShortest(t[3]) << "\n";
					}
				}
			}
			std::cout << "rebuilt " << (info.bRealtimeChanged ? 1 : 0) << "\n";
		}
		return 0;
	}

	const char* const FogIntegralUsage = "EX EY EZ DX DY DZ CX CY CZ R L\n"
										 "      prints the fog integral from the eye E along the unit direction D over length L through the sphere of\n"
										 "      centre C and radius R.";

	int FogIntegralCommand(const std::vector<std::string>& args)
	{
		if (args.size() != 11)
			ProbeUsageError(std::string("usage: fog-integral ") + FogIntegralUsage);
		// Filled in argument order: 0 to 2 the eye, 3 to 5 the direction, 6 to 8 the centre, 9 the
		// radius and 10 the length.
		float v[11];
		for (size_t i = 0; i < 11; i++)
			v[i] = ParseFloatText(args[i]);
		std::cout << FormatShortest(FogIntegral(vec3(v[0], v[1], v[2]), vec3(v[3], v[4], v[5]), vec3(v[6], v[7], v[8]), v[9], v[10])) << "\n";
		return 0;
	}
}

ProbeCommands GetLightingProbeCommands()
{
	return {
		{ "light-color", LightColorUsage, LightColorCommand },
		{ "lightmap", LightMapUsage, LightMapCommand },
		{ "fog-integral", FogIntegralUsage, FogIntegralCommand },
	};
}
