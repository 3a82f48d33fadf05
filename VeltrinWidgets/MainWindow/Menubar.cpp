/*
 * Runs the menu bar as a small state machine: OpenIndex is the active item, OpenMenu its popup and
 * MenuMode tells whether mouse and keys operate the menus. ShowMenu enters that state from either
 * input, taking the focus and a modal capture so that later events of the bar's window reach the
 * bar itself. CloseMenu undoes it and also serves as the popup's OnClose. The popup is created and
 * filled by the item's OnOpen at each opening and deleted on closing.
 */
#include "VeltrinWidgets/MainWindow/Menubar.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/MainWindow/Menu.h"

#include <algorithm>

MenubarItem::MenubarItem(Menubar* menubar, const std::string& text, bool alignRight)
	: Widget(menubar), AlignRight(alignRight), Bar(menubar), Text(text)
{
	SetStyleClass("menubaritem");
}

double MenubarItem::GetPreferredWidth()
{
	return GetCanvas()->MeasureText(GetStyleFont(), Text).width;
}

void MenubarItem::OnPaint(Canvas* canvas)
{
	double width = canvas->MeasureText(GetStyleFont(), Text).width;
	canvas->DrawText(GetStyleFont(), Point((GetSize().width - width) * 0.5, 21), Text, GetStyleColor("color"));
}

bool MenubarItem::OnMouseDown(const Point&, InputKey)
{
	// Handles the press that starts menu mode; once ShowMenu holds the capture, the bar's own
	// handlers get the presses.
	Bar->ShowMenu(this);
	return true;
}

bool MenubarItem::OnMouseUp(const Point&, InputKey)
{
	return true;
}

void MenubarItem::OnMouseMove(const Point&)
{
	if (GetStyleState().empty())
		SetStyleState("hover");
}

void MenubarItem::OnMouseLeave()
{
	SetStyleState("");
}

Menubar::Menubar(Widget* parent) : Widget(parent)
{
	SetStyleClass("menubar");
}

Menubar::~Menubar()
{
	delete OpenMenu;
}

MenubarItem* Menubar::AddItem(const std::string& text, std::function<void(Menu*)> onOpen, bool alignRight)
{
	auto* item = new MenubarItem(this, text, alignRight);
	item->OnOpen = std::move(onOpen);
	Items.push_back(item);
	OnGeometryChanged();
	return item;
}

void Menubar::ShowMenu(MenubarItem* item)
{
	auto it = std::find(Items.begin(), Items.end(), item);
	if (it == Items.end())
		return;
	int index = int(it - Items.begin());
	// Moves over the active item arrive repeatedly and must not rebuild its popup.
	if (index == OpenIndex)
		return;
	// Must come before the new state is set, because it resets OpenIndex and MenuMode and releases
	// the capture.
	CloseMenu();
	SetFocus();
	SetModalCapture();
	OpenIndex = index;
	item->SetStyleState("hover");
	MenuMode = true;
	// An item without OnOpen still becomes active, with OpenMenu left null.
	if (!item->OnOpen)
		return;

	OpenMenu = new Menu(this);
	OpenMenu->OnClose = [this] { CloseMenu(); };
	// The entries have to exist before the positioning below, which measures them.
	item->OnOpen(OpenMenu);
	Size size = item->GetSize();
	if (item->IsAlignRight())
		OpenMenu->SetRightPosition(item->MapToGlobal(Point(size.width, size.height)));
	else
		OpenMenu->SetLeftPosition(item->MapToGlobal(Point(0, size.height)));
	OpenMenu->Show();
}

void Menubar::CloseMenu()
{
	if (OpenIndex != -1)
		Items[size_t(OpenIndex)]->SetStyleState("");
	OpenIndex = -1;
	Menu* menu = OpenMenu;
	// Cleared before the deletion, so OpenMenu does not point to a menu being destroyed.
	OpenMenu = nullptr;
	delete menu;
	ReleaseModalCapture();
	MenuMode = false;
}

