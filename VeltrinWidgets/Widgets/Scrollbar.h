#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>

class Timer;

enum class ScrollbarPressMode : int32_t
{
	None = 0,
	BackButton = 1,
	ForwardButton = 2,
	PageBack = 3,
	PageForward = 4,
	Thumb = 5,
};

// One position in a range, shown as a thumb in a track between two step buttons. The owner sets the
// range and the position without callbacks; the callbacks report only the user's changes.
class Scrollbar : public Widget
{
public:
	explicit Scrollbar(Widget* parent = nullptr);
	~Scrollbar() override;

	bool IsVertical() const { return Vertical; }
	bool IsHorizontal() const { return !Vertical; }
	double GetMin() const { return Min; }
	double GetMax() const { return Max; }
	double GetLineStep() const { return LineStep; }
	double GetPageStep() const { return PageStep; }
	double GetPosition() const { return Position; }

	void SetVertical();
	void SetHorizontal();
	// Positions run from min to max - 1. Throws when min >= max or a step is not positive.
	void SetRanges(double min, double max, double lineStep, double pageStep);
	void SetMin(double value) { SetRanges(value, Max, LineStep, PageStep); }
	void SetMax(double value) { SetRanges(Min, value, LineStep, PageStep); }
	void SetLineStep(double value) { SetRanges(Min, Max, value, PageStep); }
	void SetPageStep(double value) { SetRanges(Min, Max, LineStep, value); }
	// The position becomes the scroll offset of a view into a total size, a line 10 units, a page one view.
	void SetRangesForView(double viewSize, double totalSize);
	void SetPosition(double value);

	double GetPreferredWidth() override { return 20.0; }
	double GetPreferredHeight() override { return 20.0; }

	// The parts' rectangles in content coordinates, for tests and owners that draw over them.
	Rect GetThumbRect() const { return ThumbRect; }
	Rect GetBackButtonRect() const { return BackButtonRect; }
	Rect GetForwardButtonRect() const { return ForwardButtonRect; }
	Rect GetPageBackRect() const { return PageBackRect; }
	Rect GetPageForwardRect() const { return PageForwardRect; }

	std::function<void()> FuncScroll;
	std::function<void()> FuncScrollMin;
	std::function<void()> FuncScrollMax;
	std::function<void()> FuncScrollLineUp;
	std::function<void()> FuncScrollLineDown;
	std::function<void()> FuncScrollPageUp;
	std::function<void()> FuncScrollPageDown;
	std::function<void()> FuncScrollThumbRelease;
	std::function<void()> FuncScrollThumbTrack;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnGeometryChanged() override { UpdateParts(); }
	void OnEnableChanged() override { Update(); }

private:
	bool UpdateParts();
	void UpdateAndRepaint();
	double Clamp(double value) const;
	void ApplyStep();
	void RepeatStep();
	void NotifyScroll(std::function<void()>* stepCallback);
	// The along-axis coordinate of a point or rectangle.
	double Along(const Point& p) const { return Vertical ? p.y : p.x; }

	bool Vertical = true;
	double Min = 0.0;
	double Max = 1.0;
	double LineStep = 1.0;
	double PageStep = 10.0;
	double Position = 0.0;
	bool ShowButtons = true;
	ScrollbarPressMode PressMode = ScrollbarPressMode::None;
	double DragStartPosition = 0.0;
	Point PressPoint;
	double ThumbDragOffset = 0.0;
	Timer* RepeatTimer = nullptr; // owned by the widget
	double RepeatStepSize = 0.0;
	Rect BackButtonRect, PageBackRect, TrackRect, ThumbRect, PageForwardRect, ForwardButtonRect;
	bool PartsVertical = false;
	bool PartsMade = false;
	std::unique_ptr<PseudoWidget> BackButton, Track, Thumb, ForwardButton;
	std::function<void()>* RepeatCallback = nullptr;
};
