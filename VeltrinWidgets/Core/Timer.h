#pragma once

#include <functional>

class Widget;

// A callback of a widget after a delay, once or repeatedly, over the display backend's repeating timers.
// The owner widget owns its timers and deletes those still alive with itself, so no callback can reach a
// widget that is gone.
class Timer
{
public:
	explicit Timer(Widget* owner);
	~Timer();

	Timer(const Timer&) = delete;
	Timer& operator=(const Timer&) = delete;

	// Restarting a running timer stops the old backend timer first; a pending expiry of it never arrives.
	void Start(int timeoutMilliseconds, bool repeat = true);
	void Stop();
	bool IsRunning() const { return TimerId != nullptr; }

	Widget* GetOwner() const { return OwnerObj; }

	std::function<void()> FuncExpired;

private:
	void OnTimeout(bool repeat);

	Widget* OwnerObj = nullptr;
	Timer* PrevTimerObj = nullptr;
	Timer* NextTimerObj = nullptr;
	void* TimerId = nullptr;
};
