/*
 * Turns the tokens of a function or state body into statement nodes by recursive descent.
 * ParseStatement picks a reader by the current token, and the readers of compound statements call
 * back into it for their bodies; what no other form claims is read as an expression statement. A
 * reader starts at the first token of its statement and leaves the token after it current.
 * Expressions are read up to a set of stop tokens, and the stop reached stays current for the
 * caller to check. Forms that one token cannot tell apart are tried and, if wrong, undone by
 * restoring the saved position.
 */
#include "Compiler/Parser.h"

namespace uc
{
	AstStatement* Parser::ParseStatement()
	{
		// Held for the whole call, so that it covers nested blocks and bodies, which recurse
		// through here.
		NestingGuard guard(*this);
		if (IsOperator("{"))
			return ParseBlock(false);
		if (IsOperator(";"))
		{
			ReadToken();
			return MakeNode<AstEmptyStatement>();
		}

		struct KeywordStatement
		{
			std::string_view Word;
			AstStatement* (*Parse)(Parser& parser);
		};
		// The keyword is still current when a reader is called, because the readers check and
		// consume it themselves. The lambdas capture nothing, which lets them convert to plain
		// function pointers.
		static const KeywordStatement keywordStatements[] = {
			{ "const", [](Parser& p) -> AstStatement* { return p.ParseConstantDeclarationStatement(); } },
			{ "if", [](Parser& p) -> AstStatement* { return p.ParseIfStatement(); } },
			{ "switch", [](Parser& p) -> AstStatement* { return p.ParseSwitchStatement(); } },
			{ "while", [](Parser& p) -> AstStatement* { return p.ParseWhileStatement(); } },
			{ "do", [](Parser& p) -> AstStatement* { return p.ParseDoStatement(); } },
			{ "for", [](Parser& p) -> AstStatement* { return p.ParseForStatement(); } },
			{ "foreach", [](Parser& p) -> AstStatement* { return p.ParseForeachStatement(); } },
			{ "break", [](Parser& p) -> AstStatement* { return p.ParseBreakStatement(); } },
			{ "continue", [](Parser& p) -> AstStatement* { return p.ParseContinueStatement(); } },
			{ "goto", [](Parser& p) -> AstStatement* { return p.ParseGotoStatement(); } },
			{ "return", [](Parser& p) -> AstStatement* { return p.ParseReturnStatement(); } },
		};
		for (const KeywordStatement& statement : keywordStatements)
		{
			if (IsKeyword(statement.Word))
				return statement.Parse(*this);
		}
		// Not in the table, as the keyword and the type are consumed here:
		// ParseVariableDeclarationStatement starts at the first variable name.
		if (IsKeyword("local"))
		{
			ReadToken();
			AstName* type = ParseType();
			return ParseVariableDeclarationStatement(type);
		}

		// Any identifier followed by ":" is a label, so "default:" outside a switch is one too.
		ParserPosition start = SavePosition();
		if (IsIdentifier())
		{
			AstText label = TokenText();
			ReadToken();
			if (IsOperator(":"))
			{
				ReadToken();
				auto node = MakeNode<AstLabeledStatement>();
				node->Label = std::move(label);
				return node;
			}
		}
		// An identifier without ":" has been read by now, and the expression must start with it:
		// for "x = 1;" this goes back from "=" to "x".
		RestorePosition(start);
		return ParseExpressionStatement();
	}

	AstBlockStatement* Parser::ParseBlock(bool stateBody)
	{
		ExpectOperator("{", "{ expected");
		auto block = MakeNode<AstBlockStatement>();
		for (;;)
		{
			if (IsOperator("}"))
			{
				ReadToken();
				return block;
			}
			// Only the outermost level of a state body tries declarations: nested blocks come
			// through ParseStatement, which passes false. When this returns false, the same item
			// is read as a statement.
			if (stateBody && ParseStateBodyDeclaration(block))
				continue;
			block->Statements.push_back(ParseStatement());
		}
	}

