#pragma once

#include "Compiler/AstText.h"

#include <cstdint>

namespace uc
{
	enum class TokenKind : uint32_t
	{
		EndOfFile = 0,
		Error = 1,
		Identifier = 2,
		BoolLiteral = 3,
		IntegerLiteral = 4,
		FloatLiteral = 5,
		NameLiteral = 6,
		StringLiteral = 7,
		NoneLiteral = 8,
		Operator = 9,
	};

	// The display name of a kind ("Identifier", "EndOfFile", ...).
	const char* GetTokenKindName(TokenKind kind);

	// One token of a script source. Text is UTF-8: the token as written, the decoded contents of a
	// literal, or the message of an error token. It is kept by the lexer that made the token (in
	// its source, or beside it for a decoded literal) and is valid as long as that lexer.
	struct Token
	{
		TokenKind Kind = TokenKind::EndOfFile;
		AstText Text;
		uint32_t FileIndex = 0;
		int32_t Line = 0;
		int32_t Column = 0;
	};
}
