#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
	// Two archives built here, a lower one that calls a function of the upper one and the upper one, with a
	// copy of the checker (which reads the rooms list beside it).
	class LinkTree
	{
	public:
		LinkTree()
		{
			fs::create_directories(Folder.Root / "scripts");
			fs::copy_file(fs::path(VE_SOURCE_ROOT) / "scripts" / "check-links", Folder.Root / "scripts" / "check-links");
			Archive("lower", "int Upward(); int SharedWeak(); int Lower() { return Upward() + SharedWeak(); }\n");
			Archive("upper", "int Lower(); int Upward() { return 1; }\n"
				"__attribute__((weak)) int SharedWeak() { return 2; }\nint Upper() { return Lower(); }\n");
		}

		void Archive(const std::string& name, const std::string& source)
		{
			WriteTestFile(Folder.Path(name + ".cpp"), source);
			ProbeResult compiled = RunProbe("/usr/bin/c++", { "-c", Folder.Path(name + ".cpp"), "-o", Folder.Path(name + ".o") });
			ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err;
			ProbeResult archived = RunProbe("/usr/bin/ar", { "rcs", Folder.Path("lib" + name + ".a"), Folder.Path(name + ".o") });
			ASSERT_EQ(archived.ExitCode, 0) << archived.Err;
		}

		ProbeResult Check(const std::string& list) const
		{
			WriteTestFile(Folder.Path("libraries.txt"), list);
			return RunProbe((Folder.Root / "scripts" / "check-links").string(), { Folder.Path("libraries.txt") });
		}

		std::string Line(const std::string& name, const std::string& links = "") const
		{
			return name + " " + Folder.Path("lib" + name + ".a") + (links.empty() ? "" : " " + links) + "\n";
		}

		TempFolder Folder;
	};
}

TEST(CheckLinksTest, AUseOfAnUnlinkedLibrarysStrongDefinitionFailsUnlessItsBodyIsListedAsOutOfItsRoom)
{
	LinkTree tree;
	// The upper library links the lower one: its call down is fine; the lower one's call up is not, and the
	// weak definition it also takes from there is no owner.
	ProbeResult up = tree.Check(tree.Line("lower") + tree.Line("upper", "lower"));
	EXPECT_EQ(up.ExitCode, 1) << up.Err;
	EXPECT_EQ(OutputLines(up.Out), std::vector<std::string>{ "lower uses Upward(), defined in upper, which it does not link" });

	// Linked both ways (as a cycle would be), nothing is upward.
	ProbeResult linked = tree.Check(tree.Line("lower", "upper") + tree.Line("upper", "lower"));
	EXPECT_EQ(linked.ExitCode, 0) << linked.Out << linked.Err;

	// A body the rooms list lets stand out of its room is let through.
	WriteTestFile(tree.Folder.Path("scripts/check-includes.rooms"), "# still to move\nUpward\n");
	ProbeResult listed = tree.Check(tree.Line("lower") + tree.Line("upper", "lower"));
	EXPECT_EQ(listed.ExitCode, 0) << listed.Out << listed.Err;
	EXPECT_EQ(listed.Out, "");
}
