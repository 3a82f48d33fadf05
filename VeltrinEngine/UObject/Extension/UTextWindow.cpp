/*
 * Stores, measures and draws the text of text windows, and keeps a log whose lines expire. The
 * setters compare first and ask the parent for a new layout only on a change; the parent's size
 * request then leads through MeasureText and ApplyLineLimits to ReportPreferredSize. Measuring
 * borrows a shared graphics context and must give its fonts back. The log reuses the same
 * measuring steps but draws its own lines, and its clock advances only in unpaused ticks.
 */
#include "UObject/Extension/UTextWindow.h"

#include "UObject/World/UCanvas.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>

namespace
{
	// The wrapping width of a measurement whose width is free.
	constexpr float UnlimitedWidth = 100000.0f;
}

/////////////////////////////////////////////////////////////////////////////
// Text

void UTextWindow::SetText(const std::string& text)
{
	// Setting the same text again does nothing, so in an edit window the insertion point hook is
	// not called either.
	if (text == Text())
		return;
	Text() = text;
	UpdateInsertionPoint();
	AskParentForReconfigure();
}

void UTextWindow::AppendText(const std::string& text)
{
	Text() += text;
	// Appending nothing leaves the text as it was, so the hook and the layout request are skipped.
	if (text.empty())
		return;
	UpdateInsertionPoint();
	AskParentForReconfigure();
}

void UTextWindow::StoreText(const std::string& text)
{
	if (text == Text())
		return;
	// UpdateInsertionPoint is deliberately absent here: a caller that manages its own insertion
	// point would otherwise have it moved by the hook.
	Text() = text;
	AskParentForReconfigure();
}

int32_t UTextWindow::GetTextPart(int32_t startPos, int32_t count, std::string& part)
{
	const std::string& text = Text();
	int64_t length = int64_t(text.size());
	// In 64 bits so that a start and count near the limits cannot overflow; a part that would end before
	// it starts is empty.
	int64_t start = std::max<int64_t>(startPos, 0);
	// The end is counted from the unclamped start, so a negative start uses up part of the count:
	// start -2 with count 5 gives the bytes 0 to 2, three in all. A start equal to the length is
	// allowed and gives an empty part.
	int64_t end = std::min<int64_t>(int64_t(startPos) + int64_t(count), length);
	if (start > length)
		Exception::Throw("Text position " + std::to_string(startPos) + " is out of range in TextWindow.GetTextPart");
	part = end > start ? text.substr(size_t(start), size_t(end - start)) : std::string();
	return int32_t(part.size());
}

void UTextWindow::SetTextAlignments(uint8_t hAlign, uint8_t vAlign)
{
	if (hAlign == HAlign() && vAlign == VAlign())
		return;
	HAlign() = hAlign;
	VAlign() = vAlign;
	AskParentForReconfigure();
}

void UTextWindow::SetTextMargins(float h, float v)
{
	// Written as a negated equality so that a NaN on either side always counts as a change.
	if (!(h != hMargin() || v != vMargin()))
		return;
	hMargin() = h;
	vMargin() = v;
	AskParentForReconfigure();
}

void UTextWindow::SetLines(int32_t minimum, int32_t maximum)
{
	// Both limits are compared and stored together, so that changing the pair costs one layout
	// request instead of two.
	if (minimum == minLines() && maximum == MaxLines())
		return;
	minLines() = minimum;
	MaxLines() = maximum;
	AskParentForReconfigure();
}

void UTextWindow::SetMinLines(int32_t lines)
{
	if (lines == minLines())
		return;
	minLines() = lines;
	AskParentForReconfigure();
}

void UTextWindow::SetMaxLines(int32_t lines)
{
	if (lines == MaxLines())
		return;
	MaxLines() = lines;
	AskParentForReconfigure();
}

void UTextWindow::SetMinWidth(float width)
{
	if (!(width != MinWidth()))
		return;
	MinWidth() = width;
	AskParentForReconfigure();
}

void UTextWindow::SetWordWrap(bool wrap)
{
	if (wrap == bool(bWordWrap()))
		return;
	bWordWrap() = wrap;
	AskParentForReconfigure();
}

void UTextWindow::EnableTextAsAccelerator(std::optional<bool> enable)
{
	// Takes the text as it is at this moment; SetText does not repeat the call, so a later text
	// needs a new one.
	SetAcceleratorText(enable.value_or(true) ? Text() : std::string());
}

void UTextWindow::ResetLines() { LogUnimplemented("TextWindow.ResetLines"); }
void UTextWindow::ResetMinWidth() { LogUnimplemented("TextWindow.ResetMinWidth"); }

/////////////////////////////////////////////////////////////////////////////
// Measuring and drawing

void UTextWindow::InitWindow()
{
	UCanvas* canvas = WindowSystem::GetCanvas();
	// The font is null when there is no canvas, and DrawTextInMargins and ApplyLineLimits check
	// normalFont before using it. It is set before the base InitWindow, so that a font chosen
	// during that call stays.
	SetFont(canvas ? canvas->SmallFont().Get() : nullptr);
	UWindow::InitWindow();
}

void UTextWindow::MeasureText(const std::string& text, float wrapWidth, float& width, float& height)
{
	width = height = 0.0f;
	UGC* gc = GetGC();
	if (!gc)
		return;
	UObject *savedNormal = nullptr, *savedBold = nullptr;
	// The context is shared with other users, so its fonts are saved here and put back after
	// measuring; otherwise their next text would come out in this window's fonts.
	gc->GetFonts(savedNormal, savedBold);
	gc->SetFonts(normalFont(), boldFont());
	gc->GetTextExtent(wrapWidth, width, height, text);
	gc->SetFonts(savedNormal, savedBold);
}

