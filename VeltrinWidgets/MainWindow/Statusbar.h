#pragma once

#include "VeltrinWidgets/Core/Widget.h"

class LineEdit;

// The strip along the bottom of the main window: the prompt "Command:" and a command field.
class Statusbar : public Widget
{
public:
	explicit Statusbar(Widget* parent);

	LineEdit* GetCommandEdit() const { return CommandEdit; }

protected:
	void OnPaint(Canvas* canvas) override;

private:
	LineEdit* CommandEdit = nullptr;
};
