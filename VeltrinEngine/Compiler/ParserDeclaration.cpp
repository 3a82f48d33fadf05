/*
 * Turns the tokens of one class source into declaration nodes by recursive descent.
 * ParseCompilationUnit starts the unit, reads the first token and hands over to
 * ParseClassDeclaration, which reads the class header and then has each member parsed according to
 * its leading words. The declaration parsers share one current token: each is entered with its
 * opening word current and returns with the token after its construct current. Where one token
 * can't settle a choice, the code saves the position, looks ahead and restores it.
 */
#include "Compiler/Parser.h"

namespace uc
{
	namespace
	{
		// Ties a class header word to the flag it sets. The flag is a member pointer, so one loop
		// in ParseClassDeclaration serves the whole table and a new plain flag needs just a new
		// row.
		struct ClassFlag
		{
			std::string_view Word;
			bool AstClassDeclaration::*Flag;
		};

		// Words that take an operand (extends, expands, config) are handled in code before this
		// table is searched. native and intrinsic are two spellings of one flag.
		const ClassFlag ClassFlags[] = {
			{ "native", &AstClassDeclaration::IsNative },
			{ "intrinsic", &AstClassDeclaration::IsNative },
			{ "nativereplication", &AstClassDeclaration::IsNativeReplication },
			{ "abstract", &AstClassDeclaration::IsAbstract },
			{ "noexport", &AstClassDeclaration::IsNoExport },
			{ "safereplace", &AstClassDeclaration::IsSafeReplace },
			{ "transient", &AstClassDeclaration::IsTransient },
			{ "perobjectconfig", &AstClassDeclaration::IsPerObjectConfig },
		};

		// The access words carry an access value and a null flag, while the other rows carry a
		// flag and 0. native and intrinsic share both flag and message.
		const ModifierWord<AstFieldDeclaration> FieldModifiers[] = {
			{ "public", nullptr, AccessPublic, "public already specified" },
			{ "private", nullptr, AccessPrivate, "private already specified" },
			{ "const", &AstFieldDeclaration::IsConst, 0, "const already specified" },
			{ "localized", &AstFieldDeclaration::IsLocalized, 0, "localized already specified" },
			{ "native", &AstFieldDeclaration::IsNative, 0, "intrinsic already specified" },
			{ "intrinsic", &AstFieldDeclaration::IsNative, 0, "intrinsic already specified" },
			{ "travel", &AstFieldDeclaration::IsTravel, 0, "travel already specified" },
			{ "transient", &AstFieldDeclaration::IsTransient, 0, "transient already specified" },
			{ "editconst", &AstFieldDeclaration::IsEditConst, 0, "editconst already specified" },
			{ "export", &AstFieldDeclaration::IsExport, 0, "export already specified" },
			{ "config", &AstFieldDeclaration::IsConfig, 0, "config already specified" },
			{ "globalconfig", &AstFieldDeclaration::IsGlobalConfig, 0, "globalconfig already specified" },
			{ "input", &AstFieldDeclaration::IsInput, 0, "input already specified" },
		};

		// The words that open a function declaration inside a state body. Beyond the usual
		// function, event, singular, simulated and exec, the games' sources also start state
		// functions with the other function modifiers ("final function").
		const std::string_view StateFunctionWords[] = { "function", "event", "singular", "simulated", "exec", "final",
			"static", "native", "intrinsic", "latent", "iterator", "private", "public" };

		// After a state function word these make it a variable being assigned instead.
		const std::string_view AssignmentOperators[] = { "=", "*=", "/=", "%=", "+=", "-=", "<<=", ">>=", "&=", "^=", "|=" };
	}

	std::shared_ptr<AstCompilationUnit> Parser::ParseCompilationUnit()
	{
		BeginUnit();
		// ParseClassDeclaration tests the current token at once, so the first one must be read
		// before the call.
		ReadToken();
		Unit->Class = ParseClassDeclaration();
		return Unit;
	}

