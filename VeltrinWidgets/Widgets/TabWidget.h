#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Image;
class ImageBox;
class TextLabel;

// One tab: an optional icon and label; pressing it asks its bar to make it current.
class TabBarTab : public Widget
{
public:
	explicit TabBarTab(Widget* parent);

	void SetText(const std::string& text);
	void SetIcon(const std::shared_ptr<Image>& icon);
	void SetActive(bool active);
	bool IsActive() const { return Active; }

	double GetPreferredWidth() override;

	std::function<void()> OnClick;

protected:
	void OnGeometryChanged() override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;

private:
	bool Active = false;
	ImageBox* Icon = nullptr;
	TextLabel* Label = nullptr;
};

// The box around the tabs; it only paints its style.
class TabBarSpacer : public Widget
{
public:
	explicit TabBarSpacer(Widget* parent);
};

// The row of tabs between two spacers. A change by the user runs OnCurrentChanged; a change in code does not.
class TabBar : public Widget
{
public:
	explicit TabBar(Widget* parent);

	int AddTab(const std::shared_ptr<Image>& icon, const std::string& label);
	int AddTab(const std::string& label) { return AddTab(nullptr, label); }
	// Indices outside the tabs are ignored.
	void SetCurrentIndex(int index);
	int GetCurrentIndex() const { return CurrentIndex; }
	int GetTabIndex(TabBarTab* tab) const;
	int GetTabCount() const { return int(Tabs.size()); }
	TabBarTab* GetTab(int index) const { return index >= 0 && index < GetTabCount() ? Tabs[size_t(index)] : nullptr; }
	void SetTabText(int index, const std::string& text);
	void SetTabIcon(int index, const std::shared_ptr<Image>& icon);

	double GetPreferredHeight() override { return 30.0; }

	std::function<void()> OnCurrentChanged;

protected:
	void OnGeometryChanged() override;

private:
	void OnTabClicked(TabBarTab* tab);

	int CurrentIndex = -1;
	std::vector<TabBarTab*> Tabs;
	TabBarSpacer* LeftSpacer = nullptr;
	TabBarSpacer* RightSpacer = nullptr;
};

// The area that holds the pages and shows the current one.
class TabWidgetStack : public Widget
{
public:
	explicit TabWidgetStack(Widget* parent);

	void SetCurrentWidget(Widget* page);
	Widget* GetCurrentWidget() const { return Current; }

protected:
	void OnGeometryChanged() override;

private:
	Widget* Current = nullptr;
};

// Pages chosen with a row of tabs above them.
class TabWidget : public Widget
{
public:
	explicit TabWidget(Widget* parent = nullptr);

	int AddTab(Widget* page, const std::shared_ptr<Image>& icon, const std::string& label);
	int AddTab(Widget* page, const std::string& label) { return AddTab(page, nullptr, label); }
	void SetCurrentIndex(int index);
	void SetCurrentWidget(Widget* page);
	int GetCurrentIndex() const { return Bar->GetCurrentIndex(); }
	Widget* GetCurrentWidget() const;
	int GetPageIndex(Widget* page) const;
	void SetTabText(int index, const std::string& text) { Bar->SetTabText(index, text); }
	void SetTabText(Widget* page, const std::string& text);
	void SetTabIcon(int index, const std::shared_ptr<Image>& icon) { Bar->SetTabIcon(index, icon); }
	void SetTabIcon(Widget* page, const std::shared_ptr<Image>& icon);
	TabBar* GetTabBar() const { return Bar; }
	TabWidgetStack* GetStack() const { return Stack; }

	double GetPreferredHeight() override;

	std::function<void()> OnCurrentChanged;

protected:
	void OnGeometryChanged() override;

private:
	TabBar* Bar = nullptr;
	TabWidgetStack* Stack = nullptr;
	std::vector<Widget*> Pages;
};
