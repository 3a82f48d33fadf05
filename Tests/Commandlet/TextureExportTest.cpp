/*
 * Exports textures to BMP, PNG and T3D text and checks the bytes, the error messages and the files
 * written. The first tests call TextureExporter on textures built in memory; the later fixtures
 * write a package Tex, run ExportCommandlet with scripted console input and read back the files
 * under Out. One palette formula, Entry, feeds both the textures and the expected pixels, so a
 * wrong index, channel order or row order shows up as a different colour. Probe programs run on
 * the same game folder as a second opinion on the decoded pixels.
 */
#include "UObject/Resources/TextureTestSupport.h"

#include "Commandlet/ExportCommandlet.h"
#include "Commandlet/TextureExporter.h"
#include "Debugger/ConsoleFixture.h"
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/UProperty.h"
#include "Utils/SHA1.h"
#include "VM/RunningPackages.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
	// Entry i is (i, 255 - i, i / 2, 255 - i / 4), so every channel tells entries apart.
	Color Entry(int i)
	{
		// For example, entry 25 is (25, 230, 12, 249). Alpha runs from 255 down to 192, so a
		// writer that drops it gives other pixels from entry 4 onwards.
		return Color(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(255 - i / 4));
	}

	UPalette* MakePalette(TextureFixture& fixture, int count = 256)
	{
		UPalette* palette = fixture.New<UPalette>("Engine", "Palette", "Pal");
		for (int i = 0; i < count; i++)
			palette->Colors.push_back(Entry(i));
		return palette;
	}

	// A paletted texture in memory whose texel (x, y) is texel(x, y).
	template<typename T = UTexture>
	T* MakeTexture(TextureFixture& fixture, int32_t w, int32_t h, const std::function<uint8_t(int x, int y)>& texel,
		const std::string& package = "Engine", const std::string& className = "Texture", const std::string& name = "T")
	{
		T* texture = fixture.New<T>(package, className, name);
		texture->USize() = w;
		texture->VSize() = h;
		// Each texture gets a palette of its own, so a test can shorten or clear it without
		// touching another texture.
		texture->Palette() = MakePalette(fixture);
		TextureMip mip;
		mip.USize = w;
		mip.VSize = h;
		mip.Data.resize(size_t(w) * size_t(h));
		// Texels are stored row by row from the top, which is the order ExpectedRgba relies on.
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++)
				mip.Data[size_t(y) * size_t(w) + size_t(x)] = texel(x, y);
		texture->Mips.push_back(mip);
		return texture;
	}

	// The body of a palette export of the 256 entries.
	std::vector<uint8_t> EntryPaletteBody()
	{
		ByteWriter palette;
		// The entry count comes before the entries, each of them four bytes in the order R, G, B,
		// A.
		palette.Index(256);
		for (int i = 0; i < 256; i++)
		{
			Color c = Entry(i);
			palette.Append(std::vector<uint8_t>{ c.R, c.G, c.B, c.A });
		}
		return palette.Bytes;
	}

	std::vector<uint8_t> Bytes(const ExportBuffer& buffer)
	{
		return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
	}

	uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
	{
		// Reads a little-endian number: 3E 04 00 00 gives 1086. The casts come before the shifts
		// because a byte of 128 or more, promoted to int and shifted by 24, would reach the sign
		// bit. The caller must make sure that four bytes are left at the position.
		return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
	}

	std::vector<uint8_t> ExpectedRgba(UTexture* texture)
	{
		std::vector<uint8_t> rgba;
		for (uint8_t index : texture->Mips[0].Data)
		{
			// Colours come from the formula and not from the texture's palette, so the expectation
			// does not depend on the object under test.
			Color c = Entry(index);
			rgba.insert(rgba.end(), { c.R, c.G, c.B, c.A });
		}
		return rgba;
	}
}

