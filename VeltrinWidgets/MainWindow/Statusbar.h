#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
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
	// A status text wider than the bar's room for it is drawn cut at a character and ending in "...";
	// each time such a text is set, it is handed once to this when it is first drawn so, for the owner to
	// keep whole.
	std::function<void(const std::string& text)> OnTextElided;
	// The text as the bar last drew it (the status text, or its elided form).
	const std::string& GetShownText() const { return ShownText; }

protected:
	void OnPaint(Canvas* canvas) override;

private:
	LineEdit* CommandEdit = nullptr;
	std::string StatusText;
	std::string ShownText;
	std::string ReportedElided;
};
