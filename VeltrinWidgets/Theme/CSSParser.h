#pragma once

#include "VeltrinWidgets/Core/Colorf.h"
#include "VeltrinWidgets/Theme/CSSTokenizer.h"

#include <functional>
#include <string>
#include <vector>

// One compound selector: an element (or "*"), at most one class and at most one state.
struct CSSSelector
{
	std::string Element;
	std::string Class;
	std::string State;
};

struct CSSDeclaration
{
	std::string Name;
	std::vector<CSSToken> Value;
	bool Important = false;
};

struct CSSRule
{
	std::vector<CSSSelector> Selectors;
	std::vector<CSSDeclaration> Declarations;
};

// Reads stylesheet rules and values from the tokens. Nothing is an error: a part that does not parse
// is skipped, down to the declaration or the rule it belongs to.
class CSSParser
{
public:
	explicit CSSParser(std::string text);

	// Every qualified rule of the text, in text order; at-rules are skipped.
	std::vector<CSSRule> ParseStylesheet();

	// Reads a colour from tokens[position] on (whitespace skipped). On success stores it in out, moves
	// position past it and returns true; else leaves both alone.
	static bool ParseColor(const std::vector<CSSToken>& tokens, size_t& position, Colorf& out);

	// A number token's text as a decimal (digits with at most one "."); too many digits read as infinity.
	static double ParseNumber(const std::string& text);

	using DeclarationCallback = std::function<void(const std::string& name, const std::vector<CSSToken>& value, bool important)>;
	// A bare list of declarations, without selectors or braces; calls back once per declaration.
	static void ParseDeclarationList(const std::string& text, const DeclarationCallback& callback);

private:
	void Next(bool skipWhitespace) { Tokenizer.Next(Token, skipWhitespace); }
	bool IsDelim(char c) const { return Token.Type == CSSTokenType::Delim && Token.Value.size() == 1 && Token.Value[0] == c; }

	void SkipAtRule();
	void ParseRule(std::vector<CSSRule>& rules);
	void SkipRule();
	bool ParseSelector(CSSSelector& selector);
	// Whether the block is complete: its closing brace was read (the rule is kept) rather than the end.
	bool ParseBlock(CSSRule& rule);
	// Reads a value from the current token on. Returns true when it ended at the block's own closing brace.
	bool ParseValue(std::vector<CSSToken>& value, bool& important);

	CSSTokenizer Tokenizer;
	CSSToken Token;
};
