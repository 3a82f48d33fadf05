#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tokens of the toolkit's stylesheets: the CSS token set without signs, exponents and unicode
// ranges. The numbers are part of the token's identity and stay fixed.
enum class CSSTokenType : int32_t
{
	EndOfFile = 0,
	Ident = 1,
	AtKeyword = 2,
	String = 3,
	BadString = 4,
	Hash = 5,
	Number = 6,
	Percentage = 7,
	Dimension = 8,
	Url = 9,
	CDO = 11,
	CDC = 12,
	Colon = 13,
	Semicolon = 14,
	LeftBrace = 15,
	RightBrace = 16,
	LeftParen = 17,
	RightParen = 18,
	LeftBracket = 19,
	RightBracket = 20,
	Whitespace = 21,
	Comment = 22,
	Function = 23,
	IncludeMatch = 24,
	DashMatch = 25,
	Delim = 26,
};

struct CSSToken
{
	CSSTokenType Type = CSSTokenType::EndOfFile;
	// The identifier, string contents, digits, url text or delimiter byte, by type.
	std::string Value;
	// The unit of a Dimension.
	std::string Unit;
	// Byte offset of the token's first byte in the text.
	uint64_t Start = 0;
};

// Splits a stylesheet text into tokens. The text is handled as bytes, so UTF-8 passes through; nothing
// is an error: whatever forms no token becomes a one-byte Delim.
class CSSTokenizer
{
public:
	explicit CSSTokenizer(std::string text);

	// The raw token at the read position, moving past it.
	void Read(CSSToken& token);
	// The raw token at the read position, staying there.
	void Peek(CSSToken& token);
	// Read, with comments turned into whitespace and a run of whitespace and comments merged into one
	// Whitespace token; with skipWhitespace that token is passed over as well.
	void Next(CSSToken& token, bool skipWhitespace);

	// The value of a hex digit in either case; -1 for any other byte.
	static int HexDigitValue(uint8_t c);

private:
	bool AtEnd(size_t pos) const { return pos >= Length; }
	uint8_t ByteAt(size_t pos) const { return pos < Length ? uint8_t(Text[pos]) : 0; }
	bool StartsWithNoCase(size_t pos, const char* lowerText) const;

	bool IsNameStart(size_t pos) const;
	bool IsNameChar(size_t pos) const;
	bool IsEscape(size_t pos) const;
	bool StartsIdentifier(size_t pos) const;
	// Reads name characters from pos into name; returns the position after them.
	size_t ReadName(size_t pos, std::string& name) const;
	size_t ReadEscape(size_t pos, std::string& out) const;

	bool ReadWhitespace(CSSToken& token);
	bool ReadHash(CSSToken& token);
	bool ReadNumber(CSSToken& token);
	bool ReadComment(CSSToken& token);
	bool ReadUrl(CSSToken& token);
	bool ReadUrlBody(size_t pos, std::string& value, size_t& end);
	bool ReadIdentLike(CSSToken& token);
	// A quoted string from pos; returns false for a bad string, with end after its line or at the end.
	bool ReadQuoted(size_t pos, std::string& value, size_t& end) const;
	bool ReadString(CSSToken& token);

	std::string Text;
	size_t Length = 0;
	size_t Position = 0;
	// Where searches were found to fail, so that no byte is scanned again and again.
	size_t NoCommentEndFrom = SIZE_MAX;
	std::vector<bool> UrlBodyFails;
};
