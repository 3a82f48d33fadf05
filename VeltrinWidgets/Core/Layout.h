#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <vector>

// Places the children of its owner widget in a row or a column and tells the owner how large it would
// like to be. The items are children of the owner (the tree owns them); the owner owns the layout.
class Layout
{
public:
	explicit Layout(Widget* owner = nullptr) : Owner(owner) {}
	virtual ~Layout() = default;

	Layout(const Layout&) = delete;
	Layout& operator=(const Layout&) = delete;

	virtual double GetPreferredWidth() = 0;
	virtual double GetPreferredHeight() = 0;
	virtual double GetPreferredHeightForWidth(double width) = 0;
	// Places the items in the owner's content rectangle.
	virtual void OnGeometryChanged() = 0;

	void AddWidget(Widget* widget);
	// Nests a layout inside a plain widget of its own, which becomes the item.
	void AddLayout(Layout* layout);
	void AddStretch();

	// Moves every item, in item order, to the end of the owner's children.
	void SetOwner(Widget* owner);
	Widget* GetOwner() const { return Owner; }
	const std::vector<Widget*>& GetItems() const { return Items; }

protected:
	// An item's frame measures: its preferred content size plus its fitted noncontent sizes.
	static double GetFrameWidth(Widget* item);
	static double GetFrameHeight(Widget* item);
	static double GetFrameHeightForWidth(Widget* item, double width);
	static double NoncontentWidth(Widget* item);

	std::vector<Widget*> Items;
	Widget* Owner = nullptr;
};

// Items side by side, stretch items sharing the free width.
class HBoxLayout : public Layout
{
public:
	explicit HBoxLayout(Widget* owner = nullptr) : Layout(owner) {}

	void SetSpacing(double spacing) { Spacing = spacing; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;
	double GetPreferredHeightForWidth(double width) override;
	void OnGeometryChanged() override;

	double Spacing = 4.0;

private:
	double FixedWidth(int& stretchCount) const;
};

// Items one below the other, stretch items sharing the free height.
class VBoxLayout : public Layout
{
public:
	explicit VBoxLayout(Widget* owner = nullptr) : Layout(owner) {}

	void SetSpacing(double spacing) { Spacing = spacing; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;
	double GetPreferredHeightForWidth(double width) override;
	void OnGeometryChanged() override;

	double Spacing = 4.0;
};

// An item that takes an equal share of its box layout's free space.
class Stretch : public Widget
{
public:
	Stretch() : Widget(nullptr, WidgetType::Child, RenderAPI::Unspecified) { Stretching = true; }
};
