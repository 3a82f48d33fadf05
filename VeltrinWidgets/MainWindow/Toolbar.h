#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ImageBox;
class TextLabel;

enum class ToolbarDirection : int32_t
{
	Horizontal = 0,
	Vertical = 1,
};

// A button of a tool bar: a 24 x 24 icon by resource name and a text, both optional.
class ToolbarButton : public Widget
{
public:
	explicit ToolbarButton(Widget* parent);

	void SetIcon(const std::string& name);
	void SetText(const std::string& text);

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void()> OnClick;
	// The icon's box; null without an icon.
	ImageBox* GetIcon() const { return Icon; }

	// A tool that is on (a toggle) is drawn pressed (style state "checked") until it is turned off.
	void SetChecked(bool checked);
	bool IsChecked() const { return Checked; }

protected:
	void OnGeometryChanged() override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;

private:
	// The state the button shows while the pointer is not on it.
	std::string RestState() const { return Checked ? "checked" : ""; }

	ImageBox* Icon = nullptr;
	TextLabel* Label = nullptr;
	bool Checked = false;
};

// A row or column of tool buttons, placed at the bar's next geometry change.
class Toolbar : public Widget
{
public:
	explicit Toolbar(Widget* parent);

	void SetDirection(ToolbarDirection direction);
	ToolbarDirection GetDirection() const { return Direction; }
	ToolbarButton* AddButton(const std::string& iconName, const std::string& text, std::function<void()> onClick);
	const std::vector<ToolbarButton*>& GetButtons() const { return Buttons; }

protected:
	void OnGeometryChanged() override;

private:
	ToolbarDirection Direction = ToolbarDirection::Horizontal;
	std::vector<ToolbarButton*> Buttons;
};
