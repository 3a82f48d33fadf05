/*
 * Creates the bars as children owned by the widget tree and places them in strips 32 units thick,
 * giving the central widget the remaining room. OnGeometryChanged does the whole layout and runs
 * again when the central widget is replaced.
 */
#include "VeltrinWidgets/MainWindow/MainWindow.h"

#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"

MainWindow::MainWindow(RenderAPI api) : Widget(nullptr, WidgetType::Window, api)
{
	MenubarWidget = new Menubar(this);
	TopToolbar = new Toolbar(this);
	TopToolbar->SetDirection(ToolbarDirection::Horizontal);
	LeftToolbar = new Toolbar(this);
	LeftToolbar->SetDirection(ToolbarDirection::Vertical);
	StatusbarWidget = new Statusbar(this);
}

void MainWindow::SetCentralWidget(Widget* widget)
{
	if (widget == CentralWidget)
		return;
	delete CentralWidget;
	CentralWidget = widget;
	if (CentralWidget)
		CentralWidget->SetParent(this);
	// Gives the new widget its frame now instead of at the next resize; null leaves the area
	// empty.
	OnGeometryChanged();
}

void MainWindow::OnGeometryChanged()
{
	// A hidden tool bar takes no room: the central widget then reaches the edge it would have held.
	Size size = GetSize();
	double w = size.width, h = size.height;
	// At 800 by 600 with both tool bars shown, top is 64 and left 32, so the central widget gets
	// 768 by 504.
	double top = TopToolbar->IsHidden() ? 32.0 : 64.0;
	double left = LeftToolbar->IsHidden() ? 0.0 : 32.0;
	MenubarWidget->SetFrameGeometry(Rect(0, 0, w, 32));
	TopToolbar->SetFrameGeometry(Rect(0, 32, w, 32));
	LeftToolbar->SetFrameGeometry(Rect(0, top, 32, h - top));
	StatusbarWidget->SetFrameGeometry(Rect(0, h - 32, w, 32));
	if (CentralWidget)
		CentralWidget->SetFrameGeometry(Rect(left, top, w - left, h - top - 32));
}
