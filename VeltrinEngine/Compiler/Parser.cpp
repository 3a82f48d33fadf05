#include "Compiler/Parser.h"

namespace uc
{
	Parser::Parser(std::string_view source, uint32_t fileIndex) : Source(source, fileIndex)
	{
	}

	std::shared_ptr<AstCompilationUnit> Parser::BeginUnit()
	{
		Unit = std::make_shared<AstCompilationUnit>();
		return Unit;
	}

	void Parser::ReadToken()
	{
		Source.NextToken(CurrentToken);
		// The lexer's own message is not shown; only the error's position is.
		if (CurrentToken.Kind == TokenKind::Error)
			ThrowParseException("syntax error");
	}

	bool Parser::IsKeywordType() const
	{
		for (std::string_view word : { "bool", "byte", "float", "int", "object", "string", "void" })
		{
			if (IsKeyword(word))
				return true;
		}
		return false;
	}

	ParserPosition Parser::SavePosition() const
	{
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

	void Parser::SetNodeLocation(AstNode* node) const
	{
		node->FileIndex = static_cast<int32_t>(CurrentToken.FileIndex);
		node->Line = CurrentToken.Line;
		node->Column = CurrentToken.Column;
	}

	Parser::NestingGuard::NestingGuard(Parser& parser) : Owner(parser)
	{
		if (Owner.NestingDepth >= MaxNestingDepth)
			Owner.ThrowParseException("nesting too deep");
		Owner.NestingDepth++;
	}

	void Parser::CountChainLink()
	{
		if (++ChainLinks > MaxChainLinks)
			ThrowParseException("nesting too deep");
	}

	void Parser::ExpectOperator(std::string_view text, const char* message)
	{
		if (!IsOperator(text))
			ThrowParseException(message);
		ReadToken();
	}

	AstText Parser::ReadIdentifier()
	{
		if (!IsIdentifier())
			ThrowParseException("identifier expected");
		AstText text = TokenText();
		ReadToken();
		return text;
	}

	void Parser::ExpectKeyword(const char* word)
	{
		if (!IsKeyword(word))
			ThrowParseException(std::string(word) + " expected");
		ReadToken();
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
