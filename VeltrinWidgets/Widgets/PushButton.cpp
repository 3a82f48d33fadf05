/*
 * Turns mouse and key events into clicks by way of the style state: a press sets "down", and a
 * release clicks only while the state is still "down". There is no separate pressed flag, so the
 * pointer leaving, which clears the state, also cancels the click. Both kinds of release end in
 * Release.
 */
#include "VeltrinWidgets/Widgets/PushButton.h"

#include "VeltrinWidgets/Core/Canvas.h"

#include <algorithm>

PushButton::PushButton(Widget* parent) : Widget(parent)
{
	SetStyleClass("pushbutton");
}

void PushButton::SetText(const std::string& text)
{
	if (text == Text)
		return;
	Text = text;
	Update();
}

void PushButton::Click()
{
	if (OnClick)
		OnClick();
}

double PushButton::GetPreferredWidth()
{
	return std::max(GetCanvas()->MeasureText(GetStyleFont(), Text).width, 100.0);
}

double PushButton::GetPreferredHeight()
{
	return std::max(GetCanvas()->MeasureText(GetStyleFont(), Text).height, 20.0);
}

void PushButton::OnPaint(Canvas* canvas)
{
	std::shared_ptr<Font> font = GetStyleFont();
	FontMetrics metrics = canvas->GetFontMetrics(font);
	double textWidth = canvas->MeasureText(font, Text).width;
	Size content = GetSize();
	// Ascent moves y from the top of the line to its baseline. In a content of 100 by 30, text 40
	// wide with Height 16 and Ascent 12 goes to x 30, y 7 + 12 = 19.
	Point pos((content.width - textWidth) * 0.5, (content.height - metrics.Height) * 0.5 + metrics.Ascent);
	canvas->DrawText(font, pos, Text, GetStyleColor("color"));
}

bool PushButton::OnMouseDown(const Point&, InputKey)
{
	SetFocus();
	SetStyleState("down");
	return true;
}

bool PushButton::OnMouseUp(const Point&, InputKey)
{
	if (GetStyleState() == "down")
		Release();
	return true;
}

void PushButton::OnMouseMove(const Point&)
{
	// Only the normal look turns to hover; replacing "down" here would lose the click on release.
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void PushButton::OnMouseLeave()
{
	SetStyleState("");
}

void PushButton::OnKeyDown(InputKey key)
{
	if (key == InputKey::Space || key == InputKey::Enter)
	{
		SetStyleState("down");
		Update();
	}
}

void PushButton::OnKeyUp(InputKey key)
{
	// Only a release of a key that pressed this button clicks it: the enter that closed a dialog
	// must not click the button that has the focus afterwards.
	if ((key == InputKey::Space || key == InputKey::Enter) && GetStyleState() == "down")
		Release();
}

void PushButton::Release()
{
	SetStyleState("");
	Repaint();
	Click();
}
