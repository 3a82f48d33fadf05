/*
 * Checks how conversation objects are read from and written to a package stream, and how a random
 * label event picks its next label. ConversationTest holds a package in memory; LoadList writes a
 * small export into bytes, creates the object and loads it from them. RandomLabelTest skips the
 * stream, fills Labels by hand and points the global property offsets at a class of its own, which
 * has to happen before a label is picked. Those offsets outlive a single test, so the fixture puts
 * the old ones back at the end.
 */
#include "Package/PackageManager.h"
#include "Support/MemoryStreams.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/Extension/UConEvent.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Resources/USound.h"

#include <string>
#include <vector>

namespace
{
	// Members are built in the order they are declared, so the game scope exists before the
	// package, the class and the manager, and is torn down after them.
	struct ConversationTest : testing::Test
	{
		RunningGameScope Game{ "DeusEx", 1112 };
		Package* Pkg = MakeMemoryPackage(64, { "None" });
		UClass* Plain = MakeClass("ConObject", nullptr, {});
		std::unique_ptr<PackageManager> Packages = std::make_unique<PackageManager>(GameLaunchInfo());

		// The package gets a plain pointer; the fixture's unique_ptr stays the owner of the
		// manager.
		ConversationTest() { Pkg->Packages = Packages.get(); }

		// Returns the reference as a stream stores it: the position counted from 1. The first
		// export gives 1, which leaves 0 free for a null reference.
		int32_t AddExport(UObject* object)
		{
			Pkg->ExportTable.push_back(ExportTableEntry());
			// The object list runs parallel to the export table, so it has to grow before back()
			// names the new slot.
			Pkg->ExportObjects.resize(Pkg->ExportTable.size());
			Pkg->ExportObjects.back() = object;
			return static_cast<int32_t>(Pkg->ExportTable.size());
		}

		// An export: no tagged properties, then the count and the entries.
		template<typename T, typename F>
		T* LoadList(int32_t count, F&& writeEntries, size_t extraBytes = 0)
		{
			ByteWriter w;
			// Index 0 is "None", the first name of the package, which ends the tagged properties
			// at once.
			w.Index(0);
			w.Index(count);
			writeEntries(w);
			for (size_t i = 0; i < extraBytes; i++)
				w.U8(0);
			T* object = GC::New<T>(NameString("List0"), Plain, ObjectFlags::NoFlags);
			object->Package = Pkg;
			object->Load(*StreamOver(Pkg, w.Bytes));
			return object;
		}
	};
}

TEST_F(ConversationTest, AudioListReadsItsSoundsAndMustEndAfterThem)
{
	USound* first = GC::New<USound>(NameString("Line1"), nullptr, ObjectFlags::NoFlags);
	USound* second = GC::New<USound>(NameString("Line2"), nullptr, ObjectFlags::NoFlags);
	int32_t a = AddExport(first), b = AddExport(second);
	// Writing b before a shows that the order comes from the stream and not from the export table.
	// The reference 0 keeps its place as a null entry.
	auto list = LoadList<UConAudioList>(3, [&](ByteWriter& w) { w.Index(b); w.Index(a); w.Index(0); });
	ASSERT_EQ(list->Sounds.size(), 3u);
	EXPECT_EQ(list->Sounds[0], second);
	EXPECT_EQ(list->Sounds[1], first);
	EXPECT_EQ(list->Sounds[2], nullptr);

	// A negative count gives an empty list, the same as zero.
	for (int32_t count : { 0, -4 })
		EXPECT_TRUE(LoadList<UConAudioList>(count, [](ByteWriter&) {})->Sounds.empty());
	// The two failures mirror each other: one byte too many after an empty list, then two entries
	// announced with one written.
	EXPECT_EQ(ErrorOf([&] { LoadList<UConAudioList>(0, [](ByteWriter&) {}, 1); }), "Unexpected bytes at end of object stream");
	EXPECT_EQ(ErrorOf([&] { LoadList<UConAudioList>(2, [&](ByteWriter& w) { w.Index(a); }); }), "Unexpected end of file");

	// A valid reference to an object of another class must raise an error that mentions the sound,
	// not end up in the list.
	int32_t notSound = AddExport(GC::New<UObject>(NameString("Text"), Plain, ObjectFlags::NoFlags));
	std::string error = ErrorOf([&] { LoadList<UConAudioList>(1, [&](ByteWriter& w) { w.Index(notSound); }); });
	EXPECT_NE(error.find("Sound"), std::string::npos) << error;
}

