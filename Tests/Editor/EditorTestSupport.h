#pragma once

#include "VeltrinWidgets/Core/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

class Widget;

// The editor's windows on this test program's own Xvfb with the X11 backend, the resource archive beside
// the test program and the light theme, set up once for the process.
void UseEditorDisplay();

// The pixels of a top-level widget's window as the server shows them (0x00RRGGBB, rows from the top).
struct WindowPixels
{
	int Width = 0;
	int Height = 0;
	double Scale = 1.0;
	std::vector<uint32_t> Pixels;

	uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
	// The pixel under a point of a widget of the window (its content coordinates).
	uint32_t At(const Widget* widget, const Point& pos) const;
	// The number of pixels inside a widget's content for which test(pixel) holds.
	int Count(const Widget* widget, bool (*test)(uint32_t)) const;
	// Written beside the test program (TestOutputPath), not into the folder it was started from.
	void SavePng(const std::string& fileName) const;
};

WindowPixels GrabWindow(Widget* window);
// Grabs the window until ready(pixels) holds or about five seconds pass (a device presents on a thread
// of its own); the last grab either way.
WindowPixels GrabWindowWhen(Widget* window, bool (*ready)(const WindowPixels&, Widget*));

// A pixel is near a colour when each channel is within tolerance of it.
bool IsNear(uint32_t pixel, float r, float g, float b, int tolerance = 8);

// Presses and releases the left button over the centre of a widget, through a second client.
void ClickWidget(Widget* widget);
// Presses and releases the left button over a point of a widget (its content coordinates).
void ClickAt(Widget* widget, const Point& pos);
// Moves the pointer over a point of a widget (its content coordinates), through the second client.
void MovePointerTo(Widget* widget, const Point& pos);
// Gives the widget's window the keyboard focus and presses and releases each key (X keysym names, such
// as "a", "space" or "Return").
void TypeKeys(Widget* widget, const std::vector<std::string>& keys);

// DBUS_SESSION_BUS_ADDRESS naming no bus for the life of the scope: no desktop portal to ask.
class NoSessionBus
{
public:
	NoSessionBus();
	~NoSessionBus();
	NoSessionBus(const NoSessionBus&) = delete;
	NoSessionBus& operator=(const NoSessionBus&) = delete;

private:
	std::string Old;
};
