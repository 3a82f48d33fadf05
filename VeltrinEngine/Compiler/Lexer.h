#pragma once

#include "Compiler/Token.h"

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

namespace uc
{
	// Where the lexer stands: enough to read the same tokens again after back-tracking.
	struct LexerPosition
	{
		size_t Position = 0;
		size_t LineStart = 0;
		uint64_t Line = 1;
	};

	// Turns the text of one class source into tokens, one at a time. Never throws on ordinary input:
	// what it cannot read becomes an Error token whose text is the message.
	class Lexer
	{
	public:
		Lexer(std::string_view source, uint32_t fileIndex);
		// Its tokens' texts point into it.
		Lexer(const Lexer&) = delete;
		Lexer& operator=(const Lexer&) = delete;

		Token NextToken();
		// The same, written into token.
		void NextToken(Token& token);

		LexerPosition GetPosition() const { return { Position, LineStart, Line }; }
		void SetPosition(const LexerPosition& position);

		uint32_t FileIndex = 0;

	private:
		static std::string PrepareSource(std::string_view source);

		bool AtEnd() const { return Position >= Text.size(); }
		size_t Remaining() const { return Text.size() - Position; }
		// The source bytes are ISO 8859-1: each is the character of the same value.
		char32_t At(size_t index) const { return static_cast<unsigned char>(Text[index]); }
		char32_t Peek(size_t offset = 0) const { return Position + offset < Text.size() ? At(Position + offset) : 0; }
		bool Matches(std::string_view word) const;

		bool SkipLineBreak();
		bool SkipWhitespace();
		bool SkipComment();
		bool SkipLineComment();
		void SkipRestOfLine();

		void SkipDirective();
		bool MatchWord(std::initializer_list<std::string_view> words);
		bool SkipDefineTail();
		bool SkipWordAndRestOfLine(std::initializer_list<std::string_view> words);

		bool ReadBoolLiteral(Token& token);
		bool ReadNoneLiteral(Token& token);
		bool ReadFloatLiteral(Token& token);
		bool ReadIntegerLiteral(Token& token);
		bool ReadNameLiteral(Token& token);
		bool ReadStringLiteral(Token& token);
		bool ReadStringCharacter(std::string& text, Token& error);
		bool ReadOperator(Token& token);
		bool ReadIdentifier(Token& token);

		void SetToken(Token& token, TokenKind kind, AstText text, size_t start) const;
		void SetError(Token& token, const char* message, size_t at) const;
		// The source bytes from start to end, as a token's text.
		AstText Cut(size_t start, size_t end) const { return AstText::Kept(std::string_view(Text).substr(start, end - start)); }
		// A decoded literal's text, kept for as long as the lexer.
		AstText Keep(std::string&& text);

		// The prepared source, read once from front to back; token texts point into it.
		std::string Text;
		// The texts of literals whose contents differ from their source bytes (none in most sources).
		std::forward_list<std::string> Decoded;
		size_t Position = 0;
		size_t LineStart = 0;
		uint64_t Line = 1;
	};
}
