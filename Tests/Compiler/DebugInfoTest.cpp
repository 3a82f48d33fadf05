#include "Compiler/Compiler.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;

namespace
{
	std::unique_ptr<ClassDebugInfo> Build(const std::string& source)
	{
		Compiler compiler;
		compiler.AddSource(source, "Test.uc");
		if (!compiler.Compile())
		{
			ADD_FAILURE() << FormatDiagnostic(compiler.Diagnostics.at(0));
			return nullptr;
		}
		return compiler.TakeClassDebugInfo(0);
	}

	// The records stored under a key as KIND@LINE ..., or <missing>.
	std::string Records(const ClassDebugInfo& info, const char* key)
	{
		auto found = info.Functions.find(NameString(key));
		if (found == info.Functions.end())
			return "<missing>";
		std::string text;
		for (const StatementDebugInfo& record : found->second)
			text += (text.empty() ? "" : " ") + std::string(GetStatementKindName(record.Kind)) + "@" + std::to_string(record.Line);
		return text;
	}

	// The records of the one function F of a class whose source starts with "class A;" and F's
	// declaration on line 2.
	std::string DescribeFunction(const std::string& declaration)
	{
		std::unique_ptr<ClassDebugInfo> info = Build("class A;\n" + declaration);
		if (!info || info->Functions.size() != 1)
			return "<not one function>";
		return Records(*info, "F");
	}

	struct Case
	{
		const char* Declaration;
		const char* Expected;
	};
}

