#pragma once

#include "Support/FakeDisplayWindow.h"
#include "Support/LoggingWidget.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/WidgetStyle.h"
#include "VeltrinWidgets/Theme/WidgetTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Widgets on the fake display backend with a theme of one plain style ("widget", no values) that a
// test fills as it needs.
class WidgetTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auto backend = std::make_unique<FakeDisplayBackend>();
		Backend = backend.get();
		DisplayBackend::Set(std::move(backend));
		auto theme = std::make_unique<WidgetTheme>();
		auto style = std::make_unique<BasicWidgetStyle>();
		Style = style.get();
		theme->AddStyle("widget", std::move(style));
		WidgetTheme::SetTheme(std::move(theme));
	}

	void TearDown() override
	{
		DisplayBackend::Set(nullptr);
		WidgetTheme::SetTheme(nullptr);
	}

	// A window widget of the given content size (at the backend's dpi scale) that logs its handler calls.
	LoggingWidget* OpenWindow(double width, double height, const std::string& name = "window")
	{
		auto* window = new LoggingWidget(&Log, name, nullptr, WidgetType::Window);
		FakeWindow(window)->SetWindowFrame(Rect(0, 0, width, height));
		Backend->Post(FakeWindow(window), [](DisplayWindowHost& host) { host.OnWindowGeometryChanged(); });
		Backend->ProcessEvents();
		Log.clear();
		return window;
	}

	static FakeDisplayWindow* FakeWindow(Widget* widget) { return static_cast<FakeDisplayWindow*>(widget->Window()->GetDisplayWindow()); }

	LoggingWidget* Child(Widget* parent, const std::string& name, const Rect& frame)
	{
		auto* child = new LoggingWidget(&Log, name, parent);
		child->SetFrameGeometry(frame);
		return child;
	}

	std::vector<std::string> Take()
	{
		std::vector<std::string> lines;
		lines.swap(Log);
		return lines;
	}

	FakeDisplayBackend* Backend = nullptr;
	WidgetStyle* Style = nullptr;
	std::vector<std::string> Log;
};
