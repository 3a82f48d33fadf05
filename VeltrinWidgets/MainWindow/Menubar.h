#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>
#include <vector>

class Menu;
class Menubar;

// One entry of the menu bar; OnOpen fills a fresh menu each time it opens.
class MenubarItem : public Widget
{
public:
	MenubarItem(Menubar* menubar, const std::string& text, bool alignRight);

	const std::string& GetText() const { return Text; }
	bool IsAlignRight() const { return AlignRight; }

	double GetPreferredWidth() override;

	std::function<void(Menu*)> OnOpen;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;

private:
	bool AlignRight = false;
	Menubar* Bar = nullptr;
	std::string Text;
};

// The bar of menus. While a menu is open (menu mode) the bar captures the window's mouse and takes the
// keys, so that moving along the bar switches menus and a press elsewhere closes the menu.
class Menubar : public Widget
{
public:
	explicit Menubar(Widget* parent);
	~Menubar() override;

	MenubarItem* AddItem(const std::string& text, std::function<void(Menu*)> onOpen, bool alignRight = false);
	void ShowMenu(MenubarItem* item);
	void CloseMenu();
	Menu* GetOpenMenu() const { return OpenMenu; }
	int GetOpenIndex() const { return OpenIndex; }
	const std::vector<MenubarItem*>& GetItems() const { return Items; }

protected:
	void OnGeometryChanged() override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnKeyDown(InputKey key) override;

private:
	MenubarItem* ItemAt(const Point& pos);
	void MoveHighlight(int direction);

	std::vector<MenubarItem*> Items;
	int OpenIndex = -1;
	Menu* OpenMenu = nullptr;
	bool MenuMode = false;
};
