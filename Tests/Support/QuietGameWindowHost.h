/*
 * Lets a test supply the host a game window reports to when the events themselves do not matter.
 */
#pragma once

#include "GameWindow.h"

#include <string>

// A game window's host that takes no notice of the window's events.
struct QuietGameWindowHost final : GameWindowHost
{
	// Each override has an empty body and unnamed parameters; the class is final, so a test that
	// needs a reaction derives from GameWindowHost instead.
	void OnWindowPaint() override {}
	void OnWindowMouseMove(double, double) override {}
	void OnWindowMouseDown(double, double, int32_t) override {}
	void OnWindowMouseDoubleclick(double, double, int32_t) override {}
	void OnWindowMouseUp(double, double, int32_t) override {}
	void OnWindowMouseWheel(double, double, int32_t) override {}
	void OnWindowRawMouseMove(int32_t, int32_t) override {}
	void OnWindowKeyChar(const std::string&) override {}
	void OnWindowKeyDown(int32_t) override {}
	void OnWindowKeyUp(int32_t) override {}
	void OnWindowGeometryChanged() override {}
	void OnWindowClose() override {}
	void OnWindowActivated() override {}
	void OnWindowDeactivated() override {}
};
