// Scrollbar: ranges, part geometry, presses with their auto-repeat on the fake clock, the thumb drag and
// the fallback painting.
#include "TextWidgetFixture.h"

#include "Support/ErrorText.h"
#include "VeltrinWidgets/Widgets/Scrollbar.h"

namespace
{
	class ScrollbarTest : public TextWidgetTest
	{
	protected:
		Scrollbar* MakeBar(double height = 240)
		{
			OpenWindow(300, 300);
			auto* bar = new Scrollbar(Window.get());
			bar->SetFrameGeometry(Rect(0, 0, 20, height));
			// Names and slots pair up by position, so a callback added to one array needs its
			// partner at the same place in the other, and the loop's count of 9 has to follow.
			const char* names[] = { "max", "min", "scroll", "line-up", "line-down", "page-up", "page-down", "release", "track" };
			std::function<void()>* slots[] = { &bar->FuncScrollMax, &bar->FuncScrollMin, &bar->FuncScroll, &bar->FuncScrollLineUp,
				&bar->FuncScrollLineDown, &bar->FuncScrollPageUp, &bar->FuncScrollPageDown, &bar->FuncScrollThumbRelease,
				&bar->FuncScrollThumbTrack };
			for (size_t i = 0; i < 9; i++)
				*slots[i] = [this, name = std::string(names[i])] { Calls.push_back(name); };
			return bar;
		}

		// These helpers leave the clock alone, so the auto-repeat runs only where a test calls
		// AdvanceTime.
		void Press(Point pos) { Backend->PostMouseDown(FakeWindow(), pos, InputKey::LeftMouse); Backend->ProcessEvents(); }
		void Release(Point pos) { Backend->PostMouseUp(FakeWindow(), pos, InputKey::LeftMouse); Backend->ProcessEvents(); }
		void Move(Point pos) { Backend->PostMouseMove(FakeWindow(), pos); Backend->ProcessEvents(); }

		std::vector<std::string> Calls;
	};
}

TEST_F(ScrollbarTest, RangesClampThePositionAndRejectEmptyRanges)
{
	Scrollbar* bar = MakeBar();
	bar->SetPosition(5);
	EXPECT_EQ(bar->GetPosition(), 0.0) << "a fresh bar has only position 0";
	bar->SetRanges(0, 100, 1, 10);
	// The max is exclusive: with a range of 0 to 100 the last position is 99.
	for (auto [set, got] : { std::pair{ 100.0, 99.0 }, std::pair{ -3.0, 0.0 }, std::pair{ 42.0, 42.0 } })
	{
		bar->SetPosition(set);
		EXPECT_EQ(bar->GetPosition(), got) << set;
	}
	// An empty range, a line step of 0 and a page step of 0 are refused without a trace: the max
	// of 100 and the position of 42 survive.
	for (auto ranges : { std::vector<double>{ 5, 5, 1, 1 }, std::vector<double>{ 0, 10, 0, 1 }, std::vector<double>{ 0, 10, 1, 0 } })
	{
		EXPECT_EQ(FirstErrorLine([&] { bar->SetRanges(ranges[0], ranges[1], ranges[2], ranges[3]); }), "Scrollbar ranges out of bounds!");
		EXPECT_EQ(bar->GetMax(), 100.0);
		EXPECT_EQ(bar->GetPosition(), 42.0);
	}

	// The max is total - view + 1: 1000 - 200 + 1 = 801, so the last position, 800, shows the
	// final 200. If everything fits, or the view is 0, one position is left. The steps stay at 1
	// or more, since SetRanges rejects 0.
	struct Case
	{
		double view, total, max, line, page;
	} cases[] = { { 200, 1000, 801, 10, 200 }, { 500, 300, 1, 10, 500 }, { 0, 300, 1, 1, 1 } };
	for (const Case& c : cases)
	{
		bar->SetRangesForView(c.view, c.total);
		EXPECT_EQ(bar->GetMin(), 0.0);
		EXPECT_EQ(bar->GetMax(), c.max);
		EXPECT_EQ(bar->GetLineStep(), c.line);
		EXPECT_EQ(bar->GetPageStep(), c.page);
	}
	EXPECT_EQ(bar->GetPosition(), 0.0);
	EXPECT_TRUE(Calls.empty()) << "the owner's changes call nothing";
}

TEST_F(ScrollbarTest, TheThumbTakesItsShareOfTheTrack)
{
	Scrollbar* bar = MakeBar(240);
	bar->SetRanges(0, 801, 10, 200);
	bar->SetPosition(400);
	// The 1000 is the last position, 800, plus the page of 200. The thumb starts below the back
	// button, which is 20 high: 20 + 80 = 100.
	EXPECT_EQ(bar->GetThumbRect(), Rect(0, 100, 20, 40)) << "track 200, thumb 200 x 200 / 1000, offset 400 x 160 / 800";
	EXPECT_EQ(bar->GetPageBackRect(), Rect(0, 20, 20, 80));
	EXPECT_EQ(bar->GetForwardButtonRect(), Rect(0, 220, 20, 20));

	// A height of 35 is less than the two buttons need, 40; the thumb's height stops at 0 instead
	// of going negative.
	bar->SetFrameGeometry(Rect(0, 0, 20, 35));
	EXPECT_EQ(bar->GetThumbRect(), Rect(0, 20, 20, 0)) << "no room for a track";
}

