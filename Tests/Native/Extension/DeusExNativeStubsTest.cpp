/*
 * Checks native functions that do no real work: they set their out parameters to a default and log
 * one "Unimplemented" line per function, however often they are called. Some calls go straight to
 * the function, others through a NativeFuncInvoker, where argument types are checked before the
 * function runs. Each logged name that is counted here is used by one test only, so the exact
 * counts do not depend on test order. The last test instead runs the probe program twice and
 * compares its output.
 */
#include "Native/Extension/NDebugInfo.h"
#include "Native/Extension/NDumpLocation.h"
#include "Native/Extension/NParticleIterator.h"
#include "Native/Extension/NTimeDemo.h"

#include "Native/NativeTestSupport.h"
#include "Package/PackageTestSupport.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(DeusExNativeStubs, DumpLocationAnswersDefaultsAndReportsOnce)
{
	// The second pass shows that outputs are reset on every call, even when the log line is not
	// repeated.
	for (int call = 0; call < 2; call++)
	{
		std::string text = "old";
		NDumpLocation::GetFirstDumpFile(nullptr, text);
		EXPECT_EQ(text, "");
		text = "old";
		NDumpLocation::GetCurrentUser(nullptr, text);
		EXPECT_EQ(text, "");
		int number = 5;
		NDumpLocation::GetDumpFileLocationCount(nullptr, "file", number);
		EXPECT_EQ(number, 0);
		// All bits start set, so the result 0xfffffffd proves that only the bit under mask 0x2 is
		// cleared and its neighbours in the word are kept.
		uint32_t word = 0xffffffff;
		BitfieldBool flag(&word, 0x2);
		NDumpLocation::GetNextDumpFileLocation(nullptr, flag);
		EXPECT_EQ(word, 0xfffffffdu);
		NDumpLocation::GetDumpFileLocationInfo(nullptr);
	}
	for (const char* text : { "DumpLocation.GetFirstDumpFile", "DumpLocation.GetCurrentUser", "DumpLocation.GetDumpFileLocationCount",
		     "DumpLocation.GetNextDumpFileLocation", "DumpLocation.GetDumpFileLocationInfo" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ") + text), 1u) << text;
}

TEST(DeusExNativeStubs, AWronglyTypedArgumentFailsInTheBinderAndLogsNothing)
{
	NativeFuncInvoker addTiming = NativeBinding::WithObject(&NDebugInfo::AddTimingData);
	// The third argument is the text "3", which is not converted to an int. The call fails before
	// the function body runs, so the log count stays 0.
	ExpressionValue args[3] = { ExpressionValue::StringValue("a"), ExpressionValue::StringValue("b"), ExpressionValue::StringValue("3") };
	EXPECT_EQ(ErrorOf([&] { addTiming(nullptr, args); }), "Not an int compatible value");
	EXPECT_EQ(LogCount("Unimplemented: DebugInfo.AddTimingData"), 0u);

	// A name is taken as its text; an object is no text.
	NativeFuncInvoker command = NativeBinding::WithObject(&NDebugInfo::Command);
	ExpressionValue name[1] = { ExpressionValue::NameValue(NameString("Pause")) };
	command(nullptr, name);
	EXPECT_EQ(LogCount("Unimplemented: DebugInfo.Command"), 1u);
	ExpressionValue object[1] = { ExpressionValue::ObjectValue(nullptr) };
	EXPECT_EQ(ErrorOf([&] { command(nullptr, object); }), "Not a string value");

	std::string value = "old";
	NDebugInfo::GetString(nullptr, "any key", value);
	EXPECT_EQ(value, "");
}

TEST(DeusExNativeStubs, WritingATimeDemoAThousandTimesLogsOnceAndWritesNoFile)
{
	// Entries in the working directory are counted before and after, so a file newly created there
	// by the calls would change the number.
	auto before = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
	NativeFuncInvoker write = NativeBinding::WithObject(&NTimeDemo::WriteToFile);
	NTimeDemo::OpenFile(nullptr);
	for (int i = 0; i < 1000; i++)
	{
		// Texts run from "frame 0" to "frame 999", so a single log line shows that reporting
		// ignores the argument's value.
		ExpressionValue args[1] = { ExpressionValue::StringValue("frame " + std::to_string(i)) };
		write(nullptr, args);
	}
	NTimeDemo::CloseFile(nullptr);
	EXPECT_EQ(LogCount("Unimplemented: TimeDemo.WriteToFile"), 1u);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), before);
}

TEST(DeusExNativeStubs, UpdatingParticlesReportsOnceAndWantsAFloat)
{
	NativeFuncInvoker update = NativeBinding::WithObject(&NParticleIterator::UpdateParticles);
	for (int call = 0; call < 3; call++)
	{
		ExpressionValue args[1] = { ExpressionValue::FloatValue(0.016f) };
		update(nullptr, args);
	}
	EXPECT_EQ(LogCount("Unimplemented: ParticleIterator.UpdateParticles"), 1u);
	// Text that reads as a number is still refused where a float is wanted.
	ExpressionValue text[1] = { ExpressionValue::StringValue("0.5") };
	EXPECT_EQ(ErrorOf([&] { update(nullptr, text); }), "Not a float compatible value");
}

TEST(DeusExNativeStubs, TheFixtureKitDeclaresTheStubNativesThatTheGameBinds)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ProbeResult written = RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--game", "DeusEx", "--engine", "500", "--build", "1112" });
	// The coverage run reads the folder written here, so going on after a failure would be
	// pointless.
	ASSERT_EQ(written.ExitCode, 0) << written.Err;
	ProbeResult coverage = RunProbe(VE_PROBE_PATH, { "native-coverage", root, "--game", "DeusEx", "--engine", "500", "--build", "1112",
		"--class", "DumpLocation,DebugInfo,TimeDemo,ParticleIterator" });
	EXPECT_EQ(coverage.ExitCode, 0) << coverage.Err;
	// The match is exact: adding or removing a declared native in these four classes changes the
	// totals.
	EXPECT_EQ(coverage.Out, "total native 29 bound 29 unbound 0\n");
}
