/*
 * Maps a position in a range to a thumb on a track, and mouse input back to a position.
 * UpdateParts derives the part rectangles from the size, range and position; hit tests, dragging
 * and painting all read those rectangles, so it has to run after each change of these values. A
 * press on a button or page area steps once and then repeats by timer until the release, while a
 * press on the thumb starts a drag. PressMode tells the handlers which of these is under way.
 */
#include "VeltrinWidgets/Widgets/Scrollbar.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/Timer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
	bool SameRect(const Rect& a, const Rect& b)
	{
		// A NaN never equals itself, so it always counts as a change.
		return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
	}

	void SetHover(PseudoWidget* part, const Rect& box, const Point& pos)
	{
		part->SetStyleState(box.Contains(pos) ? "hover" : "");
	}
}

Scrollbar::Scrollbar(Widget* parent) : Widget(parent)
{
	SetStyleClass("scrollbar");
	// Makes the part widgets, which the paint and mouse handlers use without a null test.
	UpdateParts();
	RepeatTimer = new Timer(this);
	RepeatTimer->FuncExpired = [this] {
		// A thumb press starts the timer too, but has no step to repeat.
		if (PressMode != ScrollbarPressMode::Thumb)
			RepeatStep();
	};
}

Scrollbar::~Scrollbar() = default;

void Scrollbar::SetVertical()
{
	Vertical = true;
	if (UpdateParts())
		Update();
}

void Scrollbar::SetHorizontal()
{
	Vertical = false;
	if (UpdateParts())
		Update();
}

void Scrollbar::SetRanges(double min, double max, double lineStep, double pageStep)
{
	if (min >= max || lineStep <= 0.0 || pageStep <= 0.0)
		throw std::runtime_error("Scrollbar ranges out of bounds!");
	Min = min;
	Max = max;
	LineStep = lineStep;
	PageStep = pageStep;
	// A narrower range can leave the old position outside it. The owner hears of no change here,
	// since only user input goes through NotifyScroll.
	Position = Clamp(Position);
	UpdateAndRepaint();
}

void Scrollbar::SetRangesForView(double viewSize, double totalSize)
{
	if (viewSize > 0.0 && totalSize > 0.0)
	{
		// Max itself is not a position, hence the + 1: a view of 100 in a total of 300 gives Max
		// 201 and a last position of 200, which shows the end exactly. A total that fits the view
		// gives Max 1, leaving only position 0.
		SetRanges(0.0, std::max(totalSize - viewSize + 1.0, 1.0), 10.0, std::max(viewSize, 1.0));
		return;
	}
	Min = 0.0;
	Max = 1.0;
	LineStep = 1.0;
	PageStep = 1.0;
	if (Position >= 1.0 || Position < 0.0)
		Position = 0.0;
	UpdateAndRepaint();
}

void Scrollbar::SetPosition(double value)
{
	Position = Clamp(value);
	UpdateAndRepaint();
}

double Scrollbar::Clamp(double value) const
{
	// The upper limit is applied first so that Min wins when the range is shorter than 1: with Min
	// 0 and Max 0.5, a value of 0.7 becomes -0.5 and then 0.
	if (value >= Max)
		value = Max - 1.0;
	if (value < Min)
		value = Min;
	return value;
}

void Scrollbar::UpdateAndRepaint()
{
	if (UpdateParts())
		Update();
}

