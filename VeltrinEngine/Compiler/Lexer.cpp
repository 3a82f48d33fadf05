#include "Compiler/Lexer.h"
#include "Compiler/TextConversion.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace uc
{
	namespace
	{
		// Tried in this order, the first full match winning; so "<<=" must come before "<<" and
		// every two-character operator before its one-character prefix. There is no ">>": the
		// expression parser joins adjacent ">" tokens, which keeps "array<class<Actor>>" readable.
		const std::string_view OperatorTable[] = {
			"::", "++", "--", "&&", "||", "->", "==", "!=", "~=", "<=", ">=", "+=", "-=", "*=",
			"/=", "%=", "&=", "|=", "^=", "<<=", "<<", "**", "^^", "{", "}", "[", "]", "(",
			")", ".", ",", ":", ";", "$", "@", "+", "-", "*", "/", "%", "&", "|", "^", "!",
			"~", "=", "<", ">", "?",
		};

		// The table's entries by their first character, each list in table order, so that a look-up
		// tries only the entries that can match and still lets the first full match win.
		struct OperatorIndex
		{
			OperatorIndex()
			{
				for (std::string_view op : OperatorTable)
				{
					auto first = static_cast<unsigned char>(op[0]);
					Entries[first][Counts[first]++] = op;
				}
			}

			std::string_view Entries[256][4];
			uint8_t Counts[256] = {};
		};

		const OperatorIndex Operators;

		// The bytes an identifier goes on with: letters, digits and "_".
		struct IdentifierTable
		{
			IdentifierTable()
			{
				for (int c = 0; c < 256; c++)
					Part[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
			}

			bool Part[256];
		};

		const IdentifierTable IdentifierBytes;

		// What a byte is to the loop over blanks, line breaks and comments.
		enum class TriviaByte : uint8_t
		{
			None,
			Blank,
			LineFeed,
			CarriageReturn,
			Slash,
		};

		struct TriviaTable
		{
			TriviaTable()
			{
				for (int c = 0; c < 256; c++)
					Kind[c] = TriviaByte::None;
				for (char c : { ' ', '\t', '\v', '\f' })
					Kind[static_cast<unsigned char>(c)] = TriviaByte::Blank;
				Kind[static_cast<unsigned char>('\n')] = TriviaByte::LineFeed;
				Kind[static_cast<unsigned char>('\r')] = TriviaByte::CarriageReturn;
				Kind[static_cast<unsigned char>('/')] = TriviaByte::Slash;
			}

			TriviaByte Kind[256];
		};

		const TriviaTable TriviaBytes;

		bool IsBlank(char c) { return TriviaBytes.Kind[static_cast<unsigned char>(c)] == TriviaByte::Blank; }

		// The bytes that stand for themselves inside a string or name literal: the text of a literal
		// made of them alone is its source bytes. Quotes, the backslash, line breaks, the byte 0
		// (written as two bytes) and the bytes from 0x80 (each two bytes of UTF-8) are not.
		struct PlainLiteralTable
		{
			PlainLiteralTable()
			{
				for (int c = 0; c < 256; c++)
					Plain[c] = c != 0 && c < 0x80 && c != '"' && c != '\'' && c != '\\' && c != '\n' && c != '\r';
			}

			bool Plain[256];
		};

		const PlainLiteralTable PlainLiteralBytes;

		bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
		bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
		bool IsHexDigit(char32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
		bool IsIdentifierPart(char32_t c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
		char32_t ToLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

		int HexValue(char32_t c)
		{
			if (IsDigit(c))
				return static_cast<int>(c - '0');
			return static_cast<int>(ToLower(c) - 'a' + 10);
		}
	}

	const char* GetTokenKindName(TokenKind kind)
	{
		static const char* const names[] = { "EndOfFile", "Error", "Identifier", "BoolLiteral", "IntegerLiteral",
			"FloatLiteral", "NameLiteral", "StringLiteral", "NoneLiteral", "Operator" };
		auto index = static_cast<uint32_t>(kind);
		return index < std::size(names) ? names[index] : "Unknown";
	}

	Lexer::Lexer(std::string_view source, uint32_t fileIndex) : FileIndex(fileIndex)
	{
		std::shared_ptr<char[]> prepared(new char[source.size() + 1]);
		std::memcpy(prepared.get(), source.data(), source.size());
		prepared[source.size()] = '\0';
		PrepareSource(prepared.get(), source.size());
		Text = std::string_view(prepared.get(), source.size());
		Prepared = std::move(prepared);
	}

	void Lexer::SetPosition(const LexerPosition& position)
	{
		Position = std::min(position.Position, Text.size());
		LineStart = std::min(position.LineStart, Position);
		Line = position.Line;
	}

	// Blanks every line whose first character other than spaces and tabs is "#" (#exec and the
	// like), keeping the line breaks so that line numbers stay those of the source. Only the "#"
	// bytes are looked at: one starts a directive when nothing but spaces and tabs stands between it
	// and the line break before it (or the start of the text).
	void Lexer::PrepareSource(char* data, size_t size)
	{
		size_t at = 0;
		while (at < size)
		{
			auto found = static_cast<char*>(std::memchr(data + at, '#', size - at));
			if (!found)
				break;
			size_t hash = static_cast<size_t>(found - data);
			size_t before = hash;
			while (before > 0 && (data[before - 1] == ' ' || data[before - 1] == '\t'))
				before--;
			if (before > 0 && data[before - 1] != '\r' && data[before - 1] != '\n')
			{
				at = hash + 1;
				continue;
			}
			size_t end = hash;
			while (end < size && data[end] != '\r' && data[end] != '\n')
				data[end++] = ' ';
			at = end;
		}
	}

	Token Lexer::NextToken()
	{
		Token token;
		NextToken(token);
		return token;
	}

	void Lexer::NextToken(Token& token)
	{
		// Line breaks (each followed by a look for a directive), blanks and comments, in any order.
		// Each is known by its first byte, so one look at it picks the one to skip.
		const char* data = Text.data();
		const size_t size = Text.size();
		while (Position < size)
		{
			TriviaByte kind = TriviaBytes.Kind[static_cast<unsigned char>(data[Position])];
			if (kind == TriviaByte::Blank)
			{
				do
					Position++;
				while (Position < size && IsBlank(data[Position]));
			}
			else if (kind == TriviaByte::LineFeed)
			{
				Position++;
				LineStart = Position;
				Line++;
				SkipDirective();
			}
			else if (kind == TriviaByte::CarriageReturn)
			{
				SkipLineBreak();
				SkipDirective();
			}
			else if (kind != TriviaByte::Slash || !SkipComment())
			{
				break;
			}
		}

		if (AtEnd())
		{
			SetToken(token, TokenKind::EndOfFile, {}, Position);
			return;
		}

		// The readers are tried in a fixed order, the first to accept making the token. Each accepts
		// only from certain first characters, so only those that can accept this one are tried.
		char32_t c = Peek();
		bool accepted;
		if (IsLetter(c) || c == '_')
			accepted = ReadWord(token);
		else if (IsDigit(c))
			accepted = ReadFloatLiteral(token) || ReadIntegerLiteral(token);
		else if (c == '.')
			accepted = ReadFloatLiteral(token) || ReadOperator(token);
		else if (c == '\'')
			accepted = ReadNameLiteral(token);
		else if (c == '"')
			accepted = ReadStringLiteral(token);
		else
			accepted = ReadOperator(token);
		if (!accepted)
			SetError(token, "Unexpected character", Position);
	}

	void Lexer::SetError(Token& token, const char* message, size_t at) const
	{
		SetToken(token, TokenKind::Error, AstText::Kept(message), at);
	}

	AstText Lexer::Keep(std::string&& text)
	{
		return AstText::Kept(Decoded.emplace_front(std::move(text)));
	}

	bool Lexer::Matches(std::string_view word) const
	{
		return Remaining() >= word.size() && Text.substr(Position, word.size()) == word;
	}

	bool Lexer::SkipLineBreak()
	{
		if (AtEnd())
			return false;
		if (Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n'))
		{
			Position += Peek() == '\n' ? 1 : 2;
			LineStart = Position;
			Line++;
			return true;
		}
		if (Peek() == '\r')
		{
			// A lone CR is consumed but does not start a line.
			Position++;
			return true;
		}
		return false;
	}

	bool Lexer::SkipWhitespace()
	{
		size_t start = Position;
		while (!AtEnd() && IsBlank(Text[Position]))
			Position++;
		return Position != start;
	}

	bool Lexer::SkipComment()
	{
		if (Remaining() < 2 || Peek() != '/')
			return false;
		if (Peek(1) == '/')
			return SkipLineComment();
		if (Peek(1) != '*')
			return false;

		// Block comments do not nest; an unterminated one runs to the end of the text.
		Position += 2;
		while (!AtEnd())
		{
			if (Peek() == '*' && Remaining() >= 2 && Peek(1) == '/')
			{
				Position += 2;
				return true;
			}
			if (Peek() == '\n')
			{
				// The next line's columns count from the LF itself, so they start at 1.
				Line++;
				LineStart = Position;
			}
			Position++;
		}
		return true;
	}

	// Consumes "//" up to the line break, which is left for SkipLineBreak to count once. The
	// character 0x85 also ends the comment without being a line break.
	bool Lexer::SkipLineComment()
	{
		if (Remaining() < 2 || Peek() != '/' || Peek(1) != '/')
			return false;
		Position += 2;
		while (!AtEnd() && Peek() != '\n' && Peek() != '\r' && Peek() != 0x85)
			Position++;
		return true;
	}

	void Lexer::SkipRestOfLine()
	{
		while (!AtEnd())
		{
			SkipLineComment();
			if (SkipLineBreak())
				return;
			if (!AtEnd())
				Position++;
		}
	}

	// Directive lines are blanked before lexing; this catches those the blanking misses because a
	// vertical tab or form feed stands before the "#". They are skipped without any effect.
	void Lexer::SkipDirective()
	{
		// Most lines start without one: the blanks before it are skipped either way, so a line
		// without one is left past them.
		size_t first = Position;
		while (first < Text.size() && IsBlank(Text[first]))
			first++;
		if (first >= Text.size() || Text[first] != '#')
		{
			Position = first;
			return;
		}
		LexerPosition saved = GetPosition();
		SkipWhitespace();
		if (AtEnd() || Peek() != '#')
			return;
		Position++;
		SkipWhitespace();

		// Each handler moves past what it matched even when it then fails; the next one goes on from there.
		bool consumed = (MatchWord({ "define", "undef" }) && SkipDefineTail()) ||
			(MatchWord({ "if", "elif", "else", "endif" }) && SkipLineComment()) || SkipWordAndRestOfLine({ "line" }) ||
			(MatchWord({ "error", "warning" }) && SkipDefineTail()) || SkipWordAndRestOfLine({ "region", "endregion" }) ||
			SkipWordAndRestOfLine({ "pragma" });
		if (!consumed)
			SetPosition(saved);
	}
	bool Lexer::MatchWord(std::initializer_list<std::string_view> words)
	{
		for (std::string_view word : words)
		{
			if (Matches(word))
			{
				Position += word.size();
				return true;
			}
		}
		return false;
	}

	bool Lexer::SkipDefineTail()
	{
		SkipWhitespace();
		if (AtEnd() || !(IsLetter(Peek()) || Peek() == '_'))
			return false;
		while (!AtEnd() && IsIdentifierPart(Peek()))
			Position++;
		SkipWhitespace();
		SkipLineComment();
		return SkipLineBreak();
	}

	bool Lexer::SkipWordAndRestOfLine(std::initializer_list<std::string_view> words)
	{
		if (!MatchWord(words))
			return false;
		SkipWhitespace();
		SkipRestOfLine();
		return true;
	}

	bool Lexer::ReadFloatLiteral(Token& token)
	{
		size_t start = Position;
		size_t p = Position;
		auto at = [&](size_t i) -> char32_t { return i < Text.size() ? At(i) : 0; };
		auto digits = [&]() {
			size_t first = p;
			while (p < Text.size() && IsDigit(At(p)))
				p++;
			return p - first;
		};

		if (at(p) != '.' && !IsDigit(at(p)))
			return false;
		size_t integerDigits = digits();
		bool point = false;
		if (p < Text.size() && Text[p] == '.')
		{
			p++;
			point = true;
			if (integerDigits + digits() == 0)
				return false;
		}

		bool exponent = false;
		if (p < Text.size() && (Text[p] == 'e' || Text[p] == 'E'))
		{
			p++;
			if (p < Text.size() && (Text[p] == '+' || Text[p] == '-'))
				p++;
			if (digits() == 0)
				return false;
			exponent = true;
		}

		static const std::string_view suffixes = "FfDdMm";
		if (p < Text.size() && suffixes.find(Text[p]) != std::string_view::npos)
			p++;
		else if (!point && !exponent)
			return false;

		// Literals are ASCII, so the source bytes are the token's UTF-8 text.
		SetToken(token, TokenKind::FloatLiteral, Cut(start, p), start);
		Position = p;
		return true;
	}

	bool Lexer::ReadIntegerLiteral(Token& token)
	{
		size_t start = Position;
		size_t p = Position;
		if (Remaining() >= 2 && Text[p] == '0' && Text[p + 1] == 'x')
		{
			p += 2;
			size_t first = p;
			while (p < Text.size() && IsHexDigit(At(p)))
				p++;
			if (p == first)
				return false;
		}
		else
		{
			if (!IsDigit(Peek()))
				return false;
			while (p < Text.size() && IsDigit(At(p)))
				p++;
		}

		auto isSuffix = [&](char32_t a) { return p < Text.size() && (At(p) == a || At(p) == a - 'A' + 'a'); };
		if (isSuffix('U'))
		{
			p++;
			if (isSuffix('L'))
				p++;
		}
		else if (isSuffix('L'))
		{
			p++;
			if (isSuffix('U'))
				p++;
		}

		SetToken(token, TokenKind::IntegerLiteral, Cut(start, p), start);
		Position = p;
		return true;
	}

	bool Lexer::ReadNameLiteral(Token& token)
	{
		if (Peek() != '\'')
			return false;
		size_t start = Position;
		size_t first = Position + 1;
		size_t p = first;
		bool plain = true;
		for (;; p++)
		{
			if (p >= Text.size())
			{
				Position = Text.size();
				SetError(token, "Unexpected end of file", Position);
				return true;
			}
			if (Text[p] == '\'')
			{
				if (p + 1 < Text.size() && Text[p + 1] == '\'')
				{
					plain = false;
					p++;
					continue;
				}
				break;
			}
			// Line breaks inside a name are kept as they are and not counted. Only the byte 0 and
			// the bytes from 0x80 are written otherwise than as themselves.
			auto byte = static_cast<unsigned char>(Text[p]);
			plain = plain && byte != 0 && byte < 0x80;
		}
		Position = p + 1;
		if (plain)
		{
			SetToken(token, TokenKind::NameLiteral, Cut(first, p), start);
			return true;
		}

		// A doubled quote stands for one; every other character is taken as it is.
		std::string text;
		for (size_t i = first; i < p; i++)
		{
			if (Text[i] == '\'')
				i++;
			AppendUtf8(text, At(i));
		}
		SetToken(token, TokenKind::NameLiteral, Keep(std::move(text)), start);
		return true;
	}

	bool Lexer::ReadStringLiteral(Token& token)
	{
		if (Peek() != '"')
			return false;
		size_t start = Position;

		// Most strings are plain up to their closing quote: their text is the source bytes.
		size_t p = Position + 1;
		while (p < Text.size() && PlainLiteralBytes.Plain[static_cast<unsigned char>(Text[p])])
			p++;
		if (p < Text.size() && Text[p] == '"')
		{
			Position = p + 1;
			SetToken(token, TokenKind::StringLiteral, Cut(start + 1, p), start);
			return true;
		}

		Position++;
		std::string text;
		for (;;)
		{
			if (AtEnd())
			{
				SetError(token, "Unexpected end of file", Position);
				return true;
			}
			if (Peek() == '"')
			{
				Position++;
				SetToken(token, TokenKind::StringLiteral, Keep(std::move(text)), start);
				return true;
			}
			if (!ReadStringCharacter(text, token))
				return true;
		}
	}

	// Appends one character of a string literal, decoding an escape. On failure fills error and
	// returns false.
	bool Lexer::ReadStringCharacter(std::string& text, Token& error)
	{
		if (SkipLineBreak())
		{
			SetError(error, "Unexpected newline", Position);
			return false;
		}
		if (AtEnd())
		{
			SetError(error, "Unexpected end of file", Position);
			return false;
		}
		if (Peek() != '\\')
		{
			AppendUtf8(text, At(Position++));
			return true;
		}
		if (Remaining() < 3)
		{
			SetError(error, "Unexpected end of file", Position + 1);
			return false;
		}

		static const struct
		{
			char32_t Letter;
			char32_t Value;
		} escapes[] = { { '"', '"' }, { '\'', '\'' }, { '\\', '\\' }, { '0', 0 }, { 'a', 7 }, { 'b', 8 }, { 'f', 12 },
			{ 'n', 10 }, { 'r', 13 }, { 't', 9 }, { 'v', 11 } };
		char32_t letter = Peek(1);
		for (const auto& escape : escapes)
		{
			if (escape.Letter == letter)
			{
				AppendUtf8(text, escape.Value);
				Position += 2;
				return true;
			}
		}

		if (letter == 'x')
		{
			// Every hexadecimal digit that follows belongs to the escape; more than four is an error.
			Position += 2;
			size_t first = Position;
			while (!AtEnd() && IsHexDigit(Peek()))
				Position++;
			size_t count = Position - first;
			if (count < 1 || count > 4)
			{
				SetError(error, "Invalid hex escape", Position);
				return false;
			}
			char32_t value = 0;
			for (size_t i = first; i < Position; i++)
				value = value * 16 + HexValue(At(i));
			AppendUtf8(text, value);
			return true;
		}

		// Not an escape: the backslash stands for itself and the next character is read on its own.
		text += '\\';
		Position++;
		return true;
	}

	bool Lexer::ReadOperator(Token& token)
	{
		auto first = static_cast<unsigned char>(Text[Position]);
		if (Operators.Counts[first] == 1 && Operators.Entries[first][0].size() == 1)
		{
			// Most punctuation begins no longer operator.
			SetToken(token, TokenKind::Operator, AstText::Kept(Operators.Entries[first][0]), Position);
			Position++;
			return true;
		}
		for (uint8_t i = 0; i < Operators.Counts[first]; i++)
		{
			std::string_view op = Operators.Entries[first][i];
			// The first character matches already; operators have at most three.
			if (op.size() <= Remaining() && (op.size() < 2 || Text[Position + 1] == op[1]) && (op.size() < 3 || Text[Position + 2] == op[2]))
			{
				SetToken(token, TokenKind::Operator, AstText::Kept(op), Position);
				Position += op.size();
				return true;
			}
		}
		return false;
	}

	// A word: letters, digits and "_" from a letter or "_", read once. "true", "false" and "none" in any
	// letter case are the bool and none literals; any other word is an identifier.
	bool Lexer::ReadWord(Token& token)
	{
		size_t start = Position;
		const char* data = Text.data();
		size_t size = Text.size();
		size_t p = Position;
		while (p < size && IdentifierBytes.Part[static_cast<unsigned char>(data[p])])
			p++;
		size_t length = p - start;
		if (length == 4 || length == 5)
		{
			char lower[5];
			for (size_t i = 0; i < length; i++)
				lower[i] = static_cast<char>(ToLower(static_cast<unsigned char>(data[start + i])));
			std::string_view word(lower, length);
			if (word == "true" || word == "false")
			{
				SetToken(token, TokenKind::BoolLiteral, AstText::Kept(word == "true" ? "true" : "false"), start);
				Position = p;
				return true;
			}
			if (word == "none")
			{
				SetToken(token, TokenKind::NoneLiteral, "none", start);
				Position = p;
				return true;
			}
		}
		Position = p;
		SetToken(token, TokenKind::Identifier, AstText::Kept(std::string_view(data + start, length)), start);
		return true;
	}
}
