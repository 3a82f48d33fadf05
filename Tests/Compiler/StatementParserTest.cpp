#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

TEST(StatementParser, Forms)
{
	// Text after " | " is the token at which the parser stopped. It shows that only one statement
	// was taken: "Label: x = 1;" gives the label and leaves x, and a do statement leaves its ";".
	const TextCase cases[] = {
		{ "{ a(); ; }", "(block@1 (expr@1 (call a)) (empty@1))" },
		{ "if (a) b(); else c();", "(if@1 a (expr@1 (call b)) (expr@1 (call c)))" },
		{ "IF (a) b();", "(if@1 a (expr@1 (call b)) <none>)" },
		{ "if (a) if (b) c(); else d();", "(if@1 a (if@1 b (expr@1 (call c)) (expr@1 (call d))) <none>)" },
		{ "switch (x) { case 1: case 2: a(); break; default: b(); }",
			"(switch@1 x (section@1 (case@1 1) (case@1 2) (expr@1 (call a)) (break@1)) (section@1 (default@1) (expr@1 (call b))))" },
		{ "switch (x) { case 1: }", "(switch@1 x (section@1 (case@1 1)))" },
		{ "switch (x) { }", "(switch@1 x)" },
		// Inside a section, "default" not followed by ":" starts a statement.
		{ "switch (x) { case 1: default.A = 2; default: }",
			"(switch@1 x (section@1 (case@1 1) (expr@1 (= (. default A) 2))) (section@1 (default@1)))" },
		{ "while (a) a--;", "(while@1 a (expr@1 (post-- a)))" },
		// The ";" after a do statement is left to the enclosing block.
		{ "do { i++; } until (i > 5);", "(do@1 (block@1 (expr@1 (post++ i))) until (> i 5)) | ;" },
		{ "do i++; while (i < 5)", "(do@1 (expr@1 (post++ i)) while (< i 5))" },
		{ "for (i = 0; i < 10; i++) x();", "(for@1 (init (= i 0)) (< i 10) (iter (post++ i)) (expr@1 (call x)))" },
		{ "for (;;) x();", "(for@1 (init) <none> (iter) (expr@1 (call x)))" },
		{ "for (int i = 0; i < 3; i++) ;", "(for@1 (local int i=0) (< i 3) (iter (post++ i)) (empty@1))" },
		{ "for (a = 1, b.c = 2; ; a++, b--) {}", "(for@1 (init (= a 1) (= (. b c) 2)) <none> (iter (post++ a) (post-- b)) (block@1))" },
		{ "for (A = Level.PawnList; A != None; A = A.NextPawn) ;",
			"(for@1 (init (= A (. Level PawnList))) (!= A none) (iter (= A (. A NextPawn))) (empty@1))" },
		{ "foreach AllActors(class'Pawn', P) P.Foo();", "(foreach@1 (call AllActors class'Pawn' P) (expr@1 (call (. P Foo))))" },
		{ "foreach RadiusActors(class'Actor', A, 100) { A.Bump(self); }",
			"(foreach@1 (call RadiusActors class'Actor' A 100) (block@1 (expr@1 (call (. A Bump) self))))" },
		{ "local int a[4], b;", "(local@1 int a[4] b)" },
		{ "local int a[0x10];", "(local@1 int a)" },
		{ "local float f = 1.5, g[2] = {1, 2};", "(local@1 float f=1.5 g[2]={1 2})" },
		{ "local class<Actor> C;", "(local@1 class<Actor> C)" },
		{ "const int A = 5, B;", "(const@1 int A=5 B)" },
		// After the keyword, an identifier followed by "=" is the class constant's untyped form.
		{ "const hex = \"0123456789ABCDEF\";", "(const@1 hex=\"0123456789ABCDEF\")" },
		{ "const A = 5, B = A;", "(const@1 A=5 B=A)" },
		{ "const Color C = 1;", "(const@1 Color C=1)" },
		{ "goto 'Begin';", "(goto@1 Begin)" },
		{ "goto ('Begin');", "(goto@1 Begin)" },
		{ "return;", "(return@1)" },
		{ "return a + 1;", "(return@1 (+ a 1))" },
		{ "break;", "(break@1)" },
		{ "continue;", "(continue@1)" },
		// A label is a statement alone; the code after it follows as statements of its own.
		{ "Label: x = 1;", "(label@1 Label) | x" },
		{ "default: x();", "(label@1 default) | x" },
	};
	ExpectCases(cases, ParseStatementText);
}

