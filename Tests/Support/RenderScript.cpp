/*
 * Runs a small text language against a render device, one call per line, and collects the results
 * as text lines and pixels. RunRenderScript splits the text into words and gives each line to a
 * ScriptRunner, which keeps the textures, the scene frame and the state of the current frame
 * between lines. Drawing happens between "lock" and "unlock"; "unlock" reports draw counts and
 * hits, and "pixel" is accepted only outside a frame. An error anywhere ends the run with an
 * exception that names the script line. The window size is read separately by
 * ReadRenderScriptSize, because the device comes with its window already made.
 */
#include "Support/RenderScript.h"

#include "Support/NumberText.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
	// Any run of white space separates words, so a blank line gives an empty list.
	std::vector<std::string> Words(const std::string& line)
	{
		std::vector<std::string> words;
		std::istringstream stream(line);
		std::string word;
		while (stream >> word)
			words.push_back(word);
		return words;
	}

	// Info holds raw pointers into Mips and Palette, so neither vector may grow once those
	// pointers are set.
	struct ScriptTexture
	{
		TextureInfo Info;
		std::vector<TextureMip> Mips;
		std::vector<Color> Palette;
	};

	void AppendHex(TextureMip& mip, const std::string& hex)
	{
		// Two digits make one byte: "FF8000" appends 255, 128 and 0. A single digit left over is
		// an error.
		if (hex.size() % 2)
			throw std::runtime_error("odd hex digit count");
		for (size_t i = 0; i < hex.size(); i += 2)
			mip.Data.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
	}

	// Executes one split line at a time. The device is held by reference and must outlive the
	// runner.
	class ScriptRunner
	{
	public:
		ScriptRunner(RenderDevice& device, bool present, const std::function<uint64_t()>& drawCount) : Device(device), Present(present), DrawCount(drawCount) {}

		void Line(const std::vector<std::string>& w);

		RenderScriptRun Run;

	private:
		[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }
		void Need(const std::vector<std::string>& w, size_t count)
		{
			// The count includes the operation's own word, so 3 asks for two values after it.
			if (w.size() < count)
				Fail("too few values for " + w[0]);
		}
		float Float(const std::string& text) { return ParseFloatText(text); }
		long long Integer(const std::string& text) { return ParseIntegerText(text); }
		uint32_t Flags(const std::string& text);
		TextureInfo* Texture(const std::string& name)
		{
			// "none" passes a null texture to the device, while an unknown name is an error.
			if (name == "none")
				return nullptr;
			auto it = Textures.find(name);
			if (it == Textures.end())
				Fail("no texture " + name);
			return &it->second->Info;
		}
		// Neither vector reader checks the length; callers make sure beforehand that enough words
		// follow.
		vec4 Vec4(const std::vector<std::string>& w, size_t at) { return vec4(Float(w[at]), Float(w[at + 1]), Float(w[at + 2]), Float(w[at + 3])); }
		vec3 Vec3(const std::vector<std::string>& w, size_t at) { return vec3(Float(w[at]), Float(w[at + 1]), Float(w[at + 2])); }
		void Setting(const std::string& name, const std::string& value);
		void AddTexture(const std::vector<std::string>& w);
		void AddChecker(const std::vector<std::string>& w);
		void AddTexture(const std::string& name, std::unique_ptr<ScriptTexture> texture);
		void Lock(const std::vector<std::string>& w);
		void Unlock();
		void Pixel(int x, int y);

		RenderDevice& Device;
		bool Present;
		std::function<uint64_t()> DrawCount;
		std::map<std::string, std::unique_ptr<ScriptTexture>> Textures;
		// A member and not a local, because the device is given its address and may still use it
		// on later lines.
		SceneFrame Frame;
		uint64_t DrawsAtLock = 0;
		bool Locked = false;
		bool HitFrame = false;
		uint8_t HitData[256] = {};
		int32_t HitSize = 0;
		// True while Run.Pixels holds the picture of the last finished frame.
		bool PixelsValid = false;
	};

	uint32_t ScriptRunner::Flags(const std::string& text)
	{
		// Text starting with a digit is taken as a number; otherwise it is a list of names such as
		// "Masked|NoSmooth", whose bits are combined. Empty text gives 0.
		if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
			return uint32_t(Integer(text));
		static const std::map<std::string, uint32_t> names = {
			{ "Invisible", PolyFlag::Invisible }, { "Masked", PolyFlag::Masked }, { "Translucent", PolyFlag::Translucent },
			{ "Modulated", PolyFlag::Modulated }, { "NoSmooth", PolyFlag::NoSmooth }, { "AlphaBlend", PolyFlag::AlphaBlend },
			{ "VertexFog", PolyFlag::VertexFog }, { "DepthWrite", PolyFlag::DepthWrite }, { "ConstantColor", PolyFlag::ConstantColor },
		};
		uint32_t flags = 0;
		std::istringstream stream(text);
		std::string name;
		while (std::getline(stream, name, '|'))
		{
			auto it = names.find(name);
			if (it == names.end())
				Fail("unknown poly flag " + name);
			flags |= it->second;
		}
		return flags;
	}

	void ScriptRunner::Setting(const std::string& name, const std::string& value)
	{
		// Out-of-range numbers are pulled to the nearest end instead of wrapping: 300 becomes 255
		// and -5 becomes 0.
		auto byte = [&] { return uint8_t(std::clamp<long long>(Integer(value), 0, 255)); };
		if (name == "Brightness")
			Device.Brightness = Float(value);
		else if (name == "GammaCorrectScreenshots")
			Device.GammaCorrectScreenshots = Integer(value) != 0;
		else if (name == "Bloom")
			Device.Bloom = Integer(value) != 0;
		else if (name == "BloomAmount")
			Device.BloomAmount = byte();
		else if (name == "Antialias")
			Device.Antialias = RenderAntialias(byte());
		else if (name == "GammaMode")
			Device.GammaMode = RenderGamma(byte());
		else if (name == "LightMode")
			Device.LightMode = RenderLight(byte());
		else if (name == "Contrast")
			Device.Contrast = byte();
		else if (name == "Saturation")
			Device.Saturation = byte();
		else if (name == "LinearBrightness")
			Device.LinearBrightness = byte();
		else if (name == "ColorCorrectMode")
			Device.ColorCorrectMode = int32_t(Integer(value));
		else if (name == "Hdr")
			Device.Hdr = Integer(value) != 0;
		else if (name == "UseVSync")
			Device.UseVSync = Integer(value) != 0;
		else if (name == "LODBias")
			Device.LODBias = Float(value);
		else
			Fail("unknown setting " + name);
	}

	// The words are the name, format, width, height and mip 0 data, followed by any number of
	// palette and mip options.
	void ScriptRunner::AddTexture(const std::vector<std::string>& w)
	{
		Need(w, 6);
		auto texture = std::make_unique<ScriptTexture>();
		TextureInfo& info = texture->Info;
		// The first texture gets 1 << 4 = 16, so an ID is never zero.
		info.CacheID = uint64_t(Textures.size() + 1) << 4;
		info.Format = uint32_t(Integer(w[2]));
		texture->Mips.resize(1);
		info.USize = texture->Mips[0].USize = int32_t(Integer(w[3]));
		info.VSize = texture->Mips[0].VSize = int32_t(Integer(w[4]));
		if (info.USize < 1 || info.VSize < 1 || info.USize > 4096 || info.VSize > 4096)
			Fail("texture sizes from 1 to 4096");
		// "-" leaves mip 0 without pixel data; "nomips" gives the texture no mips at all.
		if (w[5] == "nomips")
			texture->Mips.clear();
		else if (w[5] != "-")
			AppendHex(texture->Mips[0], w[5]);
		// Always 256 entries, whatever the format, so a short palette list leaves the remaining
		// entries at their default colour.
		texture->Palette.resize(256);
		for (size_t i = 6; i < w.size(); i++)
		{
			if (w[i] == "palette" && i + 1 < w.size())
			{
				std::istringstream stream(w[++i]);
				std::string entry;
				size_t index = 0;
				while (std::getline(stream, entry, ',') && index < 256)
				{
					uint32_t rgba = uint32_t(std::stoul(entry, nullptr, 16));
					// The highest byte comes first: "FF800040" gives 255, 128, 0 and 64.
					texture->Palette[index++] = Color(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
				}
			}
			else if (w[i] == "mip" && i + 3 < w.size())
			{
				// Mips are appended in script order, so after "nomips" the first one listed
				// becomes mip 0.
				TextureMip& mip = texture->Mips.emplace_back();
				mip.USize = int32_t(Integer(w[i + 1]));
				mip.VSize = int32_t(Integer(w[i + 2]));
				AppendHex(mip, w[i + 3]);
				// Steps over the three values just used; the loop's own increment then moves past
				// the word "mip".
				i += 3;
			}
			else
				Fail("unknown texture option " + w[i]);
		}
		AddTexture(w[1], std::move(texture));
	}

	// Builds a BGRA8 checkerboard with its full mip chain. No palette is filled in, so the
	// texture's palette pointer ends up null.
	void ScriptRunner::AddChecker(const std::vector<std::string>& w)
	{
		Need(w, 3);
		int size = int(Integer(w[2]));
		if (size < 1 || size > 4096)
			Fail("checker sizes from 1 to 4096");
		auto texture = std::make_unique<ScriptTexture>();
		texture->Info.CacheID = uint64_t(Textures.size() + 1) << 4;
		texture->Info.Format = TextureFormat::BGRA8;
		texture->Info.USize = texture->Info.VSize = size;
		// Mip 0: black and white texels in turn; every further mip the rounded 2 x 2 average of the last.
		std::vector<uint8_t> level(size_t(size) * size_t(size));
		// The texel at (0, 0) is black and its right and lower neighbours are white.
		for (int v = 0; v < size; v++)
			for (int u = 0; u < size; u++)
				level[size_t(v) * size_t(size) + size_t(u)] = (u + v) & 1 ? 255 : 0;
		// A size of 4 gives sides 4, 2 and 1. An odd side is halved downwards, 5 to 2, and its
		// last row and column do not enter the average.
		for (int side = size;; side /= 2)
		{
			TextureMip& mip = texture->Mips.emplace_back();
			mip.USize = mip.VSize = side;
			// The grey value fills the three colour bytes alike, with full alpha as the fourth.
			for (uint8_t grey : level)
				for (uint8_t byte : { grey, grey, grey, uint8_t(255) })
					mip.Data.push_back(byte);
			if (side == 1)
				break;
			int half = side / 2;
			std::vector<uint8_t> next(size_t(half) * size_t(half));
			for (int v = 0; v < half; v++)
				for (int u = 0; u < half; u++)
				{
					// Points at the upper left texel of the 2 x 2 block. For a checker block the
					// sum is 0 + 255 + 255 + 0 + 2 = 512, which gives 128.
					const uint8_t* row = level.data() + size_t(2 * v) * size_t(side) + size_t(2 * u);
					next[size_t(v) * size_t(half) + size_t(u)] = uint8_t((row[0] + row[1] + row[side] + row[side + 1] + 2) / 4);
				}
			level = std::move(next);
		}
		AddTexture(w[1], std::move(texture));
	}

	// Both ways of making a texture end here, after the mips are complete, because this is where
	// the pointers into the vectors are taken. Moving the unique_ptr leaves the texture at its
	// address. A name used again replaces the earlier texture and frees it.
	void ScriptRunner::AddTexture(const std::string& name, std::unique_ptr<ScriptTexture> texture)
	{
		texture->Info.NumMips = int32_t(texture->Mips.size());
		texture->Info.Mips = texture->Mips.data();
		texture->Info.Palette = texture->Palette.empty() ? nullptr : texture->Palette.data();
		Textures[name] = std::move(texture);
	}

	void ScriptRunner::Lock(const std::vector<std::string>& w)
	{
		Need(w, 5);
		vec4 clear = Vec4(w, 1);
		// Used when the line has no "flash" option.
		vec4 flashScale(0.5f, 0.5f, 0.5f, 1.0f), flashFog(0.0f, 0.0f, 0.0f, 1.0f);
		// Hit testing has to be asked for by each lock; it does not carry over from the frame
		// before.
		HitFrame = false;
		for (size_t i = 5; i < w.size(); i++)
		{
			// The word needs eight values behind it, four for the scale and four for the fog. With
			// fewer it ends up in the error below.
			if (w[i] == "flash" && i + 8 < w.size())
			{
				flashScale = Vec4(w, i + 1);
				flashFog = Vec4(w, i + 5);
				i += 8;
			}
			else if (w[i] == "hit" && i + 4 < w.size())
			{
				Device.HitX = int32_t(Integer(w[i + 1]));
				Device.HitY = int32_t(Integer(w[i + 2]));
				Device.HitXL = int32_t(Integer(w[i + 3]));
				Device.HitYL = int32_t(Integer(w[i + 4]));
				HitFrame = true;
				i += 4;
			}
			else
				Fail("unknown lock option " + w[i]);
		}
		// Holds the buffer's capacity on the way in; Unlock reads it back as the number of bytes
		// filled.
		HitSize = int32_t(sizeof(HitData));
		// Taken before the device is locked, so draws made by the lock itself are counted too.
		DrawsAtLock = DrawCount ? DrawCount() : 0;
		Device.Lock(flashScale, flashFog, clear, HitFrame ? HitData : nullptr, HitFrame ? &HitSize : nullptr);
		Locked = true;
	}

	void ScriptRunner::Unlock()
	{
		// The device finishes first, so the draw count and the hit data below include what it does
		// while unlocking.
		Device.Unlock(Present);
		Locked = false;
		// A new frame makes the pixels read earlier stale.
		PixelsValid = false;
		if (DrawCount)
			Run.Lines.push_back("draws " + std::to_string(DrawCount() - DrawsAtLock));
		if (HitFrame)
		{
			if (HitSize >= 4)
			{
				int32_t value = 0;
				// The last four bytes hold the value reported, in the form "push" stores it. With
				// 8 bytes filled, bytes 4 to 7 are read.
				std::memcpy(&value, HitData + HitSize - 4, 4);
				Run.Lines.push_back("hit " + std::to_string(value));
			}
			else
				Run.Lines.push_back("hit none");
		}
	}

	void ScriptRunner::Pixel(int x, int y)
	{
		if (Locked)
			Fail("pixel inside a frame");
		int width = Device.Window->GetPixelWidth(), height = Device.Window->GetPixelHeight();
		if (x < 0 || y < 0 || x >= width || y >= height)
			Fail("pixel outside the window");
		// The whole window is read back once, and further "pixel" lines use that copy until the
		// next unlock.
		if (!PixelsValid)
		{
			Run.Width = width;
			Run.Height = height;
			// Zeroed first, so a device that writes nothing reports pixels of 0.
			Run.Pixels.assign(size_t(width) * size_t(height), 0);
			Device.ReadPixels(Run.Pixels.data());
			PixelsValid = true;
		}
		// Reported from the lowest byte up: 0x80FF4020 gives "32 64 255 128".
		uint32_t p = Run.Pixels[size_t(y) * size_t(width) + size_t(x)];
		Run.Lines.push_back("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(p & 0xFF) + " " + std::to_string((p >> 8) & 0xFF) + " " +
			std::to_string((p >> 16) & 0xFF) + " " + std::to_string(p >> 24));
	}

	void ScriptRunner::Line(const std::vector<std::string>& w)
	{
		const std::string& op = w[0];
		// Accepted without effect, since ReadRenderScriptSize handles it before the run.
		if (op == "size")
			return;
		if (op == "set")
		{
			Need(w, 3);
			Setting(w[1], w[2]);
		}
		else if (op == "texture")
			AddTexture(w);
		else if (op == "checker")
			AddChecker(w);
		else if (op == "lock")
			Lock(w);
		else if (op == "unlock")
			Unlock();
		else if (op == "pixel")
		{
			Need(w, 3);
			Pixel(int(Integer(w[1])), int(Integer(w[2])));
		}
		else if (op == "frame")
		{
			int width = Device.Window->GetPixelWidth(), height = Device.Window->GetPixelHeight();
			// Starts from defaults each time, so a field of view given on an earlier "frame" line
			// does not linger.
			Frame = SceneFrame();
			Frame.XL = width;
			Frame.YL = height;
			Frame.FX = float(width);
			Frame.FY = float(height);
			Frame.FX2 = width * 0.5f;
			Frame.FY2 = height * 0.5f;
			if (w.size() > 1)
				Frame.FovAngle = Float(w[1]);
			Device.SetSceneFrame(&Frame);
		}
		else if (op == "tile")
		{
			Need(w, 16);
			// Words 3 to 11 are position, size, texture coordinates with extents, and depth; 12 to
			// 15 are the colour. Fog is always zero.
			Device.DrawTile(Texture(w[1]), Flags(w[2]), Float(w[3]), Float(w[4]), Float(w[5]), Float(w[6]), Float(w[7]), Float(w[8]), Float(w[9]), Float(w[10]),
				Float(w[11]), Vec4(w, 12), vec4(0.0f, 0.0f, 0.0f, 0.0f));
		}
		else if (op == "surface")
		{
			Need(w, 3);
			vec3 xAxis(1.0f, 0.0f, 0.0f), yAxis(0.0f, 1.0f, 0.0f);
			// The points start at word 3, or at word 10 when "axes" and its six numbers come
			// first.
			size_t first = 3;
			if (w.size() > 3 && w[3] == "axes")
			{
				Need(w, 10);
				xAxis = Vec3(w, 4);
				yAxis = Vec3(w, 7);
				first = 10;
			}
			std::vector<vec3> points;
			// Three words make a point; one or two left over at the end are ignored.
			for (size_t i = first; i + 2 < w.size(); i += 3)
				points.push_back(Vec3(w, i));
			SurfaceInfo surface;
			surface.PolyFlags = Flags(w[2]);
			surface.Texture = Texture(w[1]);
			SurfaceFacet facet;
			facet.MapCoords.Origin = vec3(0.0f, 0.0f, 0.0f);
			facet.MapCoords.XAxis = xAxis;
			facet.MapCoords.YAxis = yAxis;
			facet.MapCoords.ZAxis = vec3(0.0f, 0.0f, 1.0f);
			// Points into a local vector, so the facet is valid only for the duration of the call
			// below.
			facet.Points = points.data();
			facet.NumPoints = int32_t(points.size());
			Device.DrawComplexSurface(&surface, &facet);
		}
		else if (op == "gouraud")
		{
			Need(w, 3);
			std::vector<GouraudVertex> points;
			// Eight words per vertex: three for the position, U, V and three for the light. An
			// incomplete vertex at the end is dropped.
			for (size_t i = 3; i + 7 < w.size(); i += 8)
			{
				GouraudVertex v;
				v.Point = Vec3(w, i);
				v.U = Float(w[i + 3]);
				v.V = Float(w[i + 4]);
				v.Light = Vec3(w, i + 5);
				points.push_back(v);
			}
			Device.DrawGouraudPolygon(Texture(w[1]), points.data(), int32_t(points.size()), Flags(w[2]));
		}
		else if (op == "line")
		{
			Need(w, 11);
			Device.Draw2DLine(Flags(w[1]), Vec3(w, 2), Vec3(w, 5), Vec3(w, 8));
		}
		else if (op == "point")
		{
			Need(w, 10);
			Device.Draw2DPoint(Flags(w[1]), Vec3(w, 2), Float(w[5]), Float(w[6]), Float(w[7]), Float(w[8]), Float(w[9]));
		}
		else if (op == "stencil")
		{
			Need(w, 2);
			std::vector<vec3> points;
			for (size_t i = 2; i + 2 < w.size(); i += 3)
				points.push_back(Vec3(w, i));
			Device.DrawStencilPolygon(int32_t(Integer(w[1])), points.data(), int32_t(points.size()));
		}
		else if (op == "stencilref")
		{
			Need(w, 2);
			Device.SetStencilReference(int32_t(Integer(w[1])));
		}
		else if (op == "cleardepth")
			Device.ClearDepth();
		else if (op == "flash")
			Device.DrawScreenFlash();
		else if (op == "flush")
			Device.Flush(false);
		else if (op == "push")
		{
			Need(w, 2);
			int32_t value = int32_t(Integer(w[1]));
			uint8_t bytes[4];
			// Stored in the machine's own byte order, which matches how Unlock copies the value
			// back. "pop" removes the same 4 bytes.
			std::memcpy(bytes, &value, 4);
			Device.PushHit(bytes, 4);
		}
		else if (op == "pop")
			Device.PopHit(4, w.size() > 1 && w[1] == "force");
		else
			Fail("unknown call " + op);
	}
}

