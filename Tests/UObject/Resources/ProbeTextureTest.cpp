#include "UObject/Resources/TextureTestSupport.h"

#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "UObject/Resources/UFont.h"

#include <filesystem>

namespace
{
	// The probe's output lines for a command on the fixture's game folder (load-all takes the folder first,
	// the others after --root).
	std::vector<std::string> Probe(TextureFixture& f, const std::string& command, const std::vector<std::string>& tail)
	{
		std::vector<std::string> args = { command };
		if (command != "load-all")
			args.push_back("--root");
		args.push_back(f.Game.Root.string());
		for (const std::string& word : { std::string("--game"), f.Game.Info.GameName, std::string("--engine"),
			     std::to_string(f.Game.Info.EngineVersion), std::string("--build"), std::to_string(f.Game.Info.BuildVersion) })
			args.push_back(word);
		args.insert(args.end(), tail.begin(), tail.end());
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return OutputLines(result.Out);
	}

	// Tex: a fire palette, a 64 x 64 rising fire of five kinds of sparks, a texture of two mips, a font on it
	// (ending as the games' fonts do) and a water texture.
	void BuildTexturePackage(TextureFixture& f)
	{
		ByteWriter colors;
		colors.Index(256);
		for (int i = 0; i < 256; i++)
			colors.Append(std::vector<uint8_t>{ uint8_t(i), uint8_t(i * i / 255), uint8_t(i > 200 ? (i - 200) * 4 : 0), 255 });
		int32_t palette = f.Add("Engine", "Palette", "FirePal", {}, colors.Bytes);

		ByteWriter fire;
		WriteTestMips(fire, {}, true);
		const uint8_t sparks[][8] = {
			{ 2, 255, 10, 60, 40, 3, 0, 0 },   // random dots along the bottom
			{ 3, 200, 40, 58, 20, 4, 30, 17 }, // a pulsing dot
			{ 5, 230, 32, 62, 0, 0, 0, 0 },    // drifting particles
			{ 25, 250, 20, 50, 0, 0, 40, 100 }, // a bolt
			{ 26, 240, 48, 40, 0, 30, 8, 16 },  // a circling particle
		};
		fire.Index(5);
		for (const auto& spark : sparks)
			fire.Append(spark, 8);
		f.Add("Fire", "FireTexture", "Flames", [&](TaggedPropertyWriter& tags) {
			tags.Int("UClamp", 64);
			tags.Int("VClamp", 64);
			tags.Object("Palette", palette);
			tags.Byte("RenderHeat", 235);
			tags.Int("SparksLimit", 60);
			tags.Bool("bRising", true);
		}, fire.Bytes);

		ByteWriter mips;
		WriteTestMips(mips, { { std::vector<uint8_t>(16, 3), 4, 4, 2, 2 }, { { 1, 2, 3, 4 }, 2, 2, 1, 1 } }, true);
		int32_t page = f.Add("Engine", "Texture", "Page", [](TaggedPropertyWriter& tags) { tags.Bool("bHasComp", false); }, mips.Bytes);
		f.Add("Engine", "Font", "Small", {}, OnePageFontBody(page));

		ByteWriter water;
		WriteTestMips(water, { { { 7 }, 1, 1, 0, 0 } }, true);
		f.Add("Fire", "WaterTexture", "Pool", [](TaggedPropertyWriter& tags) {
			tags.Int("UClamp", 16);
			tags.Int("VClamp", 16);
		}, water.Bytes);
		f.Open();
	}
}

// The fire of the fixture, from the generator's first state, draws the same picture every run: the
// digest below is this engine's own result, kept so that a change to the simulation shows.
TEST(ProbeTexture, TextureStepDrawsTheFixtureFire)
{
	TextureFixture f;
	BuildTexturePackage(f);
	std::string png = (std::filesystem::current_path() / "texture-step-fire.png").string();
	std::vector<std::string> lines = Probe(f, "texture-step", { f.Game.Path("System"), "Tex", "Flames", "100", png });
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "size 64 64");
	EXPECT_EQ(lines[1], "steps 100");
	EXPECT_EQ(lines[2], "changed 1");
	EXPECT_EQ(lines[3], "sha1 4fcdd315a012083e1d33b886b0a22cbe47b802ce");

	// The picture is the heat through the palette: hot near the sparks at the bottom, and dark where the
	// heat has not reached (the rising heat wraps from the top row to the bottom one).
	PngReferenceResult picture = DecodePngWithLibpng(ReadFileBytes(png));
	ASSERT_TRUE(picture.Ok) << picture.Error;
	EXPECT_EQ(picture.Width, 64u);
	EXPECT_EQ(picture.Height, 64u);
	int bottomRed = 0;
	for (int x = 0; x < 64; x++)
		bottomRed = std::max<int>(bottomRed, picture.Rgba[(x + 60 * 64) * 4]);
	EXPECT_GT(bottomRed, 100);
	EXPECT_LT(picture.Rgba[(2 + 32 * 64) * 4], 40);

	std::string waterPng = (std::filesystem::current_path() / "texture-step-water.png").string();
	std::vector<std::string> water = Probe(f, "texture-step", { f.Game.Path("System"), "Tex", "Pool", "3", waterPng });
	EXPECT_EQ(water[0], "size 16 16");
	EXPECT_EQ(water[2], "changed 1");
}

// Every byte of the texture objects is read, and a saved copy dumps the same.
TEST(ProbeTexture, TexturesLoadCompletelyAndRoundTrip)
{
	TextureFixture f;
	BuildTexturePackage(f);
	std::vector<std::string> dump = Probe(f, "resource-dump", { f.Game.Path("System"), "Tex" });
	for (const char* line : { "FireTexture Flames", "Sparks 5", "Palette FirePal", "Colors 256", "Texture Page", "LoadedMips 2", "Font Small",
		     "Pages 1", "WaterTexture Pool" })
		EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << line;

	for (const std::string& line : Probe(f, "load-all", { "--consumed" }))
	{
		EXPECT_EQ(line.rfind("failed", 0), std::string::npos) << line;
		EXPECT_EQ(line.find("unread"), std::string::npos) << line;
	}
	std::filesystem::create_directories(f.Game.Path("Out"));
	Probe(f, "package-roundtrip", { f.Game.Path("System/Tex.u"), f.Game.Path("Out/Tex.u") });
	EXPECT_EQ(Probe(f, "resource-dump", { f.Game.Path("Out"), "Tex" }), dump);
}