TEST(TextureExportTest, BmpHasPaletteAsBgraAndRowsBottomUpPaddedToFourBytes)
{
	TextureFixture fixture;
	// The indices are 1, 2 in the top row and 3, 4 in the bottom row.
	UTexture* small = MakeTexture(fixture, 2, 2, [](int x, int y) { return uint8_t(1 + x + 2 * y); });
	std::vector<uint8_t> bmp = Bytes(TextureExporter::Export(small, "bmp"));
	// 14 bytes of file header, 40 of info header, 256 * 4 of palette and two rows padded to 4
	// bytes make 1086; the pixels start at 1078.
	ASSERT_EQ(bmp.size(), 1086u);
	EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
	EXPECT_EQ(U32(bmp, 2), 1086u);
	EXPECT_EQ(U32(bmp, 10), 1078u);
	EXPECT_EQ(U32(bmp, 14), 40u);
	EXPECT_EQ(U32(bmp, 18), 2u);
	EXPECT_EQ(U32(bmp, 22), 2u);
	EXPECT_EQ(U32(bmp, 26), 1u | 8u << 16); // planes, bits per pixel
	EXPECT_EQ(U32(bmp, 30), 0u);
	Color third = Entry(3);
	// The palette starts at 54, so entry 3 lies at 54 + 3 * 4 and takes four bytes, with blue
	// first.
	EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54 + 12, bmp.begin() + 54 + 16), (std::vector<uint8_t>{ third.B, third.G, third.R, third.A }));
	// The bottom row 3, 4 comes first, and each row of two texels is followed by two zero bytes.
	EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 1078, bmp.end()), (std::vector<uint8_t>{ 3, 4, 0, 0, 1, 2, 0, 0 }));

	UTexture* big = MakeTexture(fixture, 256, 256, [](int x, int y) { return uint8_t(x ^ y); });
	bmp = Bytes(TextureExporter::Export(big, "bmp"));
	// A width of 256 needs no padding: 1078 + 65536 = 66614.
	ASSERT_EQ(bmp.size(), 66614u);
	for (int x = 0; x < 256; x++)
		ASSERT_EQ(bmp[1078 + x], uint8_t(x ^ 255)) << x; // the first stored row is the bottom one

	// 8192 texels a side are accepted, 8193 are not.
	UTexture* wide = MakeTexture(fixture, 8192, 1, [](int x, int) { return uint8_t(x); });
	EXPECT_EQ(TextureExporter::Export(wide, "bmp").Size(), 1078u + 8192u);
	UTexture* wider = MakeTexture(fixture, 8193, 1, [](int x, int) { return uint8_t(x); });
	// The limit holds for each side separately, so a picture of just 8193 texels is refused,
	// whichever side is the long one.
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(wider, "bmp"); }), "Abnormally large indexed texture: 8193x1");
	UTexture* taller = MakeTexture(fixture, 1, 8193, [](int, int y) { return uint8_t(y); });
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(taller, "bmp"); }), "Abnormally large indexed texture: 1x8193");
}

TEST(TextureExportTest, PngHoldsThePaletteColoursWithTheirAlpha)
{
	TextureFixture fixture;
	// The sizes cover a width that is not a multiple of 4, a square that can use the whole
	// palette, and a width the BMP writer refuses.
	for (auto [w, h] : { std::pair{ 3, 2 }, std::pair{ 256, 256 }, std::pair{ 8193, 1 } })
	{
		UTexture* texture = MakeTexture(fixture, w, h, [](int x, int y) { return uint8_t(x * 7 + y * 13); });
		ExportBuffer png = TextureExporter::Export(texture, "png");
		PngReferenceResult decoded = DecodePngWithLibpng(Bytes(png));
		ASSERT_TRUE(decoded.Ok) << decoded.Error;
		EXPECT_EQ(decoded.Width, uint32_t(w));
		EXPECT_EQ(decoded.Height, uint32_t(h));
		// Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would try to print vectors
		// of up to 262144 bytes.
		EXPECT_TRUE(decoded.Rgba == ExpectedRgba(texture)) << w << "x" << h;
	}
}

