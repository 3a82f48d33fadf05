#include "UObject/Resources/TextureTestSupport.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/USound.h"
#include "RenderDevice/TextureConversion.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Logger.h"

#include <filesystem>

#include <unistd.h>

namespace
{
	const TestMip MipA{ { 1, 2, 3, 4 }, 2, 2, 1, 1 };
	const TestMip MipB{ { 9 }, 1, 1, 0, 0 };
	const TestMip CompMip{ { 7, 7, 7, 7, 7, 7, 7, 7 }, 4, 4, 2, 2 };

	std::vector<uint8_t> TextureBody(int version, const std::vector<TestMip>& mips, const std::vector<TestMip>* comp, int64_t base = 0)
	{
		ByteWriter out;
		WriteTestMips(out, mips, version > 62, base);
		if (comp)
			WriteTestMips(out, *comp, version > 67, base);
		return out.Bytes;
	}

	// Sound S: a "wav" of the three bytes 5, 6, 7 (not a sound file) behind its skip offset.
	int32_t AddThreeByteSound(TextureFixture& fixture)
	{
		ByteWriter sound;
		sound.Index(fixture.Pkg.B.Name("wav"));
		sound.I32(0);
		sound.Index(3);
		sound.Append(std::vector<uint8_t>{ 5, 6, 7 });
		return fixture.Add("Engine", "Sound", "S", {}, sound.Bytes);
	}

	void ExpectMips(const Array<TextureMip>& mips, const std::vector<TestMip>& expected)
	{
		ASSERT_EQ(mips.size(), expected.size());
		for (size_t i = 0; i < expected.size(); i++)
		{
			EXPECT_EQ(Bytes(mips[i].Data), expected[i].Data);
			EXPECT_EQ(mips[i].USize, expected[i].USize);
			EXPECT_EQ(mips[i].VSize, expected[i].VSize);
			EXPECT_EQ(mips[i].UBits, expected[i].UBits);
			EXPECT_EQ(mips[i].VBits, expected[i].VBits);
		}
	}
}

// Skip offsets stand before the mips from version 63 and before the compressed mips from version 68; the
// compressed section exists only when bHasComp is true. Both sets are kept, and the stored mips stay the
// ones drawn, in the texture's own format. Saving writes the same bytes, with skip offsets that point
// behind each mip's bytes.
TEST(TextureTest, MipsAndCompressedMipsLoadAndSaveByVersion)
{
	struct Case
	{
		int Version;
		int HasComp; // -1 no tag, 0 false, 1 true
	};
	const Case cases[] = { { 62, -1 }, { 63, 0 }, { 63, 1 }, { 67, 1 }, { 68, 1 }, { 69, -1 } };
	const std::vector<TestMip> mips = { MipA, MipB };
	const std::vector<TestMip> comp = { CompMip };
	for (const Case& c : cases)
	{
		SCOPED_TRACE("version " + std::to_string(c.Version) + ", bHasComp " + std::to_string(c.HasComp));
		TextureFixture fixture(c.Version);
		bool compressed = c.HasComp == 1;
		int32_t ref = fixture.Add("Engine", "Texture", "T", [&](TaggedPropertyWriter& tags) {
			tags.Byte("Format", 5);
			tags.Byte("CompFormat", 3);
			if (c.HasComp >= 0)
				tags.Bool("bHasComp", c.HasComp == 1);
		}, TextureBody(c.Version, mips, compressed ? &comp : nullptr, 1000));
		UTexture* texture = fixture.Load<UTexture>(ref);
		EXPECT_EQ(texture->UnreadBytes, 0);
		ExpectMips(texture->StoredMips(), mips);
		ExpectMips(texture->CompressedMips, compressed ? comp : std::vector<TestMip>{});
		ExpectMips(texture->Mips, mips);
		EXPECT_EQ(texture->Format, 5);
		EXPECT_EQ(texture->CompressedFormat, compressed ? 3 : 0);

		std::vector<uint8_t> saved = SavedBytes(texture, c.Version);
		size_t bodySize = TextureBody(c.Version, mips, compressed ? &comp : nullptr).size();
		int64_t base = static_cast<int64_t>(saved.size() - bodySize);
		EXPECT_EQ(Tail(saved, bodySize), TextureBody(c.Version, mips, compressed ? &comp : nullptr, base));
	}
}

