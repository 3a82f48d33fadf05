/*
 * Builds popup menus from stacked child widgets and tracks one highlighted entry. AddItem wraps an
 * action so that MenuItem::Click, reached by mouse or keyboard, first runs the menu's OnClose and
 * then the action. Entries must be added before SetLeftPosition or SetRightPosition, which size
 * the frame from the entries present at that moment.
 */
#include "VeltrinWidgets/MainWindow/Menu.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

MenuItem::MenuItem(Menu* menu, std::function<void()> handler) : Widget(menu), OwnerMenu(menu), Handler(std::move(handler))
{
	SetStyleClass("menuitem");
	Icon = new ImageBox(this);
	Label = new TextLabel(this);
}

void MenuItem::Click()
{
	std::function<void()> handler = Handler;
	if (handler)
		handler();
}

bool MenuItem::OnMouseUp(const Point&, InputKey)
{
	// The click may delete this item, so nothing but a constant follows it.
	Click();
	return true;
}

void MenuItem::OnMouseMove(const Point&)
{
	// Moves over the icon or label bubble up to the item, so they highlight it too. Between two
	// items the leave arrives first and clears the old highlight.
	OwnerMenu->SetHighlight(this);
}

void MenuItem::OnMouseLeave()
{
	OwnerMenu->SetHighlight(nullptr);
}

void MenuItem::OnGeometryChanged()
{
	Size size = GetSize();
	double iconWidth = GridFitSize(Icon->GetPreferredWidth());
	double iconHeight = GridFitSize(Icon->GetPreferredHeight());
	// With a 16 by 16 icon in an entry 200 by 30, before grid fitting, the icon sits at (5, 7) and
	// the label starts at x = 21 with a width of 179.
	Icon->SetFrameGeometry(Rect(GridFitPosition(5), GridFitPosition((size.height - iconHeight) * 0.5), iconWidth, iconHeight));
	double x = GridFitPosition(5 + iconWidth);
	Label->SetFrameGeometry(Rect(x, GridFitPosition((size.height - 19) * 0.5), size.width - x, 19));
}

MenuItemSeparator::MenuItemSeparator(Widget* parent) : Widget(parent)
{
	SetStyleClass("menuitemseparator");
}

void MenuItemSeparator::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	canvas->FillRect(Rect(0, GridFitPosition(size.height * 0.5), size.width, GridFitSize(1)), Colorf(75 / 255.0f, 75 / 255.0f, 75 / 255.0f, 1.0f));
}

Menu::Menu(Widget* parent) : Widget(parent, WidgetType::Popup)
{
	SetStyleClass("menu");
}

MenuItem* Menu::AddItem(std::shared_ptr<Image> icon, std::string text, std::function<void()> onClick)
{
	auto handler = [this, onClick = std::move(onClick)] {
		// Closing first deletes this menu with its items; the copies kept here live on.
		std::function<void()> close = OnClose;
		std::function<void()> action = onClick;
		if (close)
			close();
		if (action)
			action();
	};
	auto* item = new MenuItem(this, handler);
	if (icon)
		item->GetIcon()->SetImage(std::move(icon));
	item->GetLabel()->SetText(text);
	return item;
}

MenuItemSeparator* Menu::AddSeparator()
{
	return new MenuItemSeparator(this);
}

Size Menu::FrameSize()
{
	double l = GridFitSize(GetStyleDouble("noncontent-left")), t = GridFitSize(GetStyleDouble("noncontent-top"));
	double r = GridFitSize(GetStyleDouble("noncontent-right")), b = GridFitSize(GetStyleDouble("noncontent-bottom"));
	// The preferred size covers the content alone, so the style's margins are added. Two items and
	// a separator need 30 + 30 + 7 = 67 units plus top and bottom.
	return Size(GetPreferredWidth() + l + r, GetPreferredHeight() + t + b);
}

void Menu::SetLeftPosition(const Point& screenPoint)
{
	SetFrameGeometry(Rect(screenPoint, FrameSize()));
}

void Menu::SetRightPosition(const Point& screenPoint)
{
	Size size = FrameSize();
	// The point is the top right corner: at x = 500 a frame 210 wide starts at 290.
	SetFrameGeometry(Rect(screenPoint.x - size.width, screenPoint.y, size.width, size.height));
}

void Menu::SetHighlight(Widget* entry)
{
	// The old entry is reset first, so highlighting the same entry again still ends in the hover
	// state. Null just clears.
	if (Highlighted)
		Highlighted->SetStyleState("");
	Highlighted = entry;
	if (Highlighted)
		Highlighted->SetStyleState("hover");
}

double Menu::GetPreferredWidth()
{
	return GridFitSize(200);
}

double Menu::GetPreferredHeight()
{
	double height = 0.0;
	for (Widget* entry = FirstChild(); entry; entry = entry->NextSibling())
		height += EntryHeight(entry);
	return height;
}

void Menu::OnGeometryChanged()
{
	double y = 0.0, width = GetSize().width;
	for (Widget* entry = FirstChild(); entry; entry = entry->NextSibling())
	{
		// Uses the same heights as GetPreferredHeight, so the stack ends exactly at the preferred
		// height.
		double h = EntryHeight(entry);
		entry->SetFrameGeometry(Rect(0, y, width, h));
		y += h;
	}
}
