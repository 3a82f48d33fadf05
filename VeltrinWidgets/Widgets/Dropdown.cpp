/*
 * Shows the selected item's text and, while open, a popup with a list of all items. The popup is a
 * child of the window widget, so Dropdown and DropdownPopup point at each other and whichever goes
 * first clears the link: ClosePopup on one side, the popup's destructor on the other. Selection
 * changes from keys, list and callers meet in SetSelectedItem, which clamps the index, calls
 * OnChanged and brings an open list into line. Changes to the items close the popup, because its
 * list holds entries added at opening.
 */
#include "VeltrinWidgets/Widgets/Dropdown.h"

#include "VeltrinWidgets/Core/Canvas.h"

#include <algorithm>

DropdownList::DropdownList(Widget* parent, Dropdown* owner) : ListView(parent), Owner(owner)
{
}

void DropdownList::OnKeyDown(InputKey key)
{
	Owner->OnKeyDown(key);
}

DropdownPopup::DropdownPopup(Widget* window, Dropdown* owner) : Widget(window), Owner(owner)
{
	PressOutsideNotify = true;
}

void DropdownPopup::OnPressOutside(Widget* target)
{
	// A press on the drop-down is left out because closing here before its OnMouseDown ran would
	// leave Open false, and that handler would then open the list again.
	if (Owner && target != Owner && !Owner->IsAncestorOf(target))
		Owner->ClosePopupAndRepaint();
}

DropdownPopup::~DropdownPopup()
{
	// Deleted with the window's tree (or by anyone else) while still open: the drop-down forgets it.
	if (Owner)
	{
		Owner->Open = false;
		Owner->Popup = nullptr;
		Owner->List = nullptr;
	}
}

Dropdown::Dropdown(Widget* parent) : Widget(parent)
{
	SetStyleClass("dropdown");
	SetFocus();
}

Dropdown::~Dropdown()
{
	// The popup lives in the window's tree: it must not outlive the drop-down its list calls back into.
	ClosePopup();
}

void Dropdown::AddItem(const std::string& text, int index)
{
	if (index < 0 || index > GetItemCount())
		Items.push_back(text);
	else
		Items.insert(Items.begin() + index, text);
	// The first item added to an empty drop-down becomes the selection, which also calls
	// OnChanged.
	if (Selected == -1 && !Items.empty())
		SetSelectedItem(0);
	ClosePopup();
	Update();
}

bool Dropdown::UpdateItem(const std::string& text, int index)
{
	if (Items.empty() || index >= GetItemCount())
		return false;
	// A negative index means the last item, here and in RemoveItem.
	if (index < 0)
		index = GetItemCount() - 1;
	Items[size_t(index)] = text;
	if (index == Selected)
		ShownText = text;
	ClosePopup();
	Update();
	return true;
}

bool Dropdown::RemoveItem(int index)
{
	if (Items.empty() || index >= GetItemCount())
		return false;
	if (index < 0)
		index = GetItemCount() - 1;
	Items.erase(Items.begin() + index);
	if (Items.empty())
	{
		SetSelectedItem(-1);
	}
	else if (index == Selected)
	{
		// Assigned directly because SetSelectedItem returns early when the index is unchanged:
		// removing selected item 0 keeps index 0 but needs the new item's text. OnChanged is
		// called only if the index moved.
		int old = Selected;
		Selected = 0;
		ShownText = Items[0];
		if (Selected != old && OnChanged)
			OnChanged(Selected);
	}
	else if (index < Selected)
	{
		// The same item stays selected, one place lower: with item 3 selected, removing item 1
		// selects 2.
		SetSelectedItem(Selected - 1);
	}
	ClosePopup();
	Update();
	return true;
}

void Dropdown::ClearItems()
{
	Items.clear();
	SetSelectedItem(-1);
	ClosePopup();
	Update();
}

void Dropdown::SetSelectedItem(int index)
{
	// Any index is accepted. With 5 items, -1 becomes 0 and 9 becomes 4; with none, 0 is not below
	// the count and becomes -1, meaning no selection.
	int target = std::max(index, 0);
	if (target >= GetItemCount())
		target = GetItemCount() - 1;
	if (target == Selected)
		return;
	Selected = target;
	ShownText = target >= 0 ? Items[size_t(target)] : std::string();
	if (OnChanged)
		OnChanged(Selected);
	// Tested after the callback, which may have closed the popup.
	if (Open && List)
	{
		List->ScrollToItem(Selected);
		List->SetSelectedItem(Selected, false);
	}
	Update();
}

int Dropdown::DisplayCount() const
{
	// With 12 items, a limit of 5 gives 5 rows and a limit of 0 gives all 12.
	if (MaxDisplayItems > 0)
		return std::min(MaxDisplayItems, GetItemCount());
	return std::max(GetItemCount(), 1);
}

bool Dropdown::OpenDropdown()
{
	Widget* window = Window();
	if (Open || Items.empty() || !window)
		return false;
	Open = true;
	Popup = new DropdownPopup(window, this);
	List = new DropdownList(Popup, this);
	for (const std::string& item : Items)
		List->AddItem(item, -1, 0);
	// Selected before the callbacks below are attached, so this call can't run choose.
	List->SetSelectedItem(Selected, true);

	auto choose = [this] {
		// Picks the item first and closes afterwards, as the index is read from the list.
		// OnChanged may already have closed the popup, hence the second look at Open.
		SetSelectedItem(List->GetSelectedItem());
		if (Open)
			ClosePopupAndRepaint();
		SetFocus();
	};
	List->OnActivated = choose;
	List->OnChanged = [choose](int) { choose(); };
	// A click on the item already chosen changes nothing, and closes the list as a desktop's do.
	List->OnSelectedItemClicked = choose;

	double l = GridFitSize(GetStyleDouble("noncontent-left")), r = GridFitSize(GetStyleDouble("noncontent-right"));
	List->SetFrameGeometry(Rect(0, 0, GetSize().width + l + r, DisplayCount() * ListView::RowHeight + 20.0));
	// Places the popup; it does nothing unless Open and Popup are already set.
	OnGeometryChanged();
	Popup->Show();
	List->ScrollToItem(Selected);
	return true;
}

