#include "VeltrinWidgets/MainWindow/Statusbar.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"

#include <algorithm>

Statusbar::Statusbar(Widget* parent) : Widget(parent)
{
	SetStyleClass("statusbar");
	CommandEdit = new LineEdit(this);
	CommandEdit->SetFrameGeometry(Rect(90, 4, 400, 23));
}

void Statusbar::SetStatusText(const std::string& text)
{
	if (text == StatusText)
		return;
	StatusText = text;
	Update();
}

void Statusbar::OnPaint(Canvas* canvas)
{
	// The theme's text colour, so that the prompt reads on the bar's background in every theme.
	Colorf color = GetStyleColor("color");
	canvas->DrawText(GetStyleFont(), Point(16, 21), "Command:", color);
	if (!StatusText.empty())
	{
		Size size = GetSize();
		canvas->PushClip(Rect(StatusTextX, 0.0, std::max(size.width - StatusTextX - 8.0, 0.0), size.height));
		canvas->DrawText(GetStyleFont(), Point(StatusTextX, 21), StatusText, color);
		canvas->PopClip();
	}
}
