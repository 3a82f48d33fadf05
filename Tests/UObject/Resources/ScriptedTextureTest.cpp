#include "UObject/Resources/TextureTestSupport.h"

#include "Engine.h"
#include "Support/HomeScope.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UPalette.h"
#include "VM/EventFixture.h"

namespace
{
	// A texture whose mip 0 holds the given texels, in memory.
	UTexture* Texels(TextureFixture& fixture, int32_t w, int32_t h, std::function<uint8_t(int x, int y)> texel, const std::string& name = "Src")
	{
		UTexture* texture = fixture.New<UTexture>("Engine", "Texture", name);
		TextureMip mip;
		mip.USize = w;
		mip.VSize = h;
		mip.Data.resize(uint64_t(w) * h);
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++)
				mip.Data[x + uint64_t(y) * w] = texel(x, y);
		texture->Mips.push_back(mip);
		return texture;
	}

	// A blank scripted texture in memory (loading one is tested with its step).
	UScriptedTexture* Canvas(TextureFixture& fixture, int32_t w, int32_t h)
	{
		UScriptedTexture* texture = fixture.New<UScriptedTexture>("Engine", "ScriptedTexture", "Canvas");
		TextureMip mip;
		mip.USize = w;
		mip.VSize = h;
		mip.Data.resize(uint64_t(w) * h);
		texture->Mips.push_back(mip);
		return texture;
	}

	uint8_t At(UScriptedTexture* texture, int x, int y)
	{
		return texture->Mips[0].Data[x + uint64_t(y) * texture->Mips[0].USize];
	}

	// Texel (x, y) of the 16 x 16 source is x + 16 y; 0 only at the origin.
	uint8_t Numbered(int x, int y) { return static_cast<uint8_t>(x + 16 * y); }
}

// Pixel centres sample the nearest texel: a 16 x 16 region onto 32 x 32 doubles every texel, onto 8 x 8 it
// takes every second one starting with texel 1. Clipping at the edges keeps the sampling of what is left,
// and texels outside the source leave their pixels.
TEST(ScriptedTextureTest, DrawTileSamplesPixelCentres)
{
	TextureFixture fixture;
	UTexture* source = Texels(fixture, 16, 16, Numbered);
	UScriptedTexture* big = Canvas(fixture, 32, 32);
	big->DrawTile(source, false, 0, 0, 32, 32, 0, 0, 16, 16);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
			ASSERT_EQ(At(big, x, y), Numbered(x / 2, y / 2)) << x << "," << y;

	UScriptedTexture* small = Canvas(fixture, 8, 8);
	small->DrawTile(source, false, 0, 0, 8, 8, 0, 0, 16, 16);
	EXPECT_EQ(At(small, 0, 0), Numbered(1, 1));
	EXPECT_EQ(At(small, 3, 2), Numbered(7, 5));

	UScriptedTexture* clipped = Canvas(fixture, 8, 8);
	clipped->DrawTile(source, false, -2, -3, 16, 16, 0, 0, 16, 16);
	EXPECT_EQ(At(clipped, 0, 0), Numbered(2, 3));
	EXPECT_EQ(At(clipped, 7, 7), Numbered(9, 10));
	clipped->DrawTile(source, false, 6, 6, 100, 100, 0, 0, 100, 100); // clipped at W and H
	EXPECT_EQ(At(clipped, 7, 7), Numbered(1, 1));

	// Texels beyond the source (here right of and below it, and at negative coordinates) leave the pixels.
	UScriptedTexture* partly = Canvas(fixture, 8, 8);
	std::fill(partly->Mips[0].Data.begin(), partly->Mips[0].Data.end(), uint8_t(99));
	partly->DrawTile(source, false, 0, 0, 8, 8, 12, -4.5f, 8, 8);
	EXPECT_EQ(At(partly, 0, 4), Numbered(12, 0));
	EXPECT_EQ(At(partly, 3, 7), Numbered(15, 3));
	EXPECT_EQ(At(partly, 4, 4), 99);
	EXPECT_EQ(At(partly, 0, 3), 99);

	// Nothing for no source, an empty size or another format.
	std::vector<uint8_t> before = Bytes(partly->Mips[0].Data);
	partly->DrawTile(nullptr, false, 0, 0, 8, 8, 0, 0, 8, 8);
	partly->DrawTile(source, false, 0, 0, 0, 8, 0, 0, 8, 8);
	partly->DrawTile(source, false, 0, 0, 8, -1, 0, 0, 8, 8);
	source->Format = 5;
	partly->DrawTile(source, false, 0, 0, 8, 8, 0, 0, 8, 8);
	EXPECT_EQ(Bytes(partly->Mips[0].Data), before);
}

