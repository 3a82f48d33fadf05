#include "Support/LoggingWidget.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Theme/WidgetStyle.h"
#include "VeltrinWidgets/Theme/WidgetTheme.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <gtest/gtest.h>

// Widgets whose handlers delete their own window while the X11 backend is dispatching the event; the
// address sanitizer sees any touch of the widget or the native window afterwards.
TEST(WidgetX11Test, PressAndCloseHandlersMayDeleteTheirOwnWindow)
{
	XvfbServer::Shared();
	DisplayBackend::Set(DisplayBackend::TryCreateX11());
	auto theme = std::make_unique<WidgetTheme>();
	theme->AddStyle("widget", std::make_unique<BasicWidgetStyle>());
	WidgetTheme::SetTheme(std::move(theme));
	XPeerSession peer;

	std::vector<std::string> log;
	auto open = [&] {
		auto* window = new LoggingWidget(&log, "window", nullptr, WidgetType::Window);
		window->SetFrameGeometry(Rect(10, 10, 100, 80));
		window->Show();
		PumpX11Events(50);
		return window;
	};

	LoggingWidget* pressed = open();
	pressed->OnPress = [&pressed] {
		LoggingWidget* window = pressed;
		pressed = nullptr;
		delete window;
	};
	peer.MoveTo(50, 50);
	peer.Click(1);
	peer.Sync();
	PumpX11Events(50);
	EXPECT_EQ(pressed, nullptr);

	LoggingWidget* closed = open();
	peer.SendDeleteWindow(closed->GetNativeHandle());
	PumpX11Events(50);
	EXPECT_EQ(log.back(), "close window"); // the default close deleted it

	WidgetTheme::SetTheme(nullptr);
	DisplayBackend::Set(nullptr);
}
