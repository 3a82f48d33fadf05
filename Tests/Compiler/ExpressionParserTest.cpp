/*
 * Feeds short expression and brace-list texts to the parser and compares what it builds with
 * expected text. Most cases are tables whose runner renders the tree in prefix form, with the
 * operator first, or gives the error and its position. Where the rendering cannot show a fact,
 * such as a node's column or which pointer is null, a test keeps a ParseFixture and walks the tree
 * with casts. The last test probes the limits on nesting and on chain length. Lines count from 1,
 * columns from 0.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

namespace
{
	struct Level
	{
		const char* Operator;
		// A larger number binds tighter. The values are compared just with one another, so their
		// order matters and the gaps between them do not.
		int Value;
	};

	// Binary operators from the tightest to the loosest binding.
	const Level Levels[] = {
		{ "*", 13 }, { "/", 13 }, { "%", 13 }, { "**", 13 },
		{ "+", 12 }, { "-", 12 }, { "$", 12 }, { "@", 12 }, { "dot", 12 }, { "cross", 12 },
		{ "<<", 11 }, { ">>", 11 }, { ">>>", 11 },
		{ "<", 10 }, { ">", 10 }, { "<=", 10 }, { ">=", 10 }, { "is", 10 }, { "as", 10 },
		{ "==", 9 }, { "!=", 9 }, { "~=", 9 },
		{ "&", 8 },
		{ "^", 7 }, { "^^", 7 },
		{ "|", 6 },
		{ "&&", 5 },
		{ "||", 4 },
		{ "=", 1 }, { "*=", 1 }, { "/=", 1 }, { "%=", 1 }, { "+=", 1 }, { "-=", 1 }, { "<<=", 1 }, { ">>=", 1 },
		{ "&=", 1 }, { "^=", 1 }, { "|=", 1 },
	};

	// Brace lists have a production of their own, so it is handed to ParseWith here, which gives
	// the same " | " and "error:" forms as for expressions.
	std::string ParseBraceList(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatArrayInitializer(p.ParseArrayInitializer()); });
	}
}

TEST(ExpressionParser, EveryPairOfOperatorsGroupsByLevel)
{
	// The tighter operator groups first; operators of one level, the assignments included, group
	// from the left. The rendering names each node by its operator, so this also checks that
	// every operator makes the node of its own class.
	for (const Level& first : Levels)
	{
		for (const Level& second : Levels)
		{
			std::string source = std::string("a ") + first.Operator + " b " + second.Operator + " c";
			std::string a = first.Operator, b = second.Operator;
			// Equal levels take the first branch, which is grouping from the left. "a * b + c" has
			// 13 >= 12 and gives "(+ (* a b) c)"; "a + b * c" has 12 < 13 and gives "(+ a (* b
			// c))"; "a = b += c" has 1 >= 1 and gives "(+= (= a b) c)".
			std::string expected = first.Value >= second.Value ? "(" + b + " (" + a + " a b) c)" : "(" + a + " a (" + b + " b c))";
			ASSERT_EQ(ParseExpressionText(source), expected) << source;
		}
	}
}

// No stop set is passed, so text after " | " shows where an expression ended by itself. A vector
// literal takes no postfix operation and leaves ".X" unread, while "Texture'A'" does take ".Size".
// An empty place shows as "<empty>" in a call but does not appear among the arguments of "new".
TEST(ExpressionParser, Forms)
{
	// The lexer yields ">" tokens one by one and the parser joins up to three of them. In "a >>>>
	// b" the fourth, at column 5, therefore stands where an operand must start. In an operand
	// "class<Actor>" reads as comparisons; after "new" the same form is a type.
	const TextCase cases[] = {
		{ "a + b * c - d", "(- (+ a (* b c)) d)" },
		{ "a = b + c == d", "(= a (== (+ b c) d))" },
		{ "a || b && c | d ^ e & f == g < h << i + j * k",
			"(|| a (&& b (| c (^ d (& e (== f (< g (<< h (+ i (* j k))))))))))" },
		// Runs of ">" tokens, whatever space lies between them.
		{ "a < b >> c", "(< a (>> b c))" },
		{ "a >>= b == c", "(>>= a (== b c))" },
		{ "a > > b", "(>> a b)" },
		{ "a > > > b", "(>>> a b)" },
		{ "a > >= b", "(>>= a b)" },
		{ "a >>>> b", "error: syntax error at 1:5" },
		{ "class<Actor>(Other)", "(> (< class Actor) (paren Other))" },
		// Prefix operators take the whole primary with its postfix operations.
		{ "-a++", "(- (post++ a))" },
		{ "-a.b[1]++", "(- (post++ (index (. a b) 1)))" },
		{ "!a.b()", "(! (call (. a b)))" },
		{ "- - ~!++--x", "(- (- (~ (! (++ (-- x))))))" },
		{ "a++--", "(post-- (post++ a))" },
		{ "-a * b", "(* (- a) b)" },
		{ "a Dot b CROSS c", "(cross (dot a b) c)" },
		{ "a IS b", "(is a b)" },
		{ "dot(a)", "(call dot a)" },
		{ "default.X", "(. default X)" },
		{ "self.Owner.Role", "(. (. self Owner) Role)" },
		{ "Texture'SomePackage.SomeTexture'", "Texture'SomePackage.SomeTexture'" },
		{ "Texture'A'.Size", "(. Texture'A' Size)" },
		{ "Texture + 1", "(+ Texture 1)" },
		// Literals keep their token texts.
		{ "1 + 2.5e3 $ \"s\" @ 'n' $ NONE", "($ (@ ($ (+ 1 2.5e3) \"s\") 'n') none)" },
		{ "TRUE", "true" },
		{ "vect(1, -2.5, 3)", "vect(1,-2.5,3)" },
		{ "ROT(-1,-2,-3) + v", "(+ rot(-1,-2,-3) v)" },
		{ "vect(1, 2, 3).X", "vect(1,2,3) | ." },
		{ "vect", "vect" },
		{ "vect + rot", "(+ vect rot)" },
		{ "vect[0]", "(index vect 0)" },
		// Call argument places may be empty; a trailing comma ends the list.
		{ "f()", "(call f)" },
		{ "f(a,)", "(call f a)" },
		{ "f(,a)", "(call f <empty> a)" },
		{ "f(a,,b)", "(call f a <empty> b)" },
		{ "f(,)", "(call f <empty>)" },
		{ "f(a)(b)", "(call (call f a) b)" },
		{ "a[]", "(index a)" },
		{ "a[1,]", "(index a 1)" },
		{ "a[1, 2]", "(index a 1 2)" },
		{ "new(a,,b) SomeClass", "(new (a b) SomeClass)" },
		{ "new(,) SomeClass", "(new SomeClass)" },
		{ "NEW SomeClass", "(new SomeClass)" },
		{ "new(Outer) class<Foo>(Cls).Bar", "(. (call (new (Outer) class<Foo>) Cls) Bar)" },
		{ "new class'Pkg.Obj'", "(new class'Pkg.Obj')" },
		{ "Super.Tick(Delta)", "(call (. super Tick) Delta)" },
		{ "super(Actor).Touch(Other)", "(call (. (call super Actor) Touch) Other)" },
		{ "TypeOf(int) == sizeof(Pkg.Cls)", "(== (typeof int) (sizeof Pkg.Cls))" },
		{ "typeof(array<class<Actor>>)", "(typeof array<class<Actor>>)" },
		{ "((a))", "(paren (paren a))" },
		// An expression ends at the first token that cannot continue it.
		{ "a b", "a | b" },
		{ "a ; b", "a | ;" },
		{ "a : b", "a | :" },
		{ "x.1", "x | .1" },
		{ "f(a) {", "(call f a) | {" },
	};
	ExpectCases(cases, ParseExpressionText);
}

TEST(ExpressionParser, Errors)
{
	// The position is that of the token found in place of the needed one. At the end of the text
	// the column equals the length, so "(a" fails at column 2.
	const TextCase cases[] = {
		{ "a ? b : c", "error: syntax error at 1:2" },
		{ "a = b ? c", "error: syntax error at 1:6" },
		{ "(a, b)", "error: ) expected at 1:2" },
		{ "(a", "error: ) expected at 1:2" },
		{ "", "error: syntax error at 1:0" },
		{ "a +", "error: syntax error at 1:3" },
		{ "a + )", "error: syntax error at 1:4" },
		{ "vect(1, 2)", "error: , expected at 1:9" },
		{ "vect(1, +2, 3)", "error: number expected at 1:8" },
		{ "vect(1, 2, a)", "error: number expected at 1:11" },
		{ "vect(1, 2, 3", "error: ) expected at 1:12" },
		{ "typeof int", "error: ( expected at 1:7" },
		{ "sizeof(int", "error: ) expected at 1:10" },
		{ "typeof(3)", "error: name expected at 1:7" },
		{ "f(a b)", "error: , or ) expected at 1:4" },
		{ "new(a b) C", "error: , or ) expected at 1:6" },
		{ "new(a) 3", "error: name expected at 1:7" },
		{ "a[1 2]", "error: , or ] expected at 1:4" },
		{ "a[1,,2]", "error: syntax error at 1:4" },
		{ "x.(", "error: identifier expected at 1:2" },
		{ "x.\"s\"", "error: identifier expected at 1:2" },
		{ "x. 1", "error: identifier expected at 1:3" },
		{ "f(a, `)", "error: syntax error at 1:5" },
	};
	// "?" is an error, whereas ":" and ";" simply end the expression. The empty place that a call
	// allows is refused in brackets: "a[1,,2]" fails at its second comma.
	ExpectCases(cases, ParseExpressionText);
}

TEST(ExpressionParser, BraceLists)
{
	// One trailing comma is allowed but an empty place is not: "{1, 2,}" has two elements, while
	// "{1,,2}" fails at column 3.
	const TextCase cases[] = {
		{ "{1, 2, 3}", "{1 2 3}" },
		{ "{}", "{}" },
		{ "{1, 2,}", "{1 2}" },
		{ "{{1, 2}, {3}}", "{{1 2} {3}}" },
		{ "{a + b, f(c, d)}", "{(+ a b) (call f c d)}" },
		{ "{1 2}", "error: , or } expected at 1:3" },
		{ "{1,,2}", "error: syntax error at 1:3" },
		{ "1", "error: { expected at 1:0" },
	};
	ExpectCases(cases, ParseBraceList);

	// The tree is inspected directly to see which field holds an element: an inner list sets
	// Nested, an expression sets Value, and the other pointer stays null.
	ParseFixture fixture("{ {1}, x }");
	AstArrayInitializer* list = fixture.Parse.ParseArrayInitializer();
	ASSERT_EQ(list->Elements.size(), 2u);
	EXPECT_NE(list->Elements[0]->Nested, nullptr);
	EXPECT_EQ(list->Elements[0]->Value, nullptr);
	EXPECT_EQ(list->Elements[1]->Nested, nullptr);
	EXPECT_NE(list->Elements[1]->Value, nullptr);
	// The list is stamped after its own "{" was read, so it carries the inner "{" at column 2.
	EXPECT_EQ(list->Column, 2);
	EXPECT_EQ(list->Elements[1]->Column, 7);
}

TEST(ExpressionParser, NodeLocations)
{
	// Each node carries the token current when it was made.
	ParseFixture fixture("-x + f(, a)[0] > > Obj'N'.M++ = vect(1,2,3)");
	// "+" binds tighter than ">>", and that tighter than "=", so the assignment is the root with
	// the shift on its left and the vector on its right. dynamic_cast gives null for a node of
	// another class, so each ASSERT_NE both checks the class and guards the reads after it.
	auto assignment = dynamic_cast<AstAssignmentExpression*>(fixture.Parse.ParseExpression(ExpressionStop::None));
	ASSERT_NE(assignment, nullptr);
	EXPECT_EQ(assignment->Operator, "=");
	EXPECT_EQ(assignment->Column, 30);
	auto shift = dynamic_cast<AstShiftRightExpression*>(assignment->Left);
	ASSERT_NE(shift, nullptr);
	EXPECT_EQ(shift->Column, 17); // the last ">" of the run

	auto addition = dynamic_cast<AstAdditionExpression*>(shift->Left);
	ASSERT_NE(addition, nullptr);
	EXPECT_EQ(addition->Column, 3);
	auto minus = dynamic_cast<AstUnaryMinusExpression*>(addition->Left);
	ASSERT_NE(minus, nullptr);
	EXPECT_EQ(minus->Column, 1); // the first token of the operand
	EXPECT_EQ(minus->Operand->Column, 3); // a name: the token after it

	auto index = dynamic_cast<AstElementAccess*>(addition->Right);
	ASSERT_NE(index, nullptr);
	EXPECT_EQ(index->Column, 12); // the token after "["
	auto call = dynamic_cast<AstInvocationExpression*>(index->Target);
	ASSERT_NE(call, nullptr);
	EXPECT_EQ(call->Column, 7); // the token after "("
	ASSERT_EQ(call->Arguments.size(), 2u);
	EXPECT_EQ(call->Arguments[0]->Value, nullptr);
	EXPECT_EQ(call->Arguments[0]->Column, 7); // an empty place: its ","
	EXPECT_EQ(call->Arguments[1]->Column, 9);

	auto increment = dynamic_cast<AstPostIncrementExpression*>(shift->Right);
	ASSERT_NE(increment, nullptr);
	EXPECT_EQ(increment->Column, 30); // the token after "++"
	auto member = dynamic_cast<AstMemberAccess*>(increment->Operand);
	ASSERT_NE(member, nullptr);
	EXPECT_EQ(member->Name, "M");
	EXPECT_EQ(member->Column, 27); // the token after the member's name
	auto object = dynamic_cast<AstNamedObject*>(member->Target);
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->ClassName, "Obj");
	EXPECT_EQ(object->ObjectName, "N");
	EXPECT_EQ(object->Column, 25); // the token after the name literal

	auto vector = dynamic_cast<AstLiteral*>(assignment->Right);
	ASSERT_NE(vector, nullptr);
	EXPECT_EQ(vector->Kind, AstLiteralKind::Vector);
	EXPECT_EQ(vector->Text, "1,2,3");
	EXPECT_EQ(vector->Column, 37); // the token after "("

	// With no parentheses after "super" both names stay empty, and the node carries the "." at
	// column 5.
	ParseFixture super("super.X");
	auto access = dynamic_cast<AstMemberAccess*>(super.Parse.ParseExpression(ExpressionStop::None));
	ASSERT_NE(access, nullptr);
	auto base = dynamic_cast<AstBaseAccess*>(access->Target);
	ASSERT_NE(base, nullptr);
	EXPECT_TRUE(base->ClassName.empty());
	EXPECT_TRUE(base->Names.empty());
	EXPECT_EQ(base->Column, 5);
}

TEST(ExpressionParser, StopSetEndsTheExpressionBeforeTheLookup)
{
	// Stops are flags joined with "|". The "," that ends the expression is not consumed, so the
	// caller finds it as the current token.
	ParseFixture fixture("a + b, c");
	AstExpression* e = fixture.Parse.ParseExpression(ExpressionStop::Comma | ExpressionStop::Semicolon);
	EXPECT_EQ(FormatExpression(e), "(+ a b)");
	EXPECT_TRUE(fixture.Parse.IsOperator(","));
}

TEST(ExpressionParser, NestingIsLimited)
{
	// Parentheses, prefix operators, brace lists and type arguments each nest; the limit is a
	// compile error, not a stack overflow.
	auto nested = [](const std::string& open, const std::string& inner, const std::string& close, int depth) {
		std::string source;
		for (int i = 0; i < depth; i++)
			source += open;
		source += inner;
		for (int i = 0; i < depth; i++)
			source += close;
		return source;
	};
	const int limit = Parser::MaxNestingDepth;

	// The outermost expression takes one level itself, so limit - 1 parentheses are the most that
	// fit.
	EXPECT_EQ(ParseExpressionText(nested("(", "a", ")", limit - 1)).substr(0, 7), "(paren ");
	// The operand inside the last parenthesis is one level too many. A depth of 100000 fails at
	// the same column, so parsing stops at the limit however long the text is.
	EXPECT_EQ(ParseExpressionText(nested("(", "a", ")", limit)), "error: nesting too deep at 1:256");
	EXPECT_EQ(ParseExpressionText(nested("(", "a", ")", 100000)), "error: nesting too deep at 1:256");
	EXPECT_EQ(ParseExpressionText(nested("!", "a", "", 100000)), "error: nesting too deep at 1:256");
	// Each level is two characters long here, so the failing argument starts at 256 * 2 = 512.
	EXPECT_EQ(ParseExpressionText(nested("f(", "a", ")", 100000)), "error: nesting too deep at 1:512");
	EXPECT_EQ(ParseExpressionText(nested("a[", "0", "]", 100000)), "error: nesting too deep at 1:512");
	// The expression around typeof uses one level and leaves 255 for the types, so the failing
	// type starts at 7 + 255 * 6 = 1537.
	EXPECT_EQ(ParseExpressionText("typeof(" + nested("array<", "int", ">", 100000) + ")"), "error: nesting too deep at 1:1537");
	EXPECT_EQ(ParseBraceList(nested("{", "1", "}", 100000)), "error: nesting too deep at 1:256");

	// Chains of operators, postfix operations and qualifiers need no recursion, but each link is one
	// level of the tree: an expression may hold MaxChainLinks of them, counted over the expressions
	// inside it too, and a qualified name as many.
	const int links = Parser::MaxChainLinks;
	// Each round adds three links, the "+", the member access and the index, so the total reaches
	// the limit or stays just below it.
	std::string chain = "a";
	for (int i = 0; i < links / 3; i++)
		chain += " + a.b[0]";
	ParseFixture fixture(chain);
	EXPECT_NE(dynamic_cast<AstAdditionExpression*>(fixture.Parse.ParseExpression(ExpressionStop::None)), nullptr);
	EXPECT_EQ(fixture.Parse.CurrentToken.Kind, TokenKind::EndOfFile);

	auto repeated = [](const std::string& start, const std::string& link, int count) {
		std::string source = start;
		for (int i = 0; i < count; i++)
			source += link;
		return source;
	};
	// After one leading character, two-character link number k starts at column 1 + 2 * (k - 1).
	// The first link past the limit is number links + 1, hence 2 * links + 1.
	const std::string pastLimit = "error: nesting too deep at 1:" + std::to_string(2 * links + 1);
	for (const char* link : { "+a", "=a", ".a", "[0]" })
	{
		SCOPED_TRACE(link);
		// The column depends on the link's length, so the comparison covers the 27 characters
		// before the position.
		EXPECT_EQ(ParseExpressionText(repeated("a", link, links + 1)).substr(0, 27), "error: nesting too deep at ");
	}
	EXPECT_EQ(ParseExpressionText(repeated("f", "()", links + 1)), pastLimit);
	// The call is a link too, so this many additions inside it are one too many. The last "+"
	// stands at 3 + 2 * (links - 1), which is the same column.
	EXPECT_EQ(ParseExpressionText("f(" + repeated("a", "+a", links) + ")"), pastLimit);
	// A qualified name counts its names, not its dots: links - 1 dots join links names and pass.
	// One more fails at the added name, in column 2 * links.
	EXPECT_EQ(ParseTypeText(repeated("a", ".a", links - 1)).substr(0, 4), "a.a.");
	EXPECT_EQ(ParseTypeText(repeated("a", ".a", links)), "error: nesting too deep at 1:" + std::to_string(2 * links));
}
