/*
 * Encodes Level bodies field by field, loads them, and checks the objects, the bytes written on
 * saving and the errors raised by damaged input. LevelBody holds the serial fields and Encode puts
 * them in file order. Levels that refer to nothing go through LoadBody and SavedBody; those that
 * name other objects are built in a MapFixture package, where the other objects are added first
 * because AddObject returns the reference that the level body stores. Two of the fixture tests
 * then save the package, reopen it and check the second copy.
 */
#include "UObject/MapTestSupport.h"

#include "Support/BspBuilder.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/UTextBuffer.h"
#include "Render/LightCache.h"

#include <optional>

namespace
{
	// The defaults describe a level without actors, options, model or reach specs. OptionCount and
	// SpecCount are separate from their vectors, so a test can write a count that disagrees with
	// the records behind it; a test that adds entries must also set the count.
	struct LevelBody
	{
		std::vector<int32_t> Actors;
		int32_t SecondCount = -1; // -1: equal to the count
		// Written without a count, so there must be exactly four for Port to land where the reader
		// expects it. The tests find the first as Protocol and the third as Map.
		std::vector<std::string> Strings = { "unreal", "", "TestMap", "" };
		int32_t OptionCount = 0;
		std::vector<std::string> Options;
		int32_t Port = 7777;
		int32_t Extra = -5;
		int32_t Model = 0;
		int32_t SpecCount = 0;
		// Each entry needs all seven values, as Encode indexes 0 to 6 without a check.
		std::vector<std::vector<int32_t>> Specs; // Distance, Start, End, ValueA, ValueB, SpecFlags, FlagByte
		std::optional<MapLevelTrailer> Trailer;
		std::vector<uint8_t> Tail; // bytes after everything else

		std::vector<uint8_t> Encode(int version) const
		{
			ByteWriter out;
			out.I32(static_cast<int32_t>(Actors.size()));
			// Any negative SecondCount repeats the actor count, so a negative second count cannot
			// be encoded this way.
			out.I32(SecondCount < 0 ? static_cast<int32_t>(Actors.size()) : SecondCount);
			for (int32_t actor : Actors)
				out.Index(actor);
			for (const std::string& text : Strings)
				out.String(text, version);
			// Options and specs have one compact count each, unlike the actors with their two
			// 32-bit counts.
			out.Index(OptionCount);
			for (const std::string& option : Options)
				out.String(option, version);
			out.I32(Port);
			out.I32(Extra);
			out.Index(Model);
			out.Index(SpecCount);
			for (const std::vector<int32_t>& spec : Specs)
			{
				out.I32(spec[0]);
				out.Index(spec[1]);
				out.Index(spec[2]);
				out.I32(spec[3]);
				out.I32(spec[4]);
				out.I32(spec[5]);
				out.U8(static_cast<uint8_t>(spec[6]));
			}
			// The trailer goes before Tail, so Tail extends the trailer when there is one and
			// otherwise starts right behind the specs.
			if (Trailer)
				MapPackageBuilder::WriteLevelTrailer(out, *Trailer);
			out.Append(Tail);
			return out.Bytes;
		}
	};
}

TEST(ULevel, AnEmptyLevelWritesTheBytesItRead)
{
	// Encode uses the version only for strings, so those are the only bytes that can differ
	// between the two rounds.
	for (int version : { 61, 68 })
	{
		SCOPED_TRACE(version);
		LevelBody body;
		ULevel* level = LoadBody<ULevel>(version, body.Encode(version));
		EXPECT_TRUE(level->Actors.empty());
		EXPECT_EQ(level->MapURL.Protocol, "unreal");
		EXPECT_EQ(level->MapURL.Map, "TestMap");
		EXPECT_EQ(level->MapURL.Port, 7777);
		EXPECT_EQ(level->MapURL.Extra, -5);
		EXPECT_EQ(level->Model, nullptr);
		EXPECT_EQ(SavedBody(level, version), body.Encode(version));

		// A negative option count reads no options; the second count may differ; saving writes the first twice.
		body.OptionCount = -3;
		body.SecondCount = 42;
		ULevel* odd = LoadBody<ULevel>(version, body.Encode(version));
		EXPECT_TRUE(odd->MapURL.Options.empty());
		EXPECT_EQ(odd->MapURL.Port, 7777);
		// The expected bytes are the normalised form: the option count of -3 is saved as 0, and
		// the second count of 42 as the actor count, also 0.
		body.OptionCount = 0;
		body.SecondCount = -1;
		EXPECT_EQ(SavedBody(odd, version), body.Encode(version));
	}
}

