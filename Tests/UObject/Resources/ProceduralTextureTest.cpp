#include "UObject/Resources/TextureTestSupport.h"

#include "Utils/NativeRandom.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/RunningWorld.h"
#include "Utils/Logger.h"

#include <cmath>

namespace
{
	// A fractal texture body as stored: mips that the load replaces by a blank picture.
	std::vector<uint8_t> StoredMips(int64_t base = 0)
	{
		ByteWriter out;
		WriteTestMips(out, { { { 1, 2, 3, 4 }, 2, 2, 3, 4 }, { { 5 }, 1, 1, 0, 0 } }, true, base);
		return out.Bytes;
	}

	std::function<void(TaggedPropertyWriter&)> Size(int32_t u, int32_t v, std::function<void(TaggedPropertyWriter&)> more = {})
	{
		return [=](TaggedPropertyWriter& tags) {
			tags.Int("UClamp", u);
			tags.Int("VClamp", v);
			if (more)
				more(tags);
		};
	}

	struct Drop
	{
		uint8_t Type, Depth, X, Y, ArgD;
	};

	// Drops[i] as the script property holds it: eight bytes, of which bytes 0 to 3 and 7 are used.
	void SetDrops(UWaterTexture* water, const std::vector<Drop>& drops, int32_t numDrops)
	{
		auto* bytes = static_cast<uint8_t*>(water->PropertyValuePtrByName(NameString("Drops")));
		for (size_t i = 0; i < drops.size(); i++)
		{
			uint8_t* at = bytes + 8 * i;
			at[0] = drops[i].Type;
			at[1] = drops[i].Depth;
			at[2] = drops[i].X;
			at[3] = drops[i].Y;
			at[7] = drops[i].ArgD;
		}
		water->SetInt(NameString("NumDrops"), numDrops);
	}

	float HeightAt(UWaterTexture* water, int x, int y)
	{
		const Array<WaterCell>& cells = water->SimulationBuffers[water->CurrentBuffer];
		return cells[x + y * water->Mips[0].USize].Height;
	}
}

// The stored mips stay for saving; the picture is one zeroed mip of UClamp x VClamp in format 0 with the
// first stored mip's bits. A size that is not positive or too large leaves an empty picture and a log line.
TEST(ProceduralTextureTest, FractalLoadMakesABlankPicture)
{
	TextureFixture fixture;
	int32_t ice = fixture.Add("Fire", "IceTexture", "Ice", Size(8, 4, [](TaggedPropertyWriter& tags) { tags.Byte("Format", 5); }), StoredMips());
	UIceTexture* texture = fixture.Load<UIceTexture>(ice);
	EXPECT_EQ(texture->Format, 0);
	ASSERT_EQ(texture->Mips.size(), 1u);
	EXPECT_EQ(texture->Mips[0].USize, 8);
	EXPECT_EQ(texture->Mips[0].VSize, 4);
	EXPECT_EQ(texture->Mips[0].UBits, 3);
	EXPECT_EQ(texture->Mips[0].VBits, 4);
	EXPECT_EQ(Bytes(texture->Mips[0].Data), std::vector<uint8_t>(32, 0));
	EXPECT_EQ(texture->LoadedMips.size(), 2u);
	std::vector<uint8_t> saved = SavedBytes(texture, 69);
	size_t stored = StoredMips().size();
	EXPECT_EQ(Tail(saved, stored), StoredMips(static_cast<int64_t>(saved.size() - stored)));

	const std::pair<int32_t, int32_t> bad[] = { { 0, 4 }, { -3, 5 }, { 1 << 14, 1 << 13 }, { 1 << 16, 1 << 16 } };
	for (auto [u, v] : bad)
	{
		SCOPED_TRACE(std::to_string(u) + " x " + std::to_string(v));
		TextureFixture damaged;
		int32_t ref = damaged.Add("Fire", "WaterTexture", "Bad", Size(u, v), StoredMips());
		size_t logFrom = Logger::Get().Lines.size();
		UWaterTexture* water = damaged.Load<UWaterTexture>(ref);
		ASSERT_EQ(water->Mips.size(), 1u);
		EXPECT_EQ(water->Mips[0].USize, 0);
		EXPECT_TRUE(water->Mips[0].Data.empty());
		ASSERT_GT(Logger::Get().Lines.size(), logFrom);
		EXPECT_NE(Logger::Get().Lines.back().Text.find("unusable size"), std::string::npos);
		water->Step();
		EXPECT_FALSE(water->TextureChanged);
	}
}