TEST(DebugInfo, StatementRecords)
{
	const Case cases[] = {
		// Every function's code ends in a return, also after a return of its own; an empty body is that return
		// alone, and so is a declaration without body that is not native.
		{ "function F() {}", "Return@2" },
		{ "event F();", "Return@2" },
		{ "function int F()\n{\n\treturn 1;\n}", "Return@4 Return@2" },
		// A native's code is a parameter statement per parameter (the return value is none), and no return.
		{ "native(1) final function F();", "" },
		{ "native function F(string S,\n\toptional name Tag);", "NativeParm@2 NativeParm@2" },
		{ "native final function int F(out int A);", "NativeParm@2" },
		{ "function F()\n{\n\tx();\n\ty = 2;\n}", "Skip@4 Skip@5 Return@2" },
		// Both branches return, and the closing return still follows.
		{ "function int F()\n{\n\tif (a)\n\t\treturn 1;\n\telse\n\t\treturn 2;\n}", "JumpIfNot@4 Return@5 Jump@4 Return@7 Return@2" },
		// The jump over the else branch has the if's line, whatever line the else stands on.
		{ "function F()\n{\n\tif (a)\n\t\tb();\n\telse\n\t\tc();\n}", "JumpIfNot@4 Skip@5 Jump@4 Skip@7 Return@2" },
		{ "function F()\n{\n\tif (a) { }\n}", "JumpIfNot@4 Return@2" },
		{ "function F()\n{\n\tswitch (x)\n\t{\n\t\tcase 1:\n\t\tcase 2:\n\t\t\ta();\n\t\t\tbreak;\n\t\tdefault:\n\t\t\tb();\n\t}\n}",
			"Switch@4 Case@6 Case@7 Skip@8 Jump@9 Case@10 Skip@11 Return@2" },
		{ "function F()\n{\n\twhile (a)\n\t\ta--;\n}", "JumpIfNot@4 Skip@5 Jump@4 Return@2" },
		// The test of a do loop has the line after the keyword, not the condition's.
		{ "function F()\n{\n\tdo\n\t{\n\t\ti++;\n\t}\n\tuntil (i > 5);\n}", "Skip@6 JumpIfNot@5 Return@2" },
		{ "function F()\n{\n\tfor (i = 0;\n\t\ti < 10;\n\t\ti++)\n\t\tx();\n}", "Skip@4 JumpIfNot@5 Skip@7 Skip@6 Jump@4 Return@2" },
		{ "function F()\n{\n\tfor (;;)\n\t\tx();\n}", "Skip@5 Jump@4 Return@2" },
		{ "function F()\n{\n\tfor (int i = 0, j = 1; ; )\n\t\tbreak;\n}", "Skip@4 Skip@4 Jump@5 Jump@4 Return@2" },
		{ "function F()\n{\n\tforeach AllActors(class'Pawn', P)\n\t\tP.Foo();\n}",
			"Iterator@4 Skip@5 IteratorNext@4 IteratorPop@4 Return@2" },
		// Locals without a value, constants, labels and empty statements compile to nothing.
		{ "function F()\n{\n\tlocal int a, b;\n\tconst int C = 1;\n\t;\n\tx();\n}", "Skip@7 Return@2" },
		{ "function F()\n{\n\tlocal int a = 1, b, c =\n\t\t2;\n}", "Skip@4 Skip@5 Return@2" },
		{ "function F()\n{\n\t{ continue; }\n\tgoto 'L';\n}", "Jump@4 Jump@5 Return@2" },
		{ "function F()\n{\n\treturn\n\t\t;\n\tx();\n}", "Return@5 Skip@6 Return@2" },
		// The closing return follows an if that returns too.
		{ "function F()\n{\n\tif (a)\n\t\treturn;\n}", "JumpIfNot@4 Return@5 Return@2" },
		// A switch without default gets a closing default case.
		{ "function F()\n{\n\tswitch (x)\n\t{\n\t\tcase 1:\n\t\t\ta();\n\t}\n}", "Switch@4 Case@6 Skip@7 Case@4 Return@2" },
		// A return inside a foreach pops its iterator first; a break leaves through the loop's own pop.
		{ "function F()\n{\n\tforeach AllActors(class'Pawn', P)\n\t{\n\t\tif (a)\n\t\t\tbreak;\n\t\treturn;\n\t}\n}",
			"Iterator@4 JumpIfNot@6 Jump@7 IteratorPop@8 Return@8 IteratorNext@4 IteratorPop@4 Return@2" },
		// A continue of a foreach steps its iterator before its jump, also from inside a switch; a continue of
		// a loop inside the foreach is a plain jump.
		{ "function F()\n{\n\tforeach AllActors(class'Pawn', P)\n\t{\n\t\tif (a)\n\t\t\tcontinue;\n\t\tb();\n\t}\n}",
			"Iterator@4 JumpIfNot@6 IteratorNext@7 Jump@7 Skip@8 IteratorNext@4 IteratorPop@4 Return@2" },
		{ "function F()\n{\n\tforeach AllActors(class'Pawn', P)\n\t\tswitch (x)\n\t\t{\n\t\t\tcase 1:\n\t\t\t\tcontinue;\n\t\t}\n}",
			"Iterator@4 Switch@5 Case@7 IteratorNext@8 Jump@8 Case@5 IteratorNext@4 IteratorPop@4 Return@2" },
		{ "function F()\n{\n\tforeach AllActors(class'Pawn', P)\n\t\twhile (a)\n\t\t\tcontinue;\n}",
			"Iterator@4 JumpIfNot@5 Jump@6 Jump@5 IteratorNext@4 IteratorPop@4 Return@2" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Declaration);
		EXPECT_EQ(DescribeFunction(c.Declaration), c.Expected);
	}
}

