#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <string>

class LineEdit;

// The strip along the bottom of the main window: the prompt "Command:", a command field, and a line of
// status text after it (the answer to a command, or what the program has to say).
class Statusbar : public Widget
{
public:
	explicit Statusbar(Widget* parent);

	LineEdit* GetCommandEdit() const { return CommandEdit; }
	void SetStatusText(const std::string& text);
	const std::string& GetStatusText() const { return StatusText; }

	// Where the status text starts, in the bar's content units.
	static constexpr double StatusTextX = 506.0;

protected:
	void OnPaint(Canvas* canvas) override;

private:
	LineEdit* CommandEdit = nullptr;
	std::string StatusText;
};