TEST(ProceduralTextureTest, WaterDropsAndSpreading)
{
	TextureFixture fixture;
	int32_t ref = fixture.Add("Fire", "WaterTexture", "Water", Size(4, 4), StoredMips());
	UWaterTexture* water = fixture.Load<UWaterTexture>(ref);

	// Type 0 sets the height from the depth; type 1 moves the depth by ArgD and takes its sine; drops outside
	// the surface are skipped, and a count beyond the array reads no further than it.
	// The drops beyond those given are all zero: type 0 at depth 0 on cell (0, 0).
	SetDrops(water, { { 0, 255, 1, 0, 0 }, { 0, 128, 2, 2, 0 }, { 1, 10, 3, 1, 0 }, { 0, 255, 4, 0, 0 }, { 0, 255, 0, 4, 0 } }, 100000);
	water->Simulate();
	const Array<WaterCell>& before = water->SimulationBuffers[water->CurrentBuffer ^ 1];
	EXPECT_NEAR(before[1].Height, 127.0f / 255.0f, 1e-6f);
	EXPECT_NEAR(before[0].Height, -128.0f / 255.0f, 1e-6f);
	EXPECT_EQ(before[2 + 2 * 4].Height, 0.0f);
	EXPECT_NEAR(before[3 + 1 * 4].Height, std::sin(10 * 0.02453125f), 1e-6f);

	// One disturbance reaches its four neighbours, across the edges, and nothing else.
	TextureFixture single;
	ref = single.Add("Fire", "WaterTexture", "Water", Size(4, 4), StoredMips());
	water = single.Load<UWaterTexture>(ref);
	SetDrops(water, { { 0, 255, 0, 0, 0 } }, 1);
	water->Simulate();
	for (auto [x, y] : { std::pair{ 1, 0 }, std::pair{ 3, 0 }, std::pair{ 0, 1 }, std::pair{ 0, 3 } })
		EXPECT_GT(HeightAt(water, x, y), 0.0f) << x << "," << y;
	EXPECT_EQ(HeightAt(water, 2, 2), 0.0f);
	EXPECT_EQ(HeightAt(water, 1, 1), 0.0f);

	// A type 1 drop with ArgD 0 holds its cell's height every step.
	SetDrops(water, { { 1, 40, 1, 1, 0 } }, 1);
	for (int i = 0; i < 3; i++)
	{
		water->Simulate();
		EXPECT_NEAR(water->SimulationBuffers[water->CurrentBuffer ^ 1][1 + 4].Height, std::sin(40 * 0.02453125f), 1e-6f);
	}
}

