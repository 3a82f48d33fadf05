#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "Support/ErrorText.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

// The Deus Ex fixture kit: the mini game of the game DeusEx, whose packages declare what the Deus Ex
// natives read. These tests hold the kit to the property records and run its natives from script code.

namespace
{
	MiniGameOptions DeusExKit()
	{
		return { "DeusEx", 500, 1112 };
	}

	UClass* KitClass(PackageManager& packages, const char* package, const char* name)
	{
		UClass* cls = packages.GetPackage(NameString(package))->GetClass(NameString(name));
		if (cls)
			cls->LoadNow();
		return cls;
	}
}

// Each record entry lands on the property of its name, with the element count and element size the
// natives index by: fixed arrays of objects, names and structs, and the address struct of the links.
TEST(DeusExNativeKit, ResolvesTheRecordsOfTheNativesWithTheirArraysAndStructs)
{
	MiniGame game(DeusExKit());
	PackageManager packages(game.Info);
	struct Entry
	{
		const PropertyDataOffset& Offset;
		const char* Package;
		const char* Class;
		const char* Property;
		int32_t ArrayDim;
		size_t Stride; // 0: not checked
	} entries[] = {
		{ PropOffsets_FlagBase.hashTable, "Extension", "FlagBase", "hashTable", 64, sizeof(UObject*) },
		{ PropOffsets_FlagBase.defaultFlagExpiration, "Extension", "FlagBase", "defaultFlagExpiration", 1, 4 },
		{ PropOffsets_ScriptedPawn.AlliancesEx, "DeusEx", "ScriptedPawn", "AlliancesEx", 16, 20 }, // name, level, agitation, one more word
		{ PropOffsets_ScriptedPawn.Carcasses, "DeusEx", "ScriptedPawn", "Carcasses", 4, sizeof(NameString) },
		{ PropOffsets_ScriptedPawn.NumCarcasses, "DeusEx", "ScriptedPawn", "NumCarcasses", 1, 4 },
		{ PropOffsets_ScriptedPawn.bLikesNeutral, "DeusEx", "ScriptedPawn", "bLikesNeutral", 1, 0 },
		{ PropOffsets_ScriptedPawn.bReverseAlliances, "DeusEx", "ScriptedPawn", "bReverseAlliances", 1, 0 },
		{ PropOffsets_PlayerPawnExt.actorList, "Extension", "PlayerPawnExt", "actorList", 32, 16 }, // actor, count
		{ PropOffsets_PlayerPawnExt.actorCount, "Extension", "PlayerPawnExt", "actorCount", 1, 4 },
		{ PropOffsets_PlayerPawnExt.FlagBase, "Extension", "PlayerPawnExt", "FlagBase", 1, sizeof(UObject*) },
		{ PropOffsets_PlayerPawnExt.RootWindow, "Extension", "PlayerPawnExt", "RootWindow", 1, sizeof(UObject*) },
		{ PropOffsets_InternetLink.LinkMode, "IpDrv", "InternetLink", "LinkMode", 1, 1 },
		{ PropOffsets_InternetLink.DataPending, "IpDrv", "InternetLink", "DataPending", 1, 4 },
		{ PropOffsets_TcpLink.RemoteAddr, "IpDrv", "TcpLink", "RemoteAddr", 1, 8 }, // IpAddr: Addr, Port
		{ PropOffsets_UdpLink.BroadcastAddr, "IpDrv", "UdpLink", "BroadcastAddr", 1, 4 },
	};
	for (const Entry& entry : entries)
	{
		SCOPED_TRACE(std::string(entry.Class) + "." + entry.Property);
		UClass* cls = KitClass(packages, entry.Package, entry.Class);
		ASSERT_NE(cls, nullptr);
		UProperty* prop = cls->FindLayoutProperty(NameString(entry.Property));
		ASSERT_NE(prop, nullptr);
		EXPECT_EQ(entry.Offset.DataOffset, prop->DataOffset);
		EXPECT_EQ(prop->ArrayDim, entry.ArrayDim);
		if (entry.Stride)
		{
			EXPECT_EQ(prop->GetElementStride(), entry.Stride);
		}
		EXPECT_LE(prop->DataOffset + prop->GetValueExtent(), cls->PropertyData.Size);
	}

	// The address record is the struct the link class declares.
	UClass* link = KitClass(packages, "IpDrv", "TcpLink");
	auto* remote = dynamic_cast<UStructProperty*>(link->FindLayoutProperty(NameString("RemoteAddr")));
	ASSERT_NE(remote, nullptr);
	ASSERT_NE(remote->Struct, nullptr);
	EXPECT_EQ(remote->Struct->Name, NameString("IpAddr"));
}

// A game that lacks a property the natives read leaves its entry unresolved: the first access fails
// with the bounds message, and the other entries of the record still work.
TEST(DeusExNativeKit, APropertyLeftOutFailsAtItsFirstAccess)
{
	MiniGameOptions options = DeusExKit();
	options.LeaveOut = "FlagBase.hashTable";
	MiniGame game(options);
	PackageManager packages(game.Info);
	EXPECT_EQ(PropOffsets_FlagBase.hashTable.DataOffset, PropertyDataOffset().DataOffset);
	EXPECT_NE(PropOffsets_FlagBase.defaultFlagExpiration.DataOffset, PropertyDataOffset().DataOffset);

	UClass* cls = KitClass(packages, "Extension", "FlagBase");
	ASSERT_NE(cls, nullptr);
	EXPECT_EQ(cls->FindLayoutProperty(NameString("hashTable")), nullptr);
	UObject* flags = packages.GetPackage(NameString("Transient"))->NewObject(NameString("FlagBase"), cls, ObjectFlags::NoFlags, true);
	flags->Value<int32_t>(PropOffsets_FlagBase.defaultFlagExpiration) = 3;
	EXPECT_EQ(FirstErrorLine([&] { flags->Value<UObject*>(PropOffsets_FlagBase.hashTable); }),
		"Property offset out of bounds!: FlagBase.hashTable of FlagBase in package Transient");
}