// Finds the window size before a device exists to run the script. The first complete "size" line
// wins and later ones are not looked at; without one the size stays 64 x 64. Zero is allowed.
void ReadRenderScriptSize(const std::string& text, int& width, int& height)
{
	width = height = 64;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line))
	{
		std::vector<std::string> w = Words(line);
		if (w.size() >= 3 && w[0] == "size")
		{
			width = std::stoi(w[1]);
			height = std::stoi(w[2]);
			if (width < 0 || height < 0 || width > 8192 || height > 8192)
				throw std::runtime_error("window sizes from 0 to 8192");
			return;
		}
	}
}

RenderScriptRun RunRenderScript(RenderDevice& device, const std::string& text, bool present, const std::function<uint64_t()>& drawCount)
{
	ScriptRunner runner(device, present, drawCount);
	std::istringstream stream(text);
	std::string line;
	int number = 0;
	while (std::getline(stream, line))
	{
		// Counted before blank and comment lines are skipped, so the number in an error matches
		// the text.
		number++;
		std::vector<std::string> w = Words(line);
		if (w.empty() || w[0][0] == '#')
			continue;
		try
		{
			runner.Line(w);
		}
		catch (const std::exception& e)
		{
			throw std::runtime_error("script line " + std::to_string(number) + ": " + e.what());
		}
	}
	// Run is a member, not a local, so without the explicit move its pixels and lines would be
	// copied.
	return std::move(runner.Run);
}
