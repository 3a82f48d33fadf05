/*
 * Tests the check-includes script by running a copy of it inside a small made-up source tree.
 * IncludeTree writes a tree that satisfies the include map, the knot list and the library floors,
 * and the first test confirms that it passes and that its edges are counted correctly. The second
 * test builds a new tree for each case, changes a file or two and expects exit code 1 with exactly
 * the listed lines, in order. Those lines quote line numbers of the generated files, so a line
 * added to the base tree can shift the expectations.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
	// A small tree of the project's shape with its own map, knot list, floors and a copy of the checker,
	// which reads the tree it stands in.
	class IncludeTree
	{
	public:
		// The parts have to agree with one another: each allowance in the map is used by some
		// include below, the build's links match the library table, and the knot counts equal the
		// real include lines. A change to one usually needs a change to the others.
		IncludeTree()
		{
			fs::create_directories(Folder.Root / "scripts");
			fs::copy_file(fs::path(VE_SOURCE_ROOT) / "scripts" / "check-includes", Folder.Root / "scripts" / "check-includes");
			Write("ARCHITECTURE.md",
				"# Map\n<!-- include-rules begin -->\n"
				"| Folder | Job | May include | Still included, to be cut |\n"
				"|---|---|---|---|\n"
				"| Debugger | console | Commandlet | |\n"
				"| Commandlet | developer commands | Debugger/DebuggerCommand.h | |\n"
				"| UObject | objects | Engine, Utils | |\n"
				"| VM | machine | | |\n"
				"| Engine | engine | UObject | |\n"
				"| Utils | foundation | | |\n"
				"| VeltrinWidgets | toolkit | | |\n"
				"<!-- include-rules end -->\n"
				"<!-- libraries begin -->\n"
				"| Library | Floor | Links |\n"
				"|---|---|---|\n"
				"| `VeltrinUtils` | Utils | (the dynamic loader) |\n"
				"| `VeltrinObjects` | UObject, VM | VeltrinEngineCore, VeltrinUtils |\n"
				"| `VeltrinEngineCore` | Engine | VeltrinObjects |\n"
				"| `VeltrinCommandlet` | Commandlet | |\n"
				"| `VeltrinDebuggerCore` | Debugger | VeltrinCommandlet, glslang |\n"
				"<!-- libraries end -->\n");
			Write("VeltrinEngine/CMakeLists.txt",
				"veltrin_floor(VeltrinUtils FOLDERS Utils PUBLIC ${CMAKE_DL_LIBS})\n"
				"# The knot.\n"
				"veltrin_floor(VeltrinObjects FOLDERS UObject VM\n"
				"  PUBLIC VeltrinEngineCore VeltrinUtils)\n"
				"veltrin_floor(VeltrinEngineCore TOP PUBLIC VeltrinObjects)\n"
				"veltrin_floor(VeltrinCommandlet FOLDERS Commandlet)\n"
				"veltrin_floor(VeltrinDebuggerCore FOLDERS Debugger PUBLIC VeltrinCommandlet PRIVATE glslang::glslang)\n");
			// The 2 counts the VM/Frame.h lines in Object.h and Object.cpp; the 1 is the include
			// in Frame.h.
			Write("scripts/check-includes.knot", "# knot\nUObject -> VM 2\nVM -> UObject 1\n");
			Write("VeltrinEngine/Utils/Text.h", "#pragma once\n");
			Write("VeltrinEngine/Utils/Text.cpp", "#include \"Text.h\"\n#include <string>\n");
			Write("VeltrinEngine/Engine.h", "#include \"UObject/Object.h\"\n");
			Write("VeltrinEngine/UObject/Object.h", "#include \"Utils/Text.h\"\n#include \"VM/Frame.h\"\n");
			Write("VeltrinEngine/UObject/Object.cpp", "#include \"UObject/Object.h\"\n#include \"VM/Frame.h\"\n#include \"Engine.h\"\n");
			Write("VeltrinEngine/VM/Frame.h", "#include \"UObject/Object.h\"\n");
			Write("VeltrinEngine/Debugger/DebuggerCommand.h", "#pragma once\n");
			Write("VeltrinEngine/Debugger/DebuggerApp.h", "#include \"Commandlet/Export.h\"\n");
			Write("VeltrinEngine/Commandlet/Export.h", "#include \"Debugger/DebuggerCommand.h\"\n");
			Write("VeltrinWidgets/Widget.h", "#pragma once\n");
			// Tests may include anything.
			Write("Tests/Utils/TextTest.cpp", "#include \"Engine.h\"\n#include \"Debugger/DebuggerApp.h\"\n");
		}

		// Takes a path relative to the tree's root and creates missing folders, so a case can add
		// a file in a new folder such as Audio.
		void Write(const std::string& name, const std::string& text)
		{
			fs::create_directories((Folder.Root / name).parent_path());
			WriteTestFile(Folder.Path(name), text);
		}

		// The script gets no path to the tree; running the copy rather than the project's own
		// script is what selects this tree.
		ProbeResult Check(const std::vector<std::string>& args = {}) const
		{
			return RunProbe((Folder.Root / "scripts" / "check-includes").string(), args);
		}

		// Public because some cases read a generated file back, edit it and write it again.
		TempFolder Folder;
	};
}

TEST(CheckIncludesTest, ATreeThatKeepsToTheMapPassesAndItsEdgesAreCounted)
{
	IncludeTree tree;
	ProbeResult check = tree.Check();
	EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
	EXPECT_EQ(check.Out, "");

	// Includes within one folder, system headers and everything under Tests are absent from the
	// listing, although the tree has all three.
	ProbeResult edges = tree.Check({ "--edges" });
	EXPECT_EQ(edges.ExitCode, 0) << edges.Err;
	EXPECT_EQ(edges.Out,
		"Commandlet -> Debugger: 1 lines in 1 files\n"
		"Debugger -> Commandlet: 1 lines in 1 files\n"
		"Engine -> UObject: 1 lines in 1 files\n"
		"UObject -> Engine: 1 lines in 1 files\n"
		"UObject -> Utils: 1 lines in 1 files\n"
		"UObject -> VM: 2 lines in 2 files\n"
		"VM -> UObject: 1 lines in 1 files\n");
}

TEST(CheckIncludesTest, EveryBreakOfTheRulesOrOfTheKnotListFailsWithOneLineEach)
{
	// Change turns the passing tree into a broken one; Lines is the complete expected output, so
	// an additional message fails the case too.
	struct Case
	{
		const char* What;
		std::function<void(IncludeTree&)> Change;
		std::vector<std::string> Lines;
	};
	const Case cases[] = {
		{ "an include the rules do not allow", [](IncludeTree& t) {
			// The blank line shows that reported numbers count every line of the file, not just
			// the includes.
			t.Write("VeltrinEngine/Utils/Text.cpp", "#include \"Text.h\"\n\n#include \"Engine.h\"\n#include \"UObject/Object.h\"\n");
		}, { "VeltrinEngine/Utils/Text.cpp:3: Utils -> Engine", "VeltrinEngine/Utils/Text.cpp:4: Utils -> UObject" } },
		{ "the toolkit reaching into the engine", [](IncludeTree& t) {
			t.Write("VeltrinWidgets/Widget.h", "#include \"VeltrinEngine/Utils/Text.h\"\n");
		}, { "VeltrinWidgets/Widget.h:1: VeltrinWidgets -> Utils" } },
		{ "a header of another folder that the rules do not name", [](IncludeTree& t) {
			// The first header is the one the row names and passes; the second lies in the same
			// folder and still fails.
			t.Write("VeltrinEngine/Commandlet/Export.h", "#include \"Debugger/DebuggerCommand.h\"\n#include \"Debugger/DebuggerApp.h\"\n");
		}, { "VeltrinEngine/Commandlet/Export.h:2: Commandlet -> Debugger" } },
		{ "a knot edge with more lines than its entry", [](IncludeTree& t) {
			// The count goes from 1 to 2. All lines of the edge are then listed, the old one in
			// Frame.h included, as a count cannot tell which one is new.
			t.Write("VeltrinEngine/VM/Frame.cpp", "#include \"VM/Frame.h\"\n#include \"UObject/Object.h\"\n");
		}, { "VM -> UObject: 2 include lines, the knot list allows 1", "VeltrinEngine/VM/Frame.cpp:2: VM -> UObject (\"UObject/Object.h\")",
			"VeltrinEngine/VM/Frame.h:1: VM -> UObject (\"UObject/Object.h\")" } },
		{ "a knot entry higher than its edge needs", [](IncludeTree& t) {
			// Only Object.h still includes VM, so 1 line stands against an entry of 2. An entry
			// with slack would let a new include in unnoticed.
			t.Write("VeltrinEngine/UObject/Object.cpp", "#include \"UObject/Object.h\"\n#include \"Engine.h\"\n");
		}, { "scripts/check-includes.knot: UObject -> VM needs only 1 include lines now; lower its entry from 2" } },
		{ "a knot entry whose edge is gone", [](IncludeTree& t) {
			t.Write("VeltrinEngine/VM/Frame.h", "#pragma once\n");
		}, { "scripts/check-includes.knot: VM -> UObject is no longer included; drop its entry" } },
		{ "an entry outside the knot, and one that is no entry", [](IncludeTree& t) {
			t.Write("scripts/check-includes.knot", "UObject -> VM 2\nVM -> UObject 1\nEngine -> UObject 1\nUObject->\n");
		}, { "scripts/check-includes.knot:3: Engine -> UObject is not an edge of the knot (UObject, Package, VM, Collision) and cannot be allowed here",
			"scripts/check-includes.knot:4: expected 'FROM -> TO LINES', got 'UObject->'" } },
		{ "a member function defined in another folder than its class", [](IncludeTree& t) {
			// Only UPawn has its class body here. UActor is merely forward declared and std::max
			// is a call, so neither may produce a message.
			t.Write("VeltrinEngine/UObject/Pawn.h", "#pragma once\nclass UPawn\n{\n\tvoid Route();\n\tint Reach(int);\n};\nclass UActor;\n");
			t.Write("VeltrinEngine/Engine.cpp", "#include \"UObject/Pawn.h\"\n\nvoid UPawn::Route()\n{\n}\n\nint UPawn::Reach(int)\n{\n\treturn std::max(1, 2);\n}\n"
				"std::string UActor::Name()\n{\n}\n");
		}, { "VeltrinEngine/Engine.cpp:3: UPawn::Route is defined in Engine, its declaration is in UObject",
			"VeltrinEngine/Engine.cpp:7: UPawn::Reach is defined in Engine, its declaration is in UObject" } },
		{ "a body that the rooms list lets stand, and a name there whose body is in its room", [](IncludeTree& t) {
			t.Write("VeltrinEngine/UObject/Pawn.h", "#pragma once\nclass UPawn\n{\n\tvoid Route();\n\tvoid Reach();\n};\n");
			t.Write("VeltrinEngine/UObject/Pawn.cpp", "#include \"UObject/Pawn.h\"\nvoid UPawn::Reach()\n{\n}\n");
			t.Write("VeltrinEngine/Engine.cpp", "#include \"UObject/Pawn.h\"\nvoid UPawn::Route()\n{\n}\n");
			// Route is defined in Engine but listed, so it passes. Reach has its body in UObject,
			// beside its class, which makes its entry stale.
			t.Write("scripts/check-includes.rooms", "# still to move\nUPawn::Route\nUPawn::Reach\n");
		}, { "scripts/check-includes.rooms: UPawn::Reach is no longer defined out of its room; drop it" } },
		{ "an edge in the column of the edges still to be cut", [](IncludeTree& t) {
			std::string map = ReadTestFile(t.Folder.Path("ARCHITECTURE.md"));
			std::string row = "| UObject | objects | Engine, Utils | |";
			// The searched row must match the constructor's text exactly; if it is not found,
			// replace throws std::out_of_range. With Engine out of the May include column, the
			// link to VeltrinEngineCore and the include in Object.cpp both lose their permission.
			map.replace(map.find(row), row.size(), "| UObject | objects | Utils | Engine |");
			t.Write("ARCHITECTURE.md", map);
		}, { "ARCHITECTURE.md:7: UObject names edges still to be cut (Engine): an edge is allowed in the May include column or cut",
			"VeltrinEngine/CMakeLists.txt:3: VeltrinObjects links VeltrinEngineCore, but UObject, VM may not include Engine",
			"VeltrinEngine/UObject/Object.cpp:3: UObject -> Engine" } },
		{ "allowances that no include uses: a folder and a single header", [](IncludeTree& t) {
			std::string map = ReadTestFile(t.Folder.Path("ARCHITECTURE.md"));
			// Utils for VM needs no new link, since VeltrinObjects already links VeltrinUtils, so
			// only the two unused allowances are reported.
			for (auto [row, changed] : { std::pair<std::string, std::string>{ "| VM | machine | | |", "| VM | machine | Utils | |" },
					{ "Debugger/DebuggerCommand.h |", "Debugger/DebuggerCommand.h, Debugger/DebuggerApp.h |" } })
				map.replace(map.find(row), row.size(), changed);
			t.Write("ARCHITECTURE.md", map);
		}, { "ARCHITECTURE.md:6: Commandlet may include Debugger/DebuggerApp.h, but none of its includes does; drop the allowance",
			"ARCHITECTURE.md:8: VM may include Utils, but none of its includes does; drop the allowance" } },
		{ "a floor that links more or less than its rules, and a table of the libraries that differs", [](IncludeTree& t) {
			std::string floors = ReadTestFile(t.Folder.Path("VeltrinEngine/CMakeLists.txt"));
			std::string line = "PUBLIC VeltrinCommandlet PRIVATE";
			floors.replace(floors.find(line), line.size(), "PUBLIC VeltrinUtils PRIVATE");
			t.Write("VeltrinEngine/CMakeLists.txt", floors + "veltrin_floor(VeltrinAudio FOLDERS Audio PUBLIC VeltrinSound)\n");
		}, { "VeltrinEngine/CMakeLists.txt:8: VeltrinAudio builds Audio, which has no row in ARCHITECTURE.md",
			"VeltrinEngine/CMakeLists.txt:7: VeltrinDebuggerCore links VeltrinUtils, but Debugger may not include Utils",
			"VeltrinEngine/CMakeLists.txt:7: VeltrinDebuggerCore does not link Commandlet, which Debugger may include",
			"ARCHITECTURE.md:20: the table has VeltrinDebuggerCore link VeltrinCommandlet, the build does not",
			"ARCHITECTURE.md:20: VeltrinDebuggerCore links VeltrinUtils, the table does not say so",
			"ARCHITECTURE.md: the table of the libraries has no row for VeltrinAudio" } },
		{ "a folder without a row, and an include of no file", [](IncludeTree& t) {
			// The folder is reported once for the file, with no separate message for its include
			// of Utils.
			t.Write("VeltrinEngine/Audio/Mixer.cpp", "#include \"Utils/Text.h\"\n#include \"Audio/Missing.h\"\n");
		}, { "VeltrinEngine/Audio/Mixer.cpp:2: \"Audio/Missing.h\" names no file of the tree", "VeltrinEngine/Audio/Mixer.cpp: folder Audio has no row in ARCHITECTURE.md" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		// A new tree for each case keeps one change from leaking into the next.
		IncludeTree tree;
		c.Change(tree);
		ProbeResult check = tree.Check();
		EXPECT_EQ(check.ExitCode, 1) << check.Out << check.Err;
		EXPECT_EQ(OutputLines(check.Out), c.Lines);
	}
}
