/*
 * Joins a row of tabs to a stack of pages, where tab and page share one index. A press on a tab
 * runs its OnClick, the bar moves its current index and runs OnCurrentChanged, and the tab widget
 * then swaps the page before telling its own listener. Changes made in code run no callbacks, so
 * TabWidget::SetCurrentIndex has to set both the bar and the stack itself.
 */
#include "VeltrinWidgets/Widgets/TabWidget.h"

#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

#include <algorithm>

TabBarTab::TabBarTab(Widget* parent) : Widget(parent)
{
	SetStyleClass("tabbar-tab");
}

void TabBarTab::SetText(const std::string& text)
{
	if (text.empty())
	{
		// An empty text removes the label altogether: whether the child exists decides the width
		// and layout of the tab. SetIcon treats a null icon the same way.
		delete Label;
		Label = nullptr;
		OnGeometryChanged();
		return;
	}
	if (!Label)
	{
		Label = new TextLabel(this);
		OnGeometryChanged();
	}
	Label->SetText(text);
}

void TabBarTab::SetIcon(const std::shared_ptr<Image>& icon)
{
	if (!icon)
	{
		delete Icon;
		Icon = nullptr;
		OnGeometryChanged();
		return;
	}
	if (!Icon)
	{
		Icon = new ImageBox(this);
		OnGeometryChanged();
	}
	Icon->SetImage(icon);
}

void TabBarTab::SetActive(bool active)
{
	if (active == Active)
		return;
	Active = active;
	SetStyleState(active ? "active" : "");
}

double TabBarTab::GetPreferredWidth()
{
	// The 37 is the icon's width of 32 and a gap of 5, and must match the label's x in
	// OnGeometryChanged.
	return (Icon ? 37.0 : 0.0) + (Label ? Label->GetPreferredWidth() : 0.0);
}

void TabBarTab::OnGeometryChanged()
{
	Size size = GetSize();
	if (Icon)
		Icon->SetFrameGeometry(Rect(0, (size.height - 32) * 0.5, 32, 32));
	if (Label)
	{
		// The label takes the width that remains beside the icon, never below 0, and is centred at
		// its preferred height.
		double x = Icon ? 37.0 : 0.0;
		double l = Label->GetPreferredHeight();
		Label->SetFrameGeometry(Rect(x, (size.height - l) * 0.5, std::max(0.0, size.width - x), l));
	}
}

bool TabBarTab::OnMouseDown(const Point&, InputKey)
{
	if (OnClick)
		OnClick();
	return true;
}

bool TabBarTab::OnMouseUp(const Point&, InputKey)
{
	return true;
}

