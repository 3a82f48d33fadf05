/*
 * Turns stylesheet text into rules of selectors and declarations, and reads numbers and colours
 * from value tokens. The parse methods share one current token, which Next replaces, so the token
 * a method leaves current is part of its contract with its caller. ParseStylesheet hands qualified
 * rules to ParseRule, which uses ParseSelector and ParseBlock; ParseBlock in turn uses ParseValue.
 * Colour reading works on a finished token list through TokenReader and does not touch the current
 * token.
 */
#include "VeltrinWidgets/Theme/CSSParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
	std::string LowerAscii(std::string text)
	{
		for (char& c : text)
		{
			if (c >= 'A' && c <= 'Z')
				c = char(c - 'A' + 'a');
		}
		return text;
	}

	bool IsWhitespace(const CSSToken& token) { return token.Type == CSSTokenType::Whitespace; }
	bool IsDelimToken(const CSSToken& token, char c) { return token.Type == CSSTokenType::Delim && token.Value.size() == 1 && token.Value[0] == c; }

	enum class ValueEnd
	{
		Continue, // at a ";" or at a brace that closed one of the value's own
		BlockEnd, // at the closing brace of the block around the value
		EndOfFile,
	};

	// The colour reader walks a value's tokens with whitespace passed over; past the end it reads the
	// end of the text.
	struct TokenReader
	{
		const std::vector<CSSToken>& Tokens;
		size_t Position;

		const CSSToken& Read()
		{
			static const CSSToken end;
			while (Position < Tokens.size() && IsWhitespace(Tokens[Position]))
				Position++;
			return Position < Tokens.size() ? Tokens[Position++] : end;
		}
	};

	// The integer part of a number's digits, saturated: any number too large for a channel stays too
	// large however many digits it has.
	double IntegerPart(const std::string& text)
	{
		unsigned value = 0;
		for (char c : text)
		{
			if (c < '0' || c > '9')
				break;
			// Capping after each digit keeps the product at or below 10009, so it cannot overflow:
			// "99999" gives 9, 99, 999, 1000, 1000, which ReadChannel clamps to 255. "12.9" stops
			// at the point and gives 12.
			value = std::min(value * 10 + unsigned(c - '0'), 1000u);
		}
		return double(value);
	}

	// A colour channel of rgb() and rgba(): a number is a 0..255 integer, a percentage either truncated to
	// a step of 1/255 (rgb) or kept as it is (rgba).
	bool ReadChannel(TokenReader& reader, bool exactPercentage, float& channel)
	{
		const CSSToken& token = reader.Read();
		if (token.Type == CSSTokenType::Number)
		{
			channel = float(std::clamp(IntegerPart(token.Value), 0.0, 255.0) / 255.0);
			return true;
		}
		if (token.Type != CSSTokenType::Percentage)
			return false;
		// 50% gives floor(127.5) = 127, so 127/255, for rgb, but 0.5 for rgba. The ends are tested
		// before the floor, so an infinite percentage becomes 255.
		double p = CSSParser::ParseNumber(token.Value) / 100.0;
		if (exactPercentage)
			channel = float(std::clamp(p, 0.0, 1.0));
		else
			channel = float((p >= 1.0 ? 255.0 : p <= 0.0 ? 0.0 : std::floor(p * 255.0)) / 255.0);
		return true;
	}

	bool ReadAlpha(TokenReader& reader, float& alpha)
	{
		const CSSToken& token = reader.Read();
		if (token.Type == CSSTokenType::Number)
			alpha = float(CSSParser::ParseNumber(token.Value));
		else if (token.Type == CSSTokenType::Percentage)
			alpha = float(std::clamp(CSSParser::ParseNumber(token.Value) / 100.0, 0.0, 1.0));
		else
			return false;
		return true;
	}

	// The Function token already covers the "(", so reading begins at the first channel. Channels
	// are written as they are read: after a failure color may hold part of a result.
	bool ReadFunctionColor(TokenReader& reader, bool withAlpha, Colorf& color)
	{
		float* channels[3] = { &color.r, &color.g, &color.b };
		for (float* channel : channels)
		{
			if (!ReadChannel(reader, withAlpha, *channel))
				return false;
			if (!withAlpha && channel == channels[2])
				break;
			if (!IsDelimToken(reader.Read(), ','))
				return false;
		}
		color.a = 1.0f;
		if (withAlpha && !ReadAlpha(reader, color.a))
			return false;
		return reader.Read().Type == CSSTokenType::RightParen;
	}

	bool ReadHashColor(const std::string& digits, Colorf& color)
	{
		size_t count = digits.size();
		if (count != 3 && count != 4 && count != 6 && count != 8)
			return false;
		int values[8] = {};
		for (size_t i = 0; i < count; i++)
		{
			values[i] = CSSTokenizer::HexDigitValue(uint8_t(digits[i]));
			if (values[i] < 0)
				return false;
		}
		// Alpha starts at 1, so the forms with 3 and 6 digits are opaque.
		float channels[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
		bool shortForm = count <= 4;
		size_t channelCount = shortForm ? count : count / 2;
		for (size_t i = 0; i < channelCount; i++)
		{
			// Times 17 doubles a digit: "f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0, the same as
			// "ff8800".
			int value = shortForm ? values[i] * 17 : values[2 * i] * 16 + values[2 * i + 1];
			channels[i] = float(value / 255.0);
		}
		color = Colorf(channels[0], channels[1], channels[2], channels[3]);
		return true;
	}
}