// The position is that of the token found in place of the expected one, not of the statement: in
// "switch (x) { a(); }" it is the "a" at column 13. When the text runs out it is the end, so
// "break" fails at column 5, just past its last letter. An array size that is too large is
// reported at the number itself.
TEST(StatementParser, Errors)
{
	// Messages name just what the parser reports as acceptable at that point, so similar places
	// differ: a for loop with plain initialisers wants ", or ;" after one, but a loop that
	// declares its variable wants ";".
	const TextCase cases[] = {
		{ "switch (x) { a(); }", "error: expected case or default at 1:13" },
		{ "switch (x) case 1:", "error: { expected at 1:11" },
		{ "switch (x) { case 1 a(); }", "error: : expected at 1:20" },
		{ "switch (x) { default a(); }", "error: : expected at 1:21" },
		{ "switch x) {}", "error: ( expected at 1:7" },
		{ "if a) b();", "error: ( expected at 1:3" },
		{ "if (a b();", "error: ) expected at 1:6" },
		{ "while (a;", "error: ) expected at 1:8" },
		{ "do a(); x (b);", "error: while or until expected at 1:8" },
		{ "do a(); until b;", "error: ( expected at 1:14" },
		{ "for i = 0;;) ;", "error: ( expected at 1:4" },
		{ "for (i = 0 i < 10; i++) ;", "error: , or ; expected at 1:11" },
		{ "for (i = 0; i < 10 i++) ;", "error: ; expected at 1:19" },
		{ "for (i = 0; i < 10; i++ x) ;", "error: , or ) expected at 1:24" },
		{ "for (int i = 0 j; ; ) ;", "error: ; expected at 1:15" },
		{ "local int a[N];", "error: integer expected at 1:12" },
		{ "local int a[4;", "error: ] expected at 1:13" },
		{ "local int;", "error: identifier expected at 1:9" },
		{ "local int a b;", "error: ; expected at 1:12" },
		{ "local int a[99999999999];", "error: integer too large at 1:12" },
		// The untyped form gives every constant its value.
		{ "const A = 5, B;", "error: = expected at 1:14" },
		{ "const A = 5 B;", "error: , or ; expected at 1:12" },
		{ "const int A = 5 B;", "error: ; expected at 1:16" },
		{ "goto Begin;", "error: name expected at 1:5" },
		{ "goto ('Begin';", "error: ) expected at 1:13" },
		{ "goto 'Begin'", "error: ; expected at 1:12" },
		{ "break", "error: ; expected at 1:5" },
		{ "continue }", "error: ; expected at 1:9" },
		{ "return a", "error: ; expected at 1:8" },
		{ "a = 1", "error: ; expected at 1:5" },
		// "ignores" is only a declaration in a state body.
		{ "ignores Touch;", "error: ; expected at 1:8" },
		{ "{ a();", "error: syntax error at 1:6" },
	};
	ExpectCases(cases, ParseStatementText);
}

