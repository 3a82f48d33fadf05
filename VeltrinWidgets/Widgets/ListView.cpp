/*
 * Draws and drives a scrollable table of text rows, with the work split between a header, a body
 * and a scrollbar that the list creates as its children. The list owns the rows and the selected
 * index, the header owns the column widths, and the scrollbar's position is the one record of how
 * far the view has moved. The body keeps no copy of any of these and reads them again at each
 * paint and click, so most changes need only a repaint. Changes to the row count or the layout
 * must also refresh the scroll range. Keys that reach the body are handed to the list, which moves
 * the selection.
 */
#include "VeltrinWidgets/Widgets/ListView.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Widgets/Scrollbar.h"

#include <algorithm>
#include <cmath>

ListViewHeader::ListViewHeader(Widget* parent) : Widget(parent)
{
	SetStyleClass("listview-header");
	// Starts with one unnamed column of width zero, since painting draws no more cells than there
	// are columns.
	Columns.push_back({});
}

void ListViewHeader::SetColumn(int index, const std::string& name, double width)
{
	if (index < 0)
		return;
	// Setting a column past the end fills the gap with blank ones: index 3 on a single column also
	// creates 1 and 2, unnamed and of width 0.
	if (size_t(index) >= Columns.size())
		Columns.resize(size_t(index) + 1);
	Columns[size_t(index)] = { name, width };
}

void ListViewHeader::ClearColumns()
{
	Columns.assign(1, ListViewColumn());
}

void ListViewHeader::OnPaint(Canvas* canvas)
{
	std::shared_ptr<Font> font = GetStyleFont();
	Colorf color = GetStyleColor("color");
	double x = 0.0;
	for (const ListViewColumn& column : Columns)
	{
		canvas->DrawText(font, Point(x, 15), column.Name, color);
		x += column.Width;
	}
}

ListViewBody::ListViewBody(Widget* parent, ListView* list) : Widget(parent), List(list)
{
	SetStyleClass("listview-body");
}

void ListViewBody::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	Colorf color = GetStyleColor("color");
	Colorf selectionColor = GetStyleColor("selection-color");
	Colorf selectionBackground = GetStyleColor("selection-background");
	std::shared_ptr<Font> font = GetStyleFont();
	PseudoWidget item("listview-item");
	double il = GridFitSize(item.GetStyleDouble("noncontent-left"));
	double ir = GridFitSize(item.GetStyleDouble("noncontent-right"));
	// Set only after the insets were read, so the text of every row starts at the same x, selected
	// or not.
	item.SetStyleState("selected");

	const std::vector<ListViewColumn>& columns = List->Header->GetColumns();
	double scroll = List->VerticalScrollbar->GetPosition();
	// Only the rows that reach into the body are visited.
	int first = std::max(0, int(std::floor(scroll / ListView::RowHeight)) - 1);
	// With a scroll of 50 the loop starts at row 1, whose bottom is at -10 and which is skipped;
	// row 2, with its top at -10, is the first one drawn.
	for (int i = first; i < List->GetItemCount(); i++)
	{
		double top = i * ListView::RowHeight - scroll;
		if (top >= size.height)
			break;
		if (top + ListView::RowHeight < 0.0)
			continue;
		bool selected = i == List->Selected;
		if (selected)
		{
			Rect box(0, top, size.width, ListView::RowHeight);
			// Without a style for the item, the body's own selection colour fills the row.
			if (item.HasStyle())
				item.Paint(canvas, box);
			else
				canvas->FillRect(box, selectionBackground);
		}

		const std::vector<std::string>& row = List->Rows[size_t(i)];
		size_t m = std::min(row.size(), columns.size());
		double x = 2.0 + il;
		for (size_t j = 0; j < m; j++)
		{
			double cw = columns[j].Width;
			// The last column ignores its set width and takes what is left. In a body 200 wide
			// without insets, a first column of 80 puts the second at x 82 with a width of 118,
			// clipped to 113 to keep a gap of 5.
			if (j + 1 == columns.size())
				cw = std::max(0.0, size.width - ir - x);
			canvas->PushClip(Rect(x, top, std::max(0.0, cw - 5.0), ListView::RowHeight));
			canvas->DrawText(font, Point(x, top + 15.0), row[j], selected ? selectionColor : color);
			canvas->PopClip();
			x += cw;
		}
	}
}