bool Dropdown::CloseDropdown()
{
	if (!Open || !Popup)
		return false;
	ClosePopupAndRepaint();
	return true;
}

void Dropdown::ClosePopup()
{
	if (!Open)
		return;
	// The fields are cleared and the popup's Owner is detached before Close, so a handler that
	// runs during it finds the drop-down closed, and the popup's destructor leaves it alone.
	DropdownPopup* popup = Popup;
	Open = false;
	Popup = nullptr;
	List = nullptr;
	if (popup)
	{
		popup->Owner = nullptr;
		popup->Close();
	}
}

void Dropdown::ClosePopupAndRepaint()
{
	ClosePopup();
	Update();
}

void Dropdown::OnGeometryChanged()
{
	if (!Open || !Popup)
		return;
	Widget* window = Window();
	Point p = MapTo(window, Point(0, 0));
	Size size = GetSize();
	double l = GridFitSize(GetStyleDouble("noncontent-left")), r = GridFitSize(GetStyleDouble("noncontent-right"));
	double t = GridFitSize(GetStyleDouble("noncontent-top")), b = GridFitSize(GetStyleDouble("noncontent-bottom"));
	double h = DisplayCount() * ListView::RowHeight + 20.0;
	// The popup overlaps the frame by one unit. With p.y 100, height 22 and no frame insets, it
	// starts at 121 below; above, a popup 80 high starts at 21 and ends at 101.
	double y = DropBelow ? p.y + size.height + b - 1.0 : p.y - (t + h - 1.0);
	Popup->SetFrameGeometry(Rect(p.x - l, y, size.width + l + r, h));
}

void Dropdown::OnLostFocus()
{
	if (!Open)
		return;
	// A click into the popup moves the focus into its list: the popup stays for that click.
	Widget* window = Window();
	Widget* hover = window ? window->GetHoverWidget() : nullptr;
	if (hover && Popup && (hover == Popup || Popup->IsAncestorOf(hover)))
		return;
	ClosePopupAndRepaint();
}

bool Dropdown::OnMouseDown(const Point&, InputKey key)
{
	if (key != InputKey::LeftMouse)
		return false;
	if (Open)
	{
		ClosePopupAndRepaint();
		SetFocus();
	}
	else
	{
		SetFocus();
		OpenDropdown();
	}
	return true;
}

void Dropdown::OnKeyDown(InputKey key)
{
	// A page is the visible row limit, or the whole list without one. SetSelectedItem clamps the
	// result: with 10 items and a limit of 4, PageDown from 7 asks for 11 and selects 9.
	int step = MaxDisplayItems > 0 ? MaxDisplayItems : GetItemCount();
	switch (key)
	{
	case InputKey::Enter:
	case InputKey::Space:
		if (Open)
			ClosePopupAndRepaint();
		else
			OpenDropdown();
		break;
	case InputKey::Escape:
		if (Open)
			ClosePopupAndRepaint();
		break;
	case InputKey::PageUp:
		SetSelectedItem(Selected - step);
		break;
	case InputKey::PageDown:
		SetSelectedItem(Selected + step);
		break;
	case InputKey::End:
		SetSelectedItem(GetItemCount());
		break;
	case InputKey::Home:
		SetSelectedItem(0);
		break;
	case InputKey::Up:
		SetSelectedItem(Selected - 1);
		break;
	case InputKey::Down:
		SetSelectedItem(Selected + 1);
		break;
	default:
		break;
	}
}

double Dropdown::GetPreferredWidth()
{
	if (Items.empty())
		return 26.0;
	double widest = 0.0;
	for (const std::string& item : Items)
		widest = std::max(widest, GetCanvas()->MeasureText(GetStyleFont(), item).width);
	// The added 26 units leave room for the text's left offset and the arrow at the right.
	return widest + 10.0 + 16.0;
}

void Dropdown::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	TextLineBox line = canvas->GetLineBaseline(GetStyleFont());
	// Centres the line box vertically: height 22, bottom 16 and baseline 12 put the baseline at
	// 15.
	canvas->DrawText(GetStyleFont(), Point(7, (size.height - line.Bottom) * 0.5 + line.Baseline), ShownText, GetStyleColor("color"));
	if (std::shared_ptr<Image> arrow = GetStyleImage("arrow-image"))
	{
		double aw = GetStyleDouble("arrow-image-width"), ah = GetStyleDouble("arrow-image-height");
		canvas->DrawImage(arrow, Rect(size.width - aw, (size.height - ah) * 0.5, aw, ah));
		return;
	}
	Colorf color = GetStyleColor("arrow-color");
	// Without an arrow image, three lines draw a triangle 8 units wide and high, pointing down; at
	// height 22 it spans y 7 to 15.
	double w = size.width, cy = (size.height - 8.0) * 0.5;
	canvas->Line(Point(w - 3, cy), Point(w - 11, cy), color);
	canvas->Line(Point(w - 11, cy), Point(w - 7, cy + 8), color);
	canvas->Line(Point(w - 7, cy + 8), Point(w - 3, cy), color);
}
