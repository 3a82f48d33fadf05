/*
 * Parses one function, event or operator declaration, from its modifiers to its body.
 * ParseMethodDeclaration runs the steps in source order, each leaving the current token where the
 * next one starts. The kind word sets flags on the node that ParseMethodNameAndReturnType then
 * reads, so it must be handled first. Class members and functions in state bodies both come
 * through here.
 */
#include "Compiler/Parser.h"

namespace uc
{
	namespace
	{
		// native and intrinsic set the same flag, which lets ParseMethodModifiers treat native(N)
		// and intrinsic(N) alike with one comparison.
		const ModifierWord<AstMethodDeclaration> MethodModifiers[] = {
			{ "public", nullptr, AccessPublic, "public already specified" },
			{ "private", nullptr, AccessPrivate, "private already specified" },
			{ "singular", &AstMethodDeclaration::IsSingular, 0, "singular already specified" },
			{ "simulated", &AstMethodDeclaration::IsSimulated, 0, "simulated already specified" },
			{ "native", &AstMethodDeclaration::IsNative, 0, "intrinsic already specified" },
			{ "intrinsic", &AstMethodDeclaration::IsNative, 0, "intrinsic already specified" },
			{ "final", &AstMethodDeclaration::IsFinal, 0, "final already specified" },
			{ "latent", &AstMethodDeclaration::IsLatent, 0, "latent already specified" },
			{ "iterator", &AstMethodDeclaration::IsIterator, 0, "iterator already specified" },
			{ "static", &AstMethodDeclaration::IsStatic, 0, "static already specified" },
			{ "exec", &AstMethodDeclaration::IsExec, 0, "exec already specified" },
		};

		// Ties a parameter word to the flag it sets. It has no message, as a repeated word just
		// sets its flag again.
		struct ParameterModifier
		{
			std::string_view Word;
			bool AstMethodFixedParameter::*Flag;
		};

		const ParameterModifier ParameterModifiers[] = {
			{ "ref", &AstMethodFixedParameter::IsRef },
			{ "out", &AstMethodFixedParameter::IsOut },
			{ "optional", &AstMethodFixedParameter::IsOptional },
			{ "coerce", &AstMethodFixedParameter::IsCoerce },
			{ "skip", &AstMethodFixedParameter::IsSkip },
		};
	}

	// The node stands at the first token of the declaration: its first modifier or its kind word.
	AstMethodDeclaration* Parser::ParseMethodDeclaration()
	{
		auto node = MakeNode<AstMethodDeclaration>();
		ParseMethodModifiers(node);

		if (IsKeyword("event"))
		{
			node->IsEvent = true;
			ReadToken();
		}
		else if (IsKeyword("function"))
		{
			ReadToken();
		}
		else if (IsKeyword("operator"))
		{
			node->IsOperator = true;
			ReadToken();
			ExpectOperator("(", "( expected");
			// The number is optional: operator(20) sets OperatorPrecedence to 20, while operator()
			// leaves it as it was made.
			if (CurrentToken.Kind == TokenKind::IntegerLiteral)
			{
				node->OperatorPrecedence = GetIntegerValue();
				ReadToken();
			}
			ExpectOperator(")", ") expected");
		}
		else if (IsKeyword("preoperator") || IsKeyword("postoperator"))
		{
			node->IsPreOperator = IsKeyword("preoperator");
			node->IsPostOperator = !node->IsPreOperator;
			ReadToken();
		}
		else
		{
			ThrowParseException("function, event or operator expected");
		}

		ParseMethodNameAndReturnType(node);
		ExpectOperator("(", "( expected");
		node->Parameters = ParseMethodParameters(")");

		// With ";" the Body stays unset, whatever the modifiers are.
		if (IsOperator("{"))
			node->Body = ParseBlock(false);
		else if (IsOperator(";"))
			ReadToken();
		else
			ThrowParseException("{ or ; expected");
		return node;
	}