TEST(ProceduralTextureTest, WaterWaveWetAndIcePictures)
{
	TextureFixture fixture;
	int32_t waterRef = fixture.Add("Fire", "WaterTexture", "Water", Size(8, 8), StoredMips());
	int32_t waveRef = fixture.Add("Fire", "WaveTexture", "Wave", Size(30, 30), StoredMips());
	int32_t source = fixture.Add("Engine", "Texture", "Source", {}, [] {
		ByteWriter out;
		std::vector<uint8_t> texels(64);
		for (int i = 0; i < 64; i++)
			texels[i] = static_cast<uint8_t>(i + 1);
		WriteTestMips(out, { { texels, 8, 8, 3, 3 } }, true);
		return out.Bytes;
	}());
	int32_t wetRef = fixture.Add("Fire", "WetTexture", "Wet", Size(8, 8, [&](TaggedPropertyWriter& tags) { tags.Object("SourceTexture", source); }), StoredMips());
	int32_t iceRef = fixture.Add("Fire", "IceTexture", "Ice", Size(8, 8, [&](TaggedPropertyWriter& tags) { tags.Object("SourceTexture", source); }), StoredMips());
	int32_t bigIceRef = fixture.Add("Fire", "IceTexture", "BigIce", Size(16, 16, [&](TaggedPropertyWriter& tags) { tags.Object("SourceTexture", source); }), StoredMips());
	int32_t bigWetRef = fixture.Add("Fire", "WetTexture", "BigWet", Size(16, 16, [&](TaggedPropertyWriter& tags) { tags.Object("SourceTexture", source); }), StoredMips());

	UWaterTexture* water = fixture.Load<UWaterTexture>(waterRef);
	water->Step();
	EXPECT_TRUE(water->TextureChanged);
	EXPECT_EQ(Bytes(water->Mips[0].Data), std::vector<uint8_t>(64, 255)); // flat
	water->Mips[0].Data[0] = 1;
	water->Step(); // the renderer has not taken the picture
	EXPECT_EQ(water->Mips[0].Data[0], 1);

	UTexture* sourceTexture = fixture.Load<UTexture>(source);
	UWetTexture* wet = fixture.Load<UWetTexture>(wetRef);
	wet->Step();
	EXPECT_EQ(Bytes(wet->Mips[0].Data), Bytes(sourceTexture->Mips[0].Data)); // flat water shifts nothing
	UWetTexture* bigWet = fixture.Load<UWetTexture>(bigWetRef);
	bigWet->Mips[0].Data[5] = 9;
	bigWet->Step();
	EXPECT_TRUE(bigWet->TextureChanged);
	EXPECT_EQ(bigWet->Mips[0].Data[5], 9); // another size: the picture stays

	UIceTexture* ice = fixture.Load<UIceTexture>(iceRef);
	ice->Step();
	EXPECT_EQ(Bytes(ice->Mips[0].Data), Bytes(sourceTexture->Mips[0].Data));
	UIceTexture* bigIce = fixture.Load<UIceTexture>(bigIceRef);
	bigIce->Step();
	EXPECT_EQ(Bytes(bigIce->Mips[0].Data), std::vector<uint8_t>(256, 200));

	// Rings from the centre at the level's time: at time 0 the centre and everything a third of the width
	// away are 85; at time 1 the centre is sin(2 pi 536 / 1024) of the way.
	UWaveTexture* wave = fixture.Load<UWaveTexture>(waveRef);
	wave->Step();
	const MappedBytes& pixels = wave->Mips[0].Data;
	EXPECT_EQ(pixels[15 + 15 * 30], 85);
	EXPECT_EQ(pixels[15 + 5 * 30], 85);
	EXPECT_EQ(pixels[0], 85);
	EXPECT_NE(pixels[15 + 13 * 30], 85);
	ULevelInfo* levelInfo = fixture.New<ULevelInfo>("Engine", "LevelInfo");
	levelInfo->TimeSeconds() = 1.0f;
	RunningWorld world;
	world.LevelInfo = levelInfo;
	RunningWorldScope scope(world);
	wave->TextureChanged = false;
	wave->Step();
	EXPECT_EQ(pixels[15 + 15 * 30], 76);
}

namespace
{
	struct FireSpark
	{
		uint8_t Type, Heat, X, Y, ArgA, ArgB, ArgC, ArgD;
	};

	std::vector<uint8_t> FireBody(const std::vector<FireSpark>& sparks)
	{
		ByteWriter out;
		out.Append(StoredMips());
		out.Index(static_cast<int32_t>(sparks.size()));
		for (const FireSpark& spark : sparks)
			out.Append(&spark, sizeof(spark));
		return out.Bytes;
	}

	std::function<void(TaggedPropertyWriter&)> Fire(int32_t size, uint8_t renderHeat, int32_t sparksLimit, bool rising = false)
	{
		return Size(size, size, [=](TaggedPropertyWriter& tags) {
			tags.Byte("RenderHeat", renderHeat);
			tags.Int("SparksLimit", sparksLimit);
			tags.Bool("bRising", rising);
		});
	}

	void Steps(UFireTexture* fire, int count)
	{
		for (int i = 0; i < count; i++)
		{
			fire->TextureChanged = false;
			fire->Step();
		}
	}

	struct RandomState
	{
		explicit RandomState(uint32_t state) : Saved(NativeRandom::GetState()) { NativeRandom::SetState(state); }
		~RandomState() { NativeRandom::SetState(Saved); }
		uint32_t Saved;
	};
}

