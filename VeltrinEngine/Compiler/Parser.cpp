/*
 * Basic steps the parser's productions share: they test the current token, take its text or value,
 * then read on, and errors are raised at that token's location. BeginUnit must come first, since
 * nodes and kept texts belong to the unit.
 */
#include "Compiler/Parser.h"

namespace uc
{
	Parser::Parser(std::string_view source, uint32_t fileIndex) : Source(source, fileIndex)
	{
	}

	std::shared_ptr<AstCompilationUnit> Parser::BeginUnit()
	{
		Unit = std::make_shared<AstCompilationUnit>();
		// Sharing the buffer keeps texts cut from it valid after the parser is gone, and lets
		// TokenText skip copying.
		Unit->Source = Source.GetPreparedSource();
		return Unit;
	}

	// The type words by their length, so that a word is compared only with those it can be.
	bool Parser::IsKeywordType() const
	{
		if (CurrentToken.Kind != TokenKind::Identifier)
			return false;
		switch (CurrentToken.Text.size())
		{
		case 3: return IsKeyword("int");
		case 4: return IsKeyword("bool") || IsKeyword("byte") || IsKeyword("void");
		case 5: return IsKeyword("float");
		case 6: return IsKeyword("object") || IsKeyword("string");
		default: return false;
		}
	}
	ParserPosition Parser::SavePosition() const
	{
		// The lexer already stands past the current token, so its position alone could not bring
		// that token back.
		return { Source.GetPosition(), CurrentToken };
	}

	void Parser::RestorePosition(const ParserPosition& position)
	{
		Source.SetPosition(position.Source);
		CurrentToken = position.CurrentToken;
	}

	void Parser::ThrowParseException(const std::string& message) const
	{
		throw ParseException(message, CurrentToken.FileIndex, CurrentToken.Line, CurrentToken.Column);
	}

	void Parser::CountChainLink()
	{
		if (++ChainLinks > MaxChainLinks)
			ThrowParseException("nesting too deep");
	}

	AstText Parser::ReadIdentifier()
	{
		if (!IsIdentifier())
			ThrowParseException("identifier expected");
		// Taken before ReadToken overwrites the current token.
		AstText text = TokenText();
		ReadToken();
		return text;
	}

	// Hexadecimal literals give 0 and suffixes are ignored, as only the leading decimal digits count.
	int32_t Parser::GetIntegerValue() const
	{
		int64_t value = 0;
		for (char c : CurrentToken.Text)
		{
			if (c < '0' || c > '9')
				break;
			value = value * 10 + (c - '0');
			// Checked after each digit, so the 64-bit value cannot overflow: 2147483647 passes,
			// 2147483648 throws.
			if (value > INT32_MAX)
				ThrowParseException("integer too large");
		}
		return static_cast<int32_t>(value);
	}

	int32_t Parser::ParseArraySize()
	{
		ReadToken();
		if (CurrentToken.Kind != TokenKind::IntegerLiteral)
			ThrowParseException("integer expected");
		int32_t size = GetIntegerValue();
		ReadToken();
		ExpectOperator("]", "] expected");
		return size;
	}
}
