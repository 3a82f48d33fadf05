/*
 * Parses expressions by precedence climbing over tables of operators. ParseExpression reads a
 * first operand through ParseUnaryExpression, and ParseBinaryExpression then folds operators and
 * further operands onto it by level. ParseUnaryExpression takes the prefix operators and leaves
 * the rest to ParsePrimaryExpression, which passes most results through ParsePostfixOperations for
 * indexing, calls and member access. Parentheses, indices, arguments and initializers call
 * ParseExpression again with stops of their own. The caller checks the token an expression ended
 * on.
 */
#include "Compiler/Parser.h"

namespace uc
{
	namespace
	{
		// Gives each node type a plain function whose address the table can hold. The base type
		// returned has the Left and Right that ParseBinaryExpression fills in.
		template<typename T>
		AstBinaryExpression* MakeBinary(Parser& parser)
		{
			return parser.MakeNode<T>();
		}

		// The assignment operators share one node type, so the node is told the operator's text.
		// This must run while the operator is still the current token.
		AstBinaryExpression* MakeAssignment(Parser& parser)
		{
			return parser.MakeNode<AstAssignmentExpression>(parser.TokenText());
		}

		template<typename T>
		AstUnaryExpression* MakeUnary(Parser& parser)
		{
			return parser.MakeNode<T>();
		}

		// The binary operators with their levels (a higher level binds tighter). Words are matched
		// as keywords, the rest as operator tokens. "?" has a level but no node: the language has
		// no conditional operator, so it is a syntax error wherever an operator is read. The runs
		// of ">" are handled apart, as the lexer has no ">>" token.
		struct BinaryOperator
		{
			std::string_view Text;
			bool Word;
			// Levels start at 1, which leaves 0 as the minimum that admits every operator and -1
			// for no operator.
			int Level;
			AstBinaryExpression* (*Make)(Parser& parser);
		};

		// Equal levels group from the left, so a ** b ** c is (a ** b) ** c. Words must be written
		// in lower case and have at most five letters, as FindBinaryOperator lowers only the
		// token's side and turns longer text away.
		const BinaryOperator BinaryOperators[] = {
			{ "*", false, 13, MakeBinary<AstMultiplicationExpression> },
			{ "/", false, 13, MakeBinary<AstDivisionExpression> },
			{ "%", false, 13, MakeBinary<AstRemainderExpression> },
			{ "**", false, 13, MakeBinary<AstExponentiationExpression> },
			{ "+", false, 12, MakeBinary<AstAdditionExpression> },
			{ "-", false, 12, MakeBinary<AstSubtractionExpression> },
			{ "$", false, 12, MakeBinary<AstStringConcatExpression> },
			{ "@", false, 12, MakeBinary<AstStringSpaceConcatExpression> },
			{ "dot", true, 12, MakeBinary<AstDotProductExpression> },
			{ "cross", true, 12, MakeBinary<AstCrossProductExpression> },
			{ "<<", false, 11, MakeBinary<AstShiftLeftExpression> },
			{ "<", false, 10, MakeBinary<AstLessExpression> },
			{ "<=", false, 10, MakeBinary<AstLessEqualExpression> },
			{ ">=", false, 10, MakeBinary<AstGreaterEqualExpression> },
			{ "is", true, 10, MakeBinary<AstIsExpression> },
			{ "as", true, 10, MakeBinary<AstAsExpression> },
			{ "==", false, 9, MakeBinary<AstEqualExpression> },
			{ "!=", false, 9, MakeBinary<AstNotEqualExpression> },
			{ "~=", false, 9, MakeBinary<AstCaseInsensitiveEqualExpression> },
			{ "&", false, 8, MakeBinary<AstLogicalAndExpression> },
			{ "^", false, 7, MakeBinary<AstLogicalXorExpression> },
			{ "^^", false, 7, MakeBinary<AstLogicalXorXorExpression> },
			{ "|", false, 6, MakeBinary<AstLogicalOrExpression> },
			{ "&&", false, 5, MakeBinary<AstConditionalAndExpression> },
			{ "||", false, 4, MakeBinary<AstConditionalOrExpression> },
			{ "?", false, 2, nullptr },
			{ "=", false, 1, MakeAssignment },
			{ "*=", false, 1, MakeAssignment },
			{ "/=", false, 1, MakeAssignment },
			{ "%=", false, 1, MakeAssignment },
			{ "+=", false, 1, MakeAssignment },
			{ "-=", false, 1, MakeAssignment },
			{ "<<=", false, 1, MakeAssignment },
			{ "&=", false, 1, MakeAssignment },
			{ "^=", false, 1, MakeAssignment },
			{ "|=", false, 1, MakeAssignment },
		};