TEST(ULevel, ActorsModelAndReachSpecsLoadAndSave)
{
	MapFixture f(68);
	int32_t actorA = f.Map.AddObject("LevelInfo", "LevelInfo0");
	int32_t actorB = f.Map.AddObject("PathNode", "PathNode0");
	int32_t actorC = f.Map.AddObject("PathNode", "PathNode1");
	UModel* empty = GC::New<UModel>(NameString("x"), nullptr, ObjectFlags::NoFlags);
	// One default node makes the model distinguishable from one whose body was never read.
	empty->Nodes.resize(1);
	int32_t model = f.Map.AddObject("Model", "Model0", EncodeModelBody(*empty, 68, [](UObject*) { return 0; }));
	LevelBody body;
	body.Actors = { actorA, 0, actorB, actorC };
	// Only the first count governs the read: 1000 here still gives four actors.
	body.SecondCount = 1000;
	body.OptionCount = 2;
	body.Options = { "Name=Player", "Team=1" };
	body.Model = model;
	body.SpecCount = 2;
	// The first spec runs from Actors[2] to Actors[3] and uses values that a wrong width or sign
	// would change, such as 0xAB, which is negative as a signed byte. The second has no start, so
	// a None reference is also carried through the save.
	body.Specs = { { 500, actorB, actorC, -1, 0x7FFFFFFF, 3, 0xAB }, { 12, 0, actorB, 0, 0, 0, 0 } };
	int32_t levelRef = f.Map.AddObject("Level", "MyLevel", body.Encode(68));

	ULevel* level = f.Load<ULevel>(levelRef);
	ASSERT_EQ(level->Actors.size(), 4u);
	EXPECT_EQ(level->Actors[1], nullptr);
	EXPECT_EQ(level->Actors[0]->ActorIndex, 0);
	EXPECT_EQ(level->Actors[2]->ActorIndex, 2); // the None entry keeps its place
	EXPECT_EQ(level->Actors[3]->ActorIndex, 3);
	ASSERT_EQ(level->MapURL.Options.size(), 2u);
	EXPECT_EQ(level->MapURL.Options[1], "Team=1");
	ASSERT_NE(level->Model, nullptr);
	EXPECT_FALSE(level->Model->DelayLoad); // loaded with the level
	EXPECT_EQ(level->Model->Nodes.size(), 1u);
	ASSERT_EQ(level->ReachSpecs.size(), 2u);
	EXPECT_EQ(level->ReachSpecs[0].End, level->Actors[3]);
	EXPECT_EQ(level->ReachSpecs[0].FlagByte, 0xAB);
	EXPECT_EQ(level->ReachSpecs[0].ValueB, 0x7FFFFFFF);

	// describeSpec: Start, End, SpecFlags, Distance; an index outside the list answers None, None, 0, 0.
	ReachSpec spec = level->DescribeSpec(0);
	EXPECT_EQ(spec.Start, level->Actors[2]);
	EXPECT_EQ(spec.SpecFlags, 3);
	EXPECT_EQ(spec.Distance, 500);
	// One index below the list, the first one past its two entries, and one far beyond.
	for (int32_t index : { -1, 2, 1 << 30 })
	{
		ReachSpec none = level->DescribeSpec(index);
		EXPECT_EQ(none.Start, nullptr);
		EXPECT_EQ(none.End, nullptr);
		EXPECT_EQ(none.SpecFlags, 0);
		EXPECT_EQ(none.Distance, 0);
	}

	// Binding the runtime state tells the hash and the light cache their level.
	ULevelInfo* info = UObject::Cast<ULevelInfo>(level->Actors[0]);
	level->InitRuntime(info);
	EXPECT_EQ(level->Hash.Level, level);
	EXPECT_EQ(level->Hash.LevelInfo, info);
	EXPECT_EQ(LevelLights(level).Level, level);

	// Saved and read again, every value survives.
	Package* saved = f.SaveAndReopen();
	ULevel* again = UObject::Cast<ULevel>(saved->GetUObject(NameString("Level"), NameString("MyLevel")));
	// The fields are checked only after LoadNow, so the test does not depend on the lookup by name
	// having read the body.
	again->LoadNow();
	ASSERT_EQ(again->Actors.size(), 4u);
	EXPECT_EQ(again->Actors[1], nullptr);
	// The reopened package is checked by object name, not by comparing pointers with the first
	// load.
	EXPECT_EQ(again->Actors[3]->Name.ToString(), "PathNode1");
	EXPECT_EQ(again->MapURL.Options[0], "Name=Player");
	EXPECT_EQ(again->MapURL.Extra, -5);
	ASSERT_EQ(again->ReachSpecs.size(), 2u);
	EXPECT_EQ(again->ReachSpecs[0].ValueA, -1);
	EXPECT_EQ(again->ReachSpecs[0].FlagByte, 0xAB);
	EXPECT_EQ(again->ReachSpecs[1].Start, nullptr);
	EXPECT_EQ(again->ReachSpecs[1].End->Name.ToString(), "PathNode0");
	EXPECT_EQ(again->Model->Nodes.size(), 1u);
}