	// Header parts may come in any order: "class A extends B abstract;" and "class A abstract
	// extends B;" fill the node alike.
	AstClassDeclaration* Parser::ParseClassDeclaration()
	{
		ExpectKeyword("class");
		auto node = MakeNode<AstClassDeclaration>();
		node->Name = ReadIdentifier();

		while (!IsOperator(";"))
		{
			if (IsKeyword("extends") || IsKeyword("expands"))
			{
				ReadToken();
				// The test is on the node, so a second base class throws whichever of the two
				// words introduced the first.
				if (node->BaseClass)
					ThrowParseException("base class already specified");
				node->BaseClass = ParseQualifiedName();
				continue;
			}
			if (IsKeyword("config"))
			{
				ReadToken();
				// config alone sets just the flag; config(User) also puts User in ConfigName.
				node->IsConfig = true;
				if (IsOperator("("))
				{
					ReadToken();
					if (!IsIdentifier())
						ThrowParseException("identifer expected");
					node->ConfigName = TokenText();
					ReadToken();
					ExpectOperator(")", ") expected");
				}
				continue;
			}
			bool known = false;
			for (const ClassFlag& flag : ClassFlags)
			{
				if (IsKeyword(flag.Word))
				{
					ReadToken();
					// A repeated word such as "abstract abstract" only sets its flag again, so it
					// is accepted, unlike a repeated base class.
					node->*flag.Flag = true;
					known = true;
					break;
				}
			}
			// Both an unknown word and the end of the input land here, so the header loop can't
			// run on without a ";".
			if (!known)
				ThrowParseException("; expected");
		}
		ReadToken();

		// The default properties block ends the parse; it has no node. A stray ";" between
		// members, as after a function body, is skipped.
		while (CurrentToken.Kind != TokenKind::EndOfFile && !IsKeyword("defaultproperties") && !IsKeyword("_defaultproperties"))
		{
			if (IsOperator(";"))
				ReadToken();
			else
				node->Members.push_back(ParseClassMember());
		}
		ReadToken();
		return node;
	}

	AstStructDeclaration* Parser::ParseStructDeclaration()
	{
		// A struct can hold struct fields, so this method and ParseFieldDeclaration call each
		// other; the guard covers that recursion.
		NestingGuard guard(*this);
		ExpectKeyword("struct");
		auto node = MakeNode<AstStructDeclaration>();
		node->Name = ReadIdentifier();
		if (IsKeyword("extends"))
		{
			ReadToken();
			node->BaseStruct = ParseQualifiedName();
		}
		ExpectOperator("{", "{ expected");
		// ParseFieldDeclaration throws unless a member opens with var, enum or struct, which also
		// ends this loop when the input stops before "}".
		while (!IsOperator("}"))
			node->Members.push_back(ParseFieldDeclaration());
		ReadToken();
		return node;
	}

	// The name is optional. "enum E { A = 1, B }" gives two values, the first with an expression
	// in Value and the second without one; no number is worked out for B here.
	AstEnumDeclaration* Parser::ParseEnumDeclaration()
	{
		ExpectKeyword("enum");
		auto node = MakeNode<AstEnumDeclaration>();
		if (IsIdentifier())
		{
			node->Name = TokenText();
			ReadToken();
			ExpectOperator("{", "{ expected");
		}
		else
		{
			ExpectOperator("{", "identifier or { expected");
		}

		// A trailing comma before "}" is accepted.
		while (!IsOperator("}"))
		{
			auto value = MakeNode<AstEnumValueDeclaration>();
			value->Name = ReadIdentifier();
			if (IsOperator("="))
			{
				ReadToken();
				value->Value = ParseExpression(ExpressionStop::Comma | ExpressionStop::CloseBrace);
			}
			if (IsOperator(","))
				ReadToken();
			else if (!IsOperator("}"))
				ThrowParseException("{ or , expected");
			node->Values.push_back(value);
		}
		ReadToken();
		return node;
	}

