/*
 * Checks the event loop in two ways: single passes called by hand (RunDueTimers, ProcessEvents),
 * where counts can be compared exactly, and whole RunLoop calls that end through ExitLoop. Timers
 * live in the one X11Connection the tests share, so a test that leaves timers running stops them
 * before it returns. Idle cost is measured in a separate probe process.
 */
#include "X11TestFixture.h"

#include <chrono>
#include <thread>

TEST_F(X11Test, RunLoopReturnsAtOnceWithoutWindowsOrWithAnExitAlreadyAsked)
{
	X11Connection* connection = X11Connection::Get();
	// The request is made before any loop runs and has to be used up by the next RunLoop, or a
	// later loop would end at once.
	DisplayWindow::ExitLoop();
	DisplayWindow::RunLoop(); // no window: returns, and the request is cleared
	EXPECT_FALSE(connection->ExitRequested);

	auto host = Open();
	DisplayWindow::ExitLoop();
	auto start = std::chrono::steady_clock::now();
	DisplayWindow::RunLoop();
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
	EXPECT_FALSE(connection->ExitRequested);
}

TEST_F(X11Test, TimersFireOncePerPassAndSeeChangesByTheNextScan)
{
	X11Connection* connection = X11Connection::Get();
	auto sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

	int zeroFires = 0, selfStopFires = 0, lateFires = 0;
	void* zero = DisplayWindow::StartTimer(0, [&] { zeroFires++; });
	void* selfStop = nullptr;
	// The callback captures selfStop by reference because the id is known only once StartTimer has
	// returned. It removes its own timer and adds another while the due timers are being run.
	selfStop = DisplayWindow::StartTimer(1, [&] {
		selfStopFires++;
		DisplayWindow::StopTimer(selfStop);
		DisplayWindow::StartTimer(1, [&] { lateFires++; });
	});
	// An interval of 0 counts as one millisecond, so the wait is 1 and not 0.
	EXPECT_EQ(connection->GetNextTimerTimeout(), 1);
	connection->RunDueTimers();
	EXPECT_EQ(zeroFires, 0); // due only after a whole millisecond has passed
	sleep(5);
	// Five intervals of a millisecond have gone by, yet the timer fires once: missed intervals are
	// not made up.
	connection->RunDueTimers();
	EXPECT_EQ(zeroFires, 1);
	EXPECT_EQ(selfStopFires, 1);
	EXPECT_EQ(lateFires, 0);
	sleep(5);
	connection->RunDueTimers();
	EXPECT_EQ(zeroFires, 2);
	EXPECT_EQ(selfStopFires, 1);
	EXPECT_EQ(lateFires, 1);

	DisplayWindow::StopTimer(zero);
	DisplayWindow::StopTimer(zero); // an id no longer running is ignored
	// The late timer's id was not kept, and its callback refers to locals of this test, so it must
	// be gone before they are.
	while (!connection->Timers.empty())
		DisplayWindow::StopTimer(connection->Timers.front().get());
	EXPECT_EQ(connection->GetNextTimerTimeout(), 0);
}

TEST_F(X11Test, APassPaintsWindowsMarkedDuringTheLastOne)
{
	auto host = Open();
	// Opening the window may have painted it already, so counts are compared with this start
	// value.
	int paints = host->PaintCount;
	host->Window->Update();
	DisplayWindow::ProcessEvents();
	EXPECT_EQ(host->PaintCount, paints + 1);
	DisplayWindow::ProcessEvents();
	EXPECT_EQ(host->PaintCount, paints + 1);

	// A repaint asked for inside the loop is made without waiting for the server or a timer.
	int loopPaints = 0;
	// The first and second paints mark the window again while it is being painted; the third ends
	// the loop. No timer is there to wake it.
	host->OnPaint = [&] {
		if (++loopPaints < 3)
			host->Window->Update();
		else
			DisplayWindow::ExitLoop();
	};
	host->Window->Update();
	auto start = std::chrono::steady_clock::now();
	DisplayWindow::RunLoop();
	EXPECT_EQ(loopPaints, 3);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(X11Test, NestedLoopsEndInnermostFirst)
{
	auto host = Open();
	std::vector<std::string> order;
	void* outer = nullptr;
	outer = DisplayWindow::StartTimer(10, [&] {
		// Timers repeat, so without this the outer one would fire again within the nested loop and
		// start yet another.
		DisplayWindow::StopTimer(outer);
		void* inner = DisplayWindow::StartTimer(10, [] { DisplayWindow::ExitLoop(); });
		DisplayWindow::RunLoop();
		DisplayWindow::StopTimer(inner);
		order.push_back("inner returned");
		// The inner loop used up its own exit request, so the outer one needs a new request to
		// end.
		DisplayWindow::StartTimer(10, [] { DisplayWindow::ExitLoop(); });
	});
	DisplayWindow::RunLoop();
	order.push_back("outer returned");
	EXPECT_EQ(order, (std::vector<std::string>{ "inner returned", "outer returned" }));
	X11Connection* connection = X11Connection::Get();
	while (!connection->Timers.empty())
		DisplayWindow::StopTimer(connection->Timers.front().get());
}

TEST(X11IdleLoopTest, AnIdleLoopSleepsBetweenTimers)
{
	XvfbServer::Shared();
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "x11-idle", "--seconds", "1", "--timer", "250" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	int fires = -1, cpu = -1;
	ASSERT_EQ(sscanf(result.Out.c_str(), "timer-fires %d\ncpu-ms %d", &fires, &cpu), 2) << result.Out;
	// One second holds four intervals of 250 ms, but the fourth falls right at the end and may be
	// missed.
	EXPECT_TRUE(fires == 3 || fires == 4) << fires;
	// A loop that spun instead of sleeping would use close to the full 1000 ms.
	EXPECT_LT(cpu, 100);
}