// A texture that stores its picture only as compressed mips draws and exports those, in CompFormat.
TEST(TextureTest, CompressedMipsAloneAreTheOnesDrawn)
{
	TextureFixture fixture(69);
	const std::vector<TestMip> comp = { CompMip };
	int32_t ref = fixture.Add("Engine", "Texture", "T", [](TaggedPropertyWriter& tags) {
		tags.Byte("CompFormat", 3);
		tags.Bool("bHasComp", true);
	}, TextureBody(69, {}, &comp));
	UTexture* texture = fixture.Load<UTexture>(ref);
	EXPECT_EQ(texture->UnreadBytes, 0);
	EXPECT_TRUE(texture->StoredMips().empty());
	ExpectMips(texture->Mips, { CompMip });
	EXPECT_EQ(texture->Format, 3);
}

TEST(TextureTest, NoMipsAndDamagedMips)
{
	TextureFixture fixture(69);
	int32_t empty = fixture.Add("Engine", "Texture", "Empty", {}, { 0 });
	int32_t emptyComp = fixture.Add("Engine", "Texture", "EmptyComp", [](TaggedPropertyWriter& tags) { tags.Bool("bHasComp", true); }, { 0, 0 });
	ByteWriter huge;
	huge.U8(1);
	huge.I32(0);
	huge.Index(0x3FFFFFFF); // far more bytes than the export holds
	huge.U8(1);
	int32_t damaged = fixture.Add("Engine", "Texture", "Damaged", {}, huge.Bytes);
	int32_t noCount = fixture.Add("Engine", "Texture", "NoCount"); // the mip count is missing

	UTexture* texture = fixture.Load<UTexture>(empty);
	EXPECT_TRUE(texture->Mips.empty());
	EXPECT_TRUE(texture->StoredMips().empty());
	EXPECT_EQ(Tail(SavedBytes(texture, 69), 1), std::vector<uint8_t>{ 0 });
	texture = fixture.Load<UTexture>(emptyComp);
	EXPECT_TRUE(texture->Mips.empty());
	EXPECT_EQ(Tail(SavedBytes(texture, 69), 2), (std::vector<uint8_t>{ 0, 0 }));

	EXPECT_EQ(FirstErrorLine([&] { fixture.Load<UTexture>(damaged); }), "Unexpected end of file (loading Texture Damaged of package Tex)");
	EXPECT_EQ(FirstErrorLine([&] { fixture.Load<UTexture>(noCount); }), "Unexpected end of file (loading Texture NoCount of package Tex)");
}

// A texture's stored mips and a sound's bytes are read in place from the package's mapping: they keep the
// bytes they were loaded with when the file is replaced (as a save does) and the package's streams are closed,
// and a write copies them first, so another holder of the same bytes keeps the file's.
TEST(TextureTest, StoredBytesComeFromTheFileAndAreCopiedWhenWrittenTo)
{
	TextureFixture fixture(69);
	int32_t textureRef = fixture.Add("Engine", "Texture", "T", [](TaggedPropertyWriter& tags) { tags.Byte("Format", 5); },
		TextureBody(69, { MipA, MipB }, nullptr, 1000));
	int32_t soundRef = AddThreeByteSound(fixture);
	UTexture* texture = fixture.Load<UTexture>(textureRef);
	USound* beep = fixture.Load<USound>(soundRef);
	ASSERT_TRUE(texture && beep);
	EXPECT_TRUE(texture->Mips[0].Data.IsMapped());
	EXPECT_TRUE(beep->Data.IsMapped());

	std::string path = fixture.Game.Path("System/Tex.u");
	WriteTestFile(path + ".new", std::string(4096, 'x'));
	std::filesystem::rename(path + ".new", path);
	fixture.Manager->CloseAllStreams();
	ExpectMips(texture->Mips, { MipA, MipB });
	EXPECT_EQ(Bytes(beep->Data), (std::vector<uint8_t>{ 5, 6, 7 }));

	MappedBytes kept = texture->Mips[0].Data;
	texture->Mips[0].Data[0] = 42;
	EXPECT_FALSE(texture->Mips[0].Data.IsMapped());
	EXPECT_EQ(Bytes(texture->Mips[0].Data), (std::vector<uint8_t>{ 42, 2, 3, 4 }));
	EXPECT_TRUE(kept.IsMapped());
	EXPECT_EQ(Bytes(kept), MipA.Data);
	beep->Data.resize(2);
	EXPECT_EQ(Bytes(beep->Data), (std::vector<uint8_t>{ 5, 6 }));
}

