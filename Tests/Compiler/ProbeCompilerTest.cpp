#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
	struct ProbeResult
	{
		std::string Output;
		int Status = -1;
	};

	ProbeResult RunCompilerProbe(const std::string& args)
	{
		ProbeResult result;
		FILE* pipe = popen((std::string(VE_PROBE_PATH) + " " + args + " 2>&1").c_str(), "r");
		if (!pipe)
			return result;
		char buffer[512];
		while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
			result.Output.append(buffer, n);
		int status = pclose(pipe);
		result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return result;
	}
}

TEST(CompilerProbe, TokensOnePerLine)
{
	auto path = std::filesystem::temp_directory_path() / ("uc-tokens-" + std::to_string(getpid()) + ".uc");
	{
		std::ofstream file(path, std::ios::binary);
		file << "#exec x\nclass A; // c\n s = \"a\\nb\" >>=\n 1.5 'N' none";
	}
	ProbeResult tokens = RunCompilerProbe("uc-tokens " + path.string());
	EXPECT_EQ(tokens.Status, 0);
	EXPECT_EQ(tokens.Output,
		"2:0 Identifier class\n2:6 Identifier A\n2:7 Operator ;\n3:1 Identifier s\n3:3 Operator =\n"
		"3:5 StringLiteral a\\x0Ab\n3:12 Operator >\n3:13 Operator >=\n4:1 FloatLiteral 1.5\n4:5 NameLiteral N\n"
		"4:9 NoneLiteral none\n4:13 EndOfFile\n");

	{
		std::ofstream file(path, std::ios::binary);
		file << "a\n  `b";
	}
	EXPECT_EQ(RunCompilerProbe("uc-tokens " + path.string()).Output, "1:0 Identifier a\n2:2 Error Unexpected character\n");
	std::filesystem::remove(path);
}

TEST(CompilerProbe, ExpressionTreesAndErrors)
{
	ProbeResult good = RunCompilerProbe("uc-expr 'a + b * c' '{1, {2}}'");
	EXPECT_EQ(good.Status, 0);
	EXPECT_EQ(good.Output, "(+ a (* b c))\n{1 {2}}\n");

	ProbeResult bad = RunCompilerProbe("uc-expr 'a ? b : c' 'f(x' 'a b' 'x'");
	EXPECT_EQ(bad.Status, 1);
	EXPECT_EQ(bad.Output, "1:2: error: syntax error\n1:3: error: , or ) expected\n1:2: error: end of text expected\nx\n");
}
