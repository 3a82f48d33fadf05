/*
 * Checks how function, event and operator declarations are read as class members. The two tables
 * run each text through ParseMemberText, which renders the declaration or the error with its
 * position. The last test looks at the nodes themselves, for the positions and the null body.
 * Together they fix which modifiers may repeat, which exclude each other and what is filled in
 * when a part is left out.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

TEST(MethodParser, Declarations)
{
	// Modifiers are rendered in a fixed order, whatever order the source has: "private exec
	// singular" comes out as "exec singular private". A missing return type becomes void.
	// "intrinsic" is rendered as native, and the number is absent for "native()" and for the
	// hexadecimal "0x10". Operator names such as ">>>" are put together from single ">" tokens.
	const TextCase cases[] = {
		{ "function F();", "(function@1 void F () ;)" },
		{ "function int F();", "(function@1 int F () ;)" },
		{ "function Actor F();", "(function@1 Actor F () ;)" },
		{ "function name GetName();", "(function@1 name GetName () ;)" },
		{ "function class<Actor> F();", "(function@1 class<Actor> F () ;)" },
		// Two identifiers in a row: the first is the return type, even a modifier word.
		{ "function static F();", "(function@1 static F () ;)" },
		{ "static function F();", "(function@1 static void F () ;)" },
		{ "simulated event Tick(float DeltaTime) { }", "(function@1 simulated event void Tick (float DeltaTime) (block@1))" },
		{ "native(123) final function F();", "(function@1 native(123) final void F () ;)" },
		{ "intrinsic(0x10) function F();", "(function@1 native void F () ;)" },
		{ "native() function F();", "(function@1 native void F () ;)" },
		{ "native(256) final latent function Sleep(float Seconds);", "(function@1 native(256) final latent void Sleep (float Seconds) ;)" },
		{ "native(304) final iterator function AllActors(class<Actor> BaseClass, out Actor Actor, optional name MatchTag);",
			"(function@1 native(304) final iterator void AllActors (class<Actor> BaseClass, out Actor Actor, optional name MatchTag) ;)" },
		{ "private exec singular function F();", "(function@1 exec singular private void F () ;)" },
		{ "native(16) static final operator(22) vector >> (vector A, rotator B);",
			"(function@1 static native(16) final operator(22) vector >> (vector A, rotator B) ;)" },
		{ "native static final operator(18) int >>> (int A, int B);", "(function@1 static native final operator(18) int >>> (int A, int B) ;)" },
		{ "native(130) static final operator(30) bool && (bool A, skip bool B);",
			"(function@1 static native(130) final operator(30) bool && (bool A, skip bool B) ;)" },
		{ "operator(16) float Dot(vector A, vector B);", "(function@1 operator(16) float Dot (vector A, vector B) ;)" },
		{ "operator() string $ (coerce string A, coerce string B);", "(function@1 operator string $ (coerce string A, coerce string B) ;)" },
		{ "preoperator bool ! (bool A);", "(function@1 preoperator bool ! (bool A) ;)" },
		{ "postoperator int ++ (out int A);", "(function@1 postoperator int ++ (out int A) ;)" },
		{ "function F(optional out int A, coerce string B[2], int);", "(function@1 void F (out optional int A, coerce string B[2], int) ;)" },
		{ "function F(ref out ref int A);", "(function@1 void F (ref out int A) ;)" },
		{ "function F(int A,);", "(function@1 void F (int A) ;)" },
		{ "function F(Actor.EPhysics P, class C);", "(function@1 void F (Actor.EPhysics P, class C) ;)" },
		{ "function F() { local int i; i = 1; return; }", "(function@1 void F () (block@1 (local@1 int i) (expr@1 (= i 1)) (return@1)))" },
	};
	ExpectCases(cases, ParseMemberText);
}

TEST(MethodParser, Errors)
{
	// A second access word is refused even when it differs from the first, and the message names
	// the later one. "native" and "intrinsic" count as the same modifier, reported as "intrinsic".
	// Parameter modifiers are looser: "ref out ref" passes in the table above.
	const TextCase cases[] = {
		{ "native(X) function F();", "error: ) expected at 1:7" },
		{ "native native function F();", "error: intrinsic already specified at 1:7" },
		{ "native intrinsic function F();", "error: intrinsic already specified at 1:7" },
		{ "private public function F();", "error: public already specified at 1:8" },
		{ "public private function F();", "error: private already specified at 1:7" },
		{ "operator(20) bool (int A);", "error: operator name expected at 1:18" },
		{ "operator 20 bool F();", "error: ( expected at 1:9" },
		{ "operator(20 bool F();", "error: ) expected at 1:12" },
		{ "function (int A);", "error: identifier expected at 1:9" },
		{ "function F;", "error: ( expected at 1:10" },
		{ "function F() x", "error: { or ; expected at 1:13" },
		{ "function F(int A int B);", "error: , expected at 1:17" },
		{ "function F(int A[N]);", "error: integer expected at 1:17" },
		{ "function F(int A[2);", "error: ] expected at 1:18" },
		{ "function F(optional);", "error: name expected at 1:19" },
		{ "function F(int A", "error: , expected at 1:16" },
		{ "final x;", "error: function, event or operator expected at 1:6" },
		{ "function F() { ignores A; }", "error: ; expected at 1:23" },
	};
	// In the last case "ignores" has no special meaning inside a function body. It is read as an
	// expression, so the missing ";" is reported at "A", column 23.
	ExpectCases(cases, ParseMemberText);

	for (const char* word : { "singular", "simulated", "final", "latent", "iterator", "static", "exec" })
	{
		// The repeated word follows one space, so its column is the word's length plus one: "final
		// final" fails at column 6.
		EXPECT_EQ(ParseMemberText(std::string(word) + " " + word + " function F();"),
			std::string("error: ") + word + " already specified at 1:" + std::to_string(std::string(word).size() + 1));
	}
}

TEST(MethodParser, NodesStandAtTheFirstWord)
{
	ParseFixture fixture("\n  simulated\nevent\nTick(float DeltaTime);");
	auto method = dynamic_cast<AstMethodDeclaration*>(fixture.Parse.ParseClassMember());
	ASSERT_TRUE(method);
	EXPECT_EQ(method->Line, 2);
	EXPECT_EQ(method->Column, 2);
	// The implied return type is made on the function's name.
	auto none = dynamic_cast<AstKeywordType*>(method->ReturnType);
	// A missing return type still yields a node, so ReturnType is not null here.
	ASSERT_TRUE(none);
	EXPECT_EQ(none->Keyword, "void");
	EXPECT_EQ(none->Line, 4);
	EXPECT_EQ(none->Column, 0);
	ASSERT_EQ(method->Parameters.size(), 1u);
	EXPECT_EQ(method->Parameters[0]->Line, 4);
	// A parameter is stamped at the first token of its type: "Tick(" fills columns 0 to 4, so
	// "float" is at 5.
	EXPECT_EQ(method->Parameters[0]->Column, 5);
	// A declaration ended by ";" has a null Body, unlike one with empty braces, which gets a
	// block.
	EXPECT_EQ(method->Body, nullptr);
}
