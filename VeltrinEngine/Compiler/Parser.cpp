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
		CurrentToken = Source.NextToken();
		// The lexer's own message is not shown; only the error's position is.
		if (CurrentToken.Kind == TokenKind::Error)
			ThrowParseException("syntax error");
	}

	bool Parser::IsKeyword(std::string_view word) const
	{
		const std::string& text = CurrentToken.Text;
		if (CurrentToken.Kind != TokenKind::Identifier || text.size() > 50 || text.size() != word.size())
			return false;
		for (size_t i = 0; i < text.size(); i++)
		{
			char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
			if (c != word[i])
				return false;
		}
		return true;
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
}
