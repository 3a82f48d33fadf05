#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <memory>
#include <string>

class Image;
class ImageBox;
class Menu;
class TextLabel;

// One entry of a menu: an icon, a text and the action that activating it runs.
class MenuItem : public Widget
{
public:
	MenuItem(Menu* menu, std::function<void()> handler);

	// Runs a copy of the handler, which survives the deletion of the menu (and of this item) it causes.
	void Click();
	ImageBox* GetIcon() const { return Icon; }
	TextLabel* GetLabel() const { return Label; }

protected:
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnGeometryChanged() override;

private:
	Menu* OwnerMenu = nullptr;
	ImageBox* Icon = nullptr;
	TextLabel* Label = nullptr;
	std::function<void()> Handler;
};

// A line between groups of entries; its style class marks it as a separator.
class MenuItemSeparator : public Widget
{
public:
	explicit MenuItemSeparator(Widget* parent);

protected:
	void OnPaint(Canvas* canvas) override;
};

// A popup window of entries, stacked 30 units each (7 for a separator), 200 units wide.
class Menu : public Widget
{
public:
	explicit Menu(Widget* parent);

	MenuItem* AddItem(std::shared_ptr<Image> icon, std::string text, std::function<void()> onClick);
	MenuItemSeparator* AddSeparator();
	void SetLeftPosition(const Point& screenPoint);
	void SetRightPosition(const Point& screenPoint);
	void SetHighlight(Widget* entry);
	Widget* GetHighlight() const { return Highlighted; }

	static bool IsSeparator(const Widget* entry) { return entry->GetStyleClass() == "menuitemseparator"; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void()> OnClose;

protected:
	void OnGeometryChanged() override;

private:
	double EntryHeight(const Widget* entry) const { return GridFitSize(IsSeparator(entry) ? 7.0 : 30.0); }
	Size FrameSize();

	Widget* Highlighted = nullptr;
};