TEST(DebugInfo, FunctionsAndStatesOfAClass)
{
	const char* source =
		"class A extends Actor;\n"              // 1
		"var int X;\n"                           // 2
		"struct S { var int Y; };\n"             // 3
		"function F() { x(); }\n"                // 4
		"function G() { }\n"                     // 5
		"function f() { y(); z(); }\n"           // 6
		"native static final preoperator bool ! (bool A);\n" // 7
		"state Idle\n"                           // 8
		"{\n"                                    // 9
		"\tfunction F() { }\n"                   // 10
		"Begin:\n"                               // 11
		"\tSleep(1.0);\n"                        // 12
		"\tignores Touch;\n"                     // 13
		"\tGoto('Begin');\n"                     // 14
		"}\n"                                    // 15
		"state Empty;\n"                         // 16
		"auto state Other { event Touch(Actor A) { } }\n" // 17
		"defaultproperties\n{\n}\n";
	// The later F (written f) replaces the first; a state's F stands beside the class's under
	// Idle.F; a state without body has no entry; state code closes with a stop, the padding and its label table,
	// and the code of a state without code is a stop alone. An operator's records stand under its symbol.
	std::unique_ptr<ClassDebugInfo> info = Build(source);
	ASSERT_TRUE(info);
	EXPECT_EQ(info->ClassName.ToString(), "A");
	EXPECT_EQ(info->Functions.size(), 8u);
	EXPECT_EQ(Records(*info, "F"), "Skip@6 Skip@6 Return@6");
	EXPECT_EQ(Records(*info, "G"), "Return@5");
	EXPECT_EQ(Records(*info, "!"), "NativeParm@7");
	EXPECT_EQ(Records(*info, "Idle"), "Skip@12 Jump@14 Stop@8 Nothing@8 LabelTable@8");
	EXPECT_EQ(Records(*info, "idle.f"), "Return@10");
	EXPECT_EQ(Records(*info, "Idle.Touch"), "Return@13");
	EXPECT_EQ(Records(*info, "Empty"), "<missing>");
	EXPECT_EQ(Records(*info, "Other"), "Stop@17");
	EXPECT_EQ(Records(*info, "Other.Touch"), "Return@17");
}

TEST(DebugInfo, ClassWithoutCode)
{
	std::unique_ptr<ClassDebugInfo> info = Build("class Plain;\nvar int X;\nconst C = 1;\nenum E { A };\n");
	ASSERT_TRUE(info);
	EXPECT_EQ(info->ClassName.ToString(), "Plain");
	EXPECT_TRUE(info->Functions.empty());
}

TEST(DebugInfo, EveryDeclarationOfARepeatedKeyIsKeptWithItsLine)
{
	std::unique_ptr<ClassDebugInfo> info = Build("class A;\n"
		"native static final preoperator int - (int X);\n"
		"native static final operator(16) int - (int Y, int Z);\n"
		"function G() { }\n");
	ASSERT_TRUE(info);
	EXPECT_EQ(Records(*info, "-"), "NativeParm@3 NativeParm@3");
	ASSERT_EQ(info->Overloads.size(), 1u);
	const std::vector<OverloadDebugInfo>& minus = info->Overloads.at(NameString("-"));
	ASSERT_EQ(minus.size(), 2u);
	EXPECT_EQ(minus[0].Line, 2);
	EXPECT_EQ(minus[0].Records.size(), 1u);
	EXPECT_EQ(minus[1].Line, 3);
	EXPECT_EQ(minus[1].Records.size(), 2u);
}

TEST(DebugInfo, NativeOperatorsAndTheFunctionsOfAnIgnoresList)
{
	std::unique_ptr<ClassDebugInfo> info = Build("class A extends Actor;\n"
		"native(155) static final operator(26) bool != ( name A, name B );\n"
		"state Idle\n"
		"{\n"
		"\tignores Touch, Bump;\n"
		"\tfunction Bump(Actor Other) { }\n"
		"}\n");
	ASSERT_TRUE(info);
	// One parameter statement per operand; each ignored event is a function of the state that only returns,
	// unless the state declares it itself.
	EXPECT_EQ(Records(*info, "!="), "NativeParm@2 NativeParm@2");
	EXPECT_EQ(Records(*info, "Idle.Touch"), "Return@5");
	EXPECT_EQ(Records(*info, "Idle.Bump"), "Return@6");
	EXPECT_EQ(Records(*info, "Idle"), "Stop@3");
	EXPECT_TRUE(info->Overloads.empty());
}