		// The table's entries by their first character (words under their lower-case letter), each
		// list in table order; entries are unique, so the one exact match is the first one too.
		struct BinaryOperatorIndex
		{
			BinaryOperatorIndex()
			{
				for (const BinaryOperator& op : BinaryOperators)
				{
					auto first = static_cast<unsigned char>(op.Text[0]);
					Entries[first][Counts[first]++] = &op;
				}
			}

			// "<" fills all four places, with <<, <, <= and <<=. A fifth operator under one first
			// character needs a wider row, since the constructor stores by count alone.
			const BinaryOperator* Entries[256][4] = {};
			uint8_t Counts[256] = {};
		};

		// Holds pointers into BinaryOperators, which must stay defined above it so that the table
		// is ready when this is built.
		const BinaryOperatorIndex BinaryOperatorsByFirst;

		// The entry whose operator (for an operator token) or word (for an identifier, in any letter
		// case) is the token's text, or null.
		const BinaryOperator* FindBinaryOperator(const Token& token)
		{
			bool word = token.Kind == TokenKind::Identifier;
			if (!word && token.Kind != TokenKind::Operator)
				return nullptr;
			std::string_view text = token.Text;
			if (text.empty() || text.size() > 5)
				return nullptr;
			// Lowers A to Z, and only for words: Dot is looked up under d, while symbols pass
			// unchanged.
			auto lower = [word](char c) { return word && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
			auto first = static_cast<unsigned char>(lower(text[0]));
			for (uint8_t i = 0; i < BinaryOperatorsByFirst.Counts[first]; i++)
			{
				const BinaryOperator* op = BinaryOperatorsByFirst.Entries[first][i];
				if (op->Word != word || op->Text.size() != text.size())
					continue;
				// Starts at 1 because being in the same list already means sharing the first
				// character.
				size_t at = 1;
				while (at < text.size() && lower(text[at]) == op->Text[at])
					at++;
				if (at == text.size())
					return op;
			}
			return nullptr;
		}

		// Levels for the runs of ">", which have no rows in the table. They have to match the rows
		// of <<, < and =, or a >> b would bind differently from a << b.
		constexpr int ShiftLevel = 11;
		constexpr int ComparisonLevel = 10;
		constexpr int AssignmentLevel = 1;

		struct PrefixOperator
		{
			std::string_view Text;
			AstUnaryExpression* (*Make)(Parser& parser);
		};

		#define UC_PREFIX_ENTRY(name, text) { text, MakeUnary<Ast##name> },
		const PrefixOperator PrefixOperators[] = { UC_PREFIX_EXPRESSIONS(UC_PREFIX_ENTRY) };
		#undef UC_PREFIX_ENTRY

		struct StopToken
		{
			ExpressionStop Stop;
			std::string_view Text;
		};

		// IsExpressionStop compares just the first character, so each entry must stay one
		// character long.
		const StopToken StopTokens[] = {
			{ ExpressionStop::Semicolon, ";" },
			{ ExpressionStop::CloseParen, ")" },
			{ ExpressionStop::CloseBracket, "]" },
			{ ExpressionStop::Colon, ":" },
			{ ExpressionStop::Comma, "," },
			{ ExpressionStop::CloseBrace, "}" },
			{ ExpressionStop::OpenBrace, "{" },
		};

		// Lets ParsePrimaryExpression handle the one-token literals in a single loop. vect and rot
		// are not among them, as they span several tokens.
		struct LiteralToken
		{
			TokenKind Token;
			AstLiteralKind Literal;
		};

		const LiteralToken LiteralTokens[] = {
			{ TokenKind::BoolLiteral, AstLiteralKind::Bool },
			{ TokenKind::IntegerLiteral, AstLiteralKind::Int },
			{ TokenKind::FloatLiteral, AstLiteralKind::Float },
			{ TokenKind::NameLiteral, AstLiteralKind::Name },
			{ TokenKind::StringLiteral, AstLiteralKind::String },
			{ TokenKind::NoneLiteral, AstLiteralKind::None },
		};
	}