// The same bytes of a package cut short in place after loading: they are no longer whole, so no device
// draws the texture (the white fallback) and the sound is silent; the log names the package once and the
// sound once. Reading them raises no signal.
TEST(TextureTest, StoredBytesOfAPackageCutShortAreRefused)
{
	Logger::Get().Reset();
	TextureFixture fixture(69);
	int32_t textureRef = fixture.Add("Engine", "Texture", "T", [](TaggedPropertyWriter& tags) {
		tags.Byte("Format", 5);
		tags.Int("USize", 2);
		tags.Int("VSize", 2);
	}, TextureBody(69, { TestMip{ std::vector<uint8_t>(16, 7), 2, 2, 1, 1 } }, nullptr, 1000));
	int32_t soundRef = AddThreeByteSound(fixture);
	UTexture* texture = fixture.Load<UTexture>(textureRef);
	USound* beep = fixture.Load<USound>(soundRef);
	ASSERT_TRUE(texture && beep && texture->Mips[0].Data.IsMapped() && beep->Data.IsMapped());
	const TextureFormatRule& rule = *FindTextureFormatRule(5);
	EXPECT_TRUE(CanDrawMips(rule, texture->Mips.data(), 1, 2, 2));

	std::string path = fixture.Game.Path("System/Tex.u");
	ASSERT_EQ(truncate(path.c_str(), 0), 0);
	EXPECT_FALSE(CanDrawMips(rule, texture->Mips.data(), 1, 2, 2));
	EXPECT_FALSE(beep->TryDecode());
	EXPECT_FALSE(beep->TryDecode());
	std::vector<std::string> lines;
	for (const LogMessageLine& line : Logger::Get().Lines)
		lines.push_back(line.Text);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].rfind("Package file " + path + " was cut short while in use: ", 0), 0u) << lines[0];
	EXPECT_EQ(lines[1], "Sound Tex.S cannot play: its package file was cut short while in use");
	Logger::Get().Reset();
}

// Version 65 and older palettes have no alpha: it becomes 255; later ones keep it. Saving converts nothing.
TEST(TextureTest, PaletteAlphaByVersion)
{
	for (int version : { 65, 66 })
	{
		SCOPED_TRACE(version);
		TextureFixture fixture(version);
		ByteWriter body;
		body.Index(2);
		body.Append(std::vector<uint8_t>{ 10, 20, 30, 0, 40, 50, 60, 128 });
		int32_t ref = fixture.Add("Engine", "Palette", "P", {}, body.Bytes);
		UPalette* palette = fixture.Load<UPalette>(ref);
		EXPECT_EQ(palette->UnreadBytes, 0);
		ASSERT_EQ(palette->Colors.size(), 2u);
		EXPECT_EQ(palette->Colors[0], Color(10, 20, 30, version == 65 ? 255 : 0));
		EXPECT_EQ(palette->Colors[1], Color(40, 50, 60, version == 65 ? 255 : 128));
		palette->Colors[1].A = 7;
		EXPECT_EQ(Tail(SavedBytes(palette, version), 9), (std::vector<uint8_t>{ 2, 10, 20, 30, version == 65 ? uint8_t(255) : uint8_t(0), 40, 50, 60, 7 }));
	}
}

