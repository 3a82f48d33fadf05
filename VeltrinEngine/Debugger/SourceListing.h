#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DebuggerApp;
class Frame;
class UStruct;

// One coloured run of a source line: [Start, End) with an ANSI colour, 0 for the terminal's default.
struct HighlightSpan
{
	uint64_t Start = 0;
	uint64_t End = 0;
	int Color = 0;
};

// The lines of a script text, counted as the compiler counts them: a line feed ends a line, a carriage return
// before it is dropped, a lone carriage return stays in the line; no empty line follows a final line break.
std::vector<std::string> SplitSourceLines(const std::string& text);

// The source line a frame stands at: its statement's line, else the line stored with its function or state.
int32_t GetFrameLine(const Frame* frame);

// Writes the six-line window of the source of frame (null: the selected frame) around a 1-based line,
// " -> " marking that line, offset by the console's ListOffset, which then grows by six.
void PrintSourceLines(DebuggerApp* app, int line, Frame* frame);

// The line with colour sequences for keywords, operators, type names and string literals.
std::string ColorizeSourceLine(const std::string& line);
std::vector<HighlightSpan> FindHighlightSpans(const std::string& line);
// Recolours [start, start + length) of a span list that covers the line without gaps.
void AddHighlightSpan(std::vector<HighlightSpan>& spans, size_t start, size_t length, int color);
// Tabs as spaces up to the next column that is a multiple of 4.
std::string ExpandTabs(const std::string& line);