CSSParser::CSSParser(std::string text) : Tokenizer(std::move(text))
{
}

double CSSParser::ParseNumber(const std::string& text)
{
	double value = 0.0;
	// from_chars ignores the locale, so the decimal sign is a point whatever the user's settings.
	// Text that holds no number gives 0.
	auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
	if (result.ec == std::errc::result_out_of_range)
		return HUGE_VAL;
	return result.ec == std::errc() ? value : 0.0;
}

std::vector<CSSRule> CSSParser::ParseStylesheet()
{
	std::vector<CSSRule> rules;
	while (true)
	{
		// ParseRule and SkipAtRule return with the ";" or closing brace that ended their part
		// still current, and this call moves past it. At the end of the text it reads EndOfFile
		// again.
		Next(true);
		if (Token.Type == CSSTokenType::EndOfFile)
			break;
		if (Token.Type == CSSTokenType::AtKeyword)
			SkipAtRule();
		else
			ParseRule(rules);
	}
	return rules;
}

// An at-rule ends at a ";" outside braces or at the brace that closes its first block; the toolkit
// uses none, so its contents are passed over.
void CSSParser::SkipAtRule()
{
	int depth = 0;
	while (true)
	{
		Next(false);
		if (Token.Type == CSSTokenType::EndOfFile || (Token.Type == CSSTokenType::Semicolon && depth <= 0))
			return;
		if (Token.Type == CSSTokenType::LeftBrace)
			depth++;
		else if (Token.Type == CSSTokenType::RightBrace)
		{
			if (depth == 1)
				return;
			depth--;
		}
	}
}

// Expects the rule's first token to be current. In "a, b c {}" the "c" is neither a comma nor a
// brace, so the loop breaks and SkipRule drops the whole rule, "a" included.
void CSSParser::ParseRule(std::vector<CSSRule>& rules)
{
	CSSRule rule;
	while (true)
	{
		CSSSelector selector;
		if (!ParseSelector(selector))
			break;
		rule.Selectors.push_back(std::move(selector));
		if (IsDelim(','))
		{
			Next(true);
			continue;
		}
		if (Token.Type != CSSTokenType::LeftBrace)
			break;
		if (ParseBlock(rule))
			rules.push_back(std::move(rule));
		return;
	}
	SkipRule();
}

// Passes over a rule that did not parse, from the current token up to the ";" or "}" that ends it.
void CSSParser::SkipRule()
{
	// The current token is examined before another is read, because it may be the opening brace,
	// which must be counted for its closing brace to match.
	int depth = 0;
	while (true)
	{
		if (Token.Type == CSSTokenType::EndOfFile || (Token.Type == CSSTokenType::Semicolon && depth == 0))
			return;
		if (Token.Type == CSSTokenType::LeftBrace)
			depth++;
		else if (Token.Type == CSSTokenType::RightBrace)
		{
			if (depth <= 1)
				return;
			depth--;
		}
		Next(true);
	}
}

// On success the first token after the selector that is not whitespace is current, for ParseRule
// to test. The Hash or "[" of an id or attribute selector is accepted as a start but not consumed,
// so ParseRule finds it and drops the rule.
bool CSSParser::ParseSelector(CSSSelector& selector)
{
	if (Token.Type == CSSTokenType::Whitespace)
		Next(true);

	if (Token.Type == CSSTokenType::Ident || IsDelim('*'))
	{
		selector.Element = Token.Type == CSSTokenType::Ident ? Token.Value : "*";
		// Whitespace must be seen from here on: "button.big" is one selector, while the blank in
		// "button .big" ends it.
		Next(false);
	}
	else if (IsDelim('.') || Token.Type == CSSTokenType::Hash || Token.Type == CSSTokenType::Colon ||
		Token.Type == CSSTokenType::LeftBracket)
		selector.Element = "*";
	else
		return false;

	bool hasState = false, hasClass = false;
	while (true)
	{
		if (Token.Type == CSSTokenType::Colon)
		{
			Next(false);
			if (Token.Type == CSSTokenType::Ident)
			{
				if (hasState)
					return false;
				selector.State = Token.Value;
				hasState = true;
			}
			// Moves past the state name or whatever else followed the colon. In "a::before" that
			// is the second colon, so "before" becomes current and ParseRule drops the rule.
			Next(false);
		}
		else if (IsDelim('.'))
		{
			Next(false);
			if (Token.Type != CSSTokenType::Ident || hasClass)
				return false;
			selector.Class = Token.Value;
			hasClass = true;
			Next(false);
		}
		else
		{
			if (Token.Type == CSSTokenType::Whitespace)
				Next(true);
			return true;
		}
	}
}

