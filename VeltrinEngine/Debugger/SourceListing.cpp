/*
 * Finds the source line a frame stands at and writes a coloured window of script text around it.
 * PrintSourceLines splits the text, then takes each line through tab expansion, the console filter
 * and colouring, in that order. Colouring starts from one uncoloured span over the whole line,
 * which each rule match cuts up or recolours, and then joins the spans with colour sequences.
 * ListOffset in the app carries the window position from one call to the next.
 */
#include "Debugger/SourceListing.h"

#include "Debugger/DebuggerApp.h"
#include "UObject/UStruct.h"
#include "UObject/UTextBuffer.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"

#include <algorithm>
// GCC 12 reports uninitialised members inside the standard regex engine's std::function (a known false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace
{
	// Group is the capture that gets the colour: 0 for the whole match, 2 where the pattern also
	// takes in the characters around a word.
	struct HighlightRule
	{
		std::regex Regex;
		int Color;
		int Group;
	};

	const std::vector<HighlightRule>& HighlightRules()
	{
		// Built on first use and kept, so the patterns are compiled once and not for every line.
		static const std::vector<HighlightRule> rules = [] {
			using std::regex_constants::ECMAScript;
			using std::regex_constants::icase;
			// Order matters, since a later rule recolours what an earlier one marked. Strings come
			// last, so a keyword or an operator between quotes ends up in the string colour.
			return std::vector<HighlightRule>{
				{ std::regex(R"((^|[^a-z_0-9])(local|function|for(each)?|if|then|else(\s+(if|do|while))?|do|while|return|break|goto|optional|coerce|class|enum|none|out|event|simulated(\s+(function|event))?|state|true|false|super|ignores|static(\s+function)?|exec)($|[^a-z_0-9]))",
					ECMAScript | icase), int(ConsoleColor::Cyan), 2 },
				{ std::regex(R"([+\-=/\\$[\]\!&~\^,;()*]+)", ECMAScript), int(ConsoleColor::Gray), 0 },
				{ std::regex(R"((^|[^a-z_0-9])(bool|byte|int|float|name|string|vector|rotator)($|[^a-z_0-9]))", ECMAScript | icase), int(ConsoleColor::Yellow), 2 },
				{ std::regex(R"(['"].*?['"])", ECMAScript), int(ConsoleColor::White), 0 },
			};
		}();
		return rules;
	}
}

std::vector<std::string> SplitSourceLines(const std::string& text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	// Text that ends in a line feed leaves start at the size, which ends the loop without an extra
	// empty line. Empty text gives no lines.
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
		{
			lines.push_back(text.substr(start));
			break;
		}
		size_t length = end - start;
		if (length > 0 && text[end - 1] == '\r')
			length--;
		lines.push_back(text.substr(start, length));
		start = end + 1;
	}
	return lines;
}

int32_t GetFrameLine(const Frame* frame)
{
	const UStruct* func = frame->Func;
	if (!func)
		return 0;
	// StatementIndex is taken as one past the statement to show: at 5 the line comes from
	// Statements[4]. At 0 there is no such statement and the function's own line is used.
	if (frame->StatementIndex > 0 && func->Code && frame->StatementIndex - 1 < func->Code->Statements.size())
	{
		int32_t line = func->GetLineForStatement(func->Code->Statements[frame->StatementIndex - 1]);
		if (line != -1)
			return line;
	}
	return func->Line;
}

std::string ExpandTabs(const std::string& line)
{
	std::string expanded;
	expanded.reserve(line.size());
	for (char c : line)
	{
		// The column is the length written so far: after 5 characters a tab adds 3 spaces, after 4
		// it adds 4.
		if (c == '\t')
			expanded.append(4 - expanded.size() % 4, ' ');
		else
			expanded += c;
	}
	return expanded;
}

void PrintSourceLines(DebuggerApp* app, int line, Frame* frame)
{
	if (!frame)
		frame = app->GetSelectedFrame();
	UTextBuffer* text = frame && frame->Func ? frame->Func->FindScriptText() : nullptr;
	if (text)
	{
		std::vector<std::string> lines = SplitSourceLines(text->Text);
		int64_t current = std::max<int64_t>(int64_t(line) - 1, 0);
		int64_t first = std::max<int64_t>(current + app->ListOffset - 3, 0);
		int64_t end = std::min<int64_t>(first + 6, int64_t(lines.size()));
		for (int64_t i = first; i < end; i++)
		{
			// Package text passes the console filter; the colours are added after it.
			std::string shown = ColorizeSourceLine(ConsoleSafeText(ExpandTabs(lines[size_t(i)])));
			app->Write((i == current ? " -> " : "    ") + shown + NewLine());
		}
	}
	// The offset grows even when there was no text or the window lay past the end.
	app->ListOffset += 6;
}

std::string ColorizeSourceLine(const std::string& line)
{
	std::vector<HighlightSpan> spans = FindHighlightSpans(line);
	std::string result;
	result.reserve(line.size() + 5 * spans.size() + 5);
	int color = 0;
	for (const HighlightSpan& span : spans)
	{
		// Neighbouring spans may share a colour, so a sequence is written only where the colour
		// changes.
		if (span.Color != color)
		{
			result += span.Color != 0 ? SetColor(ConsoleColor(span.Color)) : ResetColor();
			color = span.Color;
		}
		result.append(line, size_t(span.Start), size_t(span.End - span.Start));
	}
	// Keeps the last colour from running on into whatever the console writes next.
	if (color != 0)
		result += ResetColor();
	return result;
}

std::vector<HighlightSpan> FindHighlightSpans(const std::string& line)
{
	std::vector<HighlightSpan> spans = { { 0, line.size(), 0 } };
	for (const HighlightRule& rule : HighlightRules())
	{
		for (std::sregex_iterator it(line.begin(), line.end(), rule.Regex), end; it != end; ++it)
		{
			const std::ssub_match& group = (*it)[rule.Group];
			if (!group.matched)
				continue;
			AddHighlightSpan(spans, size_t(group.first - line.begin()), size_t(group.length()), rule.Color);
		}
	}
	return spans;
}

void AddHighlightSpan(std::vector<HighlightSpan>& spans, size_t start, size_t length, int color)
{
	// Marking 3 to 7 in a single span 0 to 10 gives 0 to 3, 3 to 7 and 7 to 10, the outer two in
	// the old colour. A range that crosses several spans is handled one span at a time.
	uint64_t e = start + length;
	size_t i = 0;
	while (i < spans.size() && spans[i].Start < e)
	{
		// A copy, because the inserts below may move the vector's storage.
		HighlightSpan s = spans[i];
		if (start >= s.End)
		{
			i++;
		}
		else if (s.Start < start)
		{
			spans[i].End = start;
			if (e < s.End)
			{
				spans.insert(spans.begin() + i + 1, { { start, e, color }, { e, s.End, s.Color } });
				i += 3;
			}
			else
			{
				// The range reaches the end of this span or beyond; the tail is recoloured here
				// and the loop goes on with the next span.
				spans.insert(spans.begin() + i + 1, { start, s.End, color });
				i += 2;
			}
		}
		else if (e < s.End)
		{
			spans[i].Start = e;
			spans.insert(spans.begin() + i, { s.Start, e, color });
			i += 2;
		}
		else
		{
			// The span lies wholly inside the range, so its bounds stay as they are.
			spans[i].Color = color;
			i++;
		}
	}
}
