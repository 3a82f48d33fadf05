// The stylesheet tokenizer and parser over any text: tokens move forward and stay inside the text, the
// document's entries point into its own rules in key order, and colours read inside their values.

#include "FuzzSupport.h"

#include "VeltrinWidgets/Theme/CSSDocument.h"
#include "VeltrinWidgets/Theme/CSSParser.h"
#include "VeltrinWidgets/Theme/CSSTokenizer.h"

#include <string>

// Puts one input through three separate passes: the bare tokenizer, a whole CSSDocument, and a
// declaration list. The passes share only the text. No exception is caught, so a throw on
// malformed text fails the run as a failed check does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text(reinterpret_cast<const char*>(data), size);

	CSSTokenizer tokenizer(text);
	CSSToken token;
	uint64_t previousStart = 0;
	size_t count = 0;
	for (tokenizer.Read(token); token.Type != CSSTokenType::EndOfFile; tokenizer.Read(token))
	{
		// Strictly greater, so a token that consumes nothing stops here instead of looping
		// forever; the first is exempt because it may start at 0.
		fuzz::Check(count == 0 || token.Start > previousStart, "every token starts after the one before");
		fuzz::Check(token.Start < size, "a token starts inside the text");
		previousStart = token.Start;
		count++;
	}
	// The loop leaves the EndOfFile token here; for empty input its Start must be 0.
	fuzz::Check(token.Start == size, "the end of the text is where the last token ended");

	CSSDocument document(text);
	const auto& rules = document.GetRules();
	size_t selectors = 0;
	for (const CSSRule& rule : rules)
	{
		fuzz::Check(!rule.Selectors.empty(), "a rule has a selector");
		selectors += rule.Selectors.size();
		for (const CSSDeclaration& declaration : rule.Declarations)
		{
			size_t position = 0;
			Colorf color;
			// Position is checked only on success, and a read that consumed nothing does not count
			// as one.
			if (CSSParser::ParseColor(declaration.Value, position, color))
				fuzz::Check(position > 0 && position <= declaration.Value.size(), "a colour is read from inside its value");
		}
	}
	const auto& entries = document.GetEntries();
	fuzz::Check(entries.size() == selectors, "one entry per selector");
	for (size_t i = 0; i < entries.size(); i++)
	{
		fuzz::Check(entries[i].Rule >= rules.data() && entries[i].Rule < rules.data() + rules.size(), "an entry names one of the rules");
		// Equal keys may stand side by side.
		fuzz::Check(i == 0 || entries[i - 1].Key <= entries[i].Key, "entries are in key order");
	}

	CSSParser::ParseDeclarationList(text, [](const std::string&, const std::vector<CSSToken>& value, bool) {
		for (const CSSToken& part : value)
			fuzz::Check(part.Type != CSSTokenType::EndOfFile, "a value holds no end of text");
	});
	return 0;
}