	AstExpression* Parser::ParseExpression(ExpressionStop stops)
	{
		// The chain links of an expression and of the expressions inside it count together.
		struct ExpressionScope
		{
			Parser& Owner;
			// Runs when an exception leaves the expression too, so the depth stays in step.
			~ExpressionScope() { Owner.ExpressionNesting--; }
		} scope{ *this };
		// Only the outermost expression resets the count. In f(a + b) + c the argument is parsed
		// while the depth is already 1, so its links add to those of the whole.
		if (ExpressionNesting++ == 0)
			ChainLinks = 0;

		AstExpression* left = ParseUnaryExpression();
		return ParseBinaryExpression(0, left, stops);
	}

	// Precedence climbing: operators of one level group from the left, a higher level binds tighter.
	AstExpression* Parser::ParseBinaryExpression(int minimumLevel, AstExpression* left, ExpressionStop stops)
	{
		// In a - b * c - d the first pass has level 12 and right operand b. As * has level 13, the
		// inner call with minimum 13 returns b * c at the second minus. That makes a - (b * c),
		// the left side of the next pass.
		for (;;)
		{
			if (IsExpressionStop(stops))
				return left;
			int level = GetOperatorLevel();
			// A token that is no operator gives -1, so the expression ends there even if the token
			// is not among the stops.
			if (level < minimumLevel)
				return left;

			// A chain such as a + b + c deepens the tree by looping, not by recursion, so
			// NestingGuard does not see it and the links are counted instead.
			CountChainLink();
			// Made before ReadToken, as MakeAssignment takes its text from the current token. For
			// a run such as >> it leaves the last ">" current, so the one ReadToken below steps
			// past an operator of any length.
			AstBinaryExpression* node = CreateBinaryExpression();
			ReadToken();
			AstExpression* right = ParseUnaryExpression();
			// Only a strictly higher level goes inside. An equal one is left to the loop, which
			// turns a - b - c into (a - b) - c.
			if (GetOperatorLevel() > level)
				right = ParseBinaryExpression(level + 1, right, stops);
			node->Left = left;
			node->Right = right;
			left = node;
		}
	}

	bool Parser::IsExpressionStop(ExpressionStop stops) const
	{
		// Every stop is a one-character operator.
		if (stops == ExpressionStop::None || CurrentToken.Kind != TokenKind::Operator || CurrentToken.Text.size() != 1)
			return false;
		for (const StopToken& stop : StopTokens)
		{
			if (HasStop(stops, stop.Stop) && CurrentToken.Text[0] == stop.Text[0])
				return true;
		}
		return false;
	}

	// Leaves the current token where it was, so ParseBinaryExpression can ask about the same
	// operator twice: after an operand and again at the top of its loop.
	int Parser::GetOperatorLevel()
	{
		if (IsOperator(">"))
		{
			ParserPosition start = SavePosition();
			GreaterRun run = ReadGreaterRun();
			RestorePosition(start);
			if (run == GreaterRun::Greater)
				return ComparisonLevel;
			return run == GreaterRun::ShiftRightAssign ? AssignmentLevel : ShiftLevel;
		}
		const BinaryOperator* op = FindBinaryOperator(CurrentToken);
		return op ? op->Level : -1;
	}

