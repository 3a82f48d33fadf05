/*
 * Reads type names and dotted names from the current token on, leaving the token after the name
 * current. Type names and type parameter lists recurse into each other, while a dotted chain is
 * read in a loop. Where one token cannot decide the form, the position is saved, tokens are read
 * on trial and the position is restored if the guess fails.
 */
#include "Compiler/Parser.h"

namespace uc
{
	AstName* Parser::ParseType()
	{
		NestingGuard guard(*this);
		if (IsKeywordType())
		{
			auto node = MakeNode<AstKeywordType>();
			node->Keyword = TokenText();
			ReadToken();
			return node;
		}

		if (IsKeyword("class"))
		{
			auto node = MakeNode<AstClassName>();
			ReadToken();
			if (IsNameLiteral())
			{
				auto object = MakeNode<AstObjectName>();
				object->ClassName = "class";
				object->ObjectName = TokenText();
				ReadToken();
				return object;
			}
			if (IsOperator("<"))
			{
				ReadToken();
				if (IsIdentifier())
				{
					node->ClassName = TokenText();
					ReadToken();
					if (!IsOperator(">"))
						ThrowParseException("> expected");
				}
				else if (!IsOperator(">"))
				{
					ThrowParseException("identifier or > expected");
				}
				// Both ways here have ">" current: "class<Actor>" has set ClassName, "class<>"
				// leaves it unset.
				ReadToken();
			}
			return node;
		}

		if (!IsIdentifier())
			ThrowParseException("name expected");

		// A class word directly followed by a name literal names an object: Texture'Engine.DefaultTexture'.
		ParserPosition start = SavePosition();
		AstText word = TokenText();
		ReadToken();
		if (IsNameLiteral())
		{
			auto object = MakeNode<AstObjectName>();
			object->ClassName = std::move(word);
			object->ObjectName = TokenText();
			ReadToken();
			return object;
		}
		RestorePosition(start);
		return ParseQualifiedName();
	}

	AstIdentifierName* Parser::ParseQualifiedName()
	{
		AstIdentifierName* previous = nullptr;
		for (int links = 1;; links++)
		{
			// The loop does not recurse, so the chain needs a limit of its own: MaxChainLinks
			// names pass, one more throws.
			if (links > MaxChainLinks)
				ThrowParseException("nesting too deep");
			if (!IsIdentifier())
				ThrowParseException("identifier expected");
			auto node = MakeNode<AstIdentifierName>();
			// Links point backwards: for A.B.C the node returned is C, qualified by B, which is
			// qualified by A.
			node->Qualifier = previous;
			node->Name = TokenText();
			ReadToken();
			node->TypeParameters = ParseTypeParameterList();
			if (!IsOperator("."))
				return node;
			ReadToken();
			previous = node;
		}
	}

	// Speculative: "<" that does not start a well-formed list of types is left current, so that
	// the caller can read it as something else.
	AstTypeParameterList* Parser::ParseTypeParameterList()
	{
		if (!IsOperator("<"))
			return nullptr;
		ParserPosition start = SavePosition();
		ReadToken();
		auto list = MakeNode<AstTypeParameterList>();
		for (;;)
		{
			auto parameter = MakeNode<AstTypeParameter>();
			// Tested first because ParseType throws on a wrong token, where this has to back out
			// quietly.
			if (!IsKeywordType() && !IsIdentifier())
				break;
			parameter->Type = ParseType();
			list->Parameters.push_back(parameter);
			if (IsOperator(","))
			{
				ReadToken();
				continue;
			}
			if (IsOperator(">"))
			{
				ReadToken();
				return list;
			}
			break;
		}
		// In "i < n;" n is read as a type, but ";" follows, so "<" becomes current again.
		RestorePosition(start);
		return nullptr;
	}
}
