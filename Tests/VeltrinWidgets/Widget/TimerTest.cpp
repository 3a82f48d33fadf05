/*
 * Drives timers with the fake backend's clock, which moves only when a test calls AdvanceTime, so
 * expiry can be checked to the exact tick. TimerCount shows whether a stopped or deleted timer
 * also left the backend.
 */
#include "WidgetTestFixture.h"

#include "VeltrinWidgets/Core/Timer.h"

TEST_F(WidgetTest, AOneShotTimerIsStoppedBeforeItsCallbackAndMayStartAgain)
{
	Widget owner;
	auto* timer = new Timer(&owner);
	std::vector<bool> runningInCallback;
	timer->FuncExpired = [&] {
		// A stop made after the callback would undo the Start below, so the timer must already be
		// stopped here. The callbacks come at 500, 600 and 700; the third does not start it again.
		runningInCallback.push_back(timer->IsRunning());
		if (runningInCallback.size() < 3)
			timer->Start(100, false);
	};
	timer->Start(500, false);
	Backend->AdvanceTime(499);
	EXPECT_TRUE(runningInCallback.empty());
	Backend->AdvanceTime(1);
	EXPECT_EQ(runningInCallback, std::vector<bool>{ false });
	Backend->AdvanceTime(100);
	Backend->AdvanceTime(100);
	Backend->AdvanceTime(1000);
	EXPECT_EQ(runningInCallback, (std::vector<bool>{ false, false, false }));
	EXPECT_FALSE(timer->IsRunning());
	EXPECT_EQ(Backend->TimerCount(), 0u);
}

TEST_F(WidgetTest, ARepeatingTimerRunsUntilStoppedAndARestartReplacesIt)
{
	Widget owner;
	Timer timer(&owner);
	int fired = 0;
	timer.FuncExpired = [&] { fired++; };
	timer.Start(100, true);
	for (int i = 0; i < 3; i++)
		Backend->AdvanceTime(100);
	EXPECT_EQ(fired, 3);
	EXPECT_TRUE(timer.IsRunning());
	// One backend timer and no call after 999 show that the old interval of 100 is gone.
	timer.Start(1000, true);
	EXPECT_EQ(Backend->TimerCount(), 1u);
	Backend->AdvanceTime(999);
	EXPECT_EQ(fired, 3);
	timer.Stop();
	timer.Stop();
	Backend->AdvanceTime(5000);
	EXPECT_EQ(fired, 3);

	// Without a callback a one-shot only stops.
	timer.FuncExpired = nullptr;
	timer.Start(10, false);
	Backend->AdvanceTime(10);
	EXPECT_FALSE(timer.IsRunning());
}

TEST_F(WidgetTest, AWidgetStopsAndDeletesItsTimers)
{
	auto* owner = new Widget();
	int fired = 0;
	Timer* timers[3];
	for (Timer*& timer : timers)
	{
		timer = new Timer(owner);
		timer->FuncExpired = [&] { fired++; };
		timer->Start(10, true);
	}
	// A timer deleted by itself must leave its owner's list, or deleting the owner would delete it
	// again.
	delete timers[1];
	Backend->AdvanceTime(10);
	EXPECT_EQ(fired, 2);
	delete owner;
	EXPECT_EQ(Backend->TimerCount(), 0u);
	Backend->AdvanceTime(10);
	EXPECT_EQ(fired, 2);
}