	// With ">" current, finds what the run of ">" tokens stands for and leaves its last token
	// current: ">" ">" ">" is ">>>", ">" ">" is ">>" and ">" ">=" is ">>=", whatever space lies between.
	Parser::GreaterRun Parser::ReadGreaterRun()
	{
		ParserPosition first = SavePosition();
		ReadToken();
		if (IsOperator(">"))
		{
			ParserPosition second = SavePosition();
			ReadToken();
			if (IsOperator(">"))
				return GreaterRun::UnsignedShiftRight;
			// Ruling out >>> took one token too many, so the second ">" is made current again.
			RestorePosition(second);
			return GreaterRun::ShiftRight;
		}
		if (IsOperator(">="))
			return GreaterRun::ShiftRightAssign;
		RestorePosition(first);
		return GreaterRun::Greater;
	}

	AstBinaryExpression* Parser::CreateBinaryExpression()
	{
		if (IsOperator(">"))
		{
			switch (ReadGreaterRun())
			{
			case GreaterRun::Greater: return MakeNode<AstGreaterExpression>();
			case GreaterRun::ShiftRight: return MakeNode<AstShiftRightExpression>();
			case GreaterRun::UnsignedShiftRight: return MakeNode<AstUnsignedShiftRightExpression>();
			// No single token holds the text >>=, so it is given literally.
			case GreaterRun::ShiftRightAssign: return MakeNode<AstAssignmentExpression>(">>=");
			}
		}
		const BinaryOperator* op = FindBinaryOperator(CurrentToken);
		// "?" has an entry with a null Make and so goes on to the error.
		if (op && op->Make)
			return op->Make(*this);
		ThrowParseException("syntax error");
	}

	// Prefix operators nest to the right and apply to the whole primary expression with its
	// postfix operations: -a.b[1]++ is the minus of ((a.b)[1])++.
	AstExpression* Parser::ParseUnaryExpression()
	{
		// Prefix operators recurse directly and parentheses by way of ParseExpression, so this one
		// guard covers both - - a and ((a)).
		NestingGuard guard(*this);
		for (const PrefixOperator& op : PrefixOperators)
		{
			if (IsOperator(op.Text))
			{
				ReadToken();
				AstUnaryExpression* node = op.Make(*this);
				node->Operand = ParseUnaryExpression();
				return node;
			}
		}
		return ParsePrimaryExpression();
	}

	// The special words are tested before the plain identifier case, which would otherwise take
	// super or new as a simple name.
	AstExpression* Parser::ParsePrimaryExpression()
	{
		if (IsKeyword("vect") || IsKeyword("rot"))
		{
			// Without "(" after it the word is a plain name.
			AstLiteralKind kind = IsKeyword("vect") ? AstLiteralKind::Vector : AstLiteralKind::Rotator;
			ParserPosition start = SavePosition();
			ReadToken();
			if (IsOperator("("))
			{
				ReadToken();
				return ParseVectorLiteral(kind);
			}
			RestorePosition(start);
		}

		if (IsKeyword("super"))
		{
			ReadToken();
			return ParsePostfixOperations(MakeNode<AstBaseAccess>());
		}
		if (IsKeyword("new"))
			return ParsePostfixOperations(ParseNewExpression());
		if (IsKeyword("typeof") || IsKeyword("sizeof"))
			return ParsePostfixOperations(ParseTypeOperator(IsKeyword("sizeof")));

		if (IsIdentifier())
		{
			AstText word = TokenText();
			ReadToken();
			// A word directly followed by a name literal is one object reference: in Texture'Wood'
			// the word Texture becomes ClassName and the literal's text ObjectName.
			if (IsNameLiteral())
			{
				AstText objectName = TokenText();
				ReadToken();
				auto node = MakeNode<AstNamedObject>();
				node->ClassName = std::move(word);
				node->ObjectName = std::move(objectName);
				return ParsePostfixOperations(node);
			}
			auto node = MakeNode<AstSimpleName>();
			node->Name = std::move(word);
			return ParsePostfixOperations(node);
		}

		for (const LiteralToken& literal : LiteralTokens)
		{
			if (CurrentToken.Kind == literal.Token)
			{
				auto node = MakeNode<AstLiteral>();
				node->Kind = literal.Literal;
				node->Text = TokenText();
				ReadToken();
				return ParsePostfixOperations(node);
			}
		}

		if (IsOperator("("))
		{
			ReadToken();
			// The parentheses stay in the tree as a node of their own. Inside them only ")" is a
			// stop, whatever stops the outer expression was given.
			auto node = MakeNode<AstParenthesizedExpression>();
			node->Inner = ParseExpression(ExpressionStop::CloseParen);
			if (!IsOperator(")"))
				ThrowParseException(") expected");
			ReadToken();
			return ParsePostfixOperations(node);
		}

		ThrowParseException("syntax error");
	}