TEST(ScriptedTextureTest, MaskedAndTintedCopies)
{
	TextureFixture fixture;
	UTexture* zero = Texels(fixture, 4, 4, [](int, int) { return uint8_t(0); }, "Zero");
	UTexture* checker = Texels(fixture, 4, 4, [](int x, int y) { return uint8_t((x + y) % 2 ? 5 : 0); }, "Checker");
	UScriptedTexture* texture = Canvas(fixture, 4, 4);
	std::fill(texture->Mips[0].Data.begin(), texture->Mips[0].Data.end(), uint8_t(1));
	texture->DrawTile(zero, true, 0, 0, 4, 4, 0, 0, 4, 4);
	EXPECT_EQ(Bytes(texture->Mips[0].Data), std::vector<uint8_t>(16, 1));
	texture->DrawTile(checker, true, 0, 0, 4, 4, 0, 0, 4, 4);
	EXPECT_EQ(At(texture, 0, 0), 1);
	EXPECT_EQ(At(texture, 1, 0), 5);
	texture->DrawTileTinted(checker, 0, 0, 4, 4, 0, 0, 4, 4, 200);
	EXPECT_EQ(At(texture, 0, 0), 1);
	EXPECT_EQ(At(texture, 1, 0), 200);
	EXPECT_EQ(At(texture, 0, 1), 200);
}

namespace
{
	// A font of one page over a 16 x 4 texture: A is the 4 x 3 block of 7s at u 0, B the 6 x 4 block of 9s at
	// u 4; every other glyph is missing, the space too.
	UFont* TwoGlyphFont(TextureFixture& fixture)
	{
		UTexture* page = Texels(fixture, 16, 4, [](int x, int y) { return uint8_t(x < 4 ? (y < 3 ? 7 : 0) : x < 10 ? 9 : 0); }, "Page");
		UFont* font = fixture.New<UFont>("Engine", "Font", "Two");
		FontPage glyphs;
		glyphs.Texture = page;
		glyphs.Characters.resize(128);
		glyphs.Characters['A'] = { 0, 0, 4, 3 };
		glyphs.Characters['B'] = { 4, 0, 6, 4 };
		font->Pages.push_back(glyphs);
		return font;
	}
}

// A 16 x 16 scripted texture with a two-glyph font: text advances by the glyph widths, measures as the sum
// of widths and the largest height, and draws coloured through the palette's nearest colour.
TEST(ScriptedTextureTest, TextDrawsGlyphsAndMeasures)
{
	TextureFixture fixture;
	UFont* font = TwoGlyphFont(fixture);
	UScriptedTexture* texture = Canvas(fixture, 16, 16);
	texture->DrawText("AB", font, 1, 2);
	EXPECT_EQ(At(texture, 1, 2), 7);
	EXPECT_EQ(At(texture, 4, 4), 7);
	EXPECT_EQ(At(texture, 4, 5), 0); // the glyph's masked row
	EXPECT_EQ(At(texture, 5, 2), 9); // B starts at 1 + 4
	EXPECT_EQ(At(texture, 10, 5), 9);
	EXPECT_EQ(At(texture, 11, 2), 0);

	float xl = -1, yl = -1;
	texture->TextSize("AB", xl, yl, font);
	EXPECT_EQ(xl, 10.0f);
	EXPECT_EQ(yl, 4.0f);
	texture->TextSize("", xl, yl, font);
	EXPECT_EQ(xl, 0.0f);
	EXPECT_EQ(yl, 0.0f);
	xl = yl = -1;
	texture->TextSize("AB", xl, yl, nullptr);
	EXPECT_EQ(xl, -1.0f); // no font: nothing written
	texture->TextSize("xyz", xl, yl, font); // missing glyphs (and space) count as zero
	EXPECT_EQ(xl, 0.0f);

	// Coloured text needs the palette: without one nothing is drawn.
	UScriptedTexture* colored = Canvas(fixture, 16, 16);
	colored->DrawColoredText("A", font, Color(250, 0, 0, 255), 0, 0);
	EXPECT_EQ(At(colored, 0, 0), 0);
	UPalette* palette = fixture.New<UPalette>("Engine", "Palette", "Pal");
	palette->Colors = { Color(0, 0, 0, 255), Color(0, 255, 0, 255), Color(255, 0, 0, 255) };
	colored->Palette() = palette;
	colored->DrawColoredText("BA", font, Color(250, 0, 0, 255), 0, 0);
	EXPECT_EQ(At(colored, 0, 0), 2);
	EXPECT_EQ(At(colored, 6, 0), 2);
	EXPECT_EQ(At(colored, 6, 3), 0);
	colored->DrawText("A", nullptr, 0, 0);
}