TEST(FireTextureTest, SparksLoadAndSave)
{
	TextureFixture fixture;
	std::vector<FireSpark> sparks = { { 2, 200, 1, 2, 3, 4, 5, 6 }, { 26, 9, 8, 7, 6, 5, 4, 3 } };
	int32_t ref = fixture.Add("Fire", "FireTexture", "F", Fire(8, 239, 10), FireBody(sparks));
	int32_t none = fixture.Add("Fire", "FireTexture", "None", Fire(8, 239, 10), FireBody({}));
	int32_t cut = fixture.Add("Fire", "FireTexture", "Cut", Fire(8, 239, 10), FireBody(sparks));
	fixture.Pkg.B.Export(cut).Data.pop_back();

	UFireTexture* fire = fixture.Load<UFireTexture>(ref);
	EXPECT_EQ(fire->UnreadBytes, 0);
	ASSERT_EQ(fire->Sparks.size(), 2u);
	EXPECT_EQ(fire->Sparks[1].Type, 26);
	EXPECT_EQ(fire->Sparks[1].ArgD, 3);
	EXPECT_EQ(fire->Mips[0].USize, 8);
	EXPECT_EQ(Tail(SavedBytes(fire, 69), 17), Tail(FireBody(sparks), 17)); // the count and the sparks
	EXPECT_TRUE(fixture.Load<UFireTexture>(none)->Sparks.empty());
	EXPECT_EQ(FirstErrorLine([&] { fixture.Load<UFireTexture>(cut); }), "Unexpected end of file (loading FireTexture Cut of package Tex)");
}

// The heat table turns the sum of four neighbours into the new heat: 239 is the plain average, every
// step of RenderHeat above it adds 1/16, below it cools.
TEST(FireTextureTest, HeatTableFollowsRenderHeat)
{
	struct Case
	{
		uint8_t RenderHeat;
		int (*Expected)(int j);
	};
	const Case cases[] = {
		{ 239, [](int j) { return j / 4; } },
		{ 255, [](int j) { return std::min(j / 4 + 1, 255); } },
		{ 0, [](int j) { return std::max(0, static_cast<int>(j * 0.25f + 1.0f - 15.9375f)); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.RenderHeat));
		TextureFixture fixture;
		UFireTexture* fire = fixture.Load<UFireTexture>(fixture.Add("Fire", "FireTexture", "F", Fire(4, c.RenderHeat, 0), FireBody({})));
		fire->Step();
		EXPECT_EQ(fire->FadeTableHeat, c.RenderHeat);
		for (int j = 0; j < 1024; j++)
			ASSERT_EQ(fire->FadeTable[j], c.Expected(j)) << j;
	}
}

// A 1 x 1 fire at RenderHeat 239 keeps its pixel (its four neighbours are itself), so what a spark or
// particle writes stays visible after the spread.
TEST(FireTextureTest, ParticlesLiveDrawAndGo)
{
	TextureFixture fixture;
	UFireTexture* fire = fixture.Load<UFireTexture>(fixture.Add("Fire", "FireTexture", "F", Fire(1, 239, 0), FireBody({})));
	SparkParticle drifting;
	drifting.Kind = 1;
	drifting.X = drifting.Y = 0.5f;
	drifting.Heat = 12;
	drifting.Decay = 5;
	fire->DynamicSparks.push_back(drifting);
	std::vector<int> written;
	for (int i = 0; i < 3; i++)
	{
		Steps(fire, 1);
		written.push_back(fire->Mips[0].Data[0]);
		written.push_back(static_cast<int>(fire->DynamicSparks.size()));
	}
	EXPECT_EQ(written, (std::vector<int>{ 7, 1, 2, 1, 2, 0 }));

	// A falling particle with Life 1 goes without drawing; with Life 0 it lives 255 steps.
	SparkParticle falling;
	falling.Kind = 2;
	falling.Heat = 99;
	falling.Life = 1;
	fire->DynamicSparks.push_back(falling);
	Steps(fire, 1);
	EXPECT_TRUE(fire->DynamicSparks.empty());
	EXPECT_EQ(fire->Mips[0].Data[0], 2);
	falling.Life = 0;
	fire->DynamicSparks.push_back(falling);
	Steps(fire, 255);
	EXPECT_EQ(fire->DynamicSparks.size(), 1u);
	Steps(fire, 1);
	EXPECT_TRUE(fire->DynamicSparks.empty());

	// Removal moves the last particle into the slot; it is updated again only in the next step.
	TextureFixture other;
	fire = other.Load<UFireTexture>(other.Add("Fire", "FireTexture", "F", Fire(4, 239, 0), FireBody({})));
	for (int heat : { 5, 50, 60 })
	{
		drifting.Heat = heat;
		drifting.Decay = 5;
		fire->DynamicSparks.push_back(drifting);
	}
	Steps(fire, 1);
	ASSERT_EQ(fire->DynamicSparks.size(), 2u);
	EXPECT_EQ(fire->DynamicSparks[0].Heat, 60);
	EXPECT_EQ(fire->DynamicSparks[1].Heat, 45);
}

