#pragma once

#include "Compiler/Token.h"

#include <climits>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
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

		// The prepared source, which the texts of words, numbers, operators aside, and plain literals
		// point into: whoever keeps it keeps those texts valid after the lexer is gone.
		const std::shared_ptr<const char[]>& GetPreparedSource() const { return Prepared; }
		// True when the text lies in the prepared source.
		bool HoldsText(std::string_view text) const
		{
			std::less_equal<const char*> atMost;
			return atMost(Text.data(), text.data()) && atMost(text.data() + text.size(), Text.data() + Text.size());
		}
		uint32_t FileIndex = 0;

	private:
		static void PrepareSource(char* data, size_t size);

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

		bool ReadFloatLiteral(Token& token);
		bool ReadIntegerLiteral(Token& token);
		bool ReadNameLiteral(Token& token);
		bool ReadStringLiteral(Token& token);
		bool ReadStringCharacter(std::string& text, Token& error);
		bool ReadOperator(Token& token);
		bool ReadWord(Token& token);

		void SetToken(Token& token, TokenKind kind, AstText text, size_t start) const
		{
			token.Kind = kind;
			token.Text = text;
			token.FileIndex = FileIndex;
			token.Line = Saturate(Line);
			token.Column = Saturate(start >= LineStart ? start - LineStart : 0);
		}
		static int32_t Saturate(uint64_t value) { return value < INT32_MAX ? static_cast<int32_t>(value) : INT32_MAX; }
		void SetError(Token& token, const char* message, size_t at) const;
		// The source bytes from start to end, as a token's text.
		AstText Cut(size_t start, size_t end) const { return AstText::Kept(Text.substr(start, end - start)); }
		// A decoded literal's text, kept for as long as the lexer.
		AstText Keep(std::string&& text);

		// The prepared source, read once from front to back; token texts point into it.
		std::shared_ptr<const char[]> Prepared;
		std::string_view Text;
		// The texts of literals whose contents differ from their source bytes (none in most sources).
		std::forward_list<std::string> Decoded;
		size_t Position = 0;
		size_t LineStart = 0;
		uint64_t Line = 1;
	};
}
