#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

TEST(CompilerProbe, TokensOnePerLine)
{
	TempFolder folder;
	std::string path = folder.Path("A.uc");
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
	ProbeResult good = RunProbe(VE_PROBE_PATH, { "uc-expr", "a + b * c", "{1, {2}}" });
	EXPECT_EQ(good.ExitCode, 0);
	EXPECT_EQ(good.Out, "(+ a (* b c))\n{1 {2}}\n");

	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "uc-expr", "a ? b : c", "f(x", "a b", "x" });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_EQ(bad.Out, "1:2: error: syntax error\n1:3: error: , or ) expected\n1:2: error: end of text expected\nx\n");
}
