/*
 * Runs the cc command and its other name, compile, in one console session and compares the output
 * with the compiler's own diagnostics for the same folder.
 */
#include "ConsoleFixture.h"

#include "Compiler/ScriptFolder.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

TEST(CompilerCommandletTest, PrintsTheUsageTheDiagnosticsOrTheFolderError)
{
	TempFolder scripts;
	WriteTestFile(scripts.Path("Good.uc"), "class Good extends Object;\n");
	std::filesystem::create_directories(scripts.Root / "Sub");
	WriteTestFile((scripts.Root / "Sub" / "Bad.uc").string(), "class Bad extends Object;\nfunction F( { }\n");
	std::string expected;
	// Taking the expected text from a direct call ties the console to the compiler's result
	// without repeating its messages here.
	for (const uc::CompilerDiagnostic& diagnostic : uc::CompileScriptFolder(scripts.Root.string()))
		expected += uc::FormatDiagnostic(diagnostic) + "\n";
	// Without this check an empty list of diagnostics would let the comparison below pass with
	// nothing printed.
	ASSERT_NE(expected.find("Bad.uc(2): error: "), std::string::npos);

	ConsoleFixture console("cc\ncc " + scripts.Root.string() + "\ncompile /does/not/exist\nhelp compile\n");
	console.App.RegisterCommandlets();
	console.App.ProcessInput();
	std::string out = StripEscapes(console.TakeOutput());
	EXPECT_NE(out.find("> cc\nCompile command expects a path to a folder with unrealscript files\n\n"), std::string::npos);
	EXPECT_NE(out.find(scripts.Root.string() + "\n" + expected + "\n"), std::string::npos);
	EXPECT_NE(out.find("> compile /does/not/exist\nNo such folder: /does/not/exist. Syntax: cc <path to scripts directory>\n"), std::string::npos) << out;
	EXPECT_NE(out.find("> help compile\ncc <path to scripts directory>\n"), std::string::npos);
}
