/*
 * Links radio buttons to their group and carries out the exclusive choice. SetGroup keeps the
 * button's pointer and the group's list in step, and the constructor and destructor both go
 * through it. A mouse press and release, or a release of space, reaches Select by way of Action;
 * Select changes the flags first and only then runs the callbacks.
 */
#include "VeltrinWidgets/Widgets/RadioButtonLabel.h"

#include "VeltrinWidgets/Widgets/ToggleBox.h"

#include <algorithm>

RadioButtonGroup::~RadioButtonGroup()
{
	for (RadioButtonLabel* button : Buttons)
		button->Group = nullptr;
}

RadioButtonLabel::RadioButtonLabel(RadioButtonGroup* group, Widget* parent) : Widget(parent)
{
	SetStyleClass("radiobutton-label");
	SetGroup(group);
}

RadioButtonLabel::~RadioButtonLabel()
{
	SetGroup(nullptr);
}

void RadioButtonLabel::SetText(const std::string& text)
{
	if (text == Text)
		return;
	Text = text;
	Update();
}

void RadioButtonLabel::SetChecked(bool value)
{
	if (value == Checked)
		return;
	Checked = value;
	Update();
}

void RadioButtonLabel::SetGroup(RadioButtonGroup* group)
{
	if (group == Group)
		return;
	// The old list is left before the new one is joined, so a button stands in at most one group.
	// The early return above keeps it from being listed twice or losing its place in the order.
	if (Group)
		std::erase(Group->Buttons, this);
	Group = group;
	if (Group)
		Group->Buttons.push_back(this);
}

void RadioButtonLabel::Select()
{
	if (Checked)
		return;
	Checked = true;
	if (Group)
	{
		// All flags are final before the first callback runs, so a callback that reads any member
		// sees one checked button.
		for (RadioButtonLabel* button : Group->Buttons)
		{
			if (button != this)
				button->Checked = false;
		}
	}
	Update();

	// Own callback, then the others in group order, then the group's. The members are read by index
	// from the live list: a button deleted by a callback has left it.
	RadioButtonGroup* group = Group;
	if (OnChanged)
		OnChanged(true);
	for (size_t i = 0; group && i < group->Buttons.size(); i++)
	{
		RadioButtonLabel* button = group->Buttons[i];
		// Members that were unchecked all along are told false as well, not just the one that lost
		// the choice.
		if (button != this && button->OnChanged)
			button->OnChanged(button->Checked);
	}
	if (group && group->OnChanged)
		group->OnChanged(this);
}

double RadioButtonLabel::GetPreferredWidth()
{
	return ToggleBox::PreferredWidth(this, Text);
}

double RadioButtonLabel::GetPreferredHeight()
{
	return ToggleBox::PreferredHeight(this);
}

void RadioButtonLabel::OnPaint(Canvas* canvas)
{
	ToggleBox::Paint(this, canvas, Checked, Text);
}

void RadioButtonLabel::Action()
{
	if (!Checked)
		Select();
}

bool RadioButtonLabel::OnMouseDown(const Point&, InputKey)
{
	Pressed = true;
	SetFocus();
	return true;
}

bool RadioButtonLabel::OnMouseUp(const Point&, InputKey)
{
	// Taken and cleared before Action, whose callbacks can run code of the owner.
	bool pressed = Pressed;
	Pressed = false;
	if (pressed)
		Action();
	return true;
}

void RadioButtonLabel::OnMouseMove(const Point&)
{
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void RadioButtonLabel::OnMouseLeave()
{
	// Leaving cancels the press: a release after it finds Pressed false and selects nothing.
	Pressed = false;
	SetStyleState("");
}

void RadioButtonLabel::OnKeyUp(InputKey key)
{
	if (key == InputKey::Space)
		Action();
}