TEST(TextureExportTest, FormatsAndTexturesWithoutAWriterAreErrorsNamingThem)
{
	TextureFixture fixture;
	UTexture* texture = MakeTexture(fixture, 4, 4, [](int, int) { return uint8_t(0); }, "Engine", "Texture", "Odd");
	// A null texture gives an empty buffer, not an error.
	EXPECT_EQ(TextureExporter::Export(nullptr, "bmp").Size(), 0u);
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(texture, "jpg"); }), "Unknown texture export format: jpg");
	// The two formats fail at different points: BMP refuses anything that is not palette indexed,
	// while PNG tries to decode the format and finds no decoder for 5.
	texture->Format = 5;
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(texture, "bmp"); }), "Texture Odd is stored in format 5, which exports as png only");
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(texture, "png"); }), "Odd: Unimplemented for texture type 5");

	// Sizes, palette and mip come from the package and are checked before a byte is read.
	struct Case
	{
		const char* What;
		std::function<void(UTexture*)> Damage;
		const char* Error;
	};
	// Each case breaks one precondition of a valid 4x4 texture, by the smallest step where a size
	// is involved: 15 bytes in place of 16, or 255 colours in place of 256.
	const Case cases[] = {
		{ "no width", [](UTexture* t) { t->USize() = 0; }, "Texture Bad has the size 0x4" },
		{ "negative height", [](UTexture* t) { t->VSize() = -4; }, "Texture Bad has the size 4x-4" },
		{ "short mip", [](UTexture* t) { t->Mips[0].Data.resize(15); }, "Texture Bad has a first mipmap of 15 bytes, shorter than 4x4" },
		{ "no mip", [](UTexture* t) { t->Mips.clear(); }, "Texture Bad has no mipmap" },
		{ "no palette", [](UTexture* t) { t->Palette() = nullptr; }, "Texture Bad has no palette" },
		{ "short palette", [](UTexture* t) { t->Palette()->Colors.resize(255); }, "Texture Bad has a palette of 255 colours, not 256" },
	};
	for (const Case& c : cases)
	{
		for (const char* format : { "bmp", "png" })
		{
			// The damage is permanent, so each format starts from a new texture. Its texels are
			// 255, an index that a palette of 255 colours no longer holds.
			UTexture* bad = MakeTexture(fixture, 4, 4, [](int, int) { return uint8_t(255); }, "Engine", "Texture", "Bad");
			c.Damage(bad);
			EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(bad, format); }), c.Error) << c.What << ", " << format;
		}
	}
}

