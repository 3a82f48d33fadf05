/*
 * Ticks a small window tree by hand and checks which timers fire in each frame, in what order and
 * with what data. The fixture puts T under Root and installs a trace hook that logs window events
 * and counts the Pulse events of T. Tests add timers to T, call Root->Tick with chosen deltas,
 * then compare the count, the logged lines or what is left in T->Timers. Two tests install their
 * own hook, which changes the tree while the tick is still running.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "UObject/UClass.h"


namespace
{
	using Lines = std::vector<std::string>;

	struct WindowTimerTest : WindowTreeFixture
	{
		UWindow* T = New("T", Root, "WindowTests.TestWindow");
		WindowTimerTest()
		{
			// Drops the events raised while T was created, so a test starts from an empty list.
			TakeEvents();
			UWindow::EventTrace = [this](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
				Events.push_back(FormatWindowEvent(window, event, args, [this](UObject* o) { return NameOf(o); }));
				if (window == T && event == NameString("Pulse"))
					Pulses++;
				// No value means the hook gives no answer of its own and the script's Pulse still
				// runs, which is what sets the LastData read below.
				return {};
			};
		}

		// Pulse raised on T, counted as it is raised.
		int Pulses = 0;
		int Calls() { return Pulses; }
		PropertyDataOffset PropertyOffset(const char* name) { return T->Class->GetPropertyDataOffset(NameString(name)); }

		// The Pulse firings of each frame.
		std::vector<int> Frames(const std::vector<float>& deltas)
		{
			std::vector<int> firings;
			for (float delta : deltas)
			{
				// The counter runs on across frames, so a frame's share is a difference: totals of
				// 3, 3 and 4 give 3, 0, 1.
				int before = Calls();
				Root->Tick(delta);
				firings.push_back(Calls() - before);
			}
			return firings;
		}
	};
}

TEST_F(WindowTimerTest, TimersFireWhenDue)
{
	struct Case
	{
		const char* What;
		float Timeout;
		bool Loop;
		std::vector<float> Deltas;
		std::vector<int> Firings;
	};
	// The 0.1 loop falls due at 0.1, 0.2 and 0.3 inside the 0.35 frame and next at 0.4, so
	// reaching 0.39 fires nothing and 0.41 fires once. A second holds 50000 periods of 0.00002,
	// but the frame stops at 1000 and the surplus is not carried into the next one.
	std::vector<Case> cases = {
		{ "one-shot 0.5 at 0.2 per frame: third frame, then gone", 0.5f, false, { 0.2f, 0.2f, 0.2f, 0.2f }, { 0, 0, 1, 0 } },
		{ "loop 0.1 over one frame of 0.35: three times, due again 0.05 later", 0.1f, true, { 0.35f, 0.04f, 0.02f }, { 3, 0, 1 } },
		{ "loop 0: once per frame", 0.0f, true, { 0.1f, 0.1f }, { 1, 1 } },
		{ "loop 0.00002 over a second: capped per frame", 0.00002f, true, { 1.0f, 0.00001f }, { 1000, 0 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		// The cases share T, so a loop left over from the case before would add to this one's
		// counts.
		T->Timers.clear();
		int32_t id = T->AddTimer(c.Timeout, c.Loop, 7, NameString("Pulse"));
		EXPECT_EQ(Frames(c.Deltas), c.Firings);
		EXPECT_EQ(T->Value<int32_t>(PropertyOffset("LastData")), 7);
		EXPECT_EQ(T->Timers.count(id), c.Loop ? 1u : 0u);
	}
}

TEST_F(WindowTimerTest, AddTimerWithoutAFunctionUsesNoId)
{
	EXPECT_EQ(T->AddTimer(0.5f, false, 7, NameString("Pulse")), 0);
	// Without a function nothing is stored and no id is used up: the next timer gets 1, and the
	// map holds two entries after three calls.
	EXPECT_EQ(T->AddTimer(1.0f), -1);
	EXPECT_EQ(T->AddTimer(1.0f, true, {}, NameString("Pulse")), 1);
	EXPECT_EQ(T->Timers.size(), 2u);
	T->RemoveTimer(1);
	T->RemoveTimer(42);
	EXPECT_EQ(T->Timers.size(), 1u);
	// A function the class lacks is skipped; the loop keeps its schedule.
	T->AddTimer(0.1f, true, 0, NameString("Missing"));
	TakeEvents();
	// The 0.5 one-shot is not due yet. The hook sees Missing even though the class has no such
	// function.
	Root->Tick(0.1f);
	EXPECT_EQ(T->Timers.size(), 2u);
	EXPECT_EQ(TakeEvents(), Lines{ "event T Missing 0" });
}

TEST_F(WindowTimerTest, DueTimersFireOldestFirstAndSkipRemovedOnes)
{
	T->AddTimer(0.1f, false, 1, NameString("Pulse"));
	T->AddTimer(0.1f, false, 2, NameString("Pulse"));
	T->AddTimer(0.1f, false, 3, NameString("Pulse"));
	// The first firing removes the third timer before it fires.
	UWindow::EventTrace = [this](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
		if (event == NameString("Pulse"))
		{
			Pulses++;
			Events.push_back(std::to_string(args[0].ToInt()));
			// Ids start at 0, so 2 is the third timer. It is already due in this tick when it is
			// removed; the second firing removes it again without effect.
			window->RemoveTimer(2);
		}
		return {};
	};
	Root->Tick(0.2f);
	EXPECT_EQ(TakeEvents(), (Lines{ "1", "2" }));
	EXPECT_TRUE(T->Timers.empty());
}

TEST_F(WindowTimerTest, TickReachesEveryWindowAndSurvivesSelfDestruction)
{
	UWindow* a = New("A", Root);
	UWindow* b = New("B", Root);
	UWindow* c = New("C", Root);
	a->bTickEnabled() = true;
	b->bTickEnabled() = true;
	c->bTickEnabled() = true;
	// Silences only the Tick event of T; its timer still has to fire.
	T->bTickEnabled() = false;
	TakeEvents();
	// B destroys itself in its Tick; C still ticks in the same frame.
	UWindow::EventTrace = [this, b](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
		Events.push_back(FormatWindowEvent(window, event, args, [this](UObject* o) { return NameOf(o); }));
		Pulses += event == NameString("Pulse");
		if (window == b && event == NameString("Tick"))
			b->Destroy();
		return {};
	};
	T->AddTimer(0.1f, false, 5, NameString("Pulse"));
	Root->Tick(0.25f);
	Lines expected = { "event T Pulse 5", "event A Tick 0.25", "event B Tick 0.25", "event R ChildRemoved B", "event R DescendantRemoved B",
		"event B DestroyWindow", "event C Tick 0.25" };
	EXPECT_EQ(TakeEvents(), expected);
	EXPECT_EQ(Calls(), 1);
}
