/*
 * Turns a list of text, image and widget runs into wrapped, aligned lines, then draws them and
 * answers questions about them. The runs lie end to end in one combined string, and byte offsets
 * into it tie together runs, fragments, cursor and selection. A layout pass cuts the string into
 * wrap units and places them one by one on the line being built, which is then closed into Lines.
 * Drawing, hit testing and widget placing walk Lines down from Position, adding up line heights.
 * Content added after a pass appears only after the next one.
 */
#include "VeltrinWidgets/Text/SpanLayout.h"

#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <algorithm>

namespace
{
	// The carriage return counts as blank at a line's end, although SplitWrapUnits treats it as
	// part of a word.
	bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}

void SpanLayout::Clear()
{
	Runs.clear();
	Text.clear();
	Lines.clear();
}

void SpanLayout::AddText(const std::string& text, std::shared_ptr<Font> font, Colorf color, int id)
{
	SpanRun run;
	run.Kind = SpanRunKind::Text;
	run.RunFont = std::move(font);
	run.Color = color;
	// The run covers the bytes about to be appended, so runs follow each other without gaps: "Hi"
	// and then an image give 0-2 and 2-3. An empty text gives a run with Start equal to End, which
	// the layout pass has to step over.
	run.Start = Text.size();
	run.End = Text.size() + text.size();
	run.Id = id;
	Runs.push_back(std::move(run));
	Text += text;
}

void SpanLayout::AddImage(std::shared_ptr<Image> image, double baselineOffset, int id)
{
	SpanRun run;
	run.Kind = SpanRunKind::Image;
	run.Start = Text.size();
	run.End = Text.size() + 1;
	run.RunImage = std::move(image);
	// A positive offset sets the bottom of the object that far below the baseline.
	run.BaselineOffset = baselineOffset;
	run.Id = id;
	Runs.push_back(std::move(run));
	Text += "*";
}

void SpanLayout::AddWidget(Widget* widget, double baselineOffset, int id)
{
	SpanRun run;
	run.Kind = SpanRunKind::Widget;
	run.Start = Text.size();
	run.End = Text.size() + 1;
	// The pointer is also copied into the fragments, so the widget must live until the content is
	// cleared or the layout is no longer used.
	run.RunWidget = widget;
	run.BaselineOffset = baselineOffset;
	run.Id = id;
	Runs.push_back(std::move(run));
	Text += "*";
}

void SpanLayout::Layout(Canvas* canvas, double maxWidth)
{
	// Alignment needs the final line widths and adds to each fragment's X. It can be repeated only
	// because this call rebuilds the lines from zero.
	LayoutLines(canvas, maxWidth);
	AlignLines(maxWidth);
}

Size SpanLayout::FindPreferredSize(Canvas* canvas)
{
	// Aligning right against NoWidthLimit would push the fragments out by nearly that whole width,
	// so only the line pass runs. Wrapped lines need a new Layout call afterwards.
	LayoutLines(canvas, NoWidthLimit);
	return GetSize();
}

void SpanLayout::SetSelectionRange(size_t start, size_t end)
{
	SelectionStart = start;
	// A reversed range is not swapped but becomes empty: 7 and 3 give 7 to 7. Ends beyond the text
	// are clamped when drawing.
	SelectionEnd = std::max(start, end);
}

void SpanLayout::SetSelectionColors(const Colorf& text, const Colorf& background)
{
	SelectionTextColor = text;
	SelectionBackgroundColor = background;
}

