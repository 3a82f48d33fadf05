#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>
#include <vector>

class ListView;
class Scrollbar;

struct ListViewColumn
{
	std::string Name;
	double Width = 0.0;
};

// The column titles above a list; never fewer than one column.
class ListViewHeader : public Widget
{
public:
	explicit ListViewHeader(Widget* parent);

	void SetColumn(int index, const std::string& name, double width);
	void ClearColumns();
	const std::vector<ListViewColumn>& GetColumns() const { return Columns; }

	double GetPreferredHeight() override { return 20.0; }

protected:
	void OnPaint(Canvas* canvas) override;

private:
	std::vector<ListViewColumn> Columns;
};

// The rows of a list: paints them and takes the list's mouse and keys.
class ListViewBody : public Widget
{
public:
	ListViewBody(Widget* parent, ListView* list);

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseDoubleclick(const Point& pos, InputKey key) override;
	bool OnMouseWheel(const Point& pos, InputKey key) override;
	void OnKeyDown(InputKey key) override;

private:
	ListView* List = nullptr;
};

// A scrollable list of rows of text cells, 20 units each, under an optional header, with one selected
// row. OnChanged and OnActivated are always called last: a callback may delete the list.
class ListView : public Widget
{
public:
	explicit ListView(Widget* parent = nullptr);

	static constexpr double RowHeight = 20.0;

	void AddItem(const std::vector<std::string>& columns, int index = -1);
	void AddItem(const std::string& text, int index = -1, int column = 0);
	void UpdateItem(const std::string& text, int row, int column);
	void RemoveItem(int index = -1);
	void SetSelectedItem(int index, bool notify = false);
	int GetSelectedItem() const { return Selected; }
	int GetItemCount() const { return int(Rows.size()); }
	const std::vector<std::string>& GetRow(int index) const { return Rows[size_t(index)]; }
	void ScrollToItem(int index);

	void ShowHeader(bool show);
	void SetColumn(int index, const std::string& name, double width);
	int GetColumnCount() const { return int(Header->GetColumns().size()); }
	double GetColumnWidth(int index) const;
	const std::string& GetColumnName(int index) const;
	void ClearColumns();
	void Activate();

	Scrollbar* GetScrollbar() const { return VerticalScrollbar; }
	ListViewHeader* GetHeader() const { return Header; }
	ListViewBody* GetBody() const { return Body; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void(int)> OnChanged;
	std::function<void()> OnActivated;
	// A click on the row that is already selected, which OnChanged does not report.
	std::function<void()> OnSelectedItemClicked;

protected:
	void OnKeyDown(InputKey key) override;
	void OnGeometryChanged() override;

private:
	void UpdateScrollRange();
	void InsertRow(std::vector<std::string> row, int index);

	ListViewHeader* Header = nullptr;
	ListViewBody* Body = nullptr;
	Scrollbar* VerticalScrollbar = nullptr;
	std::vector<std::vector<std::string>> Rows;
	int Selected = 0;

	friend class ListViewBody;
};
