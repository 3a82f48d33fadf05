#pragma once

#include "VeltrinWidgets/Core/Widget.h"

class Menubar;
class Statusbar;
class Toolbar;

// The application's main window: menu bar, top tool bar, left tool bar, status bar and one central
// widget in the rest.
class MainWindow : public Widget
{
public:
	explicit MainWindow(RenderAPI api = RenderAPI::Unspecified);

	Menubar* GetMenubar() const { return MenubarWidget; }
	Toolbar* GetToolbar() const { return TopToolbar; }
	Toolbar* GetLeftToolbar() const { return LeftToolbar; }
	Statusbar* GetStatusbar() const { return StatusbarWidget; }
	// Deletes the previous central widget.
	void SetCentralWidget(Widget* widget);
	Widget* GetCentralWidget() const { return CentralWidget; }

protected:
	void OnGeometryChanged() override;

private:
	Menubar* MenubarWidget = nullptr;
	Toolbar* TopToolbar = nullptr;
	Toolbar* LeftToolbar = nullptr;
	Widget* CentralWidget = nullptr;
	Statusbar* StatusbarWidget = nullptr;
};
