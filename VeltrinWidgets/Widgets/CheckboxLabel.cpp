/*
 * Keeps the checked state and turns clicks and the space bar into Toggle, while ToggleBox does the
 * measuring and painting. A click counts only if press and release both arrive with no
 * OnMouseLeave between them, which Pressed records.
 */
#include "VeltrinWidgets/Widgets/CheckboxLabel.h"

#include "VeltrinWidgets/Widgets/ToggleBox.h"

CheckboxLabel::CheckboxLabel(Widget* parent) : Widget(parent)
{
	SetStyleClass("checkbox-label");
}

void CheckboxLabel::SetText(const std::string& text)
{
	if (text == Text)
		return;
	Text = text;
	Update();
}

void CheckboxLabel::SetChecked(bool value)
{
	if (value == Checked)
		return;
	Checked = value;
	Update();
}

void CheckboxLabel::Toggle()
{
	bool old = Checked;
	Checked = !Checked;
	Update();
	if (Checked != old && OnChanged)
		OnChanged(Checked);
}

double CheckboxLabel::GetPreferredWidth()
{
	return ToggleBox::PreferredWidth(this, Text);
}

double CheckboxLabel::GetPreferredHeight()
{
	return ToggleBox::PreferredHeight(this);
}

void CheckboxLabel::OnPaint(Canvas* canvas)
{
	ToggleBox::Paint(this, canvas, Checked, Text);
}

bool CheckboxLabel::OnMouseDown(const Point&, InputKey)
{
	Pressed = true;
	SetFocus();
	return true;
}

bool CheckboxLabel::OnMouseUp(const Point&, InputKey)
{
	bool pressed = Pressed;
	// Cleared before Toggle, since members can't be touched once the callback has run.
	Pressed = false;
	if (pressed)
		Toggle(); // last: the callback may delete the box
	return true;
}

void CheckboxLabel::OnMouseMove(const Point&)
{
	// Only the plain state gives way to hover; another state that is already set stays.
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void CheckboxLabel::OnMouseLeave()
{
	Pressed = false;
	SetStyleState("");
}

void CheckboxLabel::OnKeyUp(InputKey key)
{
	if (key == InputKey::Space)
		Toggle();
}