TEST_F(ConversationTest, RandomLabelEventReadsItsLabelsAndIgnoresWhatFollows)
{
	// The five extra bytes would make an audio list fail; here the load accepts them.
	auto event = LoadList<UConEventRandomLabel>(2, [](ByteWriter& w) { w.String("Yes", 64); w.String("No", 64); }, 5);
	EXPECT_EQ(event->GetLabelCount(), 2);
	EXPECT_EQ(event->GetLabel(0), "Yes");
	EXPECT_EQ(event->GetLabel(1), "No");
	// Outside the list: the empty label.
	EXPECT_EQ(event->GetLabel(2), "");
	EXPECT_EQ(event->GetLabel(-1), "");
	EXPECT_EQ(LoadList<UConEventRandomLabel>(-1, [](ByteWriter&) {})->GetLabelCount(), 0);
}

TEST_F(ConversationTest, CommentEventsKeepTheirText)
{
	UClass* comment = MakeClass("ConEventComment", nullptr, { NewProperty<UStrProperty>("commentText") });
	UObject* event = MakeObject(comment, "Comment0");
	// The order of the names fixes their indices in the bytes below: 0 is None and 1 is
	// commentText.
	Package* pkg = MakeMemoryPackage(64, { "None", "commentText" });
	// commentText="note", then None.
	auto stream = StreamOver(pkg, std::vector<uint8_t>{ 1, 0x5D, 6, 5, 'n', 'o', 't', 'e', 0, 0 });
	event->ReadTaggedProperties(event->PropertyData, *stream);
	EXPECT_EQ(event->GetString(NameString("commentText")), "note");
	EXPECT_EQ(stream->BytesLeft(), 0);
}

TEST_F(ConversationTest, RandomLabelEventSavesTheLabelsItRead)
{
	// One lambda writes both the input and the expected output, so the saved bytes have to equal
	// the loaded ones, the empty label included.
	auto labels = [](ByteWriter& w) { w.String("Yes", 64); w.String("", 64); w.String("Maybe later", 64); };
	auto event = LoadList<UConEventRandomLabel>(3, labels);
	ByteWriter expected;
	expected.Index(0);
	expected.Index(3);
	labels(expected);
	WriterFixture out(64);
	event->Save(out.Writer);
	EXPECT_EQ(out.Take(), expected.Bytes);
}

namespace
{
	struct RandomLabelTest : ConversationTest
	{
		UClass* Cls = MakeClass("ConEventRandomLabel", nullptr,
			{ NewProperty<UBoolProperty>("bCycleEvents"), NewProperty<UBoolProperty>("bCycleOnce"), NewProperty<UBoolProperty>("bCycleRandom"),
				NewProperty<UBoolProperty>("bLabelsCycled"), NewProperty<UIntProperty>("cycleIndex") });

		// Copied by the member initialiser, which runs before the constructor body overwrites the
		// global offsets.
		PropertyOffsets_ConEventRandomLabel Saved = PropOffsets_ConEventRandomLabel;

		RandomLabelTest() { Resolve(Cls); }
		~RandomLabelTest() override { PropOffsets_ConEventRandomLabel = Saved; }

		// Resolves the offset records from a class, as the engine does from the game's class at start.
		static void Resolve(UClass* cls)
		{
			PropertyOffsets_ConEventRandomLabel& offsets = PropOffsets_ConEventRandomLabel;
			offsets.bCycleEvents = cls->GetPropertyDataOffset(NameString("bCycleEvents"));
			offsets.bCycleOnce = cls->GetPropertyDataOffset(NameString("bCycleOnce"));
			offsets.bCycleRandom = cls->GetPropertyDataOffset(NameString("bCycleRandom"));
			offsets.bLabelsCycled = cls->GetPropertyDataOffset(NameString("bLabelsCycled"));
			offsets.cycleIndex = cls->GetPropertyDataOffset(NameString("cycleIndex"));
		}

