#pragma once

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Colorf.h"
#include "VeltrinWidgets/Core/Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class Image;
class Widget;

enum class SpanRunKind : int32_t
{
	Text = 0,
	Image = 1,
	Widget = 2,
};

enum class SpanAlignment : int32_t
{
	Left = 0,
	Right = 1,
	Center = 2,
	Justify = 3,
};

enum class SpanHitKind : int32_t
{
	NoContent = 0,
	AboveTop = 1,
	LeftOfLine = 2,
	RightOfLine = 3,
	BelowBottom = 4,
	Inside = 5,
};

struct SpanHitResult
{
	SpanHitKind Kind = SpanHitKind::NoContent;
	int RunId = -1;
	size_t Offset = 0;
};

// One appended piece of content: a text run covers its own bytes of the combined text, an image or a
// widget the one "*" byte that stands for it.
struct SpanRun
{
	SpanRunKind Kind = SpanRunKind::Text;
	std::shared_ptr<Font> RunFont;
	Colorf Color = Colorf(0.0f, 0.0f, 0.0f, 1.0f);
	size_t Start = 0;
	size_t End = 0;
	std::shared_ptr<Image> RunImage;
	Widget* RunWidget = nullptr; // not owned; the layout only places it
	double BaselineOffset = 0.0;
	int Id = -1;
};

// One placed piece of a line; x is measured from the layout's left edge.
struct SpanFragment
{
	SpanRunKind Kind = SpanRunKind::Text;
	std::shared_ptr<Font> FragmentFont;
	Colorf Color = Colorf(0.0f, 0.0f, 0.0f, 1.0f);
	size_t Start = 0;
	size_t End = 0;
	double Ascent = 0.0;
	double Descent = 0.0;
	double X = 0.0;
	double Width = 0.0;
	std::shared_ptr<Image> FragmentImage;
	Widget* FragmentWidget = nullptr;
	int Id = -1;
};

struct SpanLine
{
	double Width = 0.0;
	double Height = 0.0;
	double Ascent = 0.0;
	std::vector<SpanFragment> Fragments;
};

// One paragraph of rich text: text runs of their own font and colour mixed with inline images and
// widgets, word-wrapped to a width, aligned, drawn with an optional cursor and selection, and mapped back
// from a point to a byte offset of the combined text. Lines stay as the last layout pass left them, so
// drawing and the queries can be repeated without measuring again.
class SpanLayout
{
public:
	SpanLayout() = default;

	// Removes the content and the lines; cursor, selection, colours, position and alignment stay.
	void Clear();
	void AddText(const std::string& text, std::shared_ptr<Font> font, Colorf color = Colorf(0.0f, 0.0f, 0.0f, 1.0f), int id = -1);
	void AddImage(std::shared_ptr<Image> image, double baselineOffset = 0.0, int id = -1);
	void AddWidget(Widget* widget, double baselineOffset = 0.0, int id = -1);
	std::string GetText() const { return Text; }

	void SetAlign(SpanAlignment alignment) { Alignment = alignment; }
	void Layout(Canvas* canvas, double maxWidth);
	// Lays out without wrapping and without the alignment step; the lines stay that way.
	Size FindPreferredSize(Canvas* canvas);

	void SetPosition(const Point& pos) { Position = pos; }
	Point GetPosition() const { return Position; }
	Rect GetRect() const;
	Size GetSize() const { return GetRect().GetSize(); }
	double GetFirstBaselineOffset() const;
	double GetLastBaselineOffset() const;
	std::vector<Rect> GetRectsById(int id) const;
	void SetWidgetGeometry();

	void Draw(Canvas* canvas);
	void DrawClipped(Canvas* canvas, const Rect& clip);

	void ShowCursor() { CursorVisible = true; }
	void HideCursor() { CursorVisible = false; }
	void SetCursorPos(size_t pos) { CursorPos = pos; }
	void SetCursorOverwriteMode(bool enable) { CursorOverwriteMode = enable; }
	void SetCursorColor(const Colorf& color) { CursorColor = color; }
	void SetSelectionRange(size_t start, size_t end);
	void SetSelectionColors(const Colorf& text, const Colorf& background);

	SpanHitResult HitTest(Canvas* canvas, const Point& pos);

	const std::vector<SpanLine>& GetLines() const { return Lines; }
	const std::vector<SpanRun>& GetRuns() const { return Runs; }

	// The width that stands for "no limit".
	static constexpr double NoWidthLimit = 1879048192.0;

private:
	struct WrapUnit
	{
		size_t Start = 0;
		size_t End = 0;
		bool Object = false;
	};

	struct MeasuredUnit
	{
		size_t Start = 0;
		size_t End = 0;
		double Width = 0.0;
		double Height = 0.0;
		double Ascent = 0.0;
		int RunsConsumed = 0;
		std::vector<SpanFragment> Fragments;
	};

	struct LineBuilder
	{
		size_t RunIndex = 0;
		SpanLine Line;
		double X = 0.0;
	};

	void LayoutLines(Canvas* canvas, double maxWidth);
	void AlignLines(double maxWidth);
	std::vector<WrapUnit> SplitWrapUnits() const;
	MeasuredUnit MeasureTextUnit(Canvas* canvas, const WrapUnit& unit, size_t runIndex);
	void CacheMetrics(Canvas* canvas, size_t runIndex);
	void PlaceTextUnit(Canvas* canvas, LineBuilder& builder, const WrapUnit& unit, double maxWidth);
	void PlaceObject(LineBuilder& builder, const WrapUnit& unit, double maxWidth);
	static void AppendUnit(LineBuilder& builder, MeasuredUnit& unit);
	void NextLine(LineBuilder& builder);
	bool IsBlank(size_t start, size_t end) const;
	void DrawTextFragment(Canvas* canvas, const SpanFragment& fragment, double left, double baseline);
	void DrawTextPiece(Canvas* canvas, const std::shared_ptr<Font>& font, const Point& pos, const std::string& text, const Colorf& color);
	double MeasureWidth(Canvas* canvas, const std::shared_ptr<Font>& font, size_t start, size_t end);

	bool CursorVisible = false;
	size_t CursorPos = 0;
	bool CursorOverwriteMode = false;
	Colorf CursorColor = Colorf(0.0f, 0.0f, 0.0f, 1.0f);
	size_t SelectionStart = 0;
	size_t SelectionEnd = 0;
	Colorf SelectionTextColor = Colorf(0.0f, 0.0f, 0.0f, 1.0f);
	Colorf SelectionBackgroundColor = Colorf(0.0f, 0.0f, 0.0f, 1.0f);
	std::string Text;
	std::vector<SpanRun> Runs;
	std::vector<SpanLine> Lines;
	Point Position;
	SpanAlignment Alignment = SpanAlignment::Left;

	// One run's font metrics, kept for the length of one layout pass.
	int CachedRun = -1;
	FontMetrics CachedMetrics;

	bool ClippedDrawing = false;
	Rect ClipRect;
};
