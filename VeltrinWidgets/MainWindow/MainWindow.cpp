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
	OnGeometryChanged();
}

void MainWindow::OnGeometryChanged()
{
	Size size = GetSize();
	double w = size.width, h = size.height;
	MenubarWidget->SetFrameGeometry(Rect(0, 0, w, 32));
	TopToolbar->SetFrameGeometry(Rect(0, 32, w, 32));
	LeftToolbar->SetFrameGeometry(Rect(0, 64, 32, h - 64));
	StatusbarWidget->SetFrameGeometry(Rect(0, h - 32, w, 32));
	if (CentralWidget)
		CentralWidget->SetFrameGeometry(Rect(32, 64, w - 32, h - 96));
}