// Up to engine version 468 a step renders at most once per 0.0125 seconds of the engine's running time;
// from 469 on every step renders. The source texture is copied over the whole texture with its palette.
TEST(ScriptedTextureTest, StepCopiesTheSourceAtTheEngineRate)
{
	for (int version : { 436, 469 })
	{
		SCOPED_TRACE(version);
		HomeScope home;
		MiniGameOptions options;
		options.EngineVersion = version; // as the command line gives it: the build stays 436
		options.BuildVersion = 436;
		TextureFixture fixture(69, options);
		Engine engine(fixture.Game.Info);
		int32_t source = fixture.Add("Engine", "Texture", "Source", {}, [] {
			ByteWriter out;
			WriteTestMips(out, { { { 1, 2, 3, 4 }, 2, 2, 1, 1 } }, true);
			return out.Bytes;
		}());
		int32_t pal = fixture.Add("Engine", "Palette", "Pal", {}, { 0 });
		int32_t ref = fixture.Add("Engine", "ScriptedTexture", "S", [&](TaggedPropertyWriter& tags) {
			tags.Int("UClamp", 4);
			tags.Int("VClamp", 4);
			tags.Object("SourceTexture", source);
		}, { 0 });
		UScriptedTexture* texture = fixture.Load<UScriptedTexture>(ref);
		UTexture* sourceTexture = fixture.Load<UTexture>(source);
		sourceTexture->Palette() = fixture.Load<UPalette>(pal);

		engine.Time.RealTime = 5.0;
		texture->Step();
		EXPECT_TRUE(texture->TextureChanged);
		EXPECT_EQ(texture->Palette(), sourceTexture->Palette());
		EXPECT_EQ(Bytes(texture->Mips[0].Data), (std::vector<uint8_t>{ 1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4 }));

		texture->Mips[0].Data[0] = 0;
		texture->Step(); // the renderer has not taken the picture
		EXPECT_EQ(texture->Mips[0].Data[0], 0);
		texture->TextureChanged = false;
		engine.Time.RealTime = 5.01;
		texture->Step();
		EXPECT_EQ(texture->Mips[0].Data[0], version == 436 ? 0 : 1);
		EXPECT_EQ(texture->TextureChanged, version != 436);
	}
}

// A step raises RenderTexture on the notify actor by name, once per step that renders.
TEST(ScriptedTextureTest, StepRaisesRenderTextureOnTheNotifyActor)
{
	TextureFixture fixture;
	UScriptedTexture* texture = fixture.New<UScriptedTexture>("Engine", "ScriptedTexture", "Screen");
	TextureMip mip;
	mip.USize = mip.VSize = 4;
	mip.Data.resize(16);
	texture->Mips.push_back(mip);

	ActorLevelScope scope;
	EventHandlers handlers;
	UClass* cls = MakeClass("Notified", scope.ActorClass, {});
	cls->ProbeMask = ~uint64_t(0);
	handlers.Add(cls, "RenderTexture");
	UActor* actor = scope.MakeActor(cls);
	texture->Value<UObject*>(PropOffsets_ScriptedTexture.NotifyActor) = actor;
	texture->Step();
	EXPECT_EQ(handlers.Calls, std::vector<std::string>{ "RenderTexture None" });
	EXPECT_TRUE(texture->TextureChanged);
}