TEST_F(ScrollbarTest, StepsNotifyInOrderAndRepeatEvery100MsWhileHeld)
{
	Scrollbar* bar = MakeBar(240);
	bar->SetRanges(0, 5, 1, 2);
	bar->SetPosition(3);
	// y = 230 is in the forward button. The step from 3 to 4 reaches the last position, so "max"
	// comes first, then "scroll", then the step's own callback.
	Press(Point(10, 230));
	EXPECT_EQ(bar->GetPosition(), 4.0);
	EXPECT_EQ(Calls, (std::vector<std::string>{ "max", "scroll", "line-down" }));
	Calls.clear();
	Backend->AdvanceTime(100);
	Backend->AdvanceTime(100);
	EXPECT_TRUE(Calls.empty()) << "quiet at the end of the range";
	EXPECT_EQ(Backend->TimerCount(), 1u) << "yet re-armed until the release";
	Release(Point(10, 230));
	EXPECT_EQ(Backend->TimerCount(), 0u);

	Press(Point(10, 5));
	EXPECT_EQ(Calls, (std::vector<std::string>{ "scroll", "line-up" })) << "leaving the end";
	Backend->AdvanceTime(99);
	EXPECT_EQ(bar->GetPosition(), 3.0);
	Backend->AdvanceTime(1);
	EXPECT_EQ(bar->GetPosition(), 2.0);
	// Two passes take 2 to 1 and 1 to 0. The third is silent, so the "min", "scroll", "line-up" of
	// the second one end the log.
	Backend->AdvanceTime(100);
	Backend->AdvanceTime(100);
	Backend->AdvanceTime(100);
	EXPECT_EQ(bar->GetPosition(), 0.0);
	EXPECT_EQ(Calls.back(), "line-up");
	EXPECT_EQ(Calls[Calls.size() - 3], "min");
	Release(Point(10, 5));
}

TEST_F(ScrollbarTest, APressOnTheMarginsDoesNothing)
{
	OpenWindow(300, 300);
	WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>("scrollbar { noncontent-top: 10; }", "test"));
	auto* bar = new Scrollbar(Window.get());
	bar->SetFrameGeometry(Rect(0, 0, 20, 200));
	bar->SetRanges(0, 100, 1, 10);
	bar->SetPosition(50);
	// This press leaves a page step behind that a timer could repeat; without it the press on the
	// margin would prove little.
	Press(Point(10, 50)); // the page before the thumb
	Release(Point(10, 50));
	EXPECT_EQ(bar->GetPosition(), 40.0);
	Press(Point(10, 3)); // the margin above the content
	EXPECT_EQ(Backend->TimerCount(), 0u);
	Backend->AdvanceTime(300);
	Release(Point(10, 3));
	EXPECT_EQ(bar->GetPosition(), 40.0) << "the last press's step is not repeated";
}

TEST_F(ScrollbarTest, DraggingTheThumbTracksAndFarAwayRestoresTheStart)
{
	Scrollbar* bar = MakeBar(240);
	bar->SetRanges(0, 801, 10, 200);
	Press(Point(10, 30)); // on the thumb (20..60)
	Move(Point(10, 110));
	// The drag counts from the press, 110 - 30 = 80, and the thumb can travel 200 - 40 = 160. The
	// result is not rounded.
	EXPECT_EQ(bar->GetPosition(), 400.5) << "801 x 80 / 160";
	Move(Point(160, 110));
	EXPECT_EQ(bar->GetPosition(), 0.0) << "150 to the side: back to the start";
	// The button is still held, so the drag picks up again, still measured from the first press.
	// The release then adds no further "scroll".
	Move(Point(10, 110));
	EXPECT_EQ(bar->GetPosition(), 400.5);
	Release(Point(10, 110));
	EXPECT_EQ(Calls, (std::vector<std::string>{ "scroll", "track", "min", "scroll", "track", "scroll", "track", "release" }));
}

TEST_F(ScrollbarTest, WithoutPartStylesTheTrackAndThumbUseTheBarsColours)
{
	Scrollbar* bar = MakeBar(240);
	bar->SetRanges(0, 801, 10, 200);
	PaintNow();
	// The track's band runs the whole 240, behind the buttons too, and is inset by 4 on both
	// sides, as is the thumb.
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0x11, 0x11, 0x11)), (std::vector<Rect>{ Rect(4, 0, 12, 240) }));
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0x22, 0x22, 0x22)), (std::vector<Rect>{ Rect(4, 20, 12, 40) }));

	// A horizontal bar's thumb is as high as the bar: only the track band is filled.
	bar->SetHorizontal();
	bar->SetFrameGeometry(Rect(0, 0, 240, 20));
	PaintNow();
	EXPECT_EQ(Canvas->FillsOf(Colorf::FromRgba8(0x22, 0x22, 0x22)).size(), 0u);
}
