/*
 * Runs the probe program at VE_PROBE_PATH with one of its uc- subcommands and compares what it
 * prints, and mostly its exit code, with exact text. The sources are written into a TempFolder
 * that each test makes for itself, so no test sees another's files. Because whole outputs are
 * compared, the expected strings fix the wording of messages, the order of lines and the way
 * positions are counted. A change to any of these in the lexer, the parser or the probe has to be
 * matched here.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(CompilerProbe, TokensOnePerLine)
{
	TempFolder folder;
	std::string path = folder.Path("A.uc");
	// The #exec line and the comment give no tokens but still count as text, so "class" stands at
	// 2:0: lines count from 1, columns from 0. The C++ escape puts a backslash and an n into the
	// source, which the lexer turns into a line feed and the probe prints as \x0A. The lexer has
	// no ">>=" token, so it splits into ">" at column 12 and ">=" at 13.
	WriteTestFile(path, "#exec x\nclass A; // c\n s = \"a\\nb\" >>=\n 1.5 'N' none");
	ProbeResult tokens = RunProbe(VE_PROBE_PATH, { "uc-tokens", path });
	EXPECT_EQ(tokens.ExitCode, 0);
	EXPECT_EQ(tokens.Out,
		"2:0 Identifier class\n2:6 Identifier A\n2:7 Operator ;\n3:1 Identifier s\n3:3 Operator =\n"
		"3:5 StringLiteral a\\x0Ab\n3:12 Operator >\n3:13 Operator >=\n4:1 FloatLiteral 1.5\n4:5 NameLiteral N\n"
		"4:9 NoneLiteral none\n4:13 EndOfFile\n");

	// The lexer does not move past a character it cannot read, so the listing ends there.
	WriteTestFile(path, "a\n  `b");
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "uc-tokens", path }).Out, "1:0 Identifier a\n2:2 Error Unexpected character\n");
}

TEST(CompilerProbe, ExpressionTreesAndErrors)
{
	// Every argument after uc-expr is a text of its own with its own output line. The first shows
	// that "*" binds tighter than "+", the second that value lists may nest.
	ProbeResult good = RunProbe(VE_PROBE_PATH, { "uc-expr", "a + b * c", "{1, {2}}" });
	EXPECT_EQ(good.ExitCode, 0);
	EXPECT_EQ(good.Out, "(+ a (* b c))\n{1 {2}}\n");

	// A failing text gets its error in place of its tree and the next one is still parsed: "x"
	// succeeds last, yet the exit code stays 1. The column is that of the token that did not fit,
	// or the end of the text, as for "f(x" at 3.
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "uc-expr", "a ? b : c", "f(x", "a b", "x" });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_EQ(bad.Out, "1:2: error: syntax error\n1:3: error: , or ) expected\n1:2: error: end of text expected\nx\n");
}

TEST(CompilerProbe, ParseReportsEachSource)
{
	TempFolder folder;
	std::string good = folder.Path("Good.uc");
	std::string bad = folder.Path("Bad.uc");
	std::string missing = folder.Path("Missing.uc");
	WriteTestFile(good, "class Good extends Actor;\nfunction F() { }\ndefaultproperties\n{\n}\n");
	// "local int;" is the fifth line, counting the blank one, and the parser fails at its ";"
	// where a variable name should be.
	WriteTestFile(bad, "class Bad;\n\nfunction F()\n{\n\tlocal int;\n}\n");
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "uc-parse", good, missing, bad });
	EXPECT_EQ(result.ExitCode, 1);
	// An unreadable file is reported and the files after it are still parsed.
	EXPECT_EQ(result.Out, "ok " + good + "\n" + missing + ": error: Could not open " + missing + "\n" + bad + "(5): error: identifier expected\n");

	ProbeResult clean = RunProbe(VE_PROBE_PATH, { "uc-parse", good });
	EXPECT_EQ(clean.ExitCode, 0);
	EXPECT_EQ(clean.Out, "ok " + good + "\n");

	// A function without a return type is shown as void, and the empty defaultproperties block
	// leaves nothing in the tree.
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "uc-tree", good }).Out, "(class@1 Good extends Actor (function@2 void F () (block@2)))\n");
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "uc-tree", bad }).Out, bad + "(5): error: identifier expected\n");
}

TEST(CompilerProbe, CompileWalksTheFolderTree)
{
	TempFolder folder;
	std::filesystem::create_directories(folder.Root / "Engine" / "Classes");
	std::filesystem::create_directories(folder.Root / "Core" / "Classes");
	// The call to x(), which is declared nowhere, brings no diagnostic in the output below, so
	// Actor.uc tests that a source that merely parses stays silent.
	WriteTestFile(folder.Path("Engine/Classes/Actor.uc"), "class Actor;\nfunction F() { x(); }\n");
	WriteTestFile(folder.Path("Engine/Classes/Pawn.uc"), "class Pawn extends Actor;\n\nfunction F(\n");
	WriteTestFile(folder.Path("Core/Classes/Object.uc"), "class Object\n");
	// Only ".uc" exactly; a link to a source counts, a link whose target is gone is reported.
	WriteTestFile(folder.Path("Core/Classes/Skipped.UC"), "junk");
	WriteTestFile(folder.Path("Core/Classes/Notes.txt"), "junk");
	std::filesystem::create_symlink(folder.Root / "Engine" / "Classes" / "Pawn.uc", folder.Root / "Linked.uc");
	std::filesystem::create_symlink(folder.Root / "Missing.uc", folder.Root / "Dangling.uc");
	// Links to folders are not followed, so nothing is compiled twice through them.
	std::filesystem::create_directory_symlink(folder.Root / "Engine", folder.Root / "EngineLink");

	ProbeResult result = RunProbe(VE_PROBE_PATH, { "uc-compile", folder.Root.string() });
	EXPECT_EQ(result.ExitCode, 1);
	// The file that could not be opened comes first although Core sorts before it; the syntax
	// errors follow in path order: Core, Engine, Linked.uc. Pawn's error appears twice because the
	// link is a source under its own name.
	EXPECT_EQ(result.Out,
		"Dangling.uc: error: Could not open " + (folder.Root / "Dangling.uc").string() + "\n"
		"Object.uc(2): error: ; expected\n"
		"Pawn.uc(4): error: name expected\n"
		"Linked.uc(4): error: name expected\n");

	TempFolder clean;
	WriteTestFile(clean.Path("A.uc"), "class A;\n");
	ProbeResult quiet = RunProbe(VE_PROBE_PATH, { "uc-compile", clean.Root.string() });
	EXPECT_EQ(quiet.ExitCode, 0);
	EXPECT_EQ(quiet.Out, "");

	// A folder that cannot be opened is reported on the error stream, unlike a single unreadable
	// source, which is a diagnostic on standard output.
	ProbeResult missing = RunProbe(VE_PROBE_PATH, { "uc-compile", clean.Path("None") });
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_EQ(missing.Err, "Could not open folder " + clean.Path("None") + "\n");
}

// Local constants of both forms, as real class sources write them, compile silently.
TEST(CompilerProbe, CompileAcceptsLocalConstantsOfBothForms)
{
	TempFolder folder;
	// The constant hex and the function Hex differ only in letter case, and that must not be
	// reported as a clash.
	WriteTestFile(folder.Path("MD5Util.uc"),
		"class MD5Util extends Object;\n"
		"static function string Hex(int Value)\n"
		"{\n"
		"\tconst hex = \"0123456789ABCDEF\";\n"
		"\tconst int Digits = 8;\n"
		"\tlocal string S;\n"
		"\treturn S;\n"
		"}\n");
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "uc-compile", folder.Root.string() });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "");
}

TEST(CompilerProbe, DebugInfoListsEachFunctionsRecords)
{
	TempFolder folder;
	std::string path = folder.Path("A.uc");
	WriteTestFile(path,
		"class A;\n"
		"function F()\n"
		"{\n"
		"\tif (a)\n"
		"\t\treturn;\n"
		"}\n"
		"state S\n"
		"{\n"
		"\tfunction G();\n"
		"Begin:\n"
		"\tSleep(1);\n"
		"}\n");
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "uc-debuginfo", path });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, "F JumpIfNot 4\nF Return 5\nF Return 2\nS Skip 11\nS Stop 7\nS Nothing 7\nS LabelTable 7\nS.G Return 9\n");

	WriteTestFile(path, "class A;\nfunction F() {\n");
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "uc-debuginfo", path });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_EQ(bad.Out, path + "(3): error: syntax error\n");
}
