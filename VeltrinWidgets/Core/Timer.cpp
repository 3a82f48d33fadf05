#include "VeltrinWidgets/Core/Timer.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"
#include "VeltrinWidgets/Core/Widget.h"

Timer::Timer(Widget* owner) : OwnerObj(owner)
{
	NextTimerObj = owner->FirstTimer;
	if (NextTimerObj)
		NextTimerObj->PrevTimerObj = this;
	owner->FirstTimer = this;
}

Timer::~Timer()
{
	Stop();
	if (PrevTimerObj)
		PrevTimerObj->NextTimerObj = NextTimerObj;
	if (NextTimerObj)
		NextTimerObj->PrevTimerObj = PrevTimerObj;
	if (OwnerObj->FirstTimer == this)
		OwnerObj->FirstTimer = NextTimerObj;
}

void Timer::Start(int timeoutMilliseconds, bool repeat)
{
	Stop();
	TimerId = DisplayWindow::StartTimer(timeoutMilliseconds, [this, repeat] { OnTimeout(repeat); });
}

void Timer::Stop()
{
	if (TimerId)
	{
		DisplayWindow::StopTimer(TimerId);
		TimerId = nullptr;
	}
}

void Timer::OnTimeout(bool repeat)
{
	// A one-shot timer is a repeating backend timer stopped before its callback runs, so the callback
	// sees it stopped and may start it again.
	if (!repeat && TimerId)
	{
		DisplayWindow::StopTimer(TimerId);
		TimerId = nullptr;
	}
	if (FuncExpired)
		FuncExpired();
}
