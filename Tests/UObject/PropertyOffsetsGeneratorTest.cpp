#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace
{
	// The interpreter on the search path, as the tool's first line asks for it; empty when there is none.
	std::string FindPython()
	{
		const char* path = std::getenv("PATH");
		std::istringstream folders(path ? path : "");
		std::string folder;
		while (std::getline(folders, folder, ':'))
		{
			std::string candidate = (std::filesystem::path(folder.empty() ? "." : folder) / "python3").string();
			if (access(candidate.c_str(), X_OK) == 0)
				return candidate;
		}
		return {};
	}

	// Where two texts first differ, as a line number and both lines, for a failure message.
	std::string FirstDifference(const std::string& expected, const std::string& actual)
	{
		std::istringstream a(expected), b(actual);
		std::string lineA, lineB;
		for (int line = 1;; line++)
		{
			bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
			if (!moreA && !moreB)
				return "the texts differ only in their line ends";
			if (!moreA || !moreB || lineA != lineB)
				return "line " + std::to_string(line) + ": committed \"" + (moreA ? lineA : "<end>") + "\", regenerated \"" +
					(moreB ? lineB : "<end>") + "\"";
		}
	}
}

// The offset records, their tables and the accessors are generated from the committed record list: a fresh
// run of the generator must give the committed files byte for byte, so that an edit of either side that was
// not regenerated shows here.
TEST(PropertyOffsetsGenerator, TheCommittedRecordListRegeneratesTheCommittedSources)
{
	std::string python = FindPython();
	ASSERT_FALSE(python.empty()) << "python3 is not on the search path: the generator check needs it (scripts/deps installs it)";

	std::filesystem::path root = VE_SOURCE_ROOT;
	TempFolder output;
	ProbeResult run = RunProbe(python, { (root / "Tools" / "GeneratePropertyOffsets.py").string(),
		(root / "Tools" / "PropertyOffsetRecords.json").string(), output.Root.string() });
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(run.Out, "182 records, 3228 fields\n");

	for (const char* name : { "PropertyOffsets.h", "PropertyOffsets.cpp", "PropertyAccessors.h" })
	{
		SCOPED_TRACE(name);
		std::string committed = ReadTestFile((root / "VeltrinEngine" / "UObject" / name).string());
		std::string regenerated = ReadTestFile((output.Root / "VeltrinEngine" / "UObject" / name).string());
		ASSERT_FALSE(committed.empty());
		EXPECT_TRUE(committed == regenerated) << FirstDifference(committed, regenerated);
	}
}