TEST(TextureExportTest, ProceduralTexturesBecomeT3DText)
{
	TextureFixture fixture;
	UFireTexture* fire = MakeTexture<UFireTexture>(fixture, 4, 2, [](int, int) { return uint8_t(0); }, "Fire", "FireTexture", "Flames");
	UProperty* heat = fire->Class->FindLayoutProperty(NameString("RenderHeat"));
	ASSERT_NE(heat, nullptr);
	// The texture was built in memory and not loaded from a package, so the flag is set by hand
	// before the property gets its value.
	heat->Flags |= ObjectFlags::ValueLoaded;
	fire->SetPropertyFromString(NameString("RenderHeat"), "77");

	// Procedural textures turn into text whichever picture format is asked for; the wave texture
	// below asks for png and gets text as well.
	ExportBuffer buffer = TextureExporter::Export(fire, "bmp");
	std::string text(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
	auto line = [](const char* name, int entry) {
		Color c = Entry(entry);
		return std::string(name) + "=(R=" + std::to_string(c.R) + ",G=" + std::to_string(c.G) + ",B=" + std::to_string(c.B) + ",A=" + std::to_string(c.A) + ")\r\n";
	};
	// The five leading colours sample the palette at 0, 63, 127, 191 and 255. The full palette
	// follows, numbered from 1, so PaletteColor1 is entry 0.
	std::string expected = "BEGIN OBJECT CLASS=FireTexture USIZE=4 VSIZE=2\r\n\tRenderHeat=77\r\n" + line("\tColor1", 0) + line("\tColor2", 63) +
		line("\tColor3", 127) + line("\tColor4", 191) + line("\tColor5", 255);
	for (int j = 1; j <= 256; j++)
		expected += line(("\tPaletteColor" + std::to_string(j)).c_str(), j - 1);
	expected += "END OBJECT\r\n";
	EXPECT_EQ(text, expected);

	UWaveTexture* wave = MakeTexture<UWaveTexture>(fixture, 2, 2, [](int, int) { return uint8_t(0); }, "Fire", "WaveTexture", "Ripples");
	buffer = TextureExporter::Export(wave, "png");
	text.assign(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
	EXPECT_TRUE(text.starts_with("BEGIN OBJECT CLASS=WaveTexture USIZE=2 VSIZE=2\r\n\tColor1=")) << text.substr(0, 80);
	// A wave texture names its entries Palette1 to Palette256, without the word Color, and the
	// last of them stands directly before the closing line.
	EXPECT_NE(text.find(line("\tPalette256", 255) + "END OBJECT\r\n"), std::string::npos);
	EXPECT_EQ(text.find("PaletteColor"), std::string::npos);

	// The text form needs the palette too, and a null one gives the same message as for a picture.
	wave->Palette() = nullptr;
	EXPECT_EQ(FirstErrorLine([&] { TextureExporter::Export(wave, "png"); }), "Texture Ripples has no palette");
}

namespace
{
	// Package Tex of the mini game with a palette and the textures Wall (3 x 2), "a/b" and Huge (8193 x 1).
	struct ExportTexturesTest : testing::Test
	{
		TextureFixture Fixture;
		fs::path Out;

		ExportTexturesTest()
		{
			// The palette goes in first because each texture refers to it by the index returned
			// here.
			int32_t pal = Fixture.Add("Engine", "Palette", "Pal", {}, EntryPaletteBody());
			AddTexture("Wall", pal, 3, 2);
			AddTexture("a/b", pal, 2, 2);
			AddTexture("Huge", pal, 8193, 1);
			// The package is opened after the last object has been added.
			Fixture.Open();
			// Out lies inside the game folder, so a snapshot of that folder includes the exported
			// files.
			Out = Fixture.Game.Root / "Out";
		}

		void AddTexture(const std::string& name, int32_t palette, int32_t w, int32_t h)
		{
			ByteWriter body;
			std::vector<uint8_t> texels(size_t(w) * size_t(h));
			// Texel i holds i * 5 modulo 256, which lets a test work out a pixel from its position
			// alone.
			for (size_t i = 0; i < texels.size(); i++)
				texels[i] = uint8_t(i * 5);
			WriteTestMips(body, { TestMip{ texels, w, h, 0, 0 } }, true);
			Fixture.Add("Engine", "Texture", name, [&](TaggedPropertyWriter& tags) {
				tags.Int("USize", w);
				tags.Int("VSize", h);
				tags.Object("Palette", palette);
			}, body.Bytes);
		}

		std::string Run(const std::string& input, const std::string& args)
		{
			RunningPackagesScope running(Fixture.Manager);
			// The input plays the part of the user's typed answer. Console and command are new for
			// each run, so what carries over from one run to the next is the files on disk and the
			// fixture's packages.
			ConsoleFixture console(input);
			console.App.LaunchInfo = Fixture.Game.Info;
			console.App.LaunchInfo.RootFolderText = Fixture.Game.Root.string();
			ExportCommandlet command;
			command.OnCommand(&console.App, args);
			return StripEscapes(console.TakeOutput());
		}
	};
}

TEST_F(ExportTexturesTest, AskedFormatWritesEachTextureAndFailuresCostOneLine)
{
	const std::string prompt = "Input desired texture format:\n\tbmp\n\tpng\n";
	// PNG has no size limit; the BMP writer stops above 8192 texels a side.
	EXPECT_EQ(Run("PNG\n", "textures Tex --out=" + Out.string()), prompt + "> PNG\nExporting textures from Tex\nSkipping a/b: not a plain file name\nDone.\n\n");
	PngReferenceResult decoded = DecodePngWithLibpng(ReadFileBytes((Out / "Tex/Textures/Wall.png").string()));
	ASSERT_TRUE(decoded.Ok) << decoded.Error;
	EXPECT_EQ(decoded.Width, 3u);
	// Texel 5 is the last one of the 3x2 picture and holds 5 * 5 = 25; its red byte is at 4 * 5.
	EXPECT_EQ(decoded.Rgba[4 * 5], Entry(25).R);

	EXPECT_EQ(Run("bmp\n", "textures Tex --out=" + Out.string()), prompt +
		"> bmp\nExporting textures from Tex\nSkipping a/b: not a plain file name\nSkipping Huge: Abnormally large indexed texture: 8193x1\nDone.\n\n");
	// Two rows of three texels, each padded to 4 bytes.
	EXPECT_EQ(fs::file_size(Out / "Tex/Textures/Wall.bmp"), 1078u + 2 * 4);

	// The answer is lower-cased but not trimmed.
	EXPECT_EQ(Run(" png\n", "textures Tex --out=" + Out.string()), prompt + ">  png\nUnknown format  png\nDone.\n\n");
	// Core has no textures, so the command ends before it prompts and needs no input.
	EXPECT_EQ(Run("", "textures Core --out=" + Out.string()), "No textures found\nDone.\n\n");
	std::vector<std::string> files;
	for (const auto& entry : fs::recursive_directory_iterator(Out))
		if (entry.is_regular_file())
			files.push_back(fs::relative(entry.path(), Out).generic_string());
	// Directory iteration has no defined order, so the names are sorted before comparing.
	std::sort(files.begin(), files.end());
	// The files of both successful runs remain. There is no Huge.bmp, because the refused texture
	// leaves no file behind.
	EXPECT_EQ(files, (std::vector<std::string>{ "Tex/Textures/Huge.png", "Tex/Textures/Wall.bmp", "Tex/Textures/Wall.png" }));
}

namespace
{
	using ExportConfinementTextures = ExportTexturesTest;
}

TEST_F(ExportConfinementTextures, TextureNamedWithASeparatorWritesNothing)
{
	std::map<std::string, std::string> before = Fixture.Game.Snapshot();
	Run("png\n", "textures Tex --out=" + Out.string());
	std::map<std::string, std::string> after = Fixture.Game.Snapshot();
	// Files under Out are the expected result of the run; whatever else differs from the first
	// snapshot is a stray write.
	std::erase_if(after, [](const auto& file) { return file.first.rfind("Out/", 0) == 0; });
	EXPECT_EQ(after, before);
	// Taking the name a/b as a path would have created this folder.
	EXPECT_FALSE(fs::exists(Out / "Tex/Textures/a"));
}

// The probes agree on the exported files: the BMP and the PNG decode to the texture's pixels through its palette.
TEST_F(ExportTexturesTest, ProbesDecodeTheExportedFilesToTheTexturePixels)
{
	// Both formats are exported before the probes run, since these read the files from disk.
	Run("bmp\n", "textures Tex --out=" + Out.string());
	Run("png\n", "textures Tex --out=" + Out.string());
	ProbeResult texture = RunProbe(VE_PROBE_PATH, { "texture-rgba", Fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
		"--build", "436", "Tex.Wall" });
	ASSERT_EQ(texture.ExitCode, 0) << texture.Err;
	ProbeResult bmp = RunProbe(VE_PROBE_PATH, { "bmp-decode", (Out / "Tex/Textures/Wall.bmp").string() });
	ProbeResult png = RunProbe(VE_PROBE_PATH, { "png-decode", "--libpng", (Out / "Tex/Textures/Wall.png").string() });
	// The probe prints width, height and a digest of the pixels, so equal output lines mean equal
	// size and equal pixels.
	EXPECT_TRUE(texture.Out.starts_with("3 2 ")) << texture.Out;
	EXPECT_EQ(bmp.Out, texture.Out) << bmp.Err;
	EXPECT_EQ(png.Out, texture.Out) << png.Err;
}

namespace
{
	// DXT1 blocks of red and blue end colours, texels taking the indices 0 to 3 along each row.
	const std::vector<uint8_t> RedBlueBlock = { 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4 };

	// Package Tex as the games store textures: Runway, a 4 x 4 palette texture that also carries a DXT1 mip
	// (and shares its name with a property of class Panel, whose base package is missing); Shiny, whose
	// only mip is DXT1; SmallFont, a font on the page Runway, with the trailing bytes of the games' fonts.
	struct StoredFormsExportTest : testing::Test
	{
		TextureFixture Fixture;
		fs::path Out;

		StoredFormsExportTest()
		{
			ScriptPackageBuilder& pkg = Fixture.Pkg;
			// The class has a base in MissingPkg, a package the fixture never writes, and its
			// property is named like the texture added below. Looking up Runway must still find
			// the texture.
			pkg.AddClass("Panel", pkg.ClassImport("MissingPkg", "Base"), { ScriptPackageBuilder::Property("BoolProperty", "Runway") });
			int32_t pal = Fixture.Add("Engine", "Palette", "Pal", {}, EntryPaletteBody());

			ByteWriter runway;
			std::vector<uint8_t> texels(16);
			for (size_t i = 0; i < texels.size(); i++)
				texels[i] = uint8_t(i * 5);
			// The order is fixed: the palette mips come first, then the compressed ones that
			// bHasComp announces.
			WriteTestMips(runway, { TestMip{ texels, 4, 4, 2, 2 } }, true);
			WriteTestMips(runway, { TestMip{ RedBlueBlock, 4, 4, 2, 2 } }, true);
			int32_t page = Fixture.Add("Engine", "Texture", "Runway", [&](TaggedPropertyWriter& tags) {
				tags.Int("USize", 4);
				tags.Int("VSize", 4);
				tags.Object("Palette", pal);
				tags.Bool("bHasComp", true);
				tags.Byte("CompFormat", 3);
			}, runway.Bytes);

			ByteWriter shiny;
			// An empty first list leaves the compressed mip as the sole picture, and no palette is
			// set.
			WriteTestMips(shiny, {}, true);
			WriteTestMips(shiny, { TestMip{ RedBlueBlock, 4, 4, 2, 2 } }, true);
			Fixture.Add("Engine", "Texture", "Shiny", [&](TaggedPropertyWriter& tags) {
				tags.Int("USize", 4);
				tags.Int("VSize", 4);
				tags.Bool("bHasComp", true);
				tags.Byte("CompFormat", 3);
			}, shiny.Bytes);

			// The font needs the index of its page, so the texture has to be added before it.
			Fixture.Add("Engine", "Font", "SmallFont", {}, OnePageFontBody(page));
			Fixture.Open();
			Out = Fixture.Game.Root / "Out";
		}

		std::string Run(const std::string& input)
		{
			RunningPackagesScope running(Fixture.Manager);
			ConsoleFixture console(input);
			console.App.LaunchInfo = Fixture.Game.Info;
			console.App.LaunchInfo.RootFolderText = Fixture.Game.Root.string();
			ExportCommandlet command;
			command.OnCommand(&console.App, "textures Tex --out=" + Out.string());
			return StripEscapes(console.TakeOutput());
		}

		ProbeResult TextureRgba(const std::string& name)
		{
			return RunProbe(VE_PROBE_PATH, { "texture-rgba", Fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
				"--build", "436", "Tex." + name });
		}

		std::vector<uint8_t> Decoded(const std::string& file)
		{
			PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes((Out / "Tex/Textures" / file).string()));
			// EXPECT is used because the ASSERT macros need a function that returns void. A failed
			// decode is recorded and the test goes on with the pixels it got.
			EXPECT_TRUE(png.Ok) << png.Error;
			EXPECT_EQ(png.Width, 4u);
			EXPECT_EQ(png.Height, 4u);
			return png.Rgba;
		}
	};

	std::vector<uint8_t> PaletteRgba(int texels)
	{
		std::vector<uint8_t> rgba;
		for (int i = 0; i < texels; i++)
		{
			// Follows the same i * 5 rule as the texels stored for Runway.
			Color c = Entry(uint8_t(i * 5));
			rgba.insert(rgba.end(), { c.R, c.G, c.B, c.A });
		}
		return rgba;
	}
}

// The palette texture with DXT1 mips exports through its palette mips in both formats; the DXT1-only
// texture is decoded for png and refused for bmp with its reason; the font exports its page's picture;
// the class whose base package is missing costs its own lines only.
TEST_F(StoredFormsExportTest, PaletteDxt1AndFontTexturesExport)
{
	UTexture* runway = UObject::Cast<UTexture>(Fixture.Tex->GetUObject(NameString("Texture"), NameString("Runway")));
	ASSERT_NE(runway, nullptr);
	// Palette mips win when both forms are present: the format stays 0 and the DXT1 mip is kept on
	// the side.
	EXPECT_EQ(runway->Format, 0);
	EXPECT_EQ(runway->CompressedMips.size(), 1u);

	std::string png = Run("png\n");
	// Done follows directly on the heading, so no texture was skipped for png.
	EXPECT_NE(png.find("Exporting textures from Tex\nDone."), std::string::npos) << png;
	EXPECT_EQ(Decoded("Runway.png"), PaletteRgba(16));
	EXPECT_EQ(Decoded("SmallFont.png"), PaletteRgba(16));
	std::vector<uint8_t> shiny = Decoded("Shiny.png");
	// The end colours are F800, red, and 001F, blue. As the first is the larger, indices 2 and 3
	// are blends of two thirds and one third: 255 * 2 / 3 = 170 and 255 / 3 = 85. The index byte
	// E4 holds 0, 1, 2, 3 from its lowest bits up, so all four rows are the same.
	const uint8_t row[16] = { 255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255 };
	for (int y = 0; y < 4; y++)
		EXPECT_EQ(std::vector<uint8_t>(shiny.begin() + y * 16, shiny.begin() + y * 16 + 16), std::vector<uint8_t>(row, row + 16)) << y;

	std::string bmp = Run("bmp\n");
	EXPECT_NE(bmp.find("Skipping Shiny: Texture Shiny is stored in format 3, which exports as png only\n"), std::string::npos) << bmp;
	// The refusal must name the stored format and not claim that bmp is an unknown export format.
	EXPECT_EQ(bmp.find("Unknown texture export format"), std::string::npos) << bmp;
	EXPECT_EQ(fs::file_size(Out / "Tex/Textures/Runway.bmp"), 1078u + 16u);
	// The font has no picture of its own, so its file equals the page's file byte for byte.
	EXPECT_EQ(ReadFileBytes((Out / "Tex/Textures/SmallFont.bmp").string()), ReadFileBytes((Out / "Tex/Textures/Runway.bmp").string()));
	EXPECT_FALSE(fs::exists(Out / "Tex/Textures/Shiny.bmp"));
}

// texture-rgba finds the texture of a name that a property of a broken class shares, reads a font through
// its page and decodes a DXT1-only texture.
TEST_F(StoredFormsExportTest, TextureRgbaReadsEveryStoredForm)
{
	ProbeResult runway = TextureRgba("Runway");
	ASSERT_EQ(runway.ExitCode, 0) << runway.Err;
	std::vector<uint8_t> expected = PaletteRgba(16);
	sha1::SHA1 digest;
	// The digest covers the 64 raw bytes of 4 x 4 RGBA pixels, without the size, which is printed
	// in front of it.
	digest.Update(expected.data(), expected.size());
	digest.Finish();
	EXPECT_EQ(runway.Out, "4 4 " + digest.HexDigest() + "\n");

	ProbeResult font = TextureRgba("SmallFont");
	ASSERT_EQ(font.ExitCode, 0) << font.Err;
	EXPECT_EQ(font.Out, runway.Out);
	ProbeResult shiny = TextureRgba("Shiny");
	ASSERT_EQ(shiny.ExitCode, 0) << shiny.Err;
	EXPECT_TRUE(shiny.Out.starts_with("4 4 ")) << shiny.Out;
	EXPECT_NE(shiny.Out, runway.Out);
	// Panel exists in the package, but as a class, so asking for it as a texture must fail with a
	// message.
	ProbeResult missing = TextureRgba("Panel");
	EXPECT_NE(missing.ExitCode, 0);
	EXPECT_NE(missing.Err.find("No Tex.Panel of that kind"), std::string::npos) << missing.Err;
}
