#include "Support/BytecodeAssembler.h"
#include "Package/PackageManager.h"
#include "Support/MemoryStreams.h"
#include "UObject/ObjectTestSupport.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeTestSupport.h"
#include "VM/EventName.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr uint64_t AllEvents = ~uint64_t(0);

	// Writer tables over a memory package: objects are its exports (added on first use), names its
	// name table, so what is written reads back through the same package.
	class PackageTables : public PackageWriterTables
	{
	public:
		explicit PackageTables(Package* package) : Pkg(package) {}

		int32_t GetNameIndex(NameString name) override
		{
			for (size_t i = 0; i < Pkg->NameTable.size(); i++)
			{
				if (Pkg->NameTable[i].Name == name)
					return static_cast<int32_t>(i);
			}
			Pkg->NameTable.push_back({ name, 0 });
			return static_cast<int32_t>(Pkg->NameTable.size() - 1);
		}

		int32_t GetObjectRef(UObject* object) override
		{
			if (!object)
				return 0;
			for (size_t i = 0; i < Pkg->ExportObjects.size(); i++)
			{
				if (Pkg->ExportObjects[i] == object)
					return static_cast<int32_t>(i + 1);
			}
			Pkg->ExportTable.push_back(ExportTableEntry());
			Pkg->ExportObjects.push_back(object);
			return static_cast<int32_t>(Pkg->ExportObjects.size());
		}

		Package* Pkg;
	};

	// A class with the state Idle, whose code is two statements at the labels Begin and Other.
	struct SavingStateFrameTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		Package* Pkg = MakeMemoryPackage(69, { "None", "Begin", "Other" });
		UState* Idle = MakeState("Idle");
		UClass* Cls = MakeClass("Thing", nullptr, {});
		std::unique_ptr<PackageManager> Packages = std::make_unique<PackageManager>(GameLaunchInfo());

		SavingStateFrameTest()
		{
			Pkg->Packages = Packages.get();
			Cls->ProbeMask = AllEvents;
			Cls->StatesByName[Idle->Name] = Idle;
		}

		UState* MakeState(const std::string& name) { return MakeLabelledState(Pkg, name); }

		UObject* NewThing(ObjectFlags flags = ObjectFlags::NoFlags)
		{
			UObject* object = MakeObject(Cls);
			object->Flags = flags;
			object->Package = Pkg;
			return object;
		}

		std::vector<uint8_t> Save(UObject* object)
		{
			PackageTables tables(Pkg);
			auto file = std::make_shared<MemoryFile>();
			ObjectStreamWriter writer(&tables, file, 69);
			object->Save(writer);
			return file->Bytes;
		}

		UObject* Reload(const std::vector<uint8_t>& bytes)
		{
			UObject* object = NewThing(ObjectFlags::HasStateFrame);
			object->Load(*StreamOver(Pkg, bytes));
			return object;
		}
	};
}

// A frame saved at a statement of its state, with disabled events, comes back at that statement.
TEST_F(SavingStateFrameTest, FrameReloadsAtItsStatementWithItsDisabledEvents)
{
	UObject* object = NewThing();
	object->GotoState(NameString("Idle"), NameString("Other"));
	ASSERT_TRUE(HasAnyFlags(object->Flags, ObjectFlags::HasStateFrame));
	ASSERT_EQ(object->StateFrame->StatementIndex, 1u);
	object->DisabledEvents[NameString("Idle")].insert(GetEventName(EventName::Touch));

	std::vector<uint8_t> bytes = Save(object);
	// node, state, the mask, latent 0, code offset 1, then the name None.
	ASSERT_EQ(bytes.size(), 16u);
	EXPECT_EQ(bytes[14], 1);
	UObject* loaded = Reload(bytes);
	ASSERT_TRUE(loaded->StateFrame);
	EXPECT_EQ(loaded->StateFrame->Func, Idle);
	EXPECT_EQ(loaded->StateFrame->StatementIndex, 1u);
	EXPECT_EQ(loaded->StateFrame->LatentState, 0);
	EXPECT_TRUE(loaded->IsEventDisabled(EventName::Touch));
	EXPECT_FALSE(loaded->IsEventDisabled(EventName::Timer));
}