bool CSSParser::ParseBlock(CSSRule& rule)
{
	while (true)
	{
		Next(true);
		if (Token.Type == CSSTokenType::RightBrace)
			return true;
		if (Token.Type == CSSTokenType::EndOfFile)
			return false;

		// A declaration is a name and a colon; the names of custom properties begin with a Delim "-"
		// because the tokenizer gives "--name" as "-" and "-name".
		bool declaration = false;
		std::string name;
		if (Token.Type == CSSTokenType::Ident || IsDelim('-'))
		{
			bool named = true;
			if (IsDelim('-'))
			{
				Next(false);
				named = Token.Type == CSSTokenType::Ident;
				name = "-";
			}
			if (named)
			{
				name += Token.Value;
				Next(true);
				declaration = Token.Type == CSSTokenType::Colon;
			}
		}
		else if (Token.Type == CSSTokenType::Colon)
			declaration = true;

		CSSDeclaration parsed;
		if (declaration)
			Next(true);
		// Called even without a declaration, so that malformed text is consumed up to its end: in
		// "color red; width: 1" just the first part is lost.
		bool blockEnd = ParseValue(parsed.Value, parsed.Important);
		if (declaration)
		{
			parsed.Name = std::move(name);
			rule.Declarations.push_back(std::move(parsed));
		}
		if (blockEnd)
			return true;
	}
}

// Leaves the token that ended the value current and unstored, so the caller's next read moves past
// it. A ";" inside the value's own braces is part of the value.
bool CSSParser::ParseValue(std::vector<CSSToken>& value, bool& important)
{
	if (Token.Type == CSSTokenType::Whitespace)
		Next(false);

	ValueEnd end = ValueEnd::EndOfFile;
	int depth = 0;
	while (Token.Type != CSSTokenType::EndOfFile)
	{
		if (Token.Type == CSSTokenType::Semicolon && depth == 0)
		{
			end = ValueEnd::Continue;
			break;
		}
		if (Token.Type == CSSTokenType::RightBrace)
		{
			if (depth == 0)
			{
				end = ValueEnd::BlockEnd;
				break;
			}
			// Closing the value's outermost brace ends it without a ";", and that brace is not
			// stored.
			if (--depth == 0)
			{
				end = ValueEnd::Continue;
				break;
			}
		}
		else if (Token.Type == CSSTokenType::LeftBrace)
			depth++;
		value.push_back(Token);
		Next(false);
	}

	auto trimWhitespace = [&]() {
		while (!value.empty() && IsWhitespace(value.back()))
			value.pop_back();
	};
	trimWhitespace();
	important = false;
	size_t count = value.size();
	// "red !important" arrives as red, whitespace, "!" and important: bang is 2, the list is cut
	// to two tokens and the second trim leaves red. A blank after the "!" is stepped over.
	if (count >= 2 && value[count - 1].Type == CSSTokenType::Ident && LowerAscii(value[count - 1].Value) == "important")
	{
		size_t bang = count - 2;
		if (IsWhitespace(value[bang]) && bang > 0)
			bang--;
		if (IsDelimToken(value[bang], '!'))
		{
			value.resize(bang);
			important = true;
			trimWhitespace();
		}
	}
	// The end of the text gives false too; ParseBlock then meets EndOfFile on its next read and
	// reports the block as incomplete.
	return end == ValueEnd::BlockEnd;
}

bool CSSParser::ParseColor(const std::vector<CSSToken>& tokens, size_t& position, Colorf& out)
{
	// The reader has its own copy of position and the channels go into a local colour, so a
	// failure halfway, as in "rgb(1, 2", changes neither argument.
	TokenReader reader{ tokens, position };
	const CSSToken& first = reader.Read();
	Colorf color;
	bool ok = false;
	if (first.Type == CSSTokenType::Ident && LowerAscii(first.Value) == "transparent")
	{
		color = Colorf::Transparent();
		ok = true;
	}
	else if (first.Type == CSSTokenType::Function && LowerAscii(first.Value) == "rgb")
		ok = ReadFunctionColor(reader, false, color);
	else if (first.Type == CSSTokenType::Function && LowerAscii(first.Value) == "rgba")
		ok = ReadFunctionColor(reader, true, color);
	else if (first.Type == CSSTokenType::Hash)
		ok = ReadHashColor(first.Value, color);
	if (!ok)
		return false;
	out = color;
	position = reader.Position;
	return true;
}

void CSSParser::ParseDeclarationList(const std::string& text, const DeclarationCallback& callback)
{
	CSSParser parser(text);
	while (true)
	{
		parser.Next(true);
		if (parser.Token.Type == CSSTokenType::EndOfFile)
			return;
		if (parser.Token.Type != CSSTokenType::Ident)
			continue;
		std::string name = parser.Token.Value;
		parser.Next(true);
		bool declaration = parser.Token.Type == CSSTokenType::Colon;
		if (declaration)
			parser.Next(true);
		// Lives for one round of the loop, so a callback that wants to keep the tokens must copy
		// them.
		std::vector<CSSToken> value;
		bool important = false;
		parser.ParseValue(value, important);
		if (declaration)
			callback(name, value, important);
	}
}