	// The fallback is a method, so a word that opens no member is reported by
	// ParseMethodDeclaration rather than here.
	AstNode* Parser::ParseClassMember()
	{
		// "auto" and "simulated" may each come once, in either order, before "state".
		ParserPosition start = SavePosition();
		bool isAuto = false;
		bool isSimulated = false;
		for (;;)
		{
			if (!isAuto && IsKeyword("auto"))
				isAuto = true;
			else if (!isSimulated && IsKeyword("simulated"))
				isSimulated = true;
			else
				break;
			ReadToken();
		}
		if (IsKeyword("state"))
			return ParseStateDeclaration(isAuto, isSimulated);
		// simulated also opens functions, so the words taken above are given back: "simulated
		// function F()" is rewound to simulated, which ParseMethodModifiers then reads as a
		// modifier.
		RestorePosition(start);

		if (IsKeyword("var") || IsKeyword("enum") || IsKeyword("struct"))
			return ParseFieldDeclaration();
		if (IsKeyword("const"))
			return ParseConstantDeclaration();
		if (IsKeyword("replication"))
			return ParseReplicationDeclaration();
		return ParseMethodDeclaration();
	}

	// A member enum or struct may be followed by variables of its type: var enum E { A } Mode;
	AstFieldDeclaration* Parser::ParseFieldDeclaration()
	{
		AstText category;
		if (IsKeyword("var"))
		{
			ReadToken();
			if (IsOperator("("))
			{
				ReadToken();
				if (IsIdentifier())
				{
					category = TokenText();
					ReadToken();
				}
				ExpectOperator(")", ") expected");
			}
		}
		else if (!IsKeyword("enum") && !IsKeyword("struct"))
		{
			ThrowParseException("var, struct or enum expected");
		}

		auto node = MakeNode<AstFieldDeclaration>();
		node->Category = std::move(category);
		// The access words have no flag in FieldModifiers, so this variable goes along from call
		// to call to tell whether one was given. The loop ends when ParseModifier finds no further
		// modifier.
		bool accessGiven = false;
		while (ParseModifier(node, FieldModifiers, accessGiven))
		{
		}

		if (IsKeyword("enum") || IsKeyword("struct"))
		{
			// The enum or struct itself serves as the type of the variables after it, so Type
			// stays unset on this path. With ";" straight after "}" the node has no declarators.
			if (IsKeyword("enum"))
				node->EnumDeclaration = ParseEnumDeclaration();
			else
				node->StructDeclaration = ParseStructDeclaration();
			if (IsOperator(";"))
			{
				ReadToken();
				return node;
			}
		}
		else
		{
			node->Type = ParseType();
		}

		// One pass per variable: "var int A[4], B = 2;" gives A an ArraySize and B a DefaultValue,
		// both under the one Type.
		for (;;)
		{
			auto declarator = MakeNode<AstVariableDeclarator>();
			declarator->Name = ReadIdentifier();
			node->Declarators.push_back(declarator);
			if (IsOperator("["))
				declarator->ArraySize = ParseArraySize();
			if (IsOperator("="))
			{
				ReadToken();
				// ParsePrimaryExpression has no case for "{", so the brace is free to mark an
				// array initializer.
				if (IsOperator("{"))
					declarator->ArrayInitializer = ParseArrayInitializer();
				else
					declarator->DefaultValue = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma);
			}
			if (IsOperator(";"))
				break;
			ExpectOperator(",", ", or ; expected");
		}
		ReadToken();
		return node;
	}

	// "const A = 1, B = 2;" gives one node with two declarators. Unlike a variable, a constant
	// must have a value.
	AstConstantDeclaration* Parser::ParseConstantDeclaration()
	{
		ExpectKeyword("const");
		auto node = MakeNode<AstConstantDeclaration>();
		for (;;)
		{
			AstText name = ReadIdentifier();
			ExpectOperator("=", "= expected");
			AstExpression* value = ParseExpression(ExpressionStop::Semicolon | ExpressionStop::Comma);
			auto declarator = MakeNode<AstConstantDeclarator>();
			declarator->Name = std::move(name);
			declarator->Value = value;
			node->Declarators.push_back(declarator);
			if (IsOperator(";"))
			{
				ReadToken();
				return node;
			}
			ExpectOperator(",", ", or ; expected");
		}
	}

	// auto and simulated stand before the word state, so the caller has already consumed them and
	// passes them in. "state Idle;" is accepted too, with Body left unset.
	AstStateDeclaration* Parser::ParseStateDeclaration(bool isAuto, bool isSimulated)
	{
		ExpectKeyword("state");
		auto node = MakeNode<AstStateDeclaration>();
		// Empty parentheses are read but leave no mark on the node.
		if (IsOperator("("))
		{
			ReadToken();
			ExpectOperator(")", ") expected");
		}
		node->IsAuto = isAuto;
		node->IsSimulated = isSimulated;
		node->Name = ReadIdentifier();
		if (IsKeyword("extends"))
		{
			ReadToken();
			node->BaseState = ParseQualifiedName();
		}
		if (IsOperator("{"))
			node->Body = ParseBlock(true);
		else if (IsOperator(";"))
			ReadToken();
		else
			ThrowParseException("{ or ; expected");
		return node;
	}

	// In a state body, takes an "ignores" list or a function declaration into the block; false
	// when the current token starts neither.
	bool Parser::ParseStateBodyDeclaration(AstBlockStatement* block)
	{
		if (IsKeyword("ignores"))
		{
			block->Ignores.push_back(ParseIgnoresDeclaration());
			return true;
		}

		bool functionWord = false;
		for (std::string_view word : StateFunctionWords)
			functionWord = functionWord || IsKeyword(word);
		if (!functionWord)
			return false;

		// One token of look-ahead separates the two uses: "final function F()" goes to
		// ParseMethodDeclaration, while "event = None;" goes to ParseStatement. Both need the word
		// itself to be current, so the position is restored before the choice.
		ParserPosition start = SavePosition();
		ReadToken();
		bool assignment = false;
		for (std::string_view op : AssignmentOperators)
			assignment = assignment || IsOperator(op);
		RestorePosition(start);
		if (assignment)
			block->Statements.push_back(ParseStatement());
		else
			block->Functions.push_back(ParseMethodDeclaration());
		return true;
	}

	// "ignores A, B;" gives two names in order. An empty list is an error, since a name is read
	// before "," or ";" is tested.
	AstIgnoreEventsDeclaration* Parser::ParseIgnoresDeclaration()
	{
		ExpectKeyword("ignores");
		auto node = MakeNode<AstIgnoreEventsDeclaration>();
		for (;;)
		{
			node->Events.push_back(ReadIdentifier());
			if (IsOperator(","))
			{
				ReadToken();
				continue;
			}
			ExpectOperator(";", "; expected");
			return node;
		}
	}

	AstReplicationDeclaration* Parser::ParseReplicationDeclaration()
	{
		ExpectKeyword("replication");
		auto node = MakeNode<AstReplicationDeclaration>();
		ExpectOperator("{", "{ expected");
		while (!IsOperator("}"))
		{
			// Kept before the reads below move past the word. After the check exactly one of the
			// two is true.
			bool reliable = IsKeyword("reliable");
			bool unreliable = IsKeyword("unreliable");
			if (!reliable && !unreliable)
				ThrowParseException("reliable or unreliable expected");
			ReadToken();
			if (!IsKeyword("if"))
				ThrowParseException("if expected");
			ReadToken();
			auto rule = MakeNode<AstReplicationRule>();
			rule->IsReliable = reliable;
			rule->IsUnreliable = unreliable;
			ExpectOperator("(", "( expected");
			rule->Condition = ParseExpression(ExpressionStop::CloseParen);
			if (!IsOperator(")"))
				ThrowParseException(") expected");
			// The first ReadToken steps over ")" and later ones over ",", which is why neither is
			// consumed where it is checked. For "(X) A, B;" the passes add A, then B, and stop at
			// ";".
			for (;;)
			{
				ReadToken();
				rule->Names.push_back(ReadIdentifier());
				if (IsOperator(";"))
					break;
				if (!IsOperator(","))
					ThrowParseException(", or ; expected");
			}
			ReadToken();
			node->Rules.push_back(rule);
		}
		ReadToken();
		return node;
	}
}
