// The script lexer over any bytes: it ends in an end-of-file or error token without throwing, every
// token moves it on, and going back to a saved position reads the same tokens again.

#include "FuzzSupport.h"

#include "Compiler/Lexer.h"

#include <string_view>
#include <vector>

namespace
{
	// The tokens up to and including the end-of-file or error token; the lexer does not move on after them.
	std::vector<uc::Token> ReadTokens(uc::Lexer& lexer, size_t limit)
	{
		std::vector<uc::Token> tokens;
		for (;;)
		{
			tokens.push_back(lexer.NextToken());
			const uc::Token& token = tokens.back();
			if (token.Kind == uc::TokenKind::EndOfFile || token.Kind == uc::TokenKind::Error)
				return tokens;
			fuzz::Check(tokens.size() <= limit, "the lexer reads no more tokens than there are characters");
		}
	}

	bool SameToken(const uc::Token& a, const uc::Token& b)
	{
		return a.Kind == b.Kind && std::string_view(a.Text) == std::string_view(b.Text) && a.Line == b.Line && a.Column == b.Column;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string_view source(reinterpret_cast<const char*>(data), size);
	uc::Lexer lexer(source, 0);
	std::vector<uc::Token> tokens = ReadTokens(lexer, size);
	for (size_t i = 1; i < tokens.size(); i++)
	{
		fuzz::Check(tokens[i].Line >= tokens[i - 1].Line, "lines never go back");
		fuzz::Check(tokens[i].Column >= 0, "columns are not negative");
	}

	// Back to the middle token: the rest reads the same again.
	uc::Lexer again(source, 0);
	size_t middle = tokens.size() / 2;
	for (size_t i = 0; i < middle; i++)
		again.NextToken();
	uc::LexerPosition saved = again.GetPosition();
	std::vector<uc::Token> first = ReadTokens(again, size);
	again.SetPosition(saved);
	std::vector<uc::Token> second = ReadTokens(again, size);
	fuzz::Check(first.size() == second.size(), "a saved position reads the same tokens again");
	for (size_t i = 0; i < first.size(); i++)
		fuzz::Check(SameToken(first[i], second[i]) && SameToken(first[i], tokens[middle + i]), "a saved position reads the same tokens again");
	return 0;
}