TEST(StatementParser, NodesTakeTheLinesOfTheirTokens)
{
	// Keyword statements stand at the token after their keyword; break, continue and default labels
	// at their keyword; empty statements and labels at the token after their ";" or ":"; switch
	// sections at the token after their ":".
	const char* source =
		"{\n"              // 1
		"\tif\n"           // 2
		"\t(a)\n"          // 3
		"\t\treturn\n"     // 4
		"\t\t;\n"          // 5
		"\tBegin:\n"       // 6
		"\tx();\n"         // 7
		"\t;\n"            // 8
		"\tdo\n"           // 9
		"\t{ continue;\n"  // 10
		"\t}\n"            // 11
		"\tuntil (x);\n"   // 12
		"\tswitch (y) { case\n" // 13
		"\t\t1:\n"         // 14
		"\t\tz();\n"       // 15
		"\tdefault:\n"     // 16
		"\t}\n"            // 17
		"\tlocal int\n"    // 18
		"\t\tn;\n"         // 19
		"}\n";
	EXPECT_EQ(ParseStatementText(source),
		"(block@2 (if@3 a (return@5) <none>) (label@7 Begin) (expr@7 (call x)) (empty@9) (do@10 (block@10 (continue@10)) until x) "
		"(empty@13) (switch@13 y (section@15 (case@14 1) (expr@15 (call z))) (section@17 (default@16))) (local@19 int n))");
}

// A state body's tree lists code first, then ignores, then functions, whatever their order in the
// source: "x(); function F(); ignores A; y();" puts x and y next to each other. A function without
// a body shows ";" where its block would be.
TEST(StatementParser, StateBodiesMixDeclarationsAndCode)
{
	// Words like event, simulated and final are not reserved here. Followed by an assignment they
	// are plain variables, as in "final = 1", but "final x" is taken as the start of a declaration
	// and fails at x.
	const TextCase cases[] = {
		{ "{ ignores Touch, Bump; function Foo() { } event = 1; Begin: x(); }",
			"(block@1 (expr@1 (= event 1)) (label@1 Begin) (expr@1 (call x)) (ignores@1 Touch Bump) (function@1 void Foo () (block@1)))" },
		// The games' sources declare state functions with every function modifier.
		{ "{ final function F(); simulated function G(); static function H(); singular event I(); exec function J(); }",
			"(block@1 (function@1 final void F () ;) (function@1 simulated void G () ;) (function@1 static void H () ;) "
			"(function@1 singular event void I () ;) (function@1 exec void J () ;))" },
		{ "{ x(); function F(); ignores A; y(); }", "(block@1 (expr@1 (call x)) (expr@1 (call y)) (ignores@1 A) (function@1 void F () ;))" },
		{ "{ simulated += 2; final = 1; }", "(block@1 (expr@1 (+= simulated 2)) (expr@1 (= final 1)))" },
		{ "{ ignores ; }", "error: identifier expected at 1:10" },
		{ "{ ignores A B; }", "error: ; expected at 1:12" },
		{ "{ final x; }", "error: function, event or operator expected at 1:8" },
	};
	ExpectCases(cases, ParseStateBodyText);

	// Outside a state body a function is not a statement.
	EXPECT_EQ(ParseWith("{ function F(); }", [](Parser& p) { return FormatStatement(p.ParseBlock(false)); }),
		"error: ; expected at 1:11");
}

TEST(StatementParser, DeepNestingFailsCleanly)
{
	// Repeats the opening text depth times, adds the inner text and then as many closings: depth 2
	// with braces gives "{{}}".
	auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close)
	{
		std::string text;
		for (int i = 0; i < depth; i++)
			text += open;
		text += inner;
		for (int i = 0; i < depth; i++)
			text += close;
		return text;
	};
	// A depth of 100 must still parse. Comparing the first 8 characters is enough to tell a tree
	// from an error.
	EXPECT_EQ(ParseStatementText(nested(100, "{", "", "}")).substr(0, 8), "(block@1");
	// The braces at columns 0 to 255 are accepted and the 257th, at column 256, is refused. Moving
	// the nesting limit changes this number.
	EXPECT_EQ(ParseStatementText(nested(5000, "{", "", "}")), "error: nesting too deep at 1:256");
	// Only the 27 characters before the position are compared, so these two checks do not depend
	// on how much of the limit one if or while level uses up.
	EXPECT_EQ(ParseStatementText(nested(5000, "if (a) ", "b();", "")).substr(0, 27), "error: nesting too deep at ");
	EXPECT_EQ(ParseStatementText(nested(5000, "while (a) ", "b();", "")).substr(0, 27), "error: nesting too deep at ");
}
