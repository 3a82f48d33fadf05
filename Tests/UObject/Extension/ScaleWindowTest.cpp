/*
 * Drives a scale window through its setters and mouse calls, then checks its value, its tick, the
 * position reports it raises and the tiles it draws. The fixture keeps one scale S under the root
 * and installs its own recorder as the window renderer while a test runs. Script events gather in
 * a log that reading empties, so a test drains it before the step it wants to measure. Drawn tiles
 * gather in the recorder, which is cleared by hand between frames.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "Support/RecordingWindowRenderer.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowDrawing.h"
#include "Utils/Logger.h"

namespace
{
	using Lines = std::vector<std::string>;

	struct ScaleWindowTest : WindowTreeFixture
	{
		RecordingWindowRenderer Recorder;
		UScaleWindow* Scale = nullptr;

		ScaleWindowTest()
		{
			// The window system keeps the address of a fixture member, which is why the destructor
			// takes it back before the member is gone.
			WindowSystem::SetWindowRenderer(&Recorder);
			Scale = UObject::Cast<UScaleWindow>(New("S", Root, "Extension.ScaleWindow"));
			Scale->SetValueRange(0.0f, 10.0f);
			// Eleven ticks over 0 .. 10 lie 1 apart, so tick numbers and values coincide; the
			// numbers in the tests below count on it.
			Scale->SetNumTicks(11);
			TakeEvents();
		}
		~ScaleWindowTest() override { WindowSystem::SetWindowRenderer(nullptr); }

		// The position reports of S since the last call (they go on to the root, which does not answer).
		Lines Reports()
		{
			Lines kept;
			for (const std::string& line : TakeEvents())
			{
				// Searching backwards from position 0 can only match at the start, so this is a
				// prefix test.
				if (line.rfind("event S ScalePositionChanged ", 0) == 0)
					kept.push_back(line);
			}
			return kept;
		}
	};
}

TEST_F(ScaleWindowTest, ValuesAreClampedAndReportedWithTheirTick)
{
	const struct
	{
		float From, To, Value;
		// The line carries the tick, then the value. With 3.5 the tick rounds up to 4 while the
		// value stays 3.5: setting a value does not snap it to a tick.
		const char* Report;
	} cases[] = {
		{ 0, 10, 3.4f, "event S ScalePositionChanged S 3 3.4 true" },
		{ 0, 10, 3.5f, "event S ScalePositionChanged S 4 3.5 true" },
		{ 0, 10, 12, "event S ScalePositionChanged S 10 10 true" },
		{ 0, 10, -1, "event S ScalePositionChanged S 0 0 true" },
		// fromValue above toValue: every value becomes toValue.
		{ 10, 0, 7, "event S ScalePositionChanged S 10 0 true" },
		// An empty range reports tick 0.
		{ 5, 5, 1, "event S ScalePositionChanged S 0 5 true" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Report);
		Scale->SetValueRange(c.From, c.To);
		Scale->SetValue(c.Value);
		// The exact match shows that changing the range raised nothing and setting the value
		// raised one report. The 10 .. 0 case goes from value 0 to value 0 and still reports.
		EXPECT_EQ(Reports(), Lines{ c.Report });
	}
	Scale->SetValueRange(0, 10);
	Scale->SetValue(3.4f);
	EXPECT_EQ(Scale->GetValue(), 3.4f);
	EXPECT_EQ(Scale->GetTickPosition(), 3);
	TakeEvents();

	// The range and the ticks change without a report and leave the value where it was.
	Scale->SetValueRange(20, 30);
	// The value 3.4 lies outside 20 .. 30, so finding it unchanged below shows that these setters
	// do not clamp it.
	Scale->SetNumTicks(3);
	Scale->ClearAllEnumerations();
	EXPECT_EQ(Reports(), Lines{});
	EXPECT_EQ(Scale->GetValue(), 3.4f);
}

TEST_F(ScaleWindowTest, ReportsBubbleUntilAnAncestorAnswers)
{
	UWindow* outer = New("O", Root);
	UWindow* inner = New("I", outer);
	UScaleWindow* scale = UObject::Cast<UScaleWindow>(New("T", inner, "Extension.ScaleWindow"));
	scale->SetValueRange(0, 1);
	// The answer at O ends the climb: the root above it gets no line.
	Answers[{ outer, "ScalePositionChanged" }] = true;
	TakeEvents();
	scale->SetValue(0.5f);
	Lines reports;
	for (const std::string& line : TakeEvents())
	{
		// Matches the event of every window, so a report that climbed on to the root would show up
		// as an extra line.
		if (line.find(" ScalePositionChanged ") != std::string::npos)
			reports.push_back(line);
	}
	// T was given no ticks, so it reports tick 0 beside the value 0.5.
	EXPECT_EQ(reports, (Lines{ "event T ScalePositionChanged T 0 0.5 true", "event I ScalePositionChanged T 0 0.5 true",
		"event O ScalePositionChanged T 0 0.5 true" }));
}

TEST_F(ScaleWindowTest, TickPositionsAndThumbMoves)
{
	Scale->SetTickPosition(5);
	EXPECT_EQ(Reports(), Lines{ "event S ScalePositionChanged S 5 5 true" });
	Scale->SetTickPosition(20);
	// Tick 20 is beyond the last one and is cut to 10.
	EXPECT_EQ(Reports(), Lines{ "event S ScalePositionChanged S 10 10 true" });

	const struct
	{
		// With 11 ticks from tick 5, moves 0 and 6 end at the first tick, 1 and 7 at the last, 2
		// and 4 one tick lower, 3 and 5 one tick higher. Moves 8 and 255 leave the thumb where it
		// is.
		int32_t Ticks, Start;
		uint8_t Move;
		float Value;
	} moves[] = {
		{ 11, 5, 0, 0 }, { 11, 5, 6, 0 }, { 11, 5, 1, 10 }, { 11, 5, 7, 10 }, { 11, 5, 2, 4 }, { 11, 5, 4, 4 }, { 11, 5, 3, 6 },
		{ 11, 5, 5, 6 }, { 11, 10, 3, 10 }, { 11, 0, 2, 0 }, { 11, 5, 8, 5 }, { 11, 5, 255, 5 },
		// Without ticks every move goes to fromValue; a single tick sits at fromValue.
		{ 0, 5, 1, 0 }, { 0, 5, 3, 0 }, { 0, 5, 7, 0 }, { 1, 5, 1, 0 }, { 1, 5, 3, 0 },
	};
	for (const auto& m : moves)
	{
		SCOPED_TRACE(testing::Message() << m.Ticks << " ticks at " << m.Start << ", move " << int(m.Move));
		Scale->SetNumTicks(11);
		Scale->SetValue(float(m.Start));
		// The tick count changes after the value is set and leaves it alone, so a case with 0 or 1
		// tick still starts from 5.
		Scale->SetNumTicks(m.Ticks);
		TakeEvents();
		Scale->MoveThumb(m.Move);
		EXPECT_EQ(Scale->GetValue(), m.Value);
		// A known move reports once even when it cannot go further, as move 3 from tick 10 does.
		EXPECT_EQ(Reports().size(), m.Move >= 8 ? 0u : 1u);
	}

	// One tick converts without dividing by zero.
	Scale->SetNumTicks(1);
	Scale->SetValue(7);
	EXPECT_EQ(Scale->GetTickPosition(), 0);
	TakeEvents();
	Scale->SetTickPosition(0);
	EXPECT_EQ(Reports(), Lines{ "event S ScalePositionChanged S 0 0 true" });
	Scale->SetNumTicks(0);
	EXPECT_EQ(Scale->GetTickPosition(), 0);
	EXPECT_EQ(Scale->GetValueString(), "");
}

TEST_F(ScaleWindowTest, EnumerationsAreTheTicks)
{
	Scale->SetNumTicks(2);
	Scale->SetEnumeration(4, "four");
	// Labelling tick 4 needs 4 + 1 ticks, so the count grows from 2 to 5 and the new ticks in
	// between get empty labels.
	EXPECT_EQ(Scale->GetNumTicks(), 5);
	EXPECT_EQ(Scale->TickLabels[2], "");
	EXPECT_EQ(Scale->TickLabels[3], "");
	// The end of the range falls on the last tick: 10 / 10 * 4 = 4.
	Scale->SetValue(10);
	EXPECT_EQ(Scale->GetValueString(), "four");
	// A value whose tick lies outside the ticks has no text.
	Scale->SetValueRange(20, 30);
	// The value is still 10, which gives (10 - 20) / 10 * 4 = -4, and no tick has that number.
	EXPECT_EQ(Scale->GetValueString(), "");

	std::vector<std::string> logged;
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { logged.push_back(line.Text); };
	Scale->SetEnumeration(-1, "x");
	// The callback refers to a local vector and the logger outlives this test, so it has to be
	// taken off again.
	Logger::Get().LineCallback = nullptr;
	EXPECT_EQ(logged, std::vector<std::string>{ "Negative tickPos value passed to ScaleWindow.SetEnumeration" });
	EXPECT_EQ(Scale->GetNumTicks(), 5);

	// Counts that would exhaust memory are refused and change nothing.
	EXPECT_THROW(Scale->SetNumTicks(-1), std::exception);
	EXPECT_THROW(Scale->SetNumTicks(UScaleWindow::MaxTicks + 1), std::exception);
	// The limit is allowed as a count but not as a position, since labelling that tick would need
	// one tick more.
	EXPECT_THROW(Scale->SetEnumeration(UScaleWindow::MaxTicks, "x"), std::exception);
	EXPECT_EQ(Scale->GetNumTicks(), 5);
	Scale->SetNumTicks(UScaleWindow::MaxTicks);
	Scale->ClearAllEnumerations();
	// Clearing the labels removes the ticks themselves, not just their texts.
	EXPECT_EQ(Scale->GetNumTicks(), 0);
}

TEST_F(ScaleWindowTest, SettingsAndThePressesOfTheScale)
{
	EXPECT_TRUE(Scale->bSpanThumb());
	EXPECT_EQ(Scale->scaleStyle(), 2);
	EXPECT_EQ(Scale->tickStyle(), 2);
	EXPECT_EQ(Scale->thumbStyle(), 2);
	Scale->SetThumbSpan();
	EXPECT_TRUE(Scale->bSpanThumb());
	// The span is also the switch: 0 turns the spanning thumb off, and 3 turns it on and is read
	// back as 3.
	Scale->SetThumbSpan(0);
	EXPECT_FALSE(Scale->bSpanThumb());
	Scale->SetThumbSpan(3);
	EXPECT_TRUE(Scale->bSpanThumb());
	EXPECT_EQ(Scale->GetThumbSpan(), 3);

	UTexture* texture = MakeWindowTestTexture("Tex", 4, 4);
	Scale->SetThumbTexture(texture, 8.0f);
	EXPECT_EQ(Scale->thumbTexture(), texture);
	EXPECT_EQ(Scale->ThumbWidth(), 8.0f);
	Scale->SetThumbCaps(nullptr, texture, 1.0f, {}, 3.0f);
	EXPECT_EQ(Scale->preCapTexture(), nullptr);
	EXPECT_EQ(Scale->postCapTexture(), texture);
	EXPECT_EQ(Scale->postCapWidth(), 3.0f);
	// Objects of the wrong class throw: a texture in place of a sound, a window in place of a
	// border pattern.
	EXPECT_THROW(Scale->SetScaleSounds(texture), std::exception);
	EXPECT_THROW(Scale->SetBorderPattern(Scale), std::exception);
	EXPECT_THROW(Scale->PlayScaleSound(texture, 0.5f), std::exception);

	// Presses and releases are taken whatever the script answers; a press takes the focus.
	Answers[{ Scale, "MouseButtonPressed" }] = false;
	EXPECT_TRUE(Scale->MouseButtonPressed(1, 2, 1, 1));
	EXPECT_EQ(Root->FocusWindow(), Scale);
	EXPECT_TRUE(Scale->MouseButtonReleased(1, 2, 1, 1));
	Lines events = TakeEvents();
	EXPECT_NE(std::find(events.begin(), events.end(), "event S MouseButtonReleased 1 2 1 1"), events.end());
}

TEST_F(ScaleWindowTest, TheThumbFollowsTheTickOrSpansTheValue)
{
	SetViewport(800, 600);
	UTexture* thumb = MakeWindowTestTexture("Thumb", 8, 8);
	UTexture* cap = MakeWindowTestTexture("Cap", 4, 4);
	Scale->SetPos(0, 0);
	Scale->SetSize(128, 20);
	Scale->SetThumbTexture(thumb, 10.0f, 6.0f);
	Scale->SetScaleTexture(nullptr, {}, {}, 4.0f, 24.0f);
	Scale->SetThumbColor(Color(255, 0, 0, 255));
	Scale->SetThumbSpan(0);
	Scale->SetValue(4.2f);
	WindowDrawing::PrepareWindows();
	TakeEvents();

	// Tick 4 of 10 along 128 - 4 - 24: the centre at 4 + 40. The script draws first.
	Recorder.OnLine = [this](const std::string& line) { Events.push_back(line); };
	// While the hook is set, drawn lines also go into the event log, so tiles and script events
	// share one order.
	WindowDrawing::DrawWindows();
	Recorder.OnLine = nullptr;
	// The left edge is 44 - 10 / 2 = 39 and the top (20 - 6) / 2 = 7. The value 4.2 itself would
	// put the left edge at 41, so this thumb sits on its tick.
	EXPECT_EQ(Recorder.Lines.back(), "tile 2050 39 7 10 6 0 0 10 6 255 0 0");
	Lines events = TakeEvents();
	auto drawn = std::find(events.begin(), events.end(), "event S DrawWindow gc");
	// If the script event were absent, the iterator would be the end of the list and the
	// comparison would fail.
	EXPECT_LT(drawn, std::find(events.begin(), events.end(), Recorder.Lines.back()));

	// The spanning thumb over 0 .. 10 with a span of 2 follows the value itself: from 4.2 / 12 to
	// 6.2 / 12 of the 128 - 4 - 4 track.
	Recorder.Lines.clear();
	Scale->SetValue(4.0f);
	Scale->SetThumbSpan(2);
	Scale->SetThumbCaps(cap, cap, 4.0f, 4.0f, 4.0f, 4.0f);
	WindowDrawing::DrawWindows();
	// At value 4 the thumb starts at 4 + 120 * 4 / 12 = 44 and is 120 * 2 / 12 = 20 wide. The caps
	// lie outside it, at 44 - 4 = 40 and at 64, centred on their own height: (20 - 4) / 2 = 8.
	Lines expected = { "scene frame", "clear depth", "tile 2050 40 8 4 4 0 0 4 4 255 0 0", "tile 2050 44 7 20 6 0 0 20 6 255 0 0",
		"tile 2050 64 8 4 4 0 0 4 4 255 0 0" };
	EXPECT_EQ(Recorder.Lines, expected);

	// Vertical and over an empty range: the span covers the whole track of 20 - 4 - 4.
	Recorder.Lines.clear();
	Scale->SetScaleOrientation(1);
	Scale->SetValueRange(5, 5);
	WindowDrawing::DrawWindows();
	ASSERT_EQ(Recorder.Lines.size(), 5u);
	// Index 3 is the thumb, after the two frame lines and the first cap. Across the scale it is
	// centred at (128 - 10) / 2 = 59.
	EXPECT_EQ(Recorder.Lines[3], "tile 2050 59 4 10 12 0 0 10 12 255 0 0");
}

TEST_F(ScaleWindowTest, TheManagerGivesItsAreaToItsScale)
{
	UScaleManagerWindow* manager = UObject::Cast<UScaleManagerWindow>(New("M", Root, "Extension.ScaleManagerWindow"));
	UScaleWindow* scale = UObject::Cast<UScaleWindow>(New("T", manager, "Extension.ScaleWindow"));
	// Without a scale the manager answers what its script leaves: nothing here.
	float w = 1.0f, h = 2.0f;
	manager->QueryPreferredSize(w, h);
	EXPECT_EQ(w, 1.0f);
	EXPECT_EQ(h, 2.0f);

	EXPECT_THROW(manager->SetScale(manager), std::exception);
	manager->SetScale(scale);
	scale->SetSize(70, 12);
	manager->QueryPreferredSize(w, h);
	EXPECT_EQ(w, 70.0f);
	EXPECT_EQ(h, 12.0f);
	// The height passed in does not matter here; the scale's own 70 by 12 is the answer.
	EXPECT_EQ(manager->QueryPreferredWidth(5.0f), 70.0f);
	EXPECT_EQ(manager->QueryPreferredHeight(5.0f), 12.0f);

	manager->SetPos(10, 10);
	manager->SetSize(200, 30);
	Root->ConfigureTree();
	EXPECT_EQ(scale->X(), 0.0f);
	// Layout replaces the scale's 70 by 12 with the whole area of the manager, and its position
	// counts from the manager, not from the screen.
	EXPECT_EQ(scale->Width(), 200.0f);
	EXPECT_EQ(scale->Height(), 30.0f);

	// A None button keeps the one set before.
	UWindow* button = New("B", manager, "Extension.ButtonWindow");
	manager->SetScaleButtons(button, button);
	manager->SetScaleButtons(nullptr, nullptr);
	EXPECT_EQ(static_cast<UWindow*>(manager->decButton()), button);
	EXPECT_EQ(static_cast<UWindow*>(manager->incButton()), button);
	EXPECT_THROW(manager->SetScaleButtons(scale, nullptr), std::exception);
}