void TabBarTab::OnMouseMove(const Point&)
{
	// An active tab has a state that is not empty, so hovering leaves its look alone; OnMouseLeave
	// likewise clears nothing but "hover".
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void TabBarTab::OnMouseLeave()
{
	if (GetStyleState() == "hover")
		SetStyleState("");
	Update();
}

TabBarSpacer::TabBarSpacer(Widget* parent) : Widget(parent)
{
	SetStyleClass("tabbar-spacer");
}

TabBar::TabBar(Widget* parent) : Widget(parent)
{
	SetStyleClass("tabbar");
	LeftSpacer = new TabBarSpacer(this);
	RightSpacer = new TabBarSpacer(this);
}

int TabBar::AddTab(const std::shared_ptr<Image>& icon, const std::string& label)
{
	auto* tab = new TabBarTab(this);
	tab->SetIcon(icon);
	tab->SetText(label);
	// The tab is captured instead of its index, which OnTabClicked looks up at the time of the
	// click.
	tab->OnClick = [this, tab] { OnTabClicked(tab); };
	int index = int(Tabs.size());
	Tabs.push_back(tab);
	// The first tab becomes current by itself, without OnCurrentChanged. It must be in Tabs by
	// now, since SetCurrentIndex refuses an index outside the list.
	if (CurrentIndex == -1)
		SetCurrentIndex(index);
	OnGeometryChanged();
	return index;
}

void TabBar::SetCurrentIndex(int index)
{
	// An index of -1 is accepted and leaves no tab active.
	if (index == CurrentIndex || index < -1 || index >= GetTabCount())
		return;
	if (CurrentIndex != -1)
		Tabs[size_t(CurrentIndex)]->SetActive(false);
	CurrentIndex = index;
	if (CurrentIndex != -1)
		Tabs[size_t(CurrentIndex)]->SetActive(true);
}

int TabBar::GetTabIndex(TabBarTab* tab) const
{
	auto it = std::find(Tabs.begin(), Tabs.end(), tab);
	return it == Tabs.end() ? -1 : int(it - Tabs.begin());
}

void TabBar::SetTabText(int index, const std::string& text)
{
	if (TabBarTab* tab = GetTab(index))
	{
		tab->SetText(text);
		OnGeometryChanged();
	}
}

void TabBar::SetTabIcon(int index, const std::shared_ptr<Image>& icon)
{
	if (TabBarTab* tab = GetTab(index))
	{
		tab->SetIcon(icon);
		OnGeometryChanged();
	}
}

void TabBar::OnTabClicked(TabBarTab* tab)
{
	int index = GetTabIndex(tab);
	// Pressing the current tab again is no change and runs no callback.
	if (index == CurrentIndex)
		return;
	SetCurrentIndex(index);
	if (OnCurrentChanged)
		OnCurrentChanged();
}

void TabBar::OnGeometryChanged()
{
	Size size = GetSize();
	double s = GetStyleDouble("spacer-left");
	LeftSpacer->SetFrameGeometry(Rect(0, 0, s, size.height));
	double x = s;
	for (TabBarTab* tab : Tabs)
	{
		// The frame has to hold the style's left and right edges, fitted to the grid, besides the
		// icon and label.
		double w = tab->GridFitSize(tab->GetStyleDouble("noncontent-left")) + tab->GetPreferredWidth() + tab->GridFitSize(tab->GetStyleDouble("noncontent-right"));
		tab->SetFrameGeometry(Rect(x, 0, w, size.height));
		x += w;
	}
	// The right spacer fills what the tabs leave. With a left spacer of 10 and tabs of 80 and 60
	// in a bar of 400, it starts at 150 and is 250 wide; tabs that overflow the bar leave it a
	// width of 0.
	RightSpacer->SetFrameGeometry(Rect(x, 0, std::max(0.0, size.width - x), size.height));
}

TabWidgetStack::TabWidgetStack(Widget* parent) : Widget(parent)
{
	SetStyleClass("tabwidget-stack");
}

void TabWidgetStack::SetCurrentWidget(Widget* page)
{
	if (page == Current)
		return;
	if (Current)
		Current->Hide();
	Current = page;
	if (Current)
	{
		Current->Show();
		// Only the current page follows the stack's size, so a page that was hidden during a
		// resize gets its geometry here.
		OnGeometryChanged();
	}
}

void TabWidgetStack::OnGeometryChanged()
{
	if (Current)
		Current->SetFrameGeometry(Rect(Point(0, 0), GetSize()));
}

TabWidget::TabWidget(Widget* parent) : Widget(parent)
{
	Stretching = true;
	Bar = new TabBar(this);
	Stack = new TabWidgetStack(this);
	Bar->OnCurrentChanged = [this] {
		// The bar has already changed its index, so GetCurrentWidget returns the new page, and the
		// listener below finds it shown.
		Stack->SetCurrentWidget(GetCurrentWidget());
		if (OnCurrentChanged)
			OnCurrentChanged();
	};
}

int TabWidget::AddTab(Widget* page, const std::shared_ptr<Image>& icon, const std::string& label)
{
	int index = Bar->AddTab(icon, label);
	page->SetParent(Stack);
	// Each page starts hidden, and SetCurrentWidget shows it when its turn comes. The first needs
	// the explicit call below because the bar selected its tab without a callback.
	page->Hide();
	Pages.push_back(page);
	if (Pages.size() == 1)
		Stack->SetCurrentWidget(page);
	return index;
}

void TabWidget::SetCurrentIndex(int index)
{
	// Unlike the bar, this refuses -1, so a current page cannot be deselected here.
	if (index == Bar->GetCurrentIndex() || index < 0 || size_t(index) >= Pages.size())
		return;
	Bar->SetCurrentIndex(index);
	Stack->SetCurrentWidget(Pages[size_t(index)]);
}

void TabWidget::SetCurrentWidget(Widget* page)
{
	int index = GetPageIndex(page);
	if (index != -1)
		SetCurrentIndex(index);
}

Widget* TabWidget::GetCurrentWidget() const
{
	int index = Bar->GetCurrentIndex();
	// Callers can reach the bar through GetTabBar and add a tab without a page; its index then
	// gives null.
	return index >= 0 && size_t(index) < Pages.size() ? Pages[size_t(index)] : nullptr;
}

int TabWidget::GetPageIndex(Widget* page) const
{
	auto it = std::find(Pages.begin(), Pages.end(), page);
	return it == Pages.end() ? -1 : int(it - Pages.begin());
}

void TabWidget::SetTabText(Widget* page, const std::string& text)
{
	int index = GetPageIndex(page);
	if (index != -1)
		Bar->SetTabText(index, text);
}

void TabWidget::SetTabIcon(Widget* page, const std::shared_ptr<Image>& icon)
{
	int index = GetPageIndex(page);
	if (index != -1)
		Bar->SetTabIcon(index, icon);
}

double TabWidget::GetPreferredHeight()
{
	double tallest = 0.0;
	// The tallest of all pages counts, not the current one, so switching tabs keeps the preferred
	// height. Pages of 120 and 200 under the bar's 30 give 230.
	for (Widget* page : Pages)
		tallest = std::max(tallest, page->GetPreferredHeight());
	return Bar->GetPreferredHeight() + tallest;
}

void TabWidget::OnGeometryChanged()
{
	Size size = GetSize();
	double b = Bar->GetPreferredHeight();
	Bar->SetFrameGeometry(Rect(0, 0, size.width, b));
	// A widget lower than the bar leaves the stack a height of 0, not a negative one.
	Stack->SetFrameGeometry(Rect(0, b, size.width, std::max(0.0, size.height - b)));
}