// Lays out all parts and returns whether the thumb's rectangle changed, which callers use to skip
// needless updates.
bool Scrollbar::UpdateParts()
{
	// The parts are made anew only when the orientation changes, because new ones lose their
	// "down" or "hover" state.
	if (!PartsMade || Vertical != PartsVertical)
	{
		PartsMade = true;
		PartsVertical = Vertical;
		BackButton = std::make_unique<PseudoWidget>(Vertical ? "scrollbutton-up" : "scrollbutton-left");
		Track = std::make_unique<PseudoWidget>(Vertical ? "scrolltrack-vert" : "scrolltrack-horz");
		Thumb = std::make_unique<PseudoWidget>(Vertical ? "scrollthumb-vert" : "scrollthumb-horz");
		ForwardButton = std::make_unique<PseudoWidget>(Vertical ? "scrollbutton-down" : "scrollbutton-right");
	}

	Size size = GetSize();
	double buttonLength = ShowButtons ? 20.0 : 0.0;
	double axisLength = Vertical ? size.height : size.width;
	double cross = Vertical ? size.width : size.height;
	double trackLength = axisLength - 2.0 * buttonLength;
	double thumbLength = 0.0;
	// The thumb takes the share of the track that a page has of the whole, but at least 20 and
	// never more than the track. With a track of 200, Min 0, Max 201 and PageStep 100 it is 100 *
	// 200 / 300, about 66.7.
	if (trackLength > 0.0)
		thumbLength = std::min(std::max(20.0, PageStep * trackLength / (Max - Min + PageStep - 1.0)), trackLength);
	else
		trackLength = 0.0;

	double range = Max - Min - 1.0;
	// The last position, Max - 1, puts the thumb at the track's end. Continuing the numbers above,
	// position 100 of a range of 200 moves it by half of the free 133.3, about 66.7. A range of 0
	// has one position and would divide by zero.
	double thumbOffset = range == 0.0 ? 0.0 : (Position - Min) * std::max(trackLength - thumbLength, 0.0) / range;
	double thumbStart = buttonLength + thumbOffset;
	double thumbEnd = thumbStart + thumbLength;
	double trackEnd = buttonLength + trackLength;

	// Rectangles from an interval along the axis and the full cross size.
	auto along = [&](double start, double length) { return Vertical ? Rect(0, start, cross, length) : Rect(start, 0, length, cross); };
	Rect oldThumb = ThumbRect;
	BackButtonRect = along(0.0, buttonLength);
	PageBackRect = along(buttonLength, thumbStart - buttonLength);
	TrackRect = Rect(0, 0, size.width, size.height);
	ThumbRect = along(thumbStart, thumbLength);
	PageForwardRect = along(thumbEnd, trackEnd - thumbEnd);
	ForwardButtonRect = along(trackEnd, buttonLength);
	return !SameRect(oldThumb, ThumbRect);
}

void Scrollbar::NotifyScroll(std::function<void()>* stepCallback)
{
	// The limit callbacks go first, then the general one, then the one for the kind of change.
	if (Position == Max - 1.0 && FuncScrollMax)
		FuncScrollMax();
	if (Position == Min && FuncScrollMin)
		FuncScrollMin();
	if (FuncScroll)
		FuncScroll();
	if (stepCallback && *stepCallback)
		(*stepCallback)();
}

void Scrollbar::ApplyStep()
{
	double old = Position;
	Position = Clamp(Position + RepeatStepSize);
	// At a limit the clamped position stays the same and no callback runs.
	if (Position != old)
		NotifyScroll(RepeatCallback);
}

void Scrollbar::RepeatStep()
{
	// Started again on every step, even at a limit, so the repeat lasts until OnMouseUp stops it.
	RepeatTimer->Start(100, false);
	double old = Position;
	Position = Clamp(Position + RepeatStepSize);
	if (Position != old)
	{
		NotifyScroll(RepeatCallback);
		if (UpdateParts())
			Update();
	}
}

bool Scrollbar::OnMouseDown(const Point& pos, InputKey)
{
	PressPoint = pos;
	if (BackButtonRect.Contains(pos))
	{
		PressMode = ScrollbarPressMode::BackButton;
		BackButton->SetStyleState("down");
		RepeatStepSize = -LineStep;
		// This points at the member instead of copying it, so each repeat runs the callback that
		// is set at that time.
		RepeatCallback = &FuncScrollLineUp;
	}
	else if (ForwardButtonRect.Contains(pos))
	{
		PressMode = ScrollbarPressMode::ForwardButton;
		ForwardButton->SetStyleState("down");
		RepeatStepSize = LineStep;
		RepeatCallback = &FuncScrollLineDown;
	}
	else if (ThumbRect.Contains(pos))
	{
		PressMode = ScrollbarPressMode::Thumb;
		DragStartPosition = Position;
		// PageBackRect begins where the track begins, so this is the thumb's distance from the
		// track's start at the press.
		ThumbDragOffset = Vertical ? ThumbRect.y - PageBackRect.y : ThumbRect.x - PageBackRect.x;
		Thumb->SetStyleState("down");
	}
	else if (PageBackRect.Contains(pos))
	{
		PressMode = ScrollbarPressMode::PageBack;
		RepeatStepSize = -PageStep;
		RepeatCallback = &FuncScrollPageUp;
	}
	else if (PageForwardRect.Contains(pos))
	{
		PressMode = ScrollbarPressMode::PageForward;
		RepeatStepSize = PageStep;
		RepeatCallback = &FuncScrollPageDown;
	}
	else
	{
		// A press on the bar's margins hits no part: it neither steps nor repeats the last press's step.
		return true;
	}

	if (PressMode != ScrollbarPressMode::Thumb)
		ApplyStep();
	RepeatTimer->Start(100, false);
	// ApplyStep may have moved the position without laying out the parts.
	UpdateParts();
	Update();
	SetPointerCapture();
	return true;
}

