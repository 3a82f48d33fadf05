#pragma once

#include "VeltrinWidgets/Widgets/ListView.h"

#include <functional>
#include <string>
#include <vector>

class Dropdown;

// The popup list of a drop-down: its keys go to the drop-down.
class DropdownList : public ListView
{
public:
	DropdownList(Widget* parent, Dropdown* owner);

protected:
	void OnKeyDown(InputKey key) override;

private:
	Dropdown* Owner = nullptr;
};

// The popup of a drop-down, a plain widget in the window's tree that tells its drop-down when it goes.
class DropdownPopup : public Widget
{
public:
	DropdownPopup(Widget* window, Dropdown* owner);
	~DropdownPopup() override;

	Dropdown* Owner = nullptr;

protected:
	// A press elsewhere in the window closes the popup, as a desktop's lists do; a press on the drop-down
	// itself is left to its own handler, which closes it too.
	void OnPressOutside(Widget* target) override;
};

// A single choice: the selected item's text with an arrow, and on a click, Enter or Space a popup list of
// all items laid over the window's other children (a child of the window widget, not a native window).
class Dropdown : public Widget
{
public:
	explicit Dropdown(Widget* parent = nullptr);
	~Dropdown() override;

	void AddItem(const std::string& text, int index = -1);
	bool UpdateItem(const std::string& text, int index);
	bool RemoveItem(int index);
	void ClearItems();
	const std::string& GetItem(int index) const { return Items[size_t(index)]; }
	int GetItemCount() const { return int(Items.size()); }
	void SetSelectedItem(int index);
	int GetSelectedItem() const { return Selected; }
	void SetMaxDisplayItems(int count) { MaxDisplayItems = std::max(count, 0); }
	void SetDropDownBelow(bool below) { DropBelow = below; }
	// False when already open, without items, or outside a window widget.
	bool OpenDropdown();
	bool CloseDropdown();
	bool IsOpen() const { return Open; }
	DropdownList* GetList() const { return List; }
	Widget* GetPopup() const { return Popup; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override { return 22.0; }

	std::function<void(int)> OnChanged;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	void OnKeyDown(InputKey key) override;
	void OnGeometryChanged() override;
	void OnLostFocus() override;

private:
	int DisplayCount() const;
	void ClosePopup();
	void ClosePopupAndRepaint();

	std::vector<std::string> Items;
	int Selected = -1;
	std::string ShownText;
	bool Open = false;
	DropdownPopup* Popup = nullptr; // owned by the window's widget tree while open
	DropdownList* List = nullptr;
	int MaxDisplayItems = 0;
	bool DropBelow = true;

	friend class DropdownList;
	friend class DropdownPopup;
};
