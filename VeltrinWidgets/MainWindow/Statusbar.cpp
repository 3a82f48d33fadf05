#include "VeltrinWidgets/MainWindow/Statusbar.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"

Statusbar::Statusbar(Widget* parent) : Widget(parent)
{
	SetStyleClass("statusbar");
	CommandEdit = new LineEdit(this);
	CommandEdit->SetFrameGeometry(Rect(90, 4, 400, 23));
}

void Statusbar::OnPaint(Canvas* canvas)
{
	canvas->DrawText(GetStyleFont(), Point(16, 21), "Command:", Colorf(226 / 255.0f, 223 / 255.0f, 219 / 255.0f, 1.0f));
}