TEST(ULevel, WrongClassesAndShortBodiesRaise)
{
	MapFixture f(68);
	int32_t path = f.Map.AddObject("PathNode", "PathNode0");
	int32_t light = f.Map.AddObject("Light", "Light0");
	LevelBody wrongModel;
	wrongModel.Model = path;
	int32_t a = f.Map.AddObject("Level", "WrongModel", wrongModel.Encode(68));
	LevelBody wrongSpec;
	wrongSpec.SpecCount = 1;
	wrongSpec.Specs = { { 1, light, 0, 0, 0, 0, 0 } };
	int32_t b = f.Map.AddObject("Level", "WrongSpec", wrongSpec.Encode(68));
	LevelBody shortBody;
	// Announces two specs but holds one, so the load fails while reading the second.
	shortBody.SpecCount = 2;
	shortBody.Specs = { { 1, 0, 0, 0, 0, 0, 0 } };
	int32_t c = f.Map.AddObject("Level", "Short", shortBody.Encode(68));
	LevelBody wrongActor;
	// Eight zero bytes are two counts of 0, a valid empty polygon list, so the error can only come
	// from the object's class.
	wrongActor.Actors = { f.Map.AddObject("Polys", "Polys0", std::vector<uint8_t>(8, 0)) };
	int32_t d = f.Map.AddObject("Level", "WrongActor", wrongActor.Encode(68));
	f.Open();

	EXPECT_EQ(ErrorOf([&] { f.Load<ULevel>(a); }), "Could not cast object PathNode0 (class PathNode) to Model (loading Level WrongModel of package TestMap)");
	EXPECT_EQ(ErrorOf([&] { f.Load<ULevel>(b); }), "Could not cast object Light0 (class Light) to NavigationPoint (loading Level WrongSpec of package TestMap)");
	EXPECT_EQ(ErrorOf([&] { f.Load<ULevel>(d); }), "Could not cast object Polys0 (class Polys) to Actor (loading Level WrongActor of package TestMap)");
	EXPECT_EQ(ErrorOf([&] { f.Load<ULevel>(c); }), "Unexpected end of file (loading Level Short of package TestMap)");
	// References to exports start at 1, so reference c is entry c - 1. The object stays in the
	// table after the failed load, with the one spec that was read in full.
	ULevel* partial = UObject::Cast<ULevel>(f.MapPackage->ExportObjects[static_cast<size_t>(c - 1)]);
	EXPECT_EQ(partial->ReachSpecs.size(), 1u);
}