TEST(TextureTest, PaletteBestMatch)
{
	UPalette palette(NameString("P"), nullptr, ObjectFlags::NoFlags);
	EXPECT_EQ(palette.BestMatch(1, 2, 3), 0); // empty
	palette.Colors = { Color(255, 255, 255, 0), Color(10, 10, 10, 0), Color(200, 0, 0, 9), Color(200, 0, 0, 0), Color(0, 0, 0, 0) };
	struct Case
	{
		uint8_t R, G, B;
		int32_t Index;
	};
	const Case cases[] = {
		{ 200, 0, 0, 2 },     // present twice: the lower index, alpha ignored
		{ 190, 10, 5, 2 },    // nearest
		{ 0, 0, 0, 4 },       // exact
		{ 5, 5, 5, 1 },       // tie between 1 (75) and 4 (75): the lower index
		{ 250, 250, 250, 0 }, // the first colour
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.R) + " " + std::to_string(c.G) + " " + std::to_string(c.B));
		EXPECT_EQ(palette.BestMatch(c.R, c.G, c.B), c.Index);
	}
}

namespace
{
	void WriteGlyphs(ByteWriter& out, const std::vector<FontGlyph>& glyphs)
	{
		out.Index(static_cast<int32_t>(glyphs.size()));
		for (const FontGlyph& glyph : glyphs)
		{
			out.I32(glyph.StartU);
			out.I32(glyph.StartV);
			out.I32(glyph.USize);
			out.I32(glyph.VSize);
		}
	}

	// Glyphs 0 .. count - 1, each of its own width: code c is (c, 0, c % 7, 5), so the space (32) is 4 wide.
	std::vector<FontGlyph> NumberedGlyphs(int first, int count)
	{
		std::vector<FontGlyph> glyphs;
		for (int c = first; c < first + count; c++)
			glyphs.push_back({ c, 0, c % 7, 5 });
		return glyphs;
	}
}

// Newer fonts store pages with their own textures and a trailing value; fonts of version 63 and older are
// a texture with one page of glyphs whose texture is the font itself, and save in either form.
TEST(TextureTest, FontFormsLoadAndSave)
{
	TextureFixture fixture(69);
	int32_t page = fixture.Add("Engine", "Texture", "Page", {}, TextureBody(69, { MipA }, nullptr));
	ByteWriter body;
	body.Index(2);
	body.Index(page);
	WriteGlyphs(body, NumberedGlyphs(0, 100));
	body.Index(0); // a page without a texture
	WriteGlyphs(body, NumberedGlyphs(100, 3));
	body.I32(-77);
	int32_t font = fixture.Add("Engine", "Font", "F", {}, body.Bytes);

	UFont* loaded = fixture.Load<UFont>(font);
	EXPECT_EQ(loaded->UnreadBytes, 0);
	ASSERT_EQ(loaded->Pages.size(), 2u);
	EXPECT_EQ(loaded->Pages[0].Texture, fixture.Tex->GetObjectByRef(page));
	EXPECT_EQ(loaded->Pages[0].Characters.size(), 100u);
	EXPECT_EQ(loaded->Pages[1].Texture, nullptr);
	EXPECT_EQ(loaded->Pages[1].Characters[2].StartU, 102);
	EXPECT_EQ(loaded->TrailerValue, -77);

	// Marking reaches the page textures.
	GCHeader* marked = loaded->MarkReferences(nullptr);
	bool found = false;
	for (GCHeader* at = marked; at; at = at->MarkLink)
		found = found || at->Object() == fixture.Tex->GetObjectByRef(page);
	EXPECT_TRUE(found);

	TextureFixture old(63);
	ByteWriter oldBody;
	WriteTestMips(oldBody, { MipB }, true);
	WriteGlyphs(oldBody, NumberedGlyphs(0, 40));
	int32_t oldFont = old.Add("Engine", "Font", "Old", {}, oldBody.Bytes);
	UFont* oldLoaded = old.Load<UFont>(oldFont);
	EXPECT_EQ(oldLoaded->UnreadBytes, 0);
	ExpectMips(oldLoaded->StoredMips(), { MipB });
	ASSERT_EQ(oldLoaded->Pages.size(), 1u);
	EXPECT_EQ(oldLoaded->Pages[0].Texture, oldLoaded);
	EXPECT_EQ(oldLoaded->Pages[0].Characters.size(), 40u);
	std::vector<uint8_t> saved = SavedBytes(oldLoaded, 63);
	ByteWriter expectedOld;
	WriteTestMips(expectedOld, { MipB }, true, static_cast<int64_t>(saved.size() - oldBody.Size()));
	WriteGlyphs(expectedOld, NumberedGlyphs(0, 40));
	EXPECT_EQ(Tail(saved, oldBody.Size()), expectedOld.Bytes);
}

