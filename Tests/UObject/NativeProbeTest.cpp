/*
 * Runs the probe program with its create command and checks what it prints for a newly made
 * object, or that it refuses the class name. The tests see only the exit code and the output of
 * that program, so a changed default or a changed print format both show up here.
 */
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Compares whole lines, because a plain text search for "ArrayDimension 1" would also accept
	// "ArrayDimension 12".
	bool HasLine(const std::string& out, const std::string& line)
	{
		std::istringstream lines(out);
		for (std::string text; std::getline(lines, text);)
		{
			if (text == line)
				return true;
		}
		return false;
	}
}

TEST(NativeProbeTest, CreatePrintsTheEngineSideMembersOfANewObject)
{
	struct Case
	{
		const char* Class;
		std::vector<std::string> Lines;
	};
	// The lines are a selection: the output may hold others, and their order is not checked.
	const Case cases[] = {
		{ "Core.IntProperty", { "Name IntProperty0", "Class IntProperty", "Package null", "PropertyData.Size 0", "ArrayDimension 1",
			"DataOffset 0", "BitfieldMask 1", "ValueType 2" } },
		{ "Core.Property", { "ArrayDimension 1", "ValueType 0" } },
		{ "Core.FixedArrayProperty", { "ValueType 0", "Inner null", "Count 0" } },
		{ "Core.ArrayProperty", { "ValueType 14", "Inner null" } },
		{ "Engine.Actor", { "ActorIndex -1", "CollisionQueryMark -1", "LightChangedStamp -1", "RenderMark -1", "ActorLightsDirty true",
			"RenderBounds.IsValid 1", "AnimFrames[4].Alpha -1", "ChildActors count 0", "LinkedNode null" } },
		{ "Engine.LevelInfo", { "ActorIndex -1", "LevelURL.Map \"Index.unr\"", "LevelURL.Port 7777", "LevelURL.Options count 0" } },
		{ "Engine.VeltrinAudioDevice", { "FullClassName \"Engine.VeltrinAudioDevice\"", "NextSoundId 134217727", "MusicVolume 160",
			"AmbientFactor 0.7", "UseCDMusic false" } },
		{ "Extension.ListWindow", { "NeedsWindowReady true", "NextTimerId 0", "NextRowId 1", "ColumnsNeedExpanding true",
			"HighlightTextColor (R=255, G=255, B=255, A=255)" } },
		{ "Engine.FireTexture", { "UpdateFrame -1", "Primed false", "FadeTableHeat -1" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Class);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "create", c.Class });
		// Ends the whole test on failure, so the remaining classes are not tried.
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		for (const std::string& line : c.Lines)
			EXPECT_TRUE(HasLine(result.Out, line)) << line << "\n" << result.Out;
	}
}

TEST(NativeProbeTest, CreateRefusesAClassThatIsNotRegisteredUnderThatPackage)
{
	// IntProperty is registered under Core, so the first name has the wrong package, the second an
	// unknown class and the third no package at all.
	for (const char* name : { "Engine.IntProperty", "Core.NoSuchClass", "IntProperty" })
	{
		SCOPED_TRACE(name);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "create", name });
		EXPECT_EQ(result.ExitCode, 1);
		EXPECT_EQ(result.Out, "");
	}
}