	// The three numbers of vect(...) or rot(...), the token after "(" being current. No postfix
	// operation follows such a literal.
	AstLiteral* Parser::ParseVectorLiteral(AstLiteralKind kind)
	{
		auto node = MakeNode<AstLiteral>();
		std::string text;
		// Each number may have one minus sign, and the pieces are joined without spaces: vect(1,
		// -2, 3.5) gives the text 1,-2,3.5.
		for (int component = 0; component < 3; component++)
		{
			if (IsOperator("-"))
			{
				text += "-";
				ReadToken();
			}
			if (CurrentToken.Kind != TokenKind::IntegerLiteral && CurrentToken.Kind != TokenKind::FloatLiteral)
				ThrowParseException("number expected");
			text += CurrentToken.Text;
			ReadToken();
			if (component < 2)
			{
				if (!IsOperator(","))
					ThrowParseException(", expected");
				ReadToken();
				text += ",";
			}
		}
		// The joined string is local and ends with this call, so the node gets its text through
		// KeepText.
		node->Text = KeepText(text);
		if (!IsOperator(")"))
			ThrowParseException(") expected");
		ReadToken();
		node->Kind = kind;
		return node;
	}

	// "new", an optional parenthesised list (empty items dropped), then a type reference.
	AstNewExpression* Parser::ParseNewExpression()
	{
		ReadToken();
		auto node = MakeNode<AstNewExpression>();
		if (IsOperator("("))
		{
			ReadToken();
			while (!IsOperator(")"))
			{
				// new(a,,b) T gives two arguments: at the second comma no expression is parsed and
				// the comma is just stepped over.
				if (!IsOperator(","))
					node->Arguments.push_back(ParseExpression(ExpressionStop::Comma | ExpressionStop::CloseParen));
				if (IsOperator(","))
					ReadToken();
				else if (!IsOperator(")"))
					ThrowParseException(", or ) expected");
			}
			ReadToken();
		}
		node->Type = ParseType();
		return node;
	}

	// "typeof" or "sizeof", then a type reference in parentheses.
	AstExpression* Parser::ParseTypeOperator(bool sizeOf)
	{
		ReadToken();
		if (!IsOperator("("))
			ThrowParseException("( expected");
		ReadToken();
		// The two node types each have their own Type field, so this points at the right one and
		// the code after the branch can serve both.
		AstName** type;
		AstExpression* node;
		if (sizeOf)
		{
			auto sizeofNode = MakeNode<AstSizeofExpression>();
			type = &sizeofNode->Type;
			node = sizeofNode;
		}
		else
		{
			auto typeofNode = MakeNode<AstTypeofExpression>();
			type = &typeofNode->Type;
			node = typeofNode;
		}
		*type = ParseType();
		if (!IsOperator(")"))
			ThrowParseException(") expected");
		ReadToken();
		return node;
	}

