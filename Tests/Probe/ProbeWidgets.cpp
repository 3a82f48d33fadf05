/*
 * Command-line probes for the toolkit's fonts, PNG decoder and software canvas, each printing
 * plain text or writing a file and returning its exit code. The handlers take their arguments as
 * strings, positional ones first, and rely on ProbeUsageError not returning, since they index the
 * arguments right after the check. Font commands go through ProbeLoadFont, text commands through
 * TextProbe, and scenes through SceneRenderer, which interprets a script line by line. Canvas
 * pictures are read back from what the FakeDisplayWindow was last given, so a frame must have been
 * ended before it is written. GetWidgetsProbeCommands joins the three command tables into one.
 */
#include "Probe.h"

#include "Support/FakeDisplayWindow.h"
#include "Support/PngFixture.h"
#include "Utils/SHA1.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/PngDecoder.h"
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Options after the positional arguments: "--name value" pairs.
static std::string ProbeOption(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
{
	// The scan stops one short of the end, so a name in last place has no value and yields the
	// fallback. The first match wins.
	for (size_t i = 0; i + 1 < args.size(); i++)
	{
		if (args[i] == name)
			return args[i + 1];
	}
	return fallback;
}

// Reads the whole file into memory and hands it to the font. The face index comes from --face and
// is 0 when the option is absent; text that is not a number makes std::stoi throw.
static std::unique_ptr<TrueTypeFont> ProbeLoadFont(const std::vector<std::string>& args)
{
	if (args.empty())
		ProbeUsageError("missing font file");
	std::ifstream file(args[0], std::ios::binary);
	if (!file)
		throw std::runtime_error("cannot open " + args[0]);
	// The extra parentheses around the first iterator keep the line from being parsed as a
	// function declaration.
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	int face = std::stoi(ProbeOption(args, "--face", "0"));
	return std::make_unique<TrueTypeFont>(std::make_shared<TTFDataBufferImpl>(std::move(bytes)), face);
}

static uint32_t ParseCodePoint(const std::string& text)
{
	// The length is tested first so that text[0] and text[1] exist. A command line without --char
	// arrives here as an empty string and ends in the same usage error. "U+0041" passes, and the
	// digits after the prefix give 65.
	if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+')
		ProbeUsageError("--char takes U+XXXX");
	return (uint32_t)std::stoul(text.substr(2), nullptr, 16);
}

static std::string FormatCodePoint(uint32_t codePoint)
{
	char text[16];
	// %04X pads to four digits but never cuts: 0x41 becomes U+0041 and 0x1F600 becomes U+1F600.
	// The longest result, eight digits after the prefix, fits the buffer with its terminator.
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
			// Coverage is one byte per pixel, row after row without padding. Each byte becomes two
			// digits, high nibble first, so 167 prints as a7 and a row is twice as many characters
			// as the glyph is wide.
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
	// Sizes are parsed as doubles, so fractions such as 10.5 are accepted. The default list gives
	// three passes over the face.
	std::stringstream list(ProbeOption(args, "--sizes", "8,16,48"));
	for (std::string item; std::getline(list, item, ',');)
		sizes.push_back(std::stod(item));
	int failures = 0;
	for (double size : sizes)
	{
		for (uint32_t glyph = 0; glyph < font->GetGlyphCount(); glyph++)
		{
			// The try block surrounds a single glyph, so one that throws is reported and the sweep
			// goes on. Failures count pairs of glyph and size: a glyph that throws at all three
			// default sizes adds three.
			try
			{
				// The bitmap is dropped; the sweep only asks whether making it throws.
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
	// The exit code lets a script detect failures without reading the list.
	return failures == 0 ? 0 : 1;
}

// Glyph lists: indices and ranges "first-last", separated by commas.
static std::vector<uint16_t> ParseGlyphList(const std::string& text)
{
	std::vector<uint16_t> glyphs;
	std::stringstream list(text);
	for (std::string item; std::getline(list, item, ',');)
	{
		// The search starts at the second character, so a leading minus is not taken for a range.
		// "9-20" splits into 9 and 20, while "-5" goes whole to std::stoul, wraps to a huge value
		// and fails the range check below.
		size_t dash = item.find('-', 1);
		unsigned long first = std::stoul(item.substr(0, dash));
		unsigned long last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
		// A range adds last - first + 1 glyphs, so comparing size + (last - first) with 0xFFFF
		// using >= caps the total at 65535. "0-65534" just fits and "0-65535" is refused. The test
		// for last < first stands before the subtraction, which would wrap for unsigned values.
		// Duplicates are kept and count towards the limit.
		if (first > 0xFFFF || last > 0xFFFF || last < first || glyphs.size() + (last - first) >= 0xFFFF)
			ProbeUsageError("glyph indices are 0 to 65535, ranges ascend, at most 65535 in all");
		// The counter is wider than 16 bits on purpose: for a range ending at 65535 a uint16_t
		// would wrap to 0 and the loop would not end.
		for (unsigned long glyph = first; glyph <= last; glyph++)
			glyphs.push_back((uint16_t)glyph);
	}
	return glyphs;
}

// font-subset: writes the listed glyphs as a new TrueType file (through a temporary file, so a
// failed write leaves the old one).
static int ProbeFontSubset(const std::vector<std::string>& args)
{
	if (args.size() < 3)
		ProbeUsageError("usage: font-subset FONT GLYPHS OUT.ttf [--face K]");
	auto font = ProbeLoadFont(args);
	std::vector<uint16_t> glyphs = ParseGlyphList(args[1]);
	std::shared_ptr<TTFDataBuffer> subset = font->CreateSubsetFont(glyphs);
	// The temporary name only adds a suffix, so both files lie in the same directory and the
	// rename does not have to cross file systems.
	std::string temporary = args[2] + ".tmp";
	{
		// The stream lives in its own block so that the file is closed before it is renamed.
		std::ofstream out(temporary, std::ios::binary);
		out.write(reinterpret_cast<const char*>(subset->data()), std::streamsize(subset->size()));
		if (!out)
			throw std::runtime_error("Could not write " + temporary);
	}
	if (std::rename(temporary.c_str(), args[2].c_str()) != 0)
		throw std::runtime_error("Could not write " + args[2]);
	std::cout << "glyphs " << glyphs.size() << " bytes " << subset->size() << "\n";
	return 0;
}

static ProbeCommands GetFontProbeCommands()
{
	return {
		{ "font-subset", "FONT GLYPHS OUT.ttf [--face K]: a TrueType file of the glyphs (\"0,5,9-20\") of a glyf font", ProbeFontSubset },
		{ "font-glyph", "FONT --char U+XXXX --size N [--face K]", ProbeFontGlyph },
		{ "font-map", "FONT [--face K]", ProbeFontMap },
		{ "font-sweep", "FONT [--face K] [--sizes 8,16,48]", ProbeFontSweep },
	};
}

// png-decode [--libpng] FILE: width, height and the SHA-1 of the RGBA pixels, decoded by the toolkit or
// by libpng's simplified API.
static int ProbePngDecode(const std::vector<std::string>& args)
{
	// The flag is recognised only in first place, and it raises the required argument count from
	// one to two. A lone "--libpng" is therefore a usage error and not a file name.
	bool libpng = !args.empty() && args[0] == "--libpng";
	if (args.size() != (libpng ? 2u : 1u))
		ProbeUsageError("usage: png-decode [--libpng] FILE");
	std::vector<uint8_t> file = ReadFileBytes(args.back());

	// Both decoders fill the same three variables, so the output line has one form and the two
	// results can be compared as text.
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
	// The digest covers the pixel bytes alone. The dimensions are printed beside it because a 2 x
	// 8 and a 4 x 4 image with the same bytes would share a digest.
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

namespace
{
	// What the window was last given, as a binary PPM (alpha dropped).
	void WritePresentedPpm(const FakeDisplayWindow& window, const std::string& path)
	{
		// The size is that of the presented frame, which belongs to the pixels in Presented, and
		// not the window's current Width and Height.
		WriteRgbPpmFile(path, uint32_t(window.PresentedWidth), uint32_t(window.PresentedHeight), window.Presented);
	}

	// This text describes the language that SceneRenderer::Execute accepts, so a change to a
	// command belongs in both places.
	const char* const CanvasRenderUsage =
		"SCENE OUT.ppm\n"
		"      draws a scene on the software canvas and writes it as a binary PPM (alpha dropped).\n"
		"      One command per line, numbers separated by spaces, '#' starts a comment:\n"
		"        size W H [SCALE]               window pixel size and dpi scale (default 32 32 1), before begin\n"
		"        begin R G B A                  starts the frame with a background (else opaque black)\n"
		"        fill X Y W H R G B A           FillRect; colours are floats 0..1, premultiplied\n"
		"        line X0 Y0 X1 Y1 R G B A       Line\n"
		"        image NAME W H AARRGGBB...     defines an image of W x H hexadecimal pixels, rows from the top\n"
		"        draw NAME X Y                  DrawImage at its natural size\n"
		"        draw NAME X Y W H              DrawImage stretched onto the box\n"
		"        draw NAME X Y W H SX SY SW SH  DrawImage of the texel rectangle SX SY SW SH onto the box\n"
		"        clip X Y W H | unclip          PushClip | PopClip\n"
		"        origin X Y                     SetOrigin\n"
		"      Positions and sizes are in units.";

	// Scene files are outside input: sizes are bounded so a scene cannot ask for unbounded memory.
	constexpr int MaxScenePixels = 1 << 24;
	// Both limits are needed: two sides of 16384 would make 2^28 pixels, while MaxScenePixels
	// allows 2^24, which is 4096 x 4096.
	constexpr int MaxSceneSide = 16384;

	// Runs one scene on a canvas and window that it only refers to, so both must outlive it. Begun
	// divides the scene in two: size is accepted only before it is set, and the first drawing
	// command or begin sets it. Errors leave as exceptions that carry the scene's line number.
	class SceneRenderer
	{
	public:
		SceneRenderer(::Canvas& canvas, FakeDisplayWindow& window) : Canvas(canvas), Window(window) {}

		void Run(const std::string& scenePath)
		{
			std::ifstream in(scenePath);
			if (!in)
				throw std::runtime_error("Could not open scene " + scenePath);
			std::string line;
			while (std::getline(in, line))
			{
				// Blank and comment lines are counted too, so the number in an error message is
				// the one an editor shows, starting at 1.
				LineNumber++;
				// The rest of the line is cut from the first '#', wherever it stands, so a name
				// cannot contain that character.
				size_t comment = line.find('#');
				if (comment != std::string::npos)
					line.resize(comment);
				std::istringstream words(line);
				std::vector<std::string> args;
				for (std::string word; words >> word;)
					args.push_back(word);
				if (!args.empty())
					Execute(args);
			}
			// A scene that draws nothing has not begun its frame yet. Beginning it here gives End
			// a frame to finish, and the picture is then plain black.
			BeginOnce();
			Canvas.End();
		}

	private:
		[[noreturn]] void Fail(const std::string& message) const
		{
			throw std::runtime_error("scene line " + std::to_string(LineNumber) + ": " + message);
		}

		// The whole word must be consumed: for "12px" std::stod uses two of four characters, so
		// the word is refused. Zero marks a failed parse, which cannot match the length because
		// words split at spaces are never empty.
		double Number(const std::string& text) const
		{
			size_t used = 0;
			double value = 0.0;
			try
			{
				value = std::stod(text, &used);
			}
			catch (const std::exception&)
			{
				used = 0;
			}
			if (used != text.size())
				Fail("not a number: " + text);
			return value;
		}

		int Int(const std::string& text, int low, int high) const
		{
			double value = Number(text);
			// The comparison is negated as a whole so that NaN fails it as well. The range is
			// tested before the cast because converting a double outside the range of int is
			// undefined. A value of 2.5 becomes 2, differs from the original and is refused.
			if (!(value >= low && value <= high) || value != double(int(value)))
				Fail("expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ": " + text);
			return int(value);
		}

		std::vector<double> Numbers(const std::vector<std::string>& args, size_t first, size_t count) const
		{
			// The count must match exactly, so surplus words are errors too. A fill has 9 words:
			// the command, four for the box and four for the colour.
			if (args.size() != first + count)
				Fail(args[0] + " takes " + std::to_string(count) + " numbers");
			std::vector<double> values;
			for (size_t i = first; i < args.size(); i++)
				values.push_back(Number(args[i]));
			return values;
		}

		// Reads four values starting at i; callers make sure of them by the count they pass to
		// Numbers.
		static Colorf ColorAt(const std::vector<double>& v, size_t i)
		{
			return Colorf(float(v[i]), float(v[i + 1]), float(v[i + 2]), float(v[i + 3]));
		}

		// Starts the frame as late as possible, so that size can still change the window first.
		// Only the first call has an effect, and the background of a later one is ignored.
		void BeginOnce(const Colorf& background = Colorf(0.0f, 0.0f, 0.0f, 1.0f))
		{
			if (Begun)
				return;
			Canvas.Attach(&Window);
			Canvas.Begin(background);
			Begun = true;
		}

		// Fail does not return, so the end iterator is never dereferenced. The reference points
		// into the map.
		const std::shared_ptr<Image>& FindImage(const std::string& name) const
		{
			auto it = Images.find(name);
			if (it == Images.end())
				Fail("no image named " + name);
			return it->second;
		}

		void Execute(const std::vector<std::string>& args)
		{
			const std::string& word = args[0];
			if (word == "size")
			{
				if (Begun)
					Fail("size must come before begin and drawing");
				if (args.size() != 3 && args.size() != 4)
					Fail("size takes W H [SCALE]");
				Window.Width = Int(args[1], 1, MaxSceneSide);
				Window.Height = Int(args[2], 1, MaxSceneSide);
				if (int64_t(Window.Width) * Window.Height > MaxScenePixels)
					Fail("the canvas is too large");
				Window.DpiScale = args.size() == 4 ? Number(args[3]) : 1.0;
				// Written as a negated range so that NaN is refused along with zero, negative and
				// oversized scales.
				if (!(Window.DpiScale > 0.0 && Window.DpiScale <= 16.0))
					Fail("the scale must be above 0 and at most 16");
			}
			else if (word == "begin")
			{
				// A drawing command has already begun the frame with the default black, so begin
				// is refused after one of those as well as after another begin.
				if (Begun)
					Fail("begin comes once, before drawing");
				BeginOnce(ColorAt(Numbers(args, 1, 4), 0));
			}
			else if (word == "fill")
			{
				std::vector<double> v = Numbers(args, 1, 8);
				BeginOnce();
				Canvas.FillRect(Rect(v[0], v[1], v[2], v[3]), ColorAt(v, 4));
			}
			else if (word == "line")
			{
				std::vector<double> v = Numbers(args, 1, 8);
				BeginOnce();
				Canvas.Line(Point(v[0], v[1]), Point(v[2], v[3]), ColorAt(v, 4));
			}
			else if (word == "image")
			{
				DefineImage(args);
			}
			else if (word == "draw")
			{
				if (args.size() != 4 && args.size() != 6 && args.size() != 10)
					Fail("draw takes NAME X Y [W H [SX SY SW SH]]");
				const std::shared_ptr<Image>& image = FindImage(args[1]);
				std::vector<double> v = Numbers(args, 2, args.size() - 2);
				BeginOnce();
				// The scene gives the box first and the texel rectangle second, while this
				// DrawImage overload takes the texel rectangle first. "draw a 0 0 10 10 2 2 4 4"
				// therefore passes (2, 2, 4, 4) and then (0, 0, 10, 10).
				if (v.size() == 2)
					Canvas.DrawImage(image, Point(v[0], v[1]));
				else if (v.size() == 4)
					Canvas.DrawImage(image, Rect(v[0], v[1], v[2], v[3]));
				else
					Canvas.DrawImage(image, Rect(v[4], v[5], v[6], v[7]), Rect(v[0], v[1], v[2], v[3]));
			}
			else if (word == "clip")
			{
				std::vector<double> v = Numbers(args, 1, 4);
				Canvas.PushClip(Rect(v[0], v[1], v[2], v[3]));
			}
			else if (word == "unclip")
			{
				// Called for its count check alone: unclip takes no numbers, so any further word
				// is an error.
				Numbers(args, 1, 0);
				// The canvas's own stack is consulted, so an unbalanced scene gets a message with
				// its line number before PopClip is reached.
				if (Canvas.GetClipStack().empty())
					Fail("unclip without clip");
				Canvas.PopClip();
			}
			else if (word == "origin")
			{
				std::vector<double> v = Numbers(args, 1, 2);
				Canvas.SetOrigin(Point(v[0], v[1]));
			}
			else
			{
				Fail("unknown command " + word);
			}
		}

		void DefineImage(const std::vector<std::string>& args)
		{
			if (args.size() < 4)
				Fail("image takes NAME W H and the pixels");
			int width = Int(args[2], 1, MaxSceneSide);
			int height = Int(args[3], 1, MaxSceneSide);
			// The earlier test for four words keeps args.size() - 4 from wrapping. An image of 2 x
			// 2 needs four pixels and so eight words in all.
			if (int64_t(width) * height > MaxScenePixels || args.size() - 4 != size_t(width) * size_t(height))
				Fail("image " + args[1] + " needs exactly " + std::to_string(int64_t(width) * height) + " pixels");
			std::vector<uint32_t> pixels;
			for (size_t i = 4; i < args.size(); i++)
			{
				size_t used = 0;
				unsigned long value = 0;
				try
				{
					value = std::stoul(args[i], &used, 16);
				}
				catch (const std::exception&)
				{
					used = 0;
				}
				// The upper bound matters where unsigned long has 64 bits and nine or more digits
				// still parse. As in Number, a partly consumed word is refused.
				if (used != args[i].size() || value > 0xFFFFFFFFul)
					Fail("not a pixel AARRGGBB: " + args[i]);
				pixels.push_back(uint32_t(value));
			}
			// On a little-endian machine the word AARRGGBB lies in memory as B, G, R, A, which is
			// the format named here: FF112233 is stored as 33 22 11 FF. Defining a name again
			// replaces the earlier image.
			Images[args[1]] = Image::Create(width, height, ImageFormat::B8G8R8A8, pixels.data());
		}

		::Canvas& Canvas;
		FakeDisplayWindow& Window;
		std::map<std::string, std::shared_ptr<Image>> Images;
		bool Begun = false;
		int LineNumber = 0;
	};

	int CanvasRender(const std::vector<std::string>& args)
	{
		if (args.size() != 2)
			ProbeUsageError("usage: canvas-render SCENE OUT.ppm");
		// These are the defaults the usage text promises; a size command overwrites them before
		// the canvas is attached.
		FakeDisplayWindow window(32, 32, 1.0);
		BitmapCanvas canvas;
		// If the scene throws, the line after this one is not reached and no picture is written.
		RunCanvasScene(canvas, window, args[0]);
		WritePresentedPpm(window, args[1]);
		return 0;
	}
}

// Has external linkage and takes the base Canvas, so other code can run the same scenes on another
// canvas.
void RunCanvasScene(Canvas& canvas, FakeDisplayWindow& window, const std::string& scenePath)
{
	SceneRenderer(canvas, window).Run(scenePath);
}

namespace
{
	// Canvas text over the system's Noto fonts, served as the resource archive would.
	struct TextProbe
	{
		// Sets up what both text commands share: args[0] is the font directory and args[2] the
		// size. The caller passes how many positional arguments its command needs, at least three
		// because args[2] is read here.
		TextProbe(const std::vector<std::string>& args, size_t count, const char* usage)
		{
			if (args.size() < count)
				ProbeUsageError(usage);
			// The loader is installed for the whole process, and before Font::Create, so that the
			// font can be found in the given directory.
			ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>(args[0]));
			double size = std::stod(args[2]);
			double scale = std::stod(ProbeOption(args, "--scale", "1"));
			if (!(size > 0.0 && size <= 1000.0) || !(scale > 0.0 && scale <= 16.0))
				ProbeUsageError("the size must be above 0 and at most 1000, the scale above 0 and at most 16");
			TextFont = Font::Create("Noto Sans", size);
			// The scale is set before Attach, so the canvas meets the window with its final scale.
			Window.DpiScale = scale;
			Canvas.Attach(&Window);
		}

		// The 1 x 1 size is enough for measuring; CanvasText sets the real one before it begins a
		// frame. Window is declared before Canvas and so is destroyed after it, which keeps the
		// attached pointer valid for the canvas's whole life.
		FakeDisplayWindow Window{ 1, 1, 1.0 };
		BitmapCanvas Canvas;
		std::shared_ptr<Font> TextFont;
	};

	int CanvasText(const std::vector<std::string>& args)
	{
		TextProbe probe(args, 4, "usage: canvas-text FONTDIR TEXT SIZE OUT.ppm [--scale S]");
		const std::string& text = args[1];
		Rect box = probe.Canvas.MeasureText(probe.TextFont, text);
		TextLineBox line = probe.Canvas.GetLineBaseline(probe.TextFont);
		const double margin = 4.0, scale = probe.Window.DpiScale;
		// Text is measured in units, the window in pixels. A width of 50.2 units at scale 2 gives
		// (50.2 + 8) * 2 = 116.4, rounded up to 117 so that the last partial pixel is kept.
		double width = std::ceil((box.width + 2.0 * margin) * scale), height = std::ceil((line.Bottom + 2.0 * margin) * scale);
		// Checked while still double, before the values are narrowed to int.
		if (width > 16384.0 || height > 16384.0)
			throw std::runtime_error("The text is too large for a picture");
		probe.Window.Width = int(width);
		probe.Window.Height = int(height);
		probe.Canvas.Begin(Colorf(1.0f, 1.0f, 1.0f, 1.0f));
		// The vertical position is that of the baseline, so the line's baseline offset is added to
		// the top margin.
		probe.Canvas.DrawText(probe.TextFont, Point(margin, margin + line.Baseline), text, Colorf(0.0f, 0.0f, 0.0f, 1.0f));
		probe.Canvas.End();
		WritePresentedPpm(probe.Window, args[3]);
		return 0;
	}

	// Measures without beginning a frame, so the results are in units and the window keeps its
	// placeholder size.
	int CanvasMeasure(const std::vector<std::string>& args)
	{
		TextProbe probe(args, 3, "usage: canvas-measure FONTDIR TEXT SIZE [--scale S]");
		Rect box = probe.Canvas.MeasureText(probe.TextFont, args[1]);
		std::cout << box.width << " " << box.height << " " << probe.Canvas.GetLineBaseline(probe.TextFont).Baseline << std::endl;
		return 0;
	}
}

static ProbeCommands GetCanvasProbeCommands()
{
	return {
		{ "canvas-render", CanvasRenderUsage, CanvasRender },
		{ "canvas-text", "FONTDIR TEXT SIZE OUT.ppm [--scale S]: one line of text in black on white, as a binary PPM", CanvasText },
		{ "canvas-measure", "FONTDIR TEXT SIZE [--scale S]: width, height and baseline of the line, in units", CanvasMeasure },
	};
}

ProbeCommands GetWidgetsProbeCommands()
{
	ProbeCommands commands;
	// The functions share one signature, so the braces form a list of function pointers. The order
	// here is the order of the combined table.
	for (auto group : { GetFontProbeCommands, GetImageProbeCommands, GetCanvasProbeCommands })
	{
		// The returned table is a temporary that lives until the loop ends, so its entries can be
		// moved out.
		for (ProbeCommand& command : group())
			commands.push_back(std::move(command));
	}
	return commands;
}