bool ListViewBody::OnMouseDown(const Point& pos, InputKey key)
{
	SetFocus();
	if (key == InputKey::LeftMouse)
	{
		// Worked out before any scrolling below, which would change the row under the pointer. A
		// scroll of 50 and a y of 15 give 65 / 20, row 3.
		int row = int((List->VerticalScrollbar->GetPosition() + pos.y) / ListView::RowHeight);
		if (row >= 0 && row < List->GetItemCount())
		{
			List->ScrollToItem(row);
			// Last: the callbacks may delete the list, the copy run here outlives it.
			if (row == List->GetSelectedItem() && List->OnSelectedItemClicked)
			{
				std::function<void()> clicked = List->OnSelectedItemClicked;
				clicked();
			}
			else
				List->SetSelectedItem(row, true);
		}
	}
	return true;
}

bool ListViewBody::OnMouseDoubleclick(const Point&, InputKey key)
{
	if (key == InputKey::LeftMouse)
		List->Activate();
	return true;
}

bool ListViewBody::OnMouseWheel(const Point&, InputKey key)
{
	Scrollbar* bar = List->VerticalScrollbar;
	if (key == InputKey::MouseWheelUp)
		bar->SetPosition(std::max(0.0, bar->GetPosition() - ListView::RowHeight));
	else if (key == InputKey::MouseWheelDown)
		bar->SetPosition(std::min(bar->GetMax(), bar->GetPosition() + ListView::RowHeight));
	return true;
}

void ListViewBody::OnKeyDown(InputKey key)
{
	// A click gives the focus to the body, so the list would not get these keys by itself.
	List->OnKeyDown(key);
}

ListView::ListView(Widget* parent) : Widget(parent)
{
	SetStyleClass("listview");
	Stretching = true;
	VerticalScrollbar = new Scrollbar(this);
	Header = new ListViewHeader(this);
	Body = new ListViewBody(this, this);
	// Scrolling moves no child widget; the repaint picks up the new position.
	VerticalScrollbar->FuncScroll = [this] { Update(); };
	Header->Hide();
}

void ListView::InsertRow(std::vector<std::string> row, int index)
{
	// An index equal to the count is valid and goes through insert, which then appends as well.
	if (index < 0 || index > GetItemCount())
		Rows.push_back(std::move(row));
	else
		Rows.insert(Rows.begin() + index, std::move(row));
	UpdateScrollRange();
	Update();
}

void ListView::AddItem(const std::vector<std::string>& columns, int index)
{
	InsertRow(columns, index);
}

void ListView::AddItem(const std::string& text, int index, int column)
{
	// The cells before the given column stay empty: column 2 makes a row of three cells with the
	// text in the last.
	std::vector<std::string> row(size_t(std::max(column, 0)) + 1);
	row.back() = text;
	InsertRow(std::move(row), index);
}

void ListView::UpdateItem(const std::string& text, int row, int column)
{
	if (row < 0 || row >= GetItemCount() || column < 0)
		return;
	std::vector<std::string>& cells = Rows[size_t(row)];
	if (cells.size() < size_t(column) + 1)
		cells.resize(size_t(column) + 1);
	cells[size_t(column)] = text;
	Update();
}

void ListView::RemoveItem(int index)
{
	if (Rows.empty() || index >= GetItemCount())
		return;
	// A negative index, the default, means the last row.
	if (index < 0)
		index = GetItemCount() - 1;
	if (index == Selected)
		SetSelectedItem(0, true);
	Rows.erase(Rows.begin() + index);
	// The selected row has moved up by one, so its index must follow: removing row 1 while 3 is
	// selected leaves 2. With notify set, OnChanged gets the new index although the row is the
	// same.
	if (index < Selected)
		SetSelectedItem(Selected - 1, true);
	if (Rows.empty())
		Selected = 0;
	UpdateScrollRange();
	Update();
}

void ListView::SetSelectedItem(int index, bool notify)
{
	// Choosing the current row again is silent. In an empty list every index is refused and
	// Selected stays 0, so a selected index of 0 does not prove that a row exists.
	if (index == Selected || index < 0 || index >= GetItemCount())
		return;
	Selected = index;
	Update();
	// Through a copy: the callback may delete the list, and with it OnChanged.
	if (notify && OnChanged)
	{
		std::function<void(int)> callback = OnChanged;
		callback(index);
	}
}

void ListView::ScrollToItem(int index)
{
	double top = index * RowHeight;
	double position = VerticalScrollbar->GetPosition();
	double height = GetSize().height;
	if (position > top)
		VerticalScrollbar->SetPosition(top);
	else if (top + RowHeight > position + height)
		VerticalScrollbar->SetPosition(std::max(0.0, top + RowHeight - height));
}