void Scrollbar::OnMouseMove(const Point& pos)
{
	if (PressMode == ScrollbarPressMode::Thumb)
	{
		Size size = GetSize();
		double old = Position;
		if (pos.x < -100.0 || pos.x > size.width + 100.0 || pos.y < -100.0 || pos.y > size.height + 100.0)
		{
			// Dragging more than 100 outside the bar puts back the position from before the drag.
			// PressPoint is kept, so coming back within the limit resumes the drag.
			Position = DragStartPosition;
		}
		else
		{
			// The thumb's wanted distance from the track's start: where it was at the press plus
			// the pointer's travel.
			double delta = Along(pos) - Along(PressPoint) + ThumbDragOffset;
			// The two page areas together are the track without the thumb, a sum that stays the
			// same as the thumb moves. A delta equal to it yields Max, which Clamp lowers to Max -
			// 1.
			double free = Vertical ? PageBackRect.height + PageForwardRect.height : PageBackRect.width + PageForwardRect.width;
			Position = Clamp(free == 0.0 ? 0.0 : (Max - Min) * delta / free + Min);
		}
		if (Position != old)
		{
			NotifyScroll(&FuncScrollThumbTrack);
			// Done after the callbacks, so that a position set by one of them is laid out too.
			UpdateParts();
		}
	}
	else if (PressMode == ScrollbarPressMode::None)
	{
		// Hover follows the pointer only while nothing is pressed; otherwise it would overwrite
		// "down".
		SetHover(BackButton.get(), BackButtonRect, pos);
		SetHover(ForwardButton.get(), ForwardButtonRect, pos);
		SetHover(Thumb.get(), ThumbRect, pos);
	}
	Update();
}

bool Scrollbar::OnMouseUp(const Point& pos, InputKey)
{
	ScrollbarPressMode mode = PressMode;
	PressMode = ScrollbarPressMode::None;
	RepeatTimer->Stop();
	if (mode == ScrollbarPressMode::BackButton)
		SetHover(BackButton.get(), BackButtonRect, pos);
	else if (mode == ScrollbarPressMode::ForwardButton)
		SetHover(ForwardButton.get(), ForwardButtonRect, pos);
	else if (mode == ScrollbarPressMode::Thumb)
		SetHover(Thumb.get(), ThumbRect, pos);
	Update();
	ReleasePointerCapture();
	if (mode == ScrollbarPressMode::Thumb && FuncScrollThumbRelease)
		FuncScrollThumbRelease(); // last: the owner may react by deleting the bar
	return true;
}

void Scrollbar::OnMouseLeave()
{
	for (PseudoWidget* part : { BackButton.get(), ForwardButton.get(), Thumb.get() })
	{
		// A pressed part keeps "down" when the pointer leaves, as the press lasts until the
		// release.
		if (part->GetStyleState() == "hover")
			part->SetStyleState("");
	}
	Update();
}

void Scrollbar::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	if (Thumb->HasStyle())
	{
		Track->Paint(canvas, TrackRect);
		BackButton->Paint(canvas, BackButtonRect);
		Thumb->Paint(canvas, ThumbRect);
		if (std::shared_ptr<Image> grip = Thumb->GetStyleImage("grip-image"))
		{
			// A width or height of 0 in the style means the image's own. The grip is centred: one
			// of 8 by 10 in a thumb of 20 by 60 is set in by 6 and 25.
			double w = Thumb->GetStyleDouble("grip-image-width");
			double h = Thumb->GetStyleDouble("grip-image-height");
			if (w == 0.0)
				w = grip->GetWidth();
			if (h == 0.0)
				h = grip->GetHeight();
			canvas->DrawImage(grip, Rect((ThumbRect.width - w) * 0.5 + ThumbRect.x, (ThumbRect.height - h) * 0.5 + ThumbRect.y, w, h));
		}
		ForwardButton->Paint(canvas, ForwardButtonRect);
		return;
	}
	// Without a thumb style the bar is two plain fills, set in by 4 on the left and right; the max
	// keeps a bar narrower than 8 from getting a negative width.
	canvas->FillRect(Rect(4, 0, std::max(0.0, size.width - 8), std::max(0.0, size.height)), GetStyleColor("track-color"));
	if (size.height > ThumbRect.height)
		canvas->FillRect(Rect(ThumbRect.x + 4, ThumbRect.y, std::max(0.0, ThumbRect.width - 8), std::max(0.0, ThumbRect.height)), GetStyleColor("thumb-color"));
}
