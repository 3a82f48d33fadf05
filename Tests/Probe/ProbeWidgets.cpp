#include "Probe.h"

#include "Support/PngFixture.h"
#include "Utils/SHA1.h"
#include "VeltrinWidgets/Core/PngDecoder.h"
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

// Options after the positional arguments: "--name value" pairs.
static std::string ProbeOption(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
{
	for (size_t i = 0; i + 1 < args.size(); i++)
	{
		if (args[i] == name)
			return args[i + 1];
	}
	return fallback;
}

static std::unique_ptr<TrueTypeFont> ProbeLoadFont(const std::vector<std::string>& args)
{
	if (args.empty())
		ProbeUsageError("missing font file");
	std::ifstream file(args[0], std::ios::binary);
	if (!file)
		throw std::runtime_error("cannot open " + args[0]);
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	int face = std::stoi(ProbeOption(args, "--face", "0"));
	return std::make_unique<TrueTypeFont>(std::make_shared<TTFDataBufferImpl>(std::move(bytes)), face);
}

static uint32_t ParseCodePoint(const std::string& text)
{
	if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+')
		ProbeUsageError("--char takes U+XXXX");
	return (uint32_t)std::stoul(text.substr(2), nullptr, 16);
}

static std::string FormatCodePoint(uint32_t codePoint)
{
	char text[16];
	snprintf(text, sizeof(text), "U+%04X", codePoint);
	return text;
}

// font-glyph: the glyph index, the bitmap header and the coverage rows in hex.
static int ProbeFontGlyph(const std::vector<std::string>& args)
{
	auto font = ProbeLoadFont(args);
	uint32_t glyph = font->GetGlyphIndex(ParseCodePoint(ProbeOption(args, "--char")));
	double size = std::stod(ProbeOption(args, "--size", "16"));
	GlyphBitmap bitmap = font->GetGlyphBitmap(glyph, size);
	std::cout << "glyph " << glyph << "\n";
	std::cout << "advance " << bitmap.advance << " left " << bitmap.left << " top " << bitmap.top << " width " << bitmap.width
		  << " height " << bitmap.height << "\n";
	static const char* hex = "0123456789abcdef";
	for (int y = 0; y < bitmap.height; y++)
	{
		std::string row;
		for (int x = 0; x < bitmap.width; x++)
		{
			uint8_t value = bitmap.coverage[(size_t)y * bitmap.width + x];
			row += hex[value >> 4];
			row += hex[value & 15];
		}
		std::cout << row << "\n";
	}
	return 0;
}

// font-map: every mapped code point with its glyph.
static int ProbeFontMap(const std::vector<std::string>& args)
{
	auto font = ProbeLoadFont(args);
	std::ostringstream out;
	for (const auto& [codePoint, glyph] : font->GetMappedCodePoints())
		out << FormatCodePoint(codePoint) << " " << glyph << "\n";
	std::cout << out.str();
	return 0;
}

// font-sweep: rasterises every glyph of a face at each size; lists the failures.
static int ProbeFontSweep(const std::vector<std::string>& args)
{
	auto font = ProbeLoadFont(args);
	std::vector<double> sizes;
	std::stringstream list(ProbeOption(args, "--sizes", "8,16,48"));
	for (std::string item; std::getline(list, item, ',');)
		sizes.push_back(std::stod(item));
	int failures = 0;
	for (double size : sizes)
	{
		for (uint32_t glyph = 0; glyph < font->GetGlyphCount(); glyph++)
		{
			try
			{
				font->GetGlyphBitmap(glyph, size);
			}
			catch (const std::exception& e)
			{
				std::cout << "glyph " << glyph << " size " << size << ": " << e.what() << "\n";
				failures++;
			}
		}
	}
	std::cout << "glyphs " << font->GetGlyphCount() << " sizes " << sizes.size() << " failures " << failures << "\n";
	return failures == 0 ? 0 : 1;
}

static ProbeCommands GetFontProbeCommands()
{
	return {
		{ "font-glyph", "FONT --char U+XXXX --size N [--face K]", ProbeFontGlyph },
		{ "font-map", "FONT [--face K]", ProbeFontMap },
		{ "font-sweep", "FONT [--face K] [--sizes 8,16,48]", ProbeFontSweep },
	};
}

// png-decode [--libpng] FILE: width, height and the SHA-1 of the RGBA pixels, decoded by the toolkit or
// by libpng's simplified API.
static int ProbePngDecode(const std::vector<std::string>& args)
{
	bool libpng = !args.empty() && args[0] == "--libpng";
	if (args.size() != (libpng ? 2u : 1u))
		ProbeUsageError("usage: png-decode [--libpng] FILE");
	std::vector<uint8_t> file = ReadFileBytes(args.back());

	std::vector<uint8_t> pixels;
	int64_t width = 0, height = 0;
	if (libpng)
	{
		PngReferenceResult reference = DecodePngWithLibpng(file);
		if (!reference.Ok)
			throw std::runtime_error("libpng: " + reference.Error);
		width = reference.Width;
		height = reference.Height;
		pixels = std::move(reference.Rgba);
	}
	else if (int code = ReadPngImage(pixels, width, height, file.data(), file.size(), true))
	{
		throw std::runtime_error("Could not decode PNG file (error " + std::to_string(code) + ")");
	}
	sha1::SHA1 digest;
	digest.Update(pixels.data(), pixels.size());
	digest.Finish();
	std::cout << width << " " << height << " " << digest.HexDigest() << std::endl;
	return 0;
}

static ProbeCommands GetImageProbeCommands()
{
	return {
		{ "png-decode", "[--libpng] FILE: width, height and SHA-1 of the RGBA pixels", ProbePngDecode },
	};
}

ProbeCommands GetWidgetsProbeCommands()
{
	ProbeCommands commands;
	for (auto group : { GetFontProbeCommands, GetImageProbeCommands })
	{
		for (ProbeCommand& command : group())
			commands.push_back(std::move(command));
	}
	return commands;
}
