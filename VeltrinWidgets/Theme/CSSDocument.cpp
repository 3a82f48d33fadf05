#include "VeltrinWidgets/Theme/CSSDocument.h"

#include <algorithm>

CSSDocument::CSSDocument(const std::string& text)
{
	Rules = CSSParser(text).ParseStylesheet();
	OrderSelectors();
}

// Rules apply in text order. Within one rule the more specific selectors come first: class and state,
// then one of them, then neither, and "*" (which defines custom properties) before a named element;
// equal keys keep their text order.
void CSSDocument::OrderSelectors()
{
	Entries.clear();
	for (size_t i = 0; i < Rules.size(); i++)
	{
		for (const CSSSelector& selector : Rules[i].Selectors)
		{
			int64_t emptyParts = int64_t(selector.Class.empty()) + int64_t(selector.State.empty());
			int64_t key = int64_t(i) * (int64_t(1) << 32) + emptyParts * 256 + int64_t(selector.Element != "*");
			Entries.push_back({ key, &selector, &Rules[i] });
		}
	}
	std::stable_sort(Entries.begin(), Entries.end(),
		[](const CSSSelectorEntry& a, const CSSSelectorEntry& b) { return a.Key < b.Key; });
}