	// Wraps the expression once per operation, from left to right: a.b[1] first becomes the member
	// access a.b, then an element access on that. With no operation following, the expression
	// comes back unchanged.
	AstExpression* Parser::ParsePostfixOperations(AstExpression* expression)
	{
		for (;;)
		{
			if (!IsOperator("[") && !IsOperator("++") && !IsOperator("--") && !IsOperator(".") && !IsOperator("("))
				return expression;
			CountChainLink();
			if (IsOperator("["))
			{
				expression = ParseElementAccess(expression);
			}
			else if (IsOperator("++") || IsOperator("--"))
			{
				bool increment = IsOperator("++");
				ReadToken();
				AstUnaryExpression* node;
				if (increment)
					node = MakeNode<AstPostIncrementExpression>();
				else
					node = MakeNode<AstPostDecrementExpression>();
				node->Operand = expression;
				expression = node;
			}
			else if (IsOperator("."))
			{
				ReadToken();
				AstText name = ReadIdentifier();
				auto node = MakeNode<AstMemberAccess>();
				node->Target = expression;
				node->Name = std::move(name);
				expression = node;
			}
			else
			{
				expression = ParseInvocation(expression);
			}
		}
	}

	// "[" indices "]", "[" being current; a trailing comma is allowed, an empty index is not.
	AstElementAccess* Parser::ParseElementAccess(AstExpression* target)
	{
		ReadToken();
		auto node = MakeNode<AstElementAccess>();
		node->Target = target;
		// a[1, 2] puts two indices in one node, while a[1][2] gives two nested nodes, as one call
		// handles one pair of brackets.
		while (!IsOperator("]"))
		{
			node->Indices.push_back(ParseExpression(ExpressionStop::Comma | ExpressionStop::CloseBracket));
			if (IsOperator(","))
				ReadToken();
			else if (!IsOperator("]"))
				ThrowParseException(", or ] expected");
		}
		ReadToken();
		return node;
	}

	// "(" arguments ")", "(" being current. An argument place may be empty (f(,a)); a trailing
	// comma ends the list (f(a,) has one argument).
	AstInvocationExpression* Parser::ParseInvocation(AstExpression* callee)
	{
		ReadToken();
		auto node = MakeNode<AstInvocationExpression>();
		node->Callee = callee;
		if (IsOperator(")"))
		{
			ReadToken();
			return node;
		}
		for (;;)
		{
			// An empty place still gets a node, without a Value, so positions are kept: in f(,a)
			// the a is the second argument.
			auto argument = MakeNode<AstInvocationArgument>();
			if (!IsOperator(",") && !IsOperator(")"))
				argument->Value = ParseExpression(ExpressionStop::Comma | ExpressionStop::CloseParen);
			node->Arguments.push_back(argument);
			if (IsOperator(","))
			{
				ReadToken();
				// Leaves before another argument node is made; otherwise f(a,) would gain an empty
				// second argument.
				if (IsOperator(")"))
					break;
			}
			else if (IsOperator(")"))
			{
				break;
			}
			else
			{
				ThrowParseException(", or ) expected");
			}
		}
		ReadToken();
		return node;
	}

	AstArrayInitializer* Parser::ParseArrayInitializer()
	{
		// Nested lists recurse, which the guard covers. {1, {2, 3}} gives two elements: one with a
		// Value, one with a Nested list of two.
		NestingGuard guard(*this);
		if (!IsOperator("{"))
			ThrowParseException("{ expected");
		ReadToken();
		auto list = MakeNode<AstArrayInitializer>();
		while (!IsOperator("}"))
		{
			auto element = MakeNode<AstArrayVariableInitializer>();
			if (IsOperator("{"))
				element->Nested = ParseArrayInitializer();
			else
				element->Value = ParseExpression(ExpressionStop::Comma | ExpressionStop::CloseBrace);
			list->Elements.push_back(element);
			if (IsOperator(","))
				ReadToken();
			else if (!IsOperator("}"))
				ThrowParseException(", or } expected");
		}
		ReadToken();
		return list;
	}
}