	void Parser::ParseMethodModifiers(AstMethodDeclaration* method)
	{
		bool accessGiven = false;
		while (const ModifierWord<AstMethodDeclaration>* modifier = ParseModifier(method, MethodModifiers, accessGiven))
		{
			// native(N) and intrinsic(N) give the native function's index; native() gives none.
			if (modifier->Flag == &AstMethodDeclaration::IsNative && IsOperator("("))
			{
				// For "native(12) final" this reads the parentheses with index 12, and the loop
				// then goes on with final.
				ReadToken();
				if (CurrentToken.Kind == TokenKind::IntegerLiteral)
				{
					method->NativeIndex = GetIntegerValue();
					ReadToken();
				}
				ExpectOperator(")", ") expected");
			}
		}
	}

	void Parser::ParseMethodNameAndReturnType(AstMethodDeclaration* method)
	{
		if (method->IsOperator || method->IsPreOperator || method->IsPostOperator)
		{
			// An operator always states its return type. Its name is a word (Dot, Cross) or a run
			// of operator tokens, which joins symbols the lexer splits, such as the ">" ">" of >>.
			method->ReturnType = ParseType();
			if (IsIdentifier())
			{
				method->Name = TokenText();
				ReadToken();
			}
			else
			{
				std::string name;
				// "(" ends the name because it opens the parameter list, so it can't be part of an
				// operator's name.
				while (CurrentToken.Kind == TokenKind::Operator && !IsOperator("("))
				{
					name += CurrentToken.Text;
					ReadToken();
				}
				method->Name = KeepText(name);
			}
			// Reached when "(" follows the return type directly, or when a token that is neither a
			// word nor an operator does.
			if (method->Name.empty())
				ThrowParseException("operator name expected");
			return;
		}

		// A return type is written when a type word leads, or when two identifiers follow each
		// other (Actor Spawn); otherwise the function returns nothing.
		ParserPosition start = SavePosition();
		// class is tested apart because in "class<Actor> F" a "<" follows the first word, which
		// would fail the test for two identifiers.
		if (IsKeyword("class") || IsKeywordType())
		{
			method->ReturnType = ParseType();
		}
		else if (IsIdentifier())
		{
			// In "Tick(float D)" a "(" follows Tick, so Tick is the name; in "Actor Spawn()" a
			// second word follows, so Actor is the type. The position goes back either way, as the
			// first word is read again below.
			ReadToken();
			bool twoIdentifiers = IsIdentifier();
			RestorePosition(start);
			if (twoIdentifiers)
				method->ReturnType = ParseType();
		}
		// Gives a function without a written type the keyword type void, so ReturnType is set on
		// every path.
		if (!method->ReturnType)
		{
			auto none = MakeNode<AstKeywordType>();
			none->Keyword = "void";
			method->ReturnType = none;
		}
		method->Name = ReadIdentifier();
	}

	// A parameter without a name is accepted, and so is a trailing ",".
	AstList<AstMethodFixedParameter*> Parser::ParseMethodParameters(std::string_view closing)
	{
		auto parameters = Unit->List<AstMethodFixedParameter*>();
		for (;;)
		{
			// Tested at the top of each pass, which covers both an empty list and a trailing
			// comma. The closing token is consumed here, so the caller goes on right after it.
			if (IsOperator(closing))
			{
				ReadToken();
				return parameters;
			}
			auto parameter = MakeNode<AstMethodFixedParameter>();
			// Passes repeat until one finds no modifier, so the words may come in any order. For
			// "coerce optional int A" the first pass takes coerce, the second optional, and the
			// third ends the loop at int.
			for (bool more = true; more;)
			{
				more = false;
				for (const ParameterModifier& modifier : ParameterModifiers)
				{
					if (IsKeyword(modifier.Word))
					{
						parameter->*modifier.Flag = true;
						ReadToken();
						more = true;
					}
				}
			}
			parameter->Type = ParseType();
			if (IsIdentifier())
			{
				parameter->Name = TokenText();
				ReadToken();
			}
			if (IsOperator("["))
				parameter->ArraySize = ParseArraySize();
			parameters.push_back(parameter);
			if (!IsOperator(closing))
				ExpectOperator(",", ", expected");
		}
	}
}
