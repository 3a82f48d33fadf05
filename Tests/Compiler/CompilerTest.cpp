/*
 * Runs sources through Compiler from AddSource to the results. A source's position in AddSource
 * order is the index that TakeClassDebugInfo expects, and diagnostics come out in that same order.
 * A run succeeds or fails as a whole: one bad source means no debug information from that run,
 * although the remaining sources are still parsed and reported. FormatDiagnostic, which turns a
 * diagnostic into one line of text, is also tested on its own with hand-made values.
 */
#include "Compiler/Compiler.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;

namespace
{
	// Joins the diagnostics in stored order with a newline after each, so a single string
	// comparison checks their number, order, positions and texts together.
	std::string FormatAll(const Compiler& compiler)
	{
		std::string text;
		for (const CompilerDiagnostic& diagnostic : compiler.Diagnostics)
			text += FormatDiagnostic(diagnostic) + "\n";
		return text;
	}
}

TEST(Compiler, WithoutSourcesSucceedsWithNoClasses)
{
	Compiler compiler;
	EXPECT_TRUE(compiler.Compile());
	// Success without sources still creates DebugInfo; the assertion stops the test before a null
	// pointer would be dereferenced.
	ASSERT_TRUE(compiler.DebugInfo);
	EXPECT_TRUE(compiler.DebugInfo->Classes.empty());
	EXPECT_EQ(compiler.TakeClassDebugInfo(0), nullptr);
	EXPECT_TRUE(compiler.Diagnostics.empty());
}

TEST(Compiler, EachFailingSourceGetsItsDiagnostic)
{
	Compiler compiler;
	compiler.AddSource("class A;\nvar int;\n", "A.uc");
	compiler.AddSource("class B;\nfunction F() {}\n", "B.uc");
	compiler.AddSource("class C;\n\n\nstate S {\n\tgoto Begin;\n}\n", "C.uc");
	EXPECT_FALSE(compiler.Compile());
	EXPECT_EQ(FormatAll(compiler), "A.uc(2): error: identifier expected\nC.uc(5): error: name expected\n");
	EXPECT_EQ(compiler.DebugInfo, nullptr);
	// Index 1 is B.uc, which parsed without an error, yet it yields nothing because its neighbours
	// failed.
	EXPECT_EQ(compiler.TakeClassDebugInfo(1), nullptr);

	// Diagnostics are never cleared; a second run adds its own.
	EXPECT_FALSE(compiler.Compile());
	// The sources stay with the compiler after a run, so both bad ones fail again: 2 + 2 = 4, and
	// index 2 is the first entry of the second run.
	EXPECT_EQ(compiler.Diagnostics.size(), 4u);
	EXPECT_EQ(compiler.Diagnostics[2].File, "A.uc");
	EXPECT_EQ(compiler.Diagnostics[2].Line, 2);
	EXPECT_EQ(compiler.Diagnostics[2].Kind, DiagnosticError);
}

TEST(Compiler, DebugInfoIsTakenOncePerSource)
{
	Compiler compiler;
	compiler.AddSource("class A;\nfunction F() {}\n", "A.uc");
	compiler.AddSource("class B;\n", "B.uc");
	ASSERT_TRUE(compiler.Compile());
	ASSERT_EQ(compiler.DebugInfo->Classes.size(), 2u);

	std::unique_ptr<ClassDebugInfo> b = compiler.TakeClassDebugInfo(1);
	ASSERT_TRUE(b);
	EXPECT_EQ(b->ClassName, NameString("B"));
	EXPECT_TRUE(b->Functions.empty());
	EXPECT_EQ(compiler.TakeClassDebugInfo(1), nullptr);
	// Two classes make 0 and 1 the valid indices; the first index past the end and a negative one
	// give null.
	EXPECT_EQ(compiler.TakeClassDebugInfo(2), nullptr);
	EXPECT_EQ(compiler.TakeClassDebugInfo(-1), nullptr);

	// A failed compilation leaves the last good debug information in place.
	compiler.AddSource("klass C;", "C.uc");
	EXPECT_FALSE(compiler.Compile());
	EXPECT_EQ(FormatAll(compiler), "C.uc(1): error: class expected\n");
	std::unique_ptr<ClassDebugInfo> a = compiler.TakeClassDebugInfo(0);
	ASSERT_TRUE(a);
	EXPECT_EQ(a->ClassName.ToString(), "A");
	// Keys are matched without regard to letter case.
	EXPECT_EQ(a->Functions.count(NameString("f")), 1u);
}

// Many sources parse side by side; what they give is still in source order, as one by one.
TEST(Compiler, ManySourcesGiveTheirResultsInSourceOrder)
{
	// Source i gets (i * 7) % 23 functions of five lines each, between 0 and 22 of them; the good
	// and the bad run both rely on this count.
	auto source = [](int i) {
		std::string text = "class C" + std::to_string(i) + ";\n";
		// Sources of different lengths finish in another order than they were taken.
		for (int f = 0; f < (i * 7) % 23; f++)
			text += "function F" + std::to_string(f) + "()\n{\n\tlocal int x;\n\tx = " + std::to_string(f) + ";\n}\n";
		return text;
	};
	Compiler good;
	for (int i = 0; i < 300; i++)
		good.AddSource(source(i), "C" + std::to_string(i) + ".uc");
	ASSERT_TRUE(good.Compile());
	ASSERT_EQ(good.DebugInfo->Classes.size(), 300u);
	for (int i = 0; i < 300; i++)
	{
		std::unique_ptr<ClassDebugInfo> info = good.TakeClassDebugInfo(i);
		ASSERT_TRUE(info);
		EXPECT_EQ(info->ClassName.ToString(), "C" + std::to_string(i));
		EXPECT_EQ(info->Functions.size(), static_cast<size_t>((i * 7) % 23));
	}

	Compiler bad;
	std::string expected;
	for (int i = 0; i < 300; i++)
	{
		std::string name = "C" + std::to_string(i) + ".uc";
		bool broken = i % 37 == 5;
		bad.AddSource(broken ? source(i) + "var int;\n" : source(i), name);
		if (broken)
			expected += name + "(" + std::to_string(2 + 5 * ((i * 7) % 23)) + "): error: identifier expected\n";
	}
	EXPECT_FALSE(bad.Compile());
	EXPECT_EQ(FormatAll(bad), expected);
	EXPECT_EQ(bad.DebugInfo, nullptr);
}

TEST(Compiler, FormatDiagnostic)
{
	struct Case
	{
		CompilerDiagnostic Diagnostic;
		const char* Expected;
	};
	const Case cases[] = {
		{ { DiagnosticError, "( expected", "A.uc", 12 }, "A.uc(12): error: ( expected" },
		{ { DiagnosticError, "bad", "A.uc", 0 }, "A.uc: error: bad" },
		{ { DiagnosticError, "bad", "", 0 }, "error: bad" },
		{ { DiagnosticError, "bad", "", 7 }, "(7): error: bad" },
		{ { DiagnosticWarning, "odd", "B.uc", 3 }, "B.uc(3): warning: odd" },
		{ { 5, "other", "B.uc", -1 }, "B.uc(-1): other" },
		{ { 5, "other", "", 0 }, "other" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(FormatDiagnostic(c.Diagnostic), c.Expected);
}