// Splitting: words, runs of one blank byte, single newlines and the object placeholders. Units never
// cross a placeholder, but a word may cross from one text run into the next.
std::vector<SpanLayout::WrapUnit> SpanLayout::SplitWrapUnits() const
{
	// Finds objects by run and not by looking for "*", so an asterisk typed in a text stays part
	// of its word. Runs.size() means that no object is left.
	auto nextObject = [this](size_t from) {
		for (size_t i = from; i < Runs.size(); i++)
		{
			if (Runs[i].Kind != SpanRunKind::Text)
				return i;
		}
		return Runs.size();
	};

	std::vector<WrapUnit> units;
	size_t object = nextObject(0);
	size_t p = 0;
	while (p < Text.size())
	{
		size_t end = p + 1;
		char c = Text[p];
		if (c == ' ' || c == '\t')
		{
			// Only the same blank byte extends the unit, so a space followed by a tab makes two
			// units.
			while (end < Text.size() && Text[end] == c)
				end++;
		}
		else if (c != '\n')
		{
			while (end < Text.size() && Text[end] != ' ' && Text[end] != '\t' && Text[end] != '\n')
				end++;
		}

		// The next object lies inside this unit, so the unit is cut there and scanning resumes
		// behind the placeholder. "ab*cd" with an image at 2 gives 0-2, the object 2-3 and 3-5,
		// and the line may wrap on either side of the image.
		if (object < Runs.size() && Runs[object].Start < end)
		{
			size_t objectStart = Runs[object].Start;
			if (p < objectStart)
				units.push_back({ p, objectStart, false });
			units.push_back({ objectStart, objectStart + 1, true });
			p = objectStart + 1;
			object = nextObject(object + 1);
		}
		else
		{
			units.push_back({ p, end, false });
			p = end;
		}
	}
	return units;
}

void SpanLayout::CacheMetrics(Canvas* canvas, size_t runIndex)
{
	// Image and widget runs carry no font: their size comes from the object, not from metrics.
	if (Runs[runIndex].Kind != SpanRunKind::Text || CachedRun == int(runIndex))
		return;
	// One entry is enough because a pass goes through the runs in order and does not come back to
	// an earlier one.
	CachedRun = int(runIndex);
	CachedMetrics = canvas->GetFontMetrics(Runs[runIndex].RunFont);
}

// Measures one unit that may span several runs, with one fragment for each run it touches. If
// "hel" ends run 0 and "lo" begins a longer run 1, the result is two fragments, the second with X
// at the width of "hel", and RunsConsumed is 1. X counts from the unit's start until AppendUnit
// shifts it.
SpanLayout::MeasuredUnit SpanLayout::MeasureTextUnit(Canvas* canvas, const WrapUnit& unit, size_t runIndex)
{
	MeasuredUnit measured;
	measured.Start = unit.Start;
	measured.End = unit.End;
	CacheMetrics(canvas, runIndex);
	bool newline = unit.Start < unit.End && Text[unit.Start] == '\n';

	size_t pos = unit.Start;
	while (pos < unit.End && runIndex < Runs.size())
	{
		const SpanRun& run = Runs[runIndex];
		size_t pieceEnd = std::min(run.End, unit.End);
		// A newline is measured as a space; PlaceTextUnit uses only the height and ascent of the
		// result.
		std::string piece = newline ? std::string(" ") : Text.substr(pos, pieceEnd - pos);
		double width = canvas->MeasureText(run.RunFont, piece).width;

		SpanFragment fragment;
		fragment.Kind = SpanRunKind::Text;
		fragment.FragmentFont = run.RunFont;
		fragment.Color = run.Color;
		fragment.Start = pos;
		fragment.End = pieceEnd;
		fragment.Ascent = CachedMetrics.Ascent;
		fragment.Descent = CachedMetrics.Descent;
		fragment.X = measured.Width;
		fragment.Width = width;
		fragment.Id = run.Id;
		measured.Fragments.push_back(std::move(fragment));

		measured.Width += width;
		measured.Height = std::max(measured.Height, CachedMetrics.ExternalLeading + CachedMetrics.Height);
		measured.Ascent = std::max(measured.Ascent, CachedMetrics.Ascent);

		pos = pieceEnd;
		// Only a run that ends here is consumed. One that reaches beyond the unit stays current
		// for the next unit.
		if (pieceEnd == run.End)
		{
			measured.RunsConsumed++;
			runIndex++;
			// The next round reads CachedMetrics directly, so they must already belong to the new
			// run.
			if (runIndex < Runs.size())
				CacheMetrics(canvas, runIndex);
		}
	}
	return measured;
}

// Moves the fragments out of the unit, so a unit can be appended only once.
void SpanLayout::AppendUnit(LineBuilder& builder, MeasuredUnit& unit)
{
	for (SpanFragment& fragment : unit.Fragments)
	{
		fragment.X += builder.X;
		builder.Line.Fragments.push_back(std::move(fragment));
	}
	builder.X += unit.Width;
	builder.Line.Height = std::max(builder.Line.Height, unit.Height);
	builder.Line.Ascent = std::max(builder.Line.Ascent, unit.Ascent);
}