// The games' own fonts end with nine bytes after the pages: the trailing value, then five bytes the font
// keeps as they are; nothing stays unread and the body saves byte for byte.
TEST(TextureTest, FontTrailingBytesLoadAndSaveUnchanged)
{
	const std::vector<std::vector<uint8_t>> trailers = { { 0, 1, 0, 0, 0, 0, 0, 0, 0 }, { 0, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7 }, { 9, 0, 0, 0 } };
	for (const std::vector<uint8_t>& trailer : trailers)
	{
		SCOPED_TRACE(trailer.size());
		TextureFixture fixture(69);
		ByteWriter body;
		body.Index(1);
		body.Index(0); // no page texture: the writer of the check resolves no objects
		WriteGlyphs(body, NumberedGlyphs(0, 3));
		body.Append(trailer);
		int32_t font = fixture.Add("Engine", "Font", "F", {}, body.Bytes);

		UFont* loaded = fixture.Load<UFont>(font);
		EXPECT_EQ(loaded->UnreadBytes, 0);
		EXPECT_EQ(loaded->TrailerValue, int32_t(trailer[0]) | int32_t(trailer[1]) << 8);
		EXPECT_EQ(Bytes(loaded->TrailingBytes), std::vector<uint8_t>(trailer.begin() + 4, trailer.end()));
		EXPECT_EQ(Tail(SavedBytes(loaded, 69), body.Size()), body.Bytes);
	}
}

TEST(TextureTest, FontGetGlyphFallsBackToUpperCaseThenSpace)
{
	UFont font(NameString("F"), nullptr, ObjectFlags::NoFlags);
	UTexture first(NameString("P0"), nullptr, ObjectFlags::NoFlags), second(NameString("P1"), nullptr, ObjectFlags::NoFlags);
	FontPage low, high;
	low.Texture = &first;
	high.Texture = &second;
	for (const FontGlyph& glyph : NumberedGlyphs(0, 128))
		low.Characters.push_back(glyph);
	for (const FontGlyph& glyph : NumberedGlyphs(128, 100))
		high.Characters.push_back(glyph);
	low.Characters['a'].USize = 0;   // falls back to A
	low.Characters['b'].USize = 0;
	low.Characters['B'].USize = 0;   // b and B missing: the space
	low.Characters['!'].USize = 0;
	font.Pages.push_back(low);
	font.Pages.push_back(high);

	struct Case
	{
		uint8_t Code;
		UTexture* Texture;
		int32_t StartU;
	};
	const Case cases[] = {
		{ 'A', &first, 'A' }, { 'a', &first, 'A' }, { 'b', &first, ' ' }, { '!', &first, ' ' },
		{ 0xC9, &second, 0xC9 }, // Latin-1 letters are codes 128 to 255, on the second page
		{ 0xF0, &first, ' ' },   // beyond all pages
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Code));
		auto [texture, glyph] = font.GetGlyph(c.Code);
		EXPECT_EQ(texture, c.Texture);
		EXPECT_EQ(glyph.StartU, c.StartU);
	}
	font.Pages.clear();
	EXPECT_EQ(font.GetGlyph('A').first, nullptr);
}

namespace
{
	struct CountingTexture : UTexture
	{
		using UTexture::UTexture;
		void Step() override
		{
			Steps++;
			StepsWhileChanged += TextureChanged ? 1 : 0;
			TextureChanged = true;
		}
		int Steps = 0;
		int StepsWhileChanged = 0;
	};
}