void ListView::ShowHeader(bool show)
{
	if (Header->IsVisible() == show)
		return;
	if (show)
		Header->Show();
	else
		Header->Hide();
	// The list's own size has not changed, so the children are laid out again by hand to give or
	// take back the header's space.
	OnGeometryChanged();
	Update();
}

void ListView::SetColumn(int index, const std::string& name, double width)
{
	Header->SetColumn(index, name, width);
	OnGeometryChanged();
	Update();
}

double ListView::GetColumnWidth(int index) const
{
	const std::vector<ListViewColumn>& columns = Header->GetColumns();
	return index >= 0 && size_t(index) < columns.size() ? columns[size_t(index)].Width : 0.0;
}

const std::string& ListView::GetColumnName(int index) const
{
	// The result is a reference, so the fallback for a bad index has to outlive the call.
	static const std::string empty;
	const std::vector<ListViewColumn>& columns = Header->GetColumns();
	return index >= 0 && size_t(index) < columns.size() ? columns[size_t(index)].Name : empty;
}

void ListView::ClearColumns()
{
	Header->ClearColumns();
	Header->Hide();
	OnGeometryChanged();
	Update();
}

void ListView::Activate()
{
	if (OnActivated)
	{
		// The copy keeps the running callback alive if it deletes the list.
		std::function<void()> callback = OnActivated;
		callback();
	}
}

double ListView::GetPreferredWidth()
{
	double width = 0.0;
	for (const ListViewColumn& column : Header->GetColumns())
		width += column.Width;
	return width + 20.0 + VerticalScrollbar->GetPreferredWidth();
}

double ListView::GetPreferredHeight()
{
	return GetItemCount() * RowHeight + 20.0;
}

void ListView::UpdateScrollRange()
{
	VerticalScrollbar->SetRangesForView(Body->GetSize().height, GetItemCount() * RowHeight);
}

void ListView::OnGeometryChanged()
{
	Size size = GetSize();
	double hh = 0.0;
	if (Header->IsVisible())
		hh = Header->GetPreferredHeight() + GridFitSize(Header->GetStyleDouble("noncontent-top")) + GridFitSize(Header->GetStyleDouble("noncontent-bottom"));
	double sw = VerticalScrollbar->GetPreferredWidth();
	Header->SetFrameGeometry(Rect(0, 0, size.width - sw, hh));
	Body->SetFrameGeometry(Rect(0, hh, size.width - sw, size.height - hh));
	VerticalScrollbar->SetFrameGeometry(Rect(size.width - sw, 0, sw, size.height));
	// Must follow the body's new geometry, because the range is computed from the body's height.
	UpdateScrollRange();
}

void ListView::OnKeyDown(InputKey key)
{
	int sel = Selected, n = GetItemCount();
	double height = GetSize().height;
	// Rows per page, rounded to the nearest and at least 1 so that paging always advances: a
	// height of 105 gives 5.
	int page = std::max(1, int(std::lround(height / RowHeight)));
	auto moveTo = [this](int target) {
		// Scroll first: the selection's callback comes last, as it may delete the list.
		int old = Selected;
		// A target that is out of range or already selected changes nothing but still scrolls the
		// selected row into view, as Up does on the first row.
		if (target >= 0 && target < GetItemCount() && target != old)
		{
			ScrollToItem(target);
			SetSelectedItem(target, true);
		}
		else
		{
			ScrollToItem(Selected);
		}
	};
	switch (key)
	{
	case InputKey::Enter:
		Activate();
		break;
	case InputKey::PageUp:
		// Clamped to the first row; when the selection is already there the key does nothing, not
		// even scroll, unlike Home and Up.
		if (height > 0.0 && n > 0 && std::max(0, sel - page) != sel)
			moveTo(std::max(0, sel - page));
		break;
	case InputKey::PageDown:
		if (height > 0.0 && n > 0 && std::min(n - 1, sel + page) != sel)
			moveTo(std::min(n - 1, sel + page));
		break;
	case InputKey::End:
		moveTo(sel + 1 < n ? n - 1 : sel);
		break;
	case InputKey::Home:
		moveTo(sel > 0 ? 0 : sel);
		break;
	case InputKey::Up:
		moveTo(sel > 0 ? sel - 1 : sel);
		break;
	case InputKey::Down:
		moveTo(sel + 1 < n ? sel + 1 : sel);
		break;
	default:
		break;
	}
}