		UConEventRandomLabel* MakeEvent(bool cycle, bool random, int32_t cycleIndex = 0)
		{
			auto event = GC::New<UConEventRandomLabel>(NameString("Random0"), Cls, ObjectFlags::NoFlags);
			// The property storage has to be laid out for the class before the setters below can
			// write into it.
			event->PropertyData.Init(Cls);
			event->Labels = { "L0", "L1", "L2" };
			event->SetBool(NameString("bCycleEvents"), cycle);
			event->SetBool(NameString("bCycleRandom"), random);
			event->SetInt(NameString("cycleIndex"), cycleIndex);
			return event;
		}
	};
}

TEST_F(RandomLabelTest, CyclingWalksTheLabelsThenRepeatsOrTurnsRandom)
{
	auto cycling = MakeEvent(true, false);
	std::vector<std::string> got;
	for (int i = 0; i < 5; i++)
	{
		got.push_back(cycling->GetRandomLabel());
		// The flag turns true with the fourth pick, when the index has reached the number of
		// labels, not with the third, which hands out the last one.
		EXPECT_EQ(cycling->GetBool(NameString("bLabelsCycled")), i >= 3) << i;
	}
	EXPECT_EQ(got, (std::vector<std::string>{ "L0", "L1", "L2", "L0", "L1" }));
	// The stored index keeps counting and is not wrapped; the label comes from the remainder, so
	// index 3 gives L0 and 4 gives L1.
	EXPECT_EQ(cycling->GetInt(NameString("cycleIndex")), 5);

	auto turning = MakeEvent(true, true);
	got.clear();
	for (int i = 0; i < 3; i++)
		got.push_back(turning->GetRandomLabel());
	EXPECT_EQ(got, (std::vector<std::string>{ "L0", "L1", "L2" }));
	// After the first round the label is random, so just its first letter can be checked.
	for (int i = 0; i < 20; i++)
		EXPECT_EQ(turning->GetRandomLabel().substr(0, 1), "L");
	// Random picks no longer advance the index.
	EXPECT_EQ(turning->GetInt(NameString("cycleIndex")), 3);
	EXPECT_TRUE(turning->GetBool(NameString("bLabelsCycled")));
}

TEST_F(RandomLabelTest, NegativeCycleIndexStillPicksALabel)
{
	// The remainder is brought into range: -4 over three labels gives 2 and -3 gives 0. The plain
	// C++ remainder of -4 would be -1, which is no valid index.
	auto event = MakeEvent(true, false, -4);
	EXPECT_EQ(event->GetRandomLabel(), "L2");
	EXPECT_EQ(event->GetRandomLabel(), "L0");
	EXPECT_EQ(event->GetInt(NameString("cycleIndex")), -2);
}

TEST_F(RandomLabelTest, NoLabelsLeaveThePropertiesAndMissingPropertiesRaise)
{
	auto event = MakeEvent(true, false, 0);
	event->Labels.clear();
	EXPECT_EQ(event->GetRandomLabel(), "");
	EXPECT_EQ(event->GetInt(NameString("cycleIndex")), 0);
	EXPECT_FALSE(event->GetBool(NameString("bLabelsCycled")));

	UClass* bare = MakeClass("ConEventRandomLabel", nullptr, { NewProperty<UIntProperty>("cycleIndex") });
	auto stripped = GC::New<UConEventRandomLabel>(NameString("Random1"), bare, ObjectFlags::NoFlags);
	stripped->PropertyData.Init(bare);
	stripped->Labels = { "Only" };
	// The offsets are global, so they are switched after the checks on the complete class are
	// done. The bare class lacks bCycleEvents, and the error has to name the class, the property
	// and the object.
	Resolve(bare);
	EXPECT_EQ(ErrorOf([&] { stripped->GetRandomLabel(); }), "Property offset out of bounds!: ConEventRandomLabel.bCycleEvents of Random1");
}