void SpanLayout::PlaceTextUnit(Canvas* canvas, LineBuilder& builder, const WrapUnit& unit, double maxWidth)
{
	MeasuredUnit measured = MeasureTextUnit(canvas, unit, builder.RunIndex);
	// Advanced before the choice below, since the unit is used up in each case, even when a
	// newline leaves no fragment.
	builder.RunIndex += size_t(measured.RunsConsumed);
	char first = unit.Start < unit.End ? Text[unit.Start] : '\0';

	if (first == '\n')
	{
		// The newline adds its height but no fragment, so a blank line between two newlines is as
		// high as its font asks.
		builder.Line.Height = std::max(builder.Line.Height, measured.Height);
		builder.Line.Ascent = std::max(builder.Line.Ascent, measured.Ascent);
		NextLine(builder);
	}
	else if (builder.X + measured.Width <= maxWidth || first == ' ')
	{
		// Runs of spaces never wrap, even past the width; tabs wrap like words.
		AppendUnit(builder, measured);
	}
	else if (measured.Width > maxWidth && builder.X == 0.0)
	{
		// An over-long word is never broken: it overflows its empty line.
		AppendUnit(builder, measured);
	}
	else
	{
		// With a limit of 100 and X at 80, a word 30 wide moves down whole. A word wider than the
		// limit also comes here in mid-line, and then overflows the new line.
		NextLine(builder);
		AppendUnit(builder, measured);
	}
}

// Places an image or widget as one unbreakable piece. A run with a null image or widget still gets
// a fragment, of width 0, so its byte offset stays covered.
void SpanLayout::PlaceObject(LineBuilder& builder, const WrapUnit& unit, double maxWidth)
{
	const SpanRun& run = Runs[builder.RunIndex];
	double width = 0.0, height = 0.0;
	if (run.Kind == SpanRunKind::Image)
	{
		if (run.RunImage)
		{
			width = run.RunImage->GetWidth();
			height = run.RunImage->GetHeight();
		}
	}
	else if (run.RunWidget)
	{
		// The size is taken at layout time; a widget resized later needs a new pass for the text
		// around it to move.
		Size size = run.RunWidget->GetSize();
		width = size.width;
		height = size.height;
	}

	if (builder.X + width > maxWidth)
		NextLine(builder);

	SpanFragment fragment;
	fragment.Kind = run.Kind;
	fragment.FragmentImage = run.RunImage;
	fragment.FragmentWidget = run.RunWidget;
	fragment.Id = run.Id;
	fragment.Start = unit.Start;
	fragment.End = unit.End;
	// Ascent is the distance from the baseline up to the object's top. A height of 20 with offset
	// 4 gives 16, and the line becomes at least 24 high.
	fragment.Ascent = height - run.BaselineOffset;
	fragment.Descent = 0.0;
	fragment.X = builder.X;
	fragment.Width = width;
	builder.Line.Fragments.push_back(std::move(fragment));

	builder.Line.Height = std::max(builder.Line.Height, height + run.BaselineOffset);
	builder.Line.Ascent = std::max(builder.Line.Ascent, height - run.BaselineOffset);
	builder.X += width;
}

// An empty range is blank, so the fragment of an empty text run does not stop the search for a
// line's visible end.
bool SpanLayout::IsBlank(size_t start, size_t end) const
{
	for (size_t i = start; i < end && i < Text.size(); i++)
	{
		if (!IsBlankByte(Text[i]))
			return false;
	}
	return true;
}

// Closes the line being built and starts an empty one; RunIndex carries on. If "one" is 30 wide
// and the space after it 5, X is 35 but the line's width becomes 30.
void SpanLayout::NextLine(LineBuilder& builder)
{
	SpanLine& line = builder.Line;
	line.Width = builder.X;
	// Trailing blanks take no width: the line ends at its last visible fragment.
	for (size_t i = line.Fragments.size(); i > 0; i--)
	{
		SpanFragment& fragment = line.Fragments[i - 1];
		if (fragment.Kind != SpanRunKind::Text || !IsBlank(fragment.Start, fragment.End))
		{
			line.Width = fragment.X + fragment.Width;
			break;
		}
		fragment.Width = 0.0;
	}
	Lines.push_back(std::move(line));
	// Moving the line leaves its height and ascent numbers behind, and without this reset they
	// would carry over into the next line.
	builder.Line = SpanLine();
	builder.X = 0.0;
}