// Priming runs once with TextureChanged cleared before every step; then one step per period whose
// accumulated time is strictly beyond it, at most 11 per update, the 11th dropping the time left.
TEST(TextureTest, UpdateRunsStepsAtTheFrameRate)
{
	TextureFixture fixture;
	struct Case
	{
		float MaxFrameRate;
		float Accumulator;
		float Elapsed;
		int Steps;
		float AccumulatorAfter;
	};
	const Case cases[] = {
		{ 0.0f, 0.0f, 0.04f, 0, 0.04f },   // 25 per second; exactly one period is not beyond it
		{ -5.0f, 0.0f, 0.05f, 1, 0.01f },
		{ 0.0f, 0.0f, 1.0f, 11, 0.0f },    // capped, the rest dropped
		{ 10.0f, 0.05f, 0.2f, 2, 0.05f },
		{ 100.0f, 0.0f, 0.105f, 10, 0.005f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.MaxFrameRate) + " " + std::to_string(c.Elapsed));
		CountingTexture* texture = fixture.New<CountingTexture>("Engine", "Texture");
		texture->Primed = true;
		texture->MaxFrameRate() = c.MaxFrameRate;
		texture->Accumulator() = c.Accumulator;
		texture->Update(c.Elapsed);
		EXPECT_EQ(texture->Steps, c.Steps);
		EXPECT_NEAR(texture->Accumulator(), c.AccumulatorAfter, 1e-5f);
	}

	CountingTexture* primed = fixture.New<CountingTexture>("Engine", "Texture");
	primed->PrimeCount() = 3;
	primed->TextureChanged = true;
	primed->Update(0.0f);
	EXPECT_EQ(primed->Steps, 3);
	EXPECT_EQ(primed->StepsWhileChanged, 0);
	EXPECT_EQ(primed->PrimeCurrent(), 3);
	EXPECT_TRUE(primed->Primed);
	primed->Update(0.0f);
	EXPECT_EQ(primed->Steps, 3);
}

TEST(TextureTest, StepWalksTheAnimationChain)
{
	TextureFixture fixture;
	UTexture* a = fixture.New<UTexture>("Engine", "Texture", "A");
	UTexture* b = fixture.New<UTexture>("Engine", "Texture", "B");
	UTexture* c = fixture.New<UTexture>("Engine", "Texture", "C");
	a->AnimNext() = b;
	std::vector<UTexture*> shown;
	for (int i = 0; i < 4; i++)
	{
		a->Step();
		shown.push_back(a->AnimCurrent());
	}
	EXPECT_EQ(shown, (std::vector<UTexture*>{ b, a, b, a }));
	c->Step();
	EXPECT_EQ(c->AnimCurrent(), c); // no chain: itself
}

// A look-up whose load fails can leave other loads queued. A later look-up of an unrelated texture runs
// them too, but their failures stay with their own objects: the texture it asked for comes back loaded.
TEST(TextureTest, LoadsLeftByAFailedLookUpDoNotFailAnotherTexture)
{
	TextureFixture fixture(69);
	int32_t brokenA = fixture.Add("Engine", "Texture", "BrokenA"); // no mip count
	int32_t brokenB = fixture.Add("Engine", "Texture", "BrokenB");
	int32_t holder = fixture.Add("Engine", "Texture", "Holder", [&](TaggedPropertyWriter& tags) {
		tags.Object("DetailTexture", brokenA);
		tags.Object("MacroTexture", brokenB);
	}, TextureBody(69, { MipA }, nullptr));
	int32_t innocent = fixture.Add("Engine", "Texture", "Innocent", {}, TextureBody(69, { MipB }, nullptr));
	Package* tex = fixture.Open();

	// The holder's references fail one after the other: the first failure ends its look-up.
	EXPECT_EQ(FirstErrorLine([&] { tex->GetObjectByRef(holder); }), "Unexpected end of file (loading Texture BrokenB of package Tex)");
	EXPECT_FALSE(fixture.Manager->DelayedLoads.empty());
	UTexture* loaded = UObject::Cast<UTexture>(tex->GetObjectByRef(innocent));
	ASSERT_NE(loaded, nullptr);
	ExpectMips(loaded->Mips, { MipB });
	EXPECT_TRUE(fixture.Manager->DelayedLoads.empty());
	for (int32_t broken : { brokenA, brokenB })
	{
		std::string error;
		EXPECT_EQ(tex->TryGetObjectByRef(broken, error), nullptr);
		EXPECT_NE(error.find("Unexpected end of file"), std::string::npos) << error;
	}
}
