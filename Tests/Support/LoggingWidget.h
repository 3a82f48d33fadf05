#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A plain widget that writes each handler call into a shared log as "EVENT NAME X Y [KEY]" (points in
// its own content coordinates), returns Handles from its mouse handlers, and runs an optional hook on a
// press or on close (which may delete widgets, itself included).
class LoggingWidget : public Widget
{
public:
	LoggingWidget(std::vector<std::string>* log, const std::string& name, Widget* parent = nullptr, WidgetType type = WidgetType::Child)
		: Widget(parent, type), Log(log), Name(name)
	{
	}

	bool Handles = false;
	std::function<void()> OnPress;
	std::function<void()> OnClosing; // replaces the default close, which deletes the widget
	double PreferredWidth = 0.0;
	double PreferredHeight = 0.0;

	double GetPreferredWidth() override { return GetLayout() ? Widget::GetPreferredWidth() : PreferredWidth; }
	double GetPreferredHeight() override { return GetLayout() ? Widget::GetPreferredHeight() : PreferredHeight; }
	double GetPreferredHeightForWidth(double width) override { return GetLayout() ? Widget::GetPreferredHeightForWidth(width) : PreferredHeight; }

protected:
	bool OnMouseDown(const Point& pos, InputKey key) override { return Button("mouse-down", pos, key, true); }
	bool OnMouseDoubleclick(const Point& pos, InputKey key) override { return Button("mouse-doubleclick", pos, key, true); }
	bool OnMouseUp(const Point& pos, InputKey key) override { return Button("mouse-up", pos, key, false); }
	bool OnMouseWheel(const Point& pos, InputKey key) override { return Button("mouse-wheel", pos, key, false); }
	void OnMouseMove(const Point& pos) override { Write("mouse-move", &pos, nullptr); }
	void OnMouseLeave() override { Write("mouse-leave", nullptr, nullptr); }
	void OnRawMouseMove(int dx, int dy) override { Log->push_back("raw-move " + Name + " " + std::to_string(dx) + " " + std::to_string(dy)); }
	void OnKeyChar(std::string text) override { Log->push_back("key-char " + Name + " " + text); }
	void OnKeyDown(InputKey key) override { Write("key-down", nullptr, &key); }
	void OnKeyUp(InputKey key) override { Write("key-up", nullptr, &key); }
	void OnSetFocus() override { Write("set-focus", nullptr, nullptr); }
	void OnLostFocus() override { Write("lost-focus", nullptr, nullptr); }
	void OnGeometryChanged() override { Write("geometry", nullptr, nullptr); }
	void OnClose() override
	{
		Write("close", nullptr, nullptr);
		if (OnClosing)
			OnClosing();
		else
			Widget::OnClose();
	}

private:
	bool Button(const char* event, const Point& pos, InputKey key, bool press)
	{
		Write(event, &pos, &key);
		bool handles = Handles;
		if (press && OnPress)
			OnPress(); // may delete this widget: nothing of it is touched afterwards
		return handles;
	}

	void Write(const char* event, const Point* pos, const InputKey* key)
	{
		std::string line = std::string(event) + " " + Name;
		if (pos)
		{
			char text[64];
			snprintf(text, sizeof(text), " %g %g", pos->x, pos->y);
			line += text;
		}
		if (key)
			line += " " + std::to_string(uint32_t(*key));
		Log->push_back(line);
	}

	std::vector<std::string>* Log;
	std::string Name;
};