namespace
{
	// KitScripts.u beside the kit's packages: class TimeDemoRun (a TimeDemo) whose function Run calls
	// WriteToFile in a loop while Count < 1000, with the two int operators the loop needs.
	void WriteTimeDemoScript(const MiniGame& game)
	{
		ScriptPackageBuilder pkg;
		int32_t timeDemo = pkg.ClassImport("DeusEx", "TimeDemo");
		// The class is export 1, its functions follow from the last one declared (Run 2, the increment
		// 3 to 5, the comparison 6 to 9), then its member Count.
		const int32_t count = 10;
		int32_t writeToFile = pkg.B.Name("WriteToFile");
		auto code = [&](uint16_t end) {
			BytecodeAssembler a(BytecodeAssembler::Form::Package);
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(count).Token(Op::IntZero);
			uint16_t loop = a.Offset();
			a.Token(Op::JumpIfNot).U16(end).Native(150).Token(Op::InstanceVariable).Object(count).Token(Op::IntConst).I32(1000).EndParms();
			a.Token(Op::VirtualFunction).Name(writeToFile).Token(Op::StringConst).String("frame").EndParms();
			a.Native(163).Token(Op::InstanceVariable).Object(count).EndParms();
			a.Token(Op::Jump).U16(loop);
			uint16_t here = a.Offset();
			a.Token(Op::Return).Token(Op::Nothing);
			return std::make_pair(a, here);
		};
		BytecodeAssembler run = code(code(0).second).first;

		ScriptPackageBuilder::Function less{ "Less_IntInt", {}, UFunction::FunctionNative, 150,
			{ { "IntProperty", "A", 1, MiniGameParm }, { "IntProperty", "B", 1, MiniGameParm }, { "BoolProperty", "ReturnValue", 1, MiniGameReturnParm } } };
		ScriptPackageBuilder::Function increment{ "AddAdd_PreInt", {}, UFunction::FunctionNative, 163,
			{ { "IntProperty", "A", 1, MiniGameOutParm }, { "IntProperty", "ReturnValue", 1, MiniGameReturnParm } } };
		ScriptPackageBuilder::Function runFunction{ "Run", { run.Bytes, int32_t(run.MemorySize()) } };
		pkg.AddClass("TimeDemoRun", timeDemo, { { "IntProperty", "Count" } }, {}, 0, { less, increment, runFunction });
		if (pkg.ExportRef("Count") != count)
			throw std::logic_error("KitScripts: the loop counter is not the export its code names");
		game.WritePackage("System/KitScripts.u", pkg.B);
	}

	std::string CheckThousandWrites()
	{
		MiniGame game(DeusExKit());
		WriteTimeDemoScript(game);
		auto before = game.Snapshot();
		// A working folder of its own: other test programs write their pictures into the shared one meanwhile.
		TempFolder work;
		struct WorkingFolder
		{
			explicit WorkingFolder(const std::filesystem::path& folder) : Old(std::filesystem::current_path()) { std::filesystem::current_path(folder); }
			~WorkingFolder() { std::filesystem::current_path(Old); }
			std::filesystem::path Old;
		} inWork(work.Root);
		auto cwdBefore = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());

		PackageManager packages(game.Info);
		RunningPackagesScope running(&packages);
		UClass* cls = KitClass(packages, "KitScripts", "TimeDemoRun");
		if (!cls)
			return "no class TimeDemoRun\n";
		UObject* demo = packages.GetPackage(NameString("Transient"))->NewObject(NameString("TimeDemoRun"), cls, ObjectFlags::NoFlags, true);
		UFunction* run = FindEventFunction(demo, NameString("Run"));
		if (!run)
			return "no function Run\n";
		size_t firstLine = Logger::Get().Lines.size();
		Frame::Call(run, demo, {});

		std::ostringstream problems;
		if (demo->GetPropertyAsString(NameString("Count")) != "1000")
			problems << "the loop ended at " << demo->GetPropertyAsString(NameString("Count")) << "\n";
		const auto& lines = Logger::Get().Lines;
		for (size_t i = firstLine; i < lines.size(); i++)
		{
			if (lines[i].Text != "Unimplemented: TimeDemo.WriteToFile" || i != firstLine)
				problems << "log line: " << lines[i].Text << "\n";
		}
		if (lines.size() == firstLine)
			problems << "nothing logged\n";
		if (game.Snapshot() != before)
			problems << "the game folder changed\n";
		if (std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()) != cwdBefore)
			problems << "a file appeared in the working folder\n";
		return problems.str();
	}
}

// Script code that writes a time demo a thousand times gets one report of the stub and no file; the
// log is process-wide, so the run has a process of its own.
TEST(DeusExNativeKit, AScriptWritingATimeDemoAThousandTimesLogsOnceAndWritesNoFile)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWithProblems(CheckThousandWrites()), testing::ExitedWithCode(0), "");
}
