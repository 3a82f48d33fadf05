/*
 * Sizes tool buttons from an optional icon and text, and sets them in a row or column on their
 * bar. A button's look is its style state: pointer events take it to hover and down, and it falls
 * back to the state given by the checked flag. A click only runs the callback, so a toggle changes
 * when its owner calls SetChecked.
 */
#include "VeltrinWidgets/MainWindow/Toolbar.h"

#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

#include <algorithm>

ToolbarButton::ToolbarButton(Widget* parent) : Widget(parent)
{
	SetStyleClass("toolbarbutton");
}

void ToolbarButton::SetIcon(const std::string& name)
{
	if (name.empty())
	{
		delete Icon;
		Icon = nullptr;
		return;
	}
	std::shared_ptr<Image> image = Image::LoadResource(name, GetDpiScale());
	if (!Icon)
		Icon = new ImageBox(this);
	Icon->SetImage(image);
	Icon->SetScaleMode(ImageBoxScaleMode::Contain);
}

void ToolbarButton::SetText(const std::string& text)
{
	if (text.empty())
	{
		delete Label;
		Label = nullptr;
		return;
	}
	if (!Label)
		Label = new TextLabel(this);
	Label->SetText(text);
}

double ToolbarButton::GetPreferredWidth()
{
	// The 24 wide icon brings a gap of 2, which is counted even without a text.
	return (Icon ? 26.0 : 0.0) + (Label ? Label->GetPreferredWidth() : 0.0);
}

double ToolbarButton::GetPreferredHeight()
{
	return std::max(Icon ? 24.0 : 0.0, Label ? Label->GetPreferredHeight() : 0.0);
}

void ToolbarButton::OnGeometryChanged()
{
	// With an icon and a label 18 high, p is 24: the icon sits at y 0 and the label at y 3.
	double p = GetPreferredHeight();
	if (Icon)
		Icon->SetFrameGeometry(Rect(0, (p - 24) * 0.5, 24, 24));
	if (Label)
	{
		double x = Icon ? 26.0 : 0.0;
		double l = Label->GetPreferredHeight();
		Label->SetFrameGeometry(Rect(x, (p - l) * 0.5, GetSize().width - x, l));
	}
}

void ToolbarButton::SetChecked(bool checked)
{
	if (checked == Checked)
		return;
	// Asked before Checked changes, because RestState answers by it. A button in hover or down
	// keeps that look until a pointer event brings it to rest.
	bool resting = GetStyleState() == RestState();
	Checked = checked;
	if (resting)
		SetStyleState(RestState());
	Update();
}

bool ToolbarButton::OnMouseDown(const Point&, InputKey)
{
	SetStyleState("down");
	return true;
}

bool ToolbarButton::OnMouseUp(const Point&, InputKey)
{
	// Leaving the button drops the down state, so a release after that does not click.
	if (GetStyleState() == "down")
	{
		SetStyleState(RestState());
		Repaint();
		if (OnClick)
			OnClick(); // last: the action may delete the button
	}
	return true;
}

void ToolbarButton::OnMouseMove(const Point&)
{
	// Only the empty state turns to hover; down and checked stay visible under a moving pointer.
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void ToolbarButton::OnMouseLeave()
{
	SetStyleState(RestState());
}

Toolbar::Toolbar(Widget* parent) : Widget(parent)
{
	SetStyleClass("toolbar");
}

void Toolbar::SetDirection(ToolbarDirection direction)
{
	if (direction == Direction)
		return;
	Direction = direction;
	Update();
}

ToolbarButton* Toolbar::AddButton(const std::string& iconName, const std::string& text, std::function<void()> onClick)
{
	auto* button = new ToolbarButton(this);
	if (!iconName.empty())
		button->SetIcon(iconName);
	if (!text.empty())
		button->SetText(text);
	button->OnClick = std::move(onClick);
	Buttons.push_back(button);
	return button;
}

void Toolbar::OnGeometryChanged()
{
	Size size = GetSize();
	// In a row, widths 26 and 60 give x 7 and 40, and 107 for a third button.
	double pos = 7.0;
	for (ToolbarButton* button : Buttons)
	{
		double w = button->GetPreferredWidth(), h = button->GetPreferredHeight();
		if (Direction == ToolbarDirection::Horizontal)
		{
			button->SetFrameGeometry(Rect(pos, (size.height - h) * 0.5, w, h));
			pos += w + 7.0;
		}
		else
		{
			button->SetFrameGeometry(Rect((size.width - w) * 0.5, pos, w, h));
			pos += h + 7.0;
		}
	}
}