TEST(FireTextureTest, SparkRulesAndTheLimit)
{
	RandomState random(12345);
	TextureFixture fixture;
	// A type 0 spark draws only inside the picture: at X = W it writes nothing (it has no wrap).
	int32_t outsideRef = fixture.Add("Fire", "FireTexture", "Out", Fire(4, 239, 10), FireBody({ { 0, 0, 4, 0, 0, 0, 0, 0 } }));
	int32_t insideRef = fixture.Add("Fire", "FireTexture", "In", Fire(4, 239, 10), FireBody({ { 0, 0, 3, 0, 0, 0, 0, 0 } }));
	// A random dot far beyond the picture wraps by the modulo.
	int32_t dotRef = fixture.Add("Fire", "FireTexture", "Dot", Fire(1, 239, 10), FireBody({ { 1, 77, 250, 250, 0, 0, 0, 0 } }));
	// With SparksLimit 0 the emitting types emit nothing, while the drawing types still draw.
	std::vector<FireSpark> emitters = { { 4, 100, 0, 0, 0, 0, 0, 0 }, { 5, 100, 0, 0, 0, 0, 0, 0 }, { 6, 100, 0, 0, 0, 0, 0, 0 },
		{ 13, 100, 0, 0, 0, 0, 0, 5 }, { 26, 100, 0, 0, 1, 50, 2, 3 } };
	int32_t limitedRef = fixture.Add("Fire", "FireTexture", "Limited", Fire(8, 255, 0), FireBody(emitters));
	int32_t openRef = fixture.Add("Fire", "FireTexture", "Open", Fire(8, 255, 1000), FireBody(emitters));
	int32_t drawingRef = fixture.Add("Fire", "FireTexture", "Drawing", Fire(1, 239, 0), FireBody({ { 2, 30, 0, 0, 0, 0, 0, 1 } }));

	UFireTexture* outside = fixture.Load<UFireTexture>(outsideRef);
	UFireTexture* inside = fixture.Load<UFireTexture>(insideRef);
	UFireTexture* dot = fixture.Load<UFireTexture>(dotRef);
	Steps(outside, 1);
	Steps(inside, 1);
	Steps(dot, 1);
	EXPECT_EQ(Bytes(outside->Mips[0].Data), std::vector<uint8_t>(16, 0));
	EXPECT_NE(Bytes(inside->Mips[0].Data), std::vector<uint8_t>(16, 0));
	EXPECT_EQ(dot->Mips[0].Data[0], 77);

	UFireTexture* limited = fixture.Load<UFireTexture>(limitedRef);
	UFireTexture* open = fixture.Load<UFireTexture>(openRef);
	Steps(limited, 20);
	Steps(open, 20);
	EXPECT_TRUE(limited->DynamicSparks.empty());
	EXPECT_EQ(limited->Sparks[4].ArgA, 1 + 20 * 2); // type 26 turns every step, allowed or not
	EXPECT_FALSE(open->DynamicSparks.empty());
	UFireTexture* drawing = fixture.Load<UFireTexture>(drawingRef);
	Steps(drawing, 2);
	EXPECT_EQ(drawing->Mips[0].Data[0], 31);
	EXPECT_EQ(drawing->Sparks[0].Heat, 32);
}

// Without bRising a pixel mixes its own row with the row below; with it the picture also moves up a row.
TEST(FireTextureTest, SpreadRisesWithbRising)
{
	for (bool rising : { false, true })
	{
		SCOPED_TRACE(rising);
		TextureFixture fixture;
		UFireTexture* fire = fixture.Load<UFireTexture>(fixture.Add("Fire", "FireTexture", "F", Fire(4, 239, 0, rising), FireBody({})));
		MappedBytes& p = fire->Mips[0].Data;
		p[1 + 2 * 4] = 200; // (1, 2)
		Steps(fire, 1);
		// Row k reads rows r0 + k and r0 + k + 1: the heat at row 2 reaches rows 1 and 2 (1 and 0 when rising).
		int upper = rising ? 0 : 1;
		EXPECT_EQ(p[1 + upper * 4], 50);
		EXPECT_EQ(p[1 + (upper + 1) * 4], 50);
		EXPECT_EQ(p[0 + (upper + 1) * 4], 50);
		EXPECT_EQ(p[3 + (upper + 2) * 4], 0);
	}
}