void UTextWindow::ApplyLineLimits(float& height)
{
	UFont* font = normalFont();
	if (!font)
		return;
	int32_t lineHeight = font->GetGlyph(uint8_t('X')).second.VSize;
	// 32-bit products as the games compute them, wrapped rather than overflowing.
	int32_t minHeight = int32_t(uint32_t(int64_t(lineHeight) * minLines()));
	int32_t maxHeight = int32_t(uint32_t(int64_t(lineHeight) * MaxLines()));
	// With a line height of 10, a minimum of 1 and a maximum of 3, a height of 45 becomes 30 and
	// one of 5 becomes 10. A maximum of 0 or less, or one below the minimum, switches off both
	// limits, the minimum included.
	if (maxHeight > 0 && minHeight <= maxHeight)
		height = std::min(float(maxHeight), std::max(float(minHeight), height));
}

void UTextWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	// An empty window is one line tall.
	std::string text = Text().empty() ? std::string(" ") : Text();
	float wrap = widthGiven ? std::max(MinWidth(), width) : UnlimitedWidth;
	float w = 0.0f, h = 0.0f;
	MeasureText(text, wrap, w, h);
	ApplyLineLimits(h);
	// The minimum width applies to the text before margins are added: a text 30 wide with MinWidth
	// 50 and a horizontal margin of 4 reports 58.
	ReportPreferredSize(widthGiven, width, heightGiven, height, std::max(MinWidth(), w), h);
}

void UTextWindow::ReportPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height, float textWidth, float textHeight)
{
	if (!widthGiven)
		width = 2.0f * hMargin() + textWidth;
	if (!heightGiven)
		height = 2.0f * vMargin() + textHeight;
	// Called after the outputs are filled, because the event it raises has to see the computed
	// size.
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

void UTextWindow::DrawTextInMargins(UGC* gc)
{
	float innerWidth = Width() - 2.0f * hMargin(), innerHeight = Height() - 2.0f * vMargin();
	// Margins can use up the whole window: a width of 10 with a margin of 5 leaves 0, and nothing
	// is drawn.
	if (!normalFont() || innerWidth <= 0.0f || innerHeight <= 0.0f)
		return;
	gc->SetAlignments(HAlign(), VAlign());
	gc->DrawText(hMargin(), vMargin(), innerWidth, innerHeight, Text());
}

void UTextWindow::DrawWindow(UGC* gc)
{
	if (gc)
		DrawTextInMargins(gc);
	UWindow::DrawWindow(gc);
}

/////////////////////////////////////////////////////////////////////////////
// The text log

void UTextLogWindow::AddLog(const std::string& text, const Color& color)
{
	// The expiry is fixed when the line is added: at clock 12 with a timeout of 5 it is 17.
	// Changing the timeout later affects new lines only.
	LogLines.push_back({ text, color, LogClock + textTimeout() });
}

void UTextLogWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	float wrap = widthGiven ? std::max(MinWidth(), width) : UnlimitedWidth;
	float widest = 0.0f, total = 0.0f;
	for (size_t i = 0; i < LogLines.size(); i++)
	{
		float w = 0.0f, h = 0.0f;
		MeasureText(LogLines[i].LineText, wrap, w, h);
		widest = std::max(widest, w);
		// Lines are stacked, so heights add up while the width is that of the widest line. The
		// line limits then apply to the total, not to each entry; an empty log starts from 0 and
		// can still be raised to the minimum.
		total += h;
	}
	ApplyLineLimits(total);
	ReportPreferredSize(widthGiven, width, heightGiven, height, widest, total);
}

void UTextLogWindow::DrawWindow(UGC* gc)
{
	// Calls UWindow directly and not UTextWindow, so the window's own text is not drawn among the
	// log lines.
	UWindow::DrawWindow(gc);
	if (!gc)
		return;
	gc->SetAlignments(HAlign(), VAlign());
	gc->EnableWordWrap(true);
	float y = vMargin();
	// Every line is drawn, also those that run past the bottom.
	for (size_t i = 0; i < LogLines.size(); i++)
	{
		const TextLogLine& line = LogLines[i];
		float w = 0.0f, h = 0.0f;
		gc->GetTextExtent(Width(), w, h, line.LineText);
		gc->SetTextColor(line.LineColor);
		gc->DrawText(hMargin(), y, Width() - 2.0f * hMargin(), (Height() - 2.0f * vMargin()) - y, line.LineText);
		// Advances by the measured height, so a line that wraps pushes the following ones down by
		// all its rows.
		y += h;
	}
}

void UTextLogWindow::Tick(float deltaSeconds)
{
	UWindow::Tick(deltaSeconds);
	// Pausing stops the clock and not just the removal, so every line keeps its remaining time
	// when the log resumes.
	if (bPaused())
		return;
	// Expiry needs the clock to be strictly past the stored value. If the front line expires at 10
	// and the next at 7, both leave in the first tick that takes the clock beyond 10.
	LogClock += deltaSeconds;
	// Only the oldest line is tested: a newer line that expires earlier waits for the older ones.
	while (!LogLines.empty() && LogClock > LogLines.front().ExpireTime)
		LogLines.RemoveAt(0);
}
