#pragma once

#include "VeltrinWidgets/Theme/CSSParser.h"

#include <cstdint>
#include <string>
#include <vector>

// One selector of a rule, with the key that places it in the order of application.
struct CSSSelectorEntry
{
	int64_t Key = 0;
	const CSSSelector* Selector = nullptr;
	const CSSRule* Rule = nullptr;
};

// A parsed stylesheet: its rules in text order and its selectors in the order a theme applies them.
class CSSDocument
{
public:
	explicit CSSDocument(const std::string& text);

	CSSDocument(const CSSDocument&) = delete;
	CSSDocument& operator=(const CSSDocument&) = delete;

	const std::vector<CSSRule>& GetRules() const { return Rules; }
	const std::vector<CSSSelectorEntry>& GetEntries() const { return Entries; }

private:
	void OrderSelectors();

	std::vector<CSSRule> Rules;
	std::vector<CSSSelectorEntry> Entries;
};