// A waiting frame saves the poll native of its latent action and reloads waiting on that action.
TEST_F(SavingStateFrameTest, LatentActionsSaveAsTheirPollNative)
{
	// A game's managers built by earlier tests leave their latent actions registered.
	NativeFunctions::ClearNatives();
	NativeFunctions::RegisterLatentAction(257, 2);
	UObject* object = NewThing();
	object->GotoState(NameString("Idle"), NameString("Begin"));
	object->StateFrame->LatentState = 2;
	std::vector<uint8_t> bytes = Save(object);
	ASSERT_EQ(bytes.size(), 16u);
	EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14)), (std::vector<uint8_t>{ 1, 1, 0, 0 }));
	EXPECT_EQ(Reload(bytes)->StateFrame->LatentState, 2);

	// An action without a poll native saves as 0.
	object->StateFrame->LatentState = 9;
	bytes = Save(object);
	EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14)), (std::vector<uint8_t>{ 0, 0, 0, 0 }));
	NativeFunctions::ClearNatives();
}

TEST_F(SavingStateFrameTest, FramesWithoutRunningCodeOrStateSaveWithoutOffset)
{
	// In the state, its code not running: latent 0 and offset -1, which reloads as a stopped frame.
	UObject* stopped = NewThing();
	stopped->GotoState(NameString("Idle"), NameString());
	stopped->StateFrame->LatentState = 1;
	std::vector<uint8_t> bytes = Save(stopped);
	std::vector<uint8_t> tail(bytes.begin() + 2, bytes.end());
	EXPECT_EQ(tail, (std::vector<uint8_t>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0 }));
	UObject* loaded = Reload(bytes);
	ASSERT_TRUE(loaded->StateFrame);
	EXPECT_EQ(loaded->StateFrame->Func, Idle);
	EXPECT_EQ(loaded->StateFrame->LatentState, 1);

	// Flagged, in no state: two null references, the mask and latent 0, no offset.
	UObject* none = NewThing(ObjectFlags::HasStateFrame);
	EXPECT_EQ(Save(none), (std::vector<uint8_t>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
	EXPECT_FALSE(Reload(Save(none))->StateFrame);

	// A class writes its frame part but no tags through the object part.
	UClass* flagged = MakeClass("Flagged", nullptr, {});
	flagged->Flags = ObjectFlags::HasStateFrame;
	flagged->Package = Pkg;
	PackageTables tables(Pkg);
	auto file = std::make_shared<MemoryFile>();
	ObjectStreamWriter writer(&tables, file, 69);
	flagged->UObject::Save(writer);
	EXPECT_EQ(file->Bytes.size(), 14u);
}

// A loaded frame builds its locals when it first runs, not as it loads: most loaded objects never run
// theirs (an object in no state is saved running its class, with no code).
TEST_F(SavingStateFrameTest, LoadedFramesBuildTheirLocalsWhenTheyFirstRun)
{
	// A state whose code stops after its first statement, saved running at that statement.
	UState* stopping = NewField<UState>("Stopping");
	BytecodeAssembler a;
	a.Token(Op::Nothing).Token(Op::Stop);
	stopping->Script = ToArray(a.Bytes);
	stopping->Code = std::make_shared<Bytecode>(stopping->Script, Pkg);
	UObject* running = NewThing(ObjectFlags::HasStateFrame);
	running->StateFrame = std::make_shared<Frame>(running, stopping, 0, true);
	UObject* loaded = Reload(Save(running));
	ASSERT_TRUE(loaded->StateFrame);
	EXPECT_EQ(loaded->StateFrame->Func, stopping);
	EXPECT_EQ(loaded->StateFrame->LatentState, Frame::LatentRunnable);
	EXPECT_EQ(loaded->StateFrame->LocalData, nullptr);
	loaded->StateFrame->Tick();
	EXPECT_NE(loaded->StateFrame->LocalData, nullptr);
	EXPECT_EQ(loaded->StateFrame->LatentState, Frame::LatentStopped);

	// The class as node and state, its code not running: the frame stays without locals until the object
	// enters a state, which builds that state's.
	UObject* classFrame = NewThing(ObjectFlags::HasStateFrame);
	classFrame->StateFrame = std::make_shared<Frame>(classFrame, Cls, 0, true);
	classFrame->StateFrame->LatentState = Frame::LatentStopped;
	std::vector<uint8_t> bytes = Save(classFrame);
	ASSERT_EQ(bytes.size(), 16u);
	EXPECT_EQ(bytes[0], bytes[1]);
	loaded = Reload(bytes);
	ASSERT_TRUE(loaded->StateFrame);
	EXPECT_EQ(loaded->StateFrame->Func, Cls);
	EXPECT_EQ(loaded->StateFrame->LatentState, Frame::LatentStopped);
	loaded->StateFrame->Tick();
	EXPECT_EQ(loaded->StateFrame->LocalData, nullptr);
	loaded->GotoState(NameString("Idle"), NameString());
	EXPECT_EQ(loaded->StateFrame->Func, Idle);
	EXPECT_NE(loaded->StateFrame->LocalData, nullptr);
}