void Menubar::OnGeometryChanged()
{
	double height = GetSize().height;
	double left = 0.0, right = GetSize().width;
	for (MenubarItem* item : Items)
	{
		// Left items pack from the left edge, right-aligned ones from the right edge inwards. In a
		// bar 400 wide, left texts of 34 and 44 get frames at 0 and 50, and a right-aligned text
		// of 24 gets one at 360.
		double width = item->GetPreferredWidth() + 16.0;
		if (item->IsAlignRight())
		{
			right -= width;
			item->SetFrameGeometry(Rect(right, 0, width, height));
		}
		else
		{
			item->SetFrameGeometry(Rect(left, 0, width, height));
			left += width;
		}
	}
}

MenubarItem* Menubar::ItemAt(const Point& pos)
{
	Widget* child = ChildAt(pos);
	for (MenubarItem* item : Items)
	{
		if (child && (child == item || item->IsAncestorOf(child)))
			return item;
	}
	return nullptr;
}

bool Menubar::OnMouseDown(const Point& pos, InputKey)
{
	if (!MenuMode)
		return false;
	if (MenubarItem* item = ItemAt(pos))
		ShowMenu(item);
	else
		CloseMenu();
	return true;
}

bool Menubar::OnMouseUp(const Point& pos, InputKey)
{
	if (!MenuMode)
		return false;
	// Releasing over an item keeps the menu open, so a plain click opens it; releasing elsewhere
	// in the window closes it.
	if (!ItemAt(pos))
		CloseMenu();
	return true;
}

void Menubar::OnMouseMove(const Point& pos)
{
	if (!MenuMode)
		return;
	// Sliding along the bar switches menus without a press; leaving the items keeps the current
	// one.
	if (MenubarItem* item = ItemAt(pos))
		ShowMenu(item);
}

void Menubar::MoveHighlight(int direction)
{
	if (!OpenMenu || !OpenMenu->FirstChild())
		return;
	std::vector<Widget*> entries;
	for (Widget* entry = OpenMenu->FirstChild(); entry; entry = entry->NextSibling())
		entries.push_back(entry);
	int count = int(entries.size());
	auto found = std::find(entries.begin(), entries.end(), OpenMenu->GetHighlight());
	// With nothing highlighted the index is -1, so Down starts at the first entry and Up at the
	// last.
	int index = found == entries.end() ? -1 : int(found - entries.begin());
	// The limit ends the search in a menu made up of separators. With item, separator, item, Down
	// from 0 passes 1 and stops at 2, and the next Down wraps to 0.
	for (int moves = 0; moves < 10; moves++)
	{
		if (direction < 0)
			index = index <= 0 ? count - 1 : index - 1;
		else
			index = index < 0 || index >= count - 1 ? 0 : index + 1;
		if (!Menu::IsSeparator(entries[size_t(index)]))
			break;
	}
	OpenMenu->SetHighlight(entries[size_t(index)]);
}

void Menubar::OnKeyDown(InputKey key)
{
	if (!MenuMode)
		return;
	int count = int(Items.size());
	switch (key)
	{
	case InputKey::Enter:
		if (OpenMenu && OpenMenu->GetHighlight() && !Menu::IsSeparator(OpenMenu->GetHighlight()))
		{
			// Click normally closes and deletes the menu, so OpenMenu is not used after it.
			if (auto* item = dynamic_cast<MenuItem*>(OpenMenu->GetHighlight()))
				item->Click();
		}
		break;
	case InputKey::Left:
		// Left and Right wrap: with three items, Left from 0 opens 2 and Right from 2 opens 0.
		if (count > 0)
			ShowMenu(Items[size_t(OpenIndex <= 0 ? count - 1 : OpenIndex - 1)]);
		break;
	case InputKey::Right:
		if (count > 0)
			ShowMenu(Items[size_t(OpenIndex < 0 || OpenIndex >= count - 1 ? 0 : OpenIndex + 1)]);
		break;
	case InputKey::Up:
		MoveHighlight(-1);
		break;
	case InputKey::Down:
		MoveHighlight(1);
		break;
	default:
		break;
	}
}