void SpanLayout::LayoutLines(Canvas* canvas, double maxWidth)
{
	Lines.clear();
	if (Runs.empty())
		return;
	// The runs may have been replaced since the last pass, and the index alone would not show that
	// run 0 now has another font.
	CachedRun = -1;
	CachedMetrics = FontMetrics();

	LineBuilder builder;
	for (const WrapUnit& unit : SplitWrapUnits())
	{
		if (unit.Object)
		{
			// Empty text runs just before an object are spent: the object's own run is the next one.
			while (builder.RunIndex < Runs.size() && Runs[builder.RunIndex].Kind == SpanRunKind::Text)
				builder.RunIndex++;
			if (builder.RunIndex >= Runs.size())
				break;
			PlaceObject(builder, unit, maxWidth);
			builder.RunIndex++;
		}
		else
		{
			PlaceTextUnit(canvas, builder, unit, maxWidth);
		}
	}
	// The last line has no newline to close it. A text that ends in a newline therefore gets an
	// empty line here.
	NextLine(builder);
}

void SpanLayout::AlignLines(double maxWidth)
{
	for (size_t i = 0; i < Lines.size(); i++)
	{
		SpanLine& line = Lines[i];
		// A line that overflows has no space to share and stays at the left.
		double space = std::max(0.0, maxWidth - line.Width);
		size_t n = line.Fragments.size();
		for (size_t j = 0; j < n; j++)
		{
			SpanFragment& fragment = line.Fragments[j];
			switch (Alignment)
			{
			case SpanAlignment::Left:
				break;
			case SpanAlignment::Right:
				fragment.X += space;
				break;
			case SpanAlignment::Center:
				fragment.X += space * 0.5;
				break;
			case SpanAlignment::Justify:
				// The spare width is shared evenly between the fragments: three fragments and 40
				// to spare move by 0, 20 and 40. The last line stays as it is, and a single
				// fragment would divide by zero.
				if (i + 1 < Lines.size() && n >= 2)
					fragment.X += double(j) * space / double(n - 1);
				break;
			}
		}
	}
}

// Bounds the fragments and not the lines: a right-aligned layout starts at its leftmost fragment,
// and an empty first line only moves the top down.
Rect SpanLayout::GetRect() const
{
	double minX = NoWidthLimit, minY = NoWidthLimit, maxX = -NoWidthLimit, maxY = -NoWidthLimit;
	bool any = false;
	double top = Position.y;
	for (const SpanLine& line : Lines)
	{
		double bottom = top + line.Height;
		for (const SpanFragment& fragment : line.Fragments)
		{
			double left = Position.x + fragment.X;
			minX = std::min(minX, left);
			maxX = std::max(maxX, left + fragment.Width);
			minY = std::min(minY, top);
			maxY = std::max(maxY, bottom);
			any = true;
		}
		top = bottom;
	}
	// Without a fragment the limits are still inverted, so an empty rectangle at Position is
	// returned instead.
	if (!any)
		return Rect(Position.x, Position.y, 0.0, 0.0);
	return Rect(minX, minY, maxX - minX, maxY - minY);
}

double SpanLayout::GetFirstBaselineOffset() const
{
	return Lines.empty() ? 0.0 : Lines.front().Ascent;
}

double SpanLayout::GetLastBaselineOffset() const
{
	if (Lines.empty())
		return 0.0;
	double y = 0.0;
	for (size_t i = 0; i + 1 < Lines.size(); i++)
		y += Lines[i].Height;
	return y + Lines.back().Ascent;
}

// Gives one rectangle per fragment, as high as its line, so a run of several words yields several.
// The id -1 matches the runs added without an id.
std::vector<Rect> SpanLayout::GetRectsById(int id) const
{
	std::vector<Rect> rects;
	double top = Position.y;
	for (const SpanLine& line : Lines)
	{
		for (const SpanFragment& fragment : line.Fragments)
		{
			if (fragment.Id == id)
				rects.push_back(Rect(Position.x + fragment.X, top, fragment.Width, line.Height));
		}
		top += line.Height;
	}
	return rects;
}