TEST(ULevel, TheTrailerBehindThePathsIsReadAndWrittenBack)
{
	struct Case
	{
		const char* Label;
		int32_t SpecCount;
		std::optional<MapLevelTrailer> Trailer;
		std::vector<uint8_t> Tail;
		bool HasFields;
		// Bytes expected behind the fixed fields, the compact count included: 1 for a count of 0,
		// 1 + 6 = 7 for the counted case, and all 5 when the fixed fields do not fit.
		size_t KeptBytes;
	};
	MapLevelTrailer counted;
	counted.Time = 174.3f;
	counted.Count = 2;
	const Case cases[] = {
		{ "no trailer", 0, std::nullopt, {}, false, 0 },
		{ "real form", 0, MapLevelTrailer(), {}, true, 1 },
		// What a non-zero count holds is not known: the count and its bytes are carried as they are.
		{ "counted", 1, counted, { 1, 'a', 0, 2, 'b', 0 }, true, 7 },
		// Too short for the fixed fields: the bytes are carried.
		{ "short", 1, std::nullopt, { 1, 2, 3, 4, 5 }, false, 5 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		LevelBody body;
		// With 0 and 1 specs the trailer is looked for both directly behind the spec count and
		// behind a record.
		body.SpecCount = c.SpecCount;
		if (c.SpecCount == 1)
			body.Specs = { { 9, 0, 0, 1, 2, 3, 4 } };
		body.Trailer = c.Trailer;
		body.Tail = c.Tail;
		ULevel* level = LoadBody<ULevel>(68, body.Encode(68));
		EXPECT_EQ(level->Trailer.HasFields, c.HasFields);
		EXPECT_EQ(level->Trailer.KeptBytes.size(), c.KeptBytes);
		if (c.Trailer)
		{
			EXPECT_EQ(level->Trailer.SavedTime, c.Trailer->Time);
		}
		// Whatever the loader made of the trailer, saving must give back the same bytes, including
		// those it only carried.
		EXPECT_EQ(SavedBody(level, 68), body.Encode(68));
	}
}

TEST(ULevel, TheTrailersReferencesSurviveASave)
{
	MapFixture f(68);
	int32_t info = f.Map.AddObject("LevelInfo", "LevelInfo0");
	ByteWriter text;
	text.I32(0);
	text.I32(0);
	f.Map.String(text, "Hello");
	// The text buffer's class is imported from Core, so the export is made by hand and gets its
	// body in a separate step.
	int32_t buffer = f.Map.B.AddExport(f.Map.ClassImport("Core", "TextBuffer"), 0, 0, "TextBuffer0");
	f.Map.SetBody(buffer, text.Bytes);
	LevelBody body;
	body.Actors = { info };
	body.Trailer = MapLevelTrailer();
	// The same LevelInfo is the only actor, the kept object and a text block, so pointer
	// comparisons can show that all three references resolve to one object.
	body.Trailer->Kept = info;
	body.Trailer->TextBlocks[0] = buffer;
	// A LevelInfo in a text block slot must load as it is: the slots are not limited to text
	// buffers. Slot 1 stays unset to show that entries keep their positions.
	body.Trailer->TextBlocks[15] = info;
	int32_t levelRef = f.Map.AddObject("Level", "MyLevel", body.Encode(68));

	ULevel* level = f.Load<ULevel>(levelRef);
	// 17 is the time a default MapLevelTrailer writes.
	EXPECT_EQ(level->Trailer.SavedTime, 17.0f);
	EXPECT_EQ(level->Trailer.KeptObject, level->Actors[0]);
	ASSERT_NE(dynamic_cast<UTextBuffer*>(level->Trailer.TextBlocks[0]), nullptr);
	EXPECT_EQ(level->Trailer.TextBlocks[1], nullptr);
	EXPECT_EQ(level->Trailer.TextBlocks[15], level->Actors[0]);

	Package* saved = f.SaveAndReopen();
	ULevel* again = UObject::Cast<ULevel>(saved->GetUObject(NameString("Level"), NameString("MyLevel")));
	again->LoadNow();
	// Nothing may be left over: the bytes behind the fixed fields count as read because they are
	// kept.
	EXPECT_EQ(again->UnreadBytes, 0);
	EXPECT_EQ(again->Trailer.KeptObject, again->Actors[0]);
	ASSERT_NE(again->Trailer.TextBlocks[0], nullptr);
	EXPECT_EQ(again->Trailer.TextBlocks[0]->Name.ToString(), "TextBuffer0");
	EXPECT_EQ(again->Trailer.TextBlocks[15], again->Actors[0]);
	// The one kept byte is the compact form of the trailer's count of 0.
	EXPECT_EQ(again->Trailer.KeptBytes, Array<uint8_t>{ 0 });
}
