#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>

// A check box with its label, toggled by a mouse click or by the release of the space bar.
class CheckboxLabel : public Widget
{
public:
	explicit CheckboxLabel(Widget* parent = nullptr);

	void SetText(const std::string& text);
	const std::string& GetText() const { return Text; }
	// Calls no callback.
	void SetChecked(bool value);
	bool GetChecked() const { return Checked; }
	// The user's toggle: calls OnChanged.
	void Toggle();

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void(bool)> OnChanged;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnKeyUp(InputKey key) override;

private:
	std::string Text;
	bool Checked = false;
	bool Pressed = false;
};