	AstConstantDeclarationStatement* Parser::ParseConstantDeclarationStatement()
	{
		ExpectKeyword("const");
		auto node = MakeNode<AstConstantDeclarationStatement>();
		// Decided before any type is read, since "const A = 1;" would otherwise take A for the
		// type and then miss a name.
		if (IsUntypedConstant())
			return ParseUntypedConstantDeclarators(node);
		node->Type = ParseType();
		for (;;)
		{
			auto declarator = MakeNode<AstLocalConstantDeclarator>();
			declarator->Name = ReadIdentifier();
			// With a type the value may be left out: "const int A = 1, B;" gives two declarators,
			// the second without an Initializer.
			if (IsOperator("="))
			{
				ReadToken();
				declarator->Initializer = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma);
			}
			node->Declarators.push_back(declarator);
			if (IsOperator(","))
			{
				ReadToken();
				continue;
			}
			ExpectOperator(";", "; expected");
			return node;
		}
	}

	bool Parser::IsUntypedConstant()
	{
		if (!IsIdentifier())
			return false;
		// Looks one token ahead and goes back whatever it finds, so either form is read from its
		// start. "A = 1" has "=" after the first word and is untyped; "Foo A = 1" has A there and
		// is not.
		ParserPosition start = SavePosition();
		ReadToken();
		bool untyped = IsOperator("=");
		RestorePosition(start);
		return untyped;
	}

	// The class constant's form inside a function body: NAME = value, each declarator with its value.
	AstConstantDeclarationStatement* Parser::ParseUntypedConstantDeclarators(AstConstantDeclarationStatement* node)
	{
		for (;;)
		{
			auto declarator = MakeNode<AstLocalConstantDeclarator>();
			declarator->Name = ReadIdentifier();
			ExpectOperator("=", "= expected");
			declarator->Initializer = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma);
			node->Declarators.push_back(declarator);
			if (IsOperator(";"))
			{
				ReadToken();
				return node;
			}
			ExpectOperator(",", ", or ; expected");
		}
	}

	AstVariableDeclarationStatement* Parser::ParseVariableDeclarationStatement(AstName* type)
	{
		auto node = MakeNode<AstVariableDeclarationStatement>();
		node->Declaration = ParseLocalVariableDeclaration(type);
		ExpectOperator(";", "; expected");
		return node;
	}

	AstLocalVariableDeclaration* Parser::ParseLocalVariableDeclaration(AstName* type)
	{
		auto node = MakeNode<AstLocalVariableDeclaration>();
		node->Type = type;
		for (;;)
		{
			auto declarator = MakeNode<AstLocalVariableDeclarator>();
			declarator->Name = ReadIdentifier();
			// Size and initializer belong to the single declarator, the type to the whole list:
			// "int A[4], B = 2" gives A a size and B a value, both of type int.
			if (IsOperator("["))
				declarator->ArraySize = ParseArraySize();
			if (IsOperator("="))
			{
				ReadToken();
				if (IsOperator("{"))
					declarator->ArrayInitializer = ParseArrayInitializer();
				else
					declarator->Initializer = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma);
			}
			node->Declarators.push_back(declarator);
			// The token that ends the list is left unread: a local statement expects ";" itself,
			// and the header of a for loop checks for it before going on to the condition.
			if (!IsOperator(","))
				return node;
			ReadToken();
		}
	}

	AstExpressionStatement* Parser::ParseExpressionStatement()
	{
		auto node = MakeNode<AstExpressionStatement>();
		node->Expression = ParseExpression(ExpressionStop::Semicolon);
		ExpectOperator(";", "; expected");
		return node;
	}

	AstExpression* Parser::ParseParenthesizedCondition()
	{
		ExpectOperator("(", "( expected");
		AstExpression* condition = ParseExpression(ExpressionStop::CloseParen);
		ExpectOperator(")", ") expected");
		return condition;
	}

	AstIfStatement* Parser::ParseIfStatement()
	{
		ExpectKeyword("if");
		auto node = MakeNode<AstIfStatement>();
		node->Condition = ParseParenthesizedCondition();
		node->ThenStatement = ParseStatement();
		// An "else" goes to the nearest "if", because the inner call sees it first: in "if (a) if
		// (b) x(); else y();" it belongs to "if (b)".
		if (IsKeyword("else"))
		{
			ReadToken();
			node->ElseStatement = ParseStatement();
		}
		return node;
	}

	// Consecutive labels share one section; a label after statements opens a new one.
	AstSwitchStatement* Parser::ParseSwitchStatement()
	{
		ExpectKeyword("switch");
		auto node = MakeNode<AstSwitchStatement>();
		ExpectOperator("(", "( expected");
		node->Expression = ParseExpression(ExpressionStop::CloseParen);
		ExpectOperator(")", ") expected");
		ExpectOperator("{", "{ expected");

		// The open section, null until the first label. It enters node->Sections only when a later
		// label opens another one or the closing brace is reached.
		AstSwitchSection* section = nullptr;
		for (;;)
		{
			if (IsOperator("}"))
			{
				ReadToken();
				// The last section has no label after it to store it; an empty switch has no
				// section at all.
				if (section)
					node->Sections.push_back(section);
				return node;
			}

			AstSwitchLabel* label = nullptr;
			if (IsKeyword("case"))
			{
				ReadToken();
				label = MakeNode<AstSwitchLabel>();
				label->Value = ParseExpression(ExpressionStop::Colon);
				ExpectOperator(":", ": expected");
			}
			else if (IsKeyword("default") && (!section || IsDefaultLabel()))
			{
				// Inside a section "default" followed by anything but ":" starts a statement such
				// as default.X = 1. The label stands at its keyword.
				label = MakeNode<AstSwitchLabel>();
				ReadToken();
				ExpectOperator(":", ": expected");
			}

			if (!label)
			{
				// A statement needs an open section to go into, so one before the first label is
				// an error.
				if (!section)
					ThrowParseException("expected case or default");
				section->Statements.push_back(ParseStatement());
				continue;
			}
			// For "case 1: case 2: a(); case 3: b();" the second label finds no statements yet and
			// joins the first; the third finds a() and opens a new section.
			if (!section || !section->Statements.empty())
			{
				if (section)
					node->Sections.push_back(section);
				section = MakeNode<AstSwitchSection>();
			}
			section->Labels.push_back(label);
		}
	}

	bool Parser::IsDefaultLabel()
	{
		ParserPosition start = SavePosition();
		ReadToken();
		bool label = IsOperator(":");
		RestorePosition(start);
		return label;
	}

	AstWhileStatement* Parser::ParseWhileStatement()
	{
		ExpectKeyword("while");
		auto node = MakeNode<AstWhileStatement>();
		node->Condition = ParseParenthesizedCondition();
		node->Body = ParseStatement();
		return node;
	}

	// No ";" belongs to a do statement: one after the condition is an empty statement of its own.
	AstDoStatement* Parser::ParseDoStatement()
	{
		ExpectKeyword("do");
		auto node = MakeNode<AstDoStatement>();
		node->Body = ParseStatement();
		if (!IsKeyword("while") && !IsKeyword("until"))
			ThrowParseException("while or until expected");
		// Must be taken before ReadToken moves past the keyword, the only thing that tells the two
		// forms apart.
		node->IsUntil = IsKeyword("until");
		ReadToken();
		node->Condition = ParseParenthesizedCondition();
		return node;
	}

	AstForStatement* Parser::ParseForStatement()
	{
		ExpectKeyword("for");
		auto node = MakeNode<AstForStatement>();
		ExpectOperator("(", "( expected");

		if (!IsOperator(";"))
		{
			// A type followed by a name declares the loop variables; otherwise the type read was
			// the start of an expression and is read again as one.
			if (IsKeywordType() || IsIdentifier())
			{
				// "int i = 0" has a name after the type and is a declaration. In "i = 0" the trial
				// takes i for a type, finds "=" and goes back.
				ParserPosition start = SavePosition();
				AstName* type = ParseType();
				if (IsIdentifier())
				{
					node->Declaration = ParseLocalVariableDeclaration(type);
					if (!IsOperator(";"))
						ThrowParseException("; expected");
				}
				else
				{
					RestorePosition(start);
				}
			}
			// Skipped after a declaration. Nothing in the loop sets Declaration, so without one it
			// ends only at ";" or by an exception.
			while (!node->Declaration)
			{
				node->Initializers.push_back(ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma));
				if (IsOperator(";"))
					break;
				ExpectOperator(",", ", or ; expected");
			}
		}
		// Needs no check: ";" is current whether the first part was empty, a declaration or a list
		// of expressions. The two reads further down rely on the same rule, and "for (;;)" leaves
		// the three parts empty.
		ReadToken();

		if (!IsOperator(";"))
		{
			node->Condition = ParseExpression(ExpressionStop::Semicolon);
			if (!IsOperator(";"))
				ThrowParseException("; expected");
		}
		ReadToken();

		if (!IsOperator(")"))
		{
			for (;;)
			{
				// Comma is a stop, so "i++, j--" becomes two entries instead of one expression.
				node->Iterators.push_back(ParseExpression(ExpressionStop::CloseParen | ExpressionStop::Comma));
				if (IsOperator(")"))
					break;
				ExpectOperator(",", ", or ) expected");
			}
		}
		ReadToken();
		node->Body = ParseStatement();
		return node;
	}

	// No parentheses are required around the iterator call.
	AstForeachStatement* Parser::ParseForeachStatement()
	{
		ExpectKeyword("foreach");
		auto node = MakeNode<AstForeachStatement>();
		// The stops mark where the call ends and the body begins. Both stay current, so "{" opens
		// a block as the body and ";" gives an empty statement.
		node->Iterator = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::OpenBrace);
		node->Body = ParseStatement();
		return node;
	}

	// Break and continue stand at their keyword, as the jump they compile to does.
	AstBreakStatement* Parser::ParseBreakStatement()
	{
		// Has to come before the keyword is consumed for the node to stand there; most readers
		// make theirs afterwards.
		auto node = MakeNode<AstBreakStatement>();
		ExpectKeyword("break");
		ExpectOperator(";", "; expected");
		return node;
	}

	AstContinueStatement* Parser::ParseContinueStatement()
	{
		auto node = MakeNode<AstContinueStatement>();
		ExpectKeyword("continue");
		ExpectOperator(";", "; expected");
		return node;
	}

	// The label is a name literal, optionally in parentheses: goto 'Begin'; or goto ('Begin');
	AstGotoStatement* Parser::ParseGotoStatement()
	{
		ExpectKeyword("goto");
		auto node = MakeNode<AstGotoStatement>();
		bool parenthesized = IsOperator("(");
		if (parenthesized)
			ReadToken();
		if (!IsNameLiteral())
			ThrowParseException("name expected");
		// Copied while the literal is still current, before the reads below move on.
		node->Label = TokenText();
		if (parenthesized)
		{
			ReadToken();
			if (!IsOperator(")"))
				ThrowParseException(") expected");
		}
		// One read serves both forms: it passes ")" if there were parentheses, else the name
		// literal itself.
		ReadToken();
		ExpectOperator(";", "; expected");
		return node;
	}

	AstReturnStatement* Parser::ParseReturnStatement()
	{
		ExpectKeyword("return");
		auto node = MakeNode<AstReturnStatement>();
		// A bare "return;" leaves Expression unset, which tells it from one with a value.
		if (IsOperator(";"))
		{
			ReadToken();
			return node;
		}
		node->Expression = ParseExpression(ExpressionStop::Semicolon);
		ExpectOperator(";", "; expected");
		return node;
	}
}
