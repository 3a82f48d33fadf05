#include "VeltrinWidgets/Theme/CSSTokenizer.h"

namespace
{
	bool IsWhitespaceByte(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
	bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
	bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
	uint8_t LowerAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c; }
}

int CSSTokenizer::HexDigitValue(uint8_t c)
{
	if (IsDigit(c))
		return c - '0';
	c = LowerAscii(c);
	return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

CSSTokenizer::CSSTokenizer(std::string text) : Text(std::move(text)), Length(Text.size())
{
}

bool CSSTokenizer::StartsWithNoCase(size_t pos, const char* lowerText) const
{
	for (; *lowerText; lowerText++, pos++)
	{
		if (AtEnd(pos) || LowerAscii(ByteAt(pos)) != uint8_t(*lowerText))
			return false;
	}
	return true;
}

// A backslash escapes the next byte unless that byte ends a line or the text.
bool CSSTokenizer::IsEscape(size_t pos) const
{
	if (ByteAt(pos) != '\\' || AtEnd(pos + 1))
		return false;
	uint8_t next = ByteAt(pos + 1);
	return next != '\t' && next != '\n' && next != '\f' && next != '\r';
}

// Bytes 0x80 to 0xB1 are left out of names on purpose: stylesheets written for the toolkit rely on it.
bool CSSTokenizer::IsNameStart(size_t pos) const
{
	if (AtEnd(pos))
		return false;
	uint8_t c = ByteAt(pos);
	return IsLetter(c) || c == '_' || c >= 0xB2 || IsEscape(pos);
}

bool CSSTokenizer::IsNameChar(size_t pos) const
{
	if (AtEnd(pos))
		return false;
	uint8_t c = ByteAt(pos);
	return IsNameStart(pos) || IsDigit(c) || c == '-';
}

bool CSSTokenizer::StartsIdentifier(size_t pos) const
{
	if (ByteAt(pos) == '-' && !AtEnd(pos))
		pos++;
	return IsNameStart(pos);
}

size_t CSSTokenizer::ReadName(size_t pos, std::string& name) const
{
	while (IsNameChar(pos))
	{
		if (IsEscape(pos))
			pos = ReadEscape(pos, name);
		else
			name.push_back(Text[pos++]);
	}
	return pos;
}

// A name escape: up to six hex digits give one byte (their low 8 bits, kept as they are read so that
// no count of digits can overflow), followed by one optional line end or blank; any other byte stands
// for itself.
size_t CSSTokenizer::ReadEscape(size_t pos, std::string& out) const
{
	pos++;
	if (HexDigitValue(ByteAt(pos)) < 0)
	{
		out.push_back(Text[pos]);
		return pos + 1;
	}
	unsigned value = 0;
	for (int digits = 0; digits < 6 && !AtEnd(pos) && HexDigitValue(ByteAt(pos)) >= 0; digits++, pos++)
		value = (value * 16 + unsigned(HexDigitValue(ByteAt(pos)))) & 0xFF;
	out.push_back(char(value));
	if (ByteAt(pos) == '\r' && ByteAt(pos + 1) == '\n' && !AtEnd(pos + 1))
		pos += 2;
	else if (!AtEnd(pos) && (ByteAt(pos) == '\t' || ByteAt(pos) == '\n' || ByteAt(pos) == '\f' || ByteAt(pos) == '\r'))
		pos++;
	return pos;
}

void CSSTokenizer::Read(CSSToken& token)
{
	token.Value.clear();
	token.Unit.clear();
	token.Start = Position;
	if (AtEnd(Position))
	{
		token.Type = CSSTokenType::EndOfFile;
		return;
	}

	static const struct
	{
		char Byte;
		CSSTokenType Type;
	} singles[] = {
		{ '(', CSSTokenType::LeftParen },
		{ ')', CSSTokenType::RightParen },
		{ ':', CSSTokenType::Colon },
		{ ';', CSSTokenType::Semicolon },
		{ '[', CSSTokenType::LeftBracket },
		{ ']', CSSTokenType::RightBracket },
		{ '{', CSSTokenType::LeftBrace },
		{ '}', CSSTokenType::RightBrace },
	};

	uint8_t c = ByteAt(Position);
	if (IsWhitespaceByte(c))
	{
		ReadWhitespace(token);
		return;
	}
	for (const auto& single : singles)
	{
		if (c == uint8_t(single.Byte))
		{
			token.Type = single.Type;
			Position++;
			return;
		}
	}

	bool made = false;
	if (c == '#')
		made = ReadHash(token);
	else if (c == '-' && Text.compare(Position, 3, "-->") == 0)
	{
		token.Type = CSSTokenType::CDC;
		Position += 3;
		made = true;
	}
	else if (c == '.' || IsDigit(c))
		made = ReadNumber(token);
	else if (c == '/')
		made = ReadComment(token);
	else if (c == '<' && Text.compare(Position, 4, "<!--") == 0)
	{
		token.Type = CSSTokenType::CDO;
		Position += 4;
		made = true;
	}
	else if (c == '@' && StartsIdentifier(Position + 1))
	{
		token.Type = CSSTokenType::AtKeyword;
		Position = ReadName(Position + 1, token.Value);
		made = true;
	}
	else if (c == 'u' || c == 'U')
		made = ReadUrl(token);
	else if ((c == '|' || c == '~') && ByteAt(Position + 1) == '=' && !AtEnd(Position + 1))
	{
		token.Type = c == '|' ? CSSTokenType::DashMatch : CSSTokenType::IncludeMatch;
		Position += 2;
		made = true;
	}
	if (made || ReadIdentLike(token) || ReadString(token))
		return;

	token.Type = CSSTokenType::Delim;
	token.Value.assign(1, Text[Position++]);
}

void CSSTokenizer::Peek(CSSToken& token)
{
	size_t saved = Position;
	Read(token);
	Position = saved;
}

void CSSTokenizer::Next(CSSToken& token, bool skipWhitespace)
{
	while (true)
	{
		Read(token);
		if (token.Type == CSSTokenType::Comment)
			token.Type = CSSTokenType::Whitespace;
		if (token.Type == CSSTokenType::Whitespace)
		{
			CSSToken following;
			while (true)
			{
				Peek(following);
				if (following.Type != CSSTokenType::Whitespace && following.Type != CSSTokenType::Comment)
					break;
				Read(following);
			}
		}
		if (!skipWhitespace || token.Type != CSSTokenType::Whitespace)
			return;
	}
}

bool CSSTokenizer::ReadWhitespace(CSSToken& token)
{
	size_t end = Position;
	while (!AtEnd(end) && IsWhitespaceByte(ByteAt(end)))
		end++;
	token.Type = CSSTokenType::Whitespace;
	token.Value = Text.substr(Position, end - Position);
	Position = end;
	return true;
}

bool CSSTokenizer::ReadHash(CSSToken& token)
{
	if (!IsNameChar(Position + 1))
		return false;
	token.Type = CSSTokenType::Hash;
	Position = ReadName(Position + 1, token.Value);
	return true;
}

bool CSSTokenizer::ReadNumber(CSSToken& token)
{
	size_t end = Position;
	bool dot = false, digits = false;
	for (; !AtEnd(end); end++)
	{
		uint8_t c = ByteAt(end);
		if (IsDigit(c))
			digits = true;
		else if (c == '.' && !dot)
			dot = true;
		else
			break;
	}
	if (!digits)
		return false;

	token.Value = Text.substr(Position, end - Position);
	if (ByteAt(end) == '%' && !AtEnd(end))
	{
		token.Type = CSSTokenType::Percentage;
		end++;
	}
	else if (StartsIdentifier(end))
	{
		token.Type = CSSTokenType::Dimension;
		end = ReadName(end, token.Unit);
	}
	else
		token.Type = CSSTokenType::Number;
	Position = end;
	return true;
}

bool CSSTokenizer::ReadComment(CSSToken& token)
{
	if (ByteAt(Position + 1) != '*' || AtEnd(Position + 1))
		return false;
	// Once no "*/" follows some position, none follows any later one: remembering that keeps a text full
	// of unclosed "/*" from being searched to its end again and again.
	size_t searchFrom = Position + 2;
	if (searchFrom >= NoCommentEndFrom)
		return false;
	size_t close = Text.find("*/", searchFrom);
	if (close == std::string::npos)
	{
		NoCommentEndFrom = searchFrom;
		return false;
	}
	token.Type = CSSTokenType::Comment;
	Position = close + 2;
	return true;
}

bool CSSTokenizer::ReadUrl(CSSToken& token)
{
	if (!StartsWithNoCase(Position, "url(") || AtEnd(Position + 4))
		return false;
	size_t pos = Position + 4;
	while (!AtEnd(pos) && IsWhitespaceByte(ByteAt(pos)))
		pos++;

	std::string value;
	uint8_t c = ByteAt(pos);
	if (AtEnd(pos))
		return false;
	if (c == '"' || c == '\'')
	{
		if (!ReadQuoted(pos, value, pos))
			return false;
	}
	else if (c != ')' && !ReadUrlBody(pos, value, pos))
		return false;

	while (!AtEnd(pos) && IsWhitespaceByte(ByteAt(pos)))
		pos++;
	if (ByteAt(pos) != ')' || AtEnd(pos))
		return false;
	token.Type = CSSTokenType::Url;
	token.Value = std::move(value);
	Position = pos + 1;
	return true;
}

// An unquoted url body runs up to a blank or ")"; an escaped line end is a line feed and any other
// escaped byte a "?". Where a body that started at some byte failed (a line end, or the end of the text,
// before it ended), every body that reaches that byte fails the same way, so those bytes are marked and
// the scan of a later "url(" stops at them instead of running on to the same failure.
bool CSSTokenizer::ReadUrlBody(size_t pos, std::string& value, size_t& end)
{
	size_t start = pos;
	bool ok = false;
	while (true)
	{
		if (AtEnd(pos) || (!UrlBodyFails.empty() && UrlBodyFails[pos]))
			break;
		uint8_t c = ByteAt(pos);
		if (c == ' ' || c == '\t' || c == ')')
		{
			ok = true;
			break;
		}
		if (c == '\n' || (c == '\r' && ByteAt(pos + 1) == '\n' && !AtEnd(pos + 1)))
			break;
		if (c != '\\')
		{
			value.push_back(char(c));
			pos++;
			continue;
		}
		if (AtEnd(pos + 1))
			break;
		uint8_t next = ByteAt(pos + 1);
		if (next == '\n')
		{
			value.push_back('\n');
			pos += 2;
		}
		else if (next == '\r' && ByteAt(pos + 2) == '\n' && !AtEnd(pos + 2))
		{
			value.push_back('\n');
			pos += 3;
		}
		else
		{
			value.push_back('?');
			pos += 2;
		}
	}
	if (ok)
	{
		end = pos;
		return true;
	}
	if (UrlBodyFails.empty())
		UrlBodyFails.resize(Length, false);
	for (size_t i = start; i < pos && i < Length; i++)
		UrlBodyFails[i] = true;
	return false;
}

bool CSSTokenizer::ReadIdentLike(CSSToken& token)
{
	if (!StartsIdentifier(Position))
		return false;
	size_t end = ReadName(Position, token.Value);
	if (ByteAt(end) == '(' && !AtEnd(end))
	{
		token.Type = CSSTokenType::Function;
		end++;
	}
	else
		token.Type = CSSTokenType::Ident;
	Position = end;
	return true;
}

// A string's hex escape reads every following letter and digit, letters past "f" counting on from 10
// as well; the byte is the low 8 bits of the value (kept as it is read), and 0xFD stands in for a zero
// so that no string holds a NUL.
bool CSSTokenizer::ReadQuoted(size_t pos, std::string& value, size_t& end) const
{
	uint8_t quote = ByteAt(pos);
	pos++;
	while (true)
	{
		if (AtEnd(pos))
		{
			end = Length;
			return false;
		}
		uint8_t c = ByteAt(pos);
		if (c == quote)
		{
			end = pos + 1;
			return true;
		}
		if (c == '\n')
		{
			end = pos + 1;
			return false;
		}
		if (c == '\r' && ByteAt(pos + 1) == '\n' && !AtEnd(pos + 1))
		{
			end = pos + 2;
			return false;
		}
		if (c != '\\')
		{
			value.push_back(char(c));
			pos++;
			continue;
		}
		if (AtEnd(pos + 1))
		{
			end = Length;
			return false;
		}
		uint8_t next = ByteAt(pos + 1);
		if (next == '\n' || next == '\f')
		{
			value.push_back('\n');
			pos += 2;
		}
		else if (next == '\r' && ByteAt(pos + 2) == '\n' && !AtEnd(pos + 2))
		{
			value.push_back('\n');
			pos += 3;
		}
		else if (IsDigit(next) || IsLetter(next))
		{
			unsigned code = 0;
			for (pos++; !AtEnd(pos) && (IsDigit(ByteAt(pos)) || IsLetter(ByteAt(pos))); pos++)
			{
				uint8_t d = ByteAt(pos);
				unsigned digit = IsDigit(d) ? unsigned(d - '0') : unsigned(LowerAscii(d) - 'a' + 10);
				code = (code * 16 + digit) & 0xFF;
			}
			if (!AtEnd(pos) && (ByteAt(pos) == ' ' || ByteAt(pos) == '\t'))
				pos++;
			value.push_back(char(code == 0 ? 0xFD : code));
		}
		else
		{
			value.push_back(char(next));
			pos += 2;
		}
	}
}

bool CSSTokenizer::ReadString(CSSToken& token)
{
	uint8_t c = ByteAt(Position);
	if (c != '"' && c != '\'')
		return false;
	size_t end = Position;
	if (ReadQuoted(Position, token.Value, end))
		token.Type = CSSTokenType::String;
	else
	{
		token.Type = CSSTokenType::BadString;
		token.Value.clear();
	}
	Position = end;
	return true;
}