// Has to be called after the lines and Position are set, since Draw does not place widgets.
void SpanLayout::SetWidgetGeometry()
{
	double top = Position.y;
	for (const SpanLine& line : Lines)
	{
		for (const SpanFragment& fragment : line.Fragments)
		{
			if (fragment.Kind == SpanRunKind::Widget && fragment.FragmentWidget)
			{
				Size size = fragment.FragmentWidget->GetSize();
				fragment.FragmentWidget->SetFrameGeometry(Rect(Position.x + fragment.X, top + line.Ascent - fragment.Ascent, size.width, size.height));
			}
		}
		top += line.Height;
	}
}

double SpanLayout::MeasureWidth(Canvas* canvas, const std::shared_ptr<Font>& font, size_t start, size_t end)
{
	// Clamping lets callers pass a cursor position at or past the end of the text, which then
	// measures an empty string.
	start = std::min(start, Text.size());
	end = std::clamp(end, start, Text.size());
	return canvas->MeasureText(font, Text.substr(start, end - start)).width;
}

void SpanLayout::DrawTextPiece(Canvas* canvas, const std::shared_ptr<Font>& font, const Point& pos, const std::string& text, const Colorf& color)
{
	if (ClippedDrawing)
		canvas->DrawTextInBox(font, pos, ClipRect, text, color);
	else
		canvas->DrawText(font, pos, text, color);
}

// Paints the selection background first, then the cursor, then the text, so that neither covers
// the letters.
void SpanLayout::DrawTextFragment(Canvas* canvas, const SpanFragment& fragment, double left, double baseline)
{
	std::string text = Text.substr(fragment.Start, fragment.End - fragment.Start);
	int64_t length = int64_t(text.size());
	double boxTop = baseline - fragment.Ascent;
	double boxHeight = fragment.Ascent + fragment.Descent;
	// Signed, because a selection that starts before the fragment would wrap around in size_t. For
	// a fragment at 10-15 and a selection of 12-20, s is 2 and e is 5; a selection of 4-8 gives 0
	// and 0, which means none.
	int64_t s = std::clamp(int64_t(SelectionStart) - int64_t(fragment.Start), int64_t(0), length);
	int64_t e = std::clamp(int64_t(SelectionEnd) - int64_t(fragment.Start), int64_t(0), length);

	auto drawCursor = [&]() {
		// The end is exclusive, so a cursor between two fragments is drawn once, by the second.
		if (!CursorVisible || CursorPos < fragment.Start || CursorPos >= fragment.End)
			return;
		double x = left + MeasureWidth(canvas, fragment.FragmentFont, fragment.Start, CursorPos);
		double width = CursorOverwriteMode ? MeasureWidth(canvas, fragment.FragmentFont, CursorPos, CursorPos + 1) : 1.0;
		canvas->FillRect(Rect(x, boxTop, width, boxHeight), CursorColor);
	};

	const std::shared_ptr<Font>& font = fragment.FragmentFont;
	if (s == e)
	{
		drawCursor();
		DrawTextPiece(canvas, font, Point(left, baseline), text, fragment.Color);
		return;
	}

	double x1 = left + canvas->MeasureText(font, text.substr(0, size_t(s))).width;
	double x2 = x1 + canvas->MeasureText(font, text.substr(size_t(s), size_t(e - s))).width;
	canvas->FillRect(Rect(x1, boxTop, x2 - x1, boxHeight), SelectionBackgroundColor);
	drawCursor();
	if (s > 0)
		DrawTextPiece(canvas, font, Point(left, baseline), text.substr(0, size_t(s)), fragment.Color);
	DrawTextPiece(canvas, font, Point(x1, baseline), text.substr(size_t(s), size_t(e - s)), SelectionTextColor);
	if (e < length)
		DrawTextPiece(canvas, font, Point(x2, baseline), text.substr(size_t(e)), fragment.Color);
}

void SpanLayout::Draw(Canvas* canvas)
{
	double top = Position.y;
	for (size_t i = 0; i < Lines.size(); i++)
	{
		const SpanLine& line = Lines[i];
		double baseline = top + line.Ascent;
		for (const SpanFragment& fragment : line.Fragments)
		{
			double left = Position.x + fragment.X;
			if (fragment.Kind == SpanRunKind::Text)
				DrawTextFragment(canvas, fragment, left, baseline);
			else if (fragment.Kind == SpanRunKind::Image && fragment.FragmentImage)
				canvas->DrawImage(fragment.FragmentImage, Point(left, baseline - fragment.Ascent));
		}

		// A cursor at the end of the text lies in no fragment, as at 3 in "abc", so it is drawn
		// here. It is 1 wide even in overwrite mode, there being no character to cover.
		if (i + 1 == Lines.size() && CursorVisible && !line.Fragments.empty())
		{
			const SpanFragment& last = line.Fragments.back();
			if (last.Kind == SpanRunKind::Text && CursorPos >= last.End)
			{
				// Measured anew because NextLine sets the width of trailing blanks to 0; with
				// last.Width the cursor would not move when a space is typed.
				double x = Position.x + last.X + MeasureWidth(canvas, last.FragmentFont, last.Start, last.End);
				canvas->FillRect(Rect(x, baseline - last.Ascent, 1.0, last.Ascent + last.Descent), CursorColor);
			}
		}
		top += line.Height;
	}
}

void SpanLayout::DrawClipped(Canvas* canvas, const Rect& clip)
{
	ClipRect = clip;
	ClippedDrawing = true;
	try
	{
		Draw(canvas);
	}
	catch (...)
	{
		// Were the flag left set after an exception, a later plain Draw would still clip to the
		// old rectangle.
		ClippedDrawing = false;
		throw;
	}
	ClippedDrawing = false;
}

// Maps a point to a run id and a byte offset, using the lines of the last pass. Without such lines
// it reports no content, even if runs have been added.
SpanHitResult SpanLayout::HitTest(Canvas* canvas, const Point& pos)
{
	if (Lines.empty())
		return { SpanHitKind::NoContent, -1, 0 };

	// Above or below the layout, the nearest line that holds fragments answers: a leading or trailing
	// newline leaves the first or last line empty.
	if (pos.y < Position.y)
	{
		for (const SpanLine& line : Lines)
		{
			if (!line.Fragments.empty())
				return { SpanHitKind::AboveTop, line.Fragments.front().Id, 0 };
		}
		return { SpanHitKind::AboveTop, -1, 0 };
	}

	double top = Position.y;
	for (const SpanLine& line : Lines)
	{
		double bottom = top + line.Height;
		// Both edges count, so a point on the border of two lines goes to the upper one.
		if (top <= pos.y && pos.y <= bottom && !line.Fragments.empty())
		{
			if (pos.x < Position.x)
				return { SpanHitKind::LeftOfLine, line.Fragments.front().Id, line.Fragments.front().Start };
			for (size_t i = 0; i < line.Fragments.size(); i++)
			{
				const SpanFragment& fragment = line.Fragments[i];
				double left = Position.x + fragment.X;
				if (left <= pos.x && pos.x <= left + fragment.Width)
				{
					// An image or a widget has no font to find a character with: it answers its start.
					if (fragment.Kind != SpanRunKind::Text)
						return { SpanHitKind::Inside, fragment.Id, fragment.Start };
					std::string text = Text.substr(fragment.Start, fragment.End - fragment.Start);
					int index = canvas->GetCharacterIndex(fragment.FragmentFont, text, pos.x - left);
					// A negative index falls back to the fragment's start. Index 3 in a fragment
					// that starts at 10 gives offset 13.
					return { SpanHitKind::Inside, fragment.Id, fragment.Start + size_t(std::max(index, 0)) };
				}
				if (i + 1 == line.Fragments.size() && pos.x > left + fragment.Width)
					return { SpanHitKind::RightOfLine, fragment.Id, fragment.End };
			}
		}
		top = bottom;
	}

	for (size_t i = Lines.size(); i > 0; i--)
	{
		const SpanLine& line = Lines[i - 1];
		if (!line.Fragments.empty())
			return { SpanHitKind::BelowBottom, line.Fragments.back().Id, line.Fragments.back().End };
	}
	// No line holds a fragment, as with a text of newlines alone, so the end of the text answers
	// without a run.
	return { SpanHitKind::BelowBottom, -1, Text.size() };
}
