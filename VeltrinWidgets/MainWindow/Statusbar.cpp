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
	// A long text set again is handed on again: the log follows what the bar said, in order.
	ReportedElided.clear();
	Update();
}

void Statusbar::OnPaint(Canvas* canvas)
{
	// The theme's text colour, so that the prompt reads on the bar's background in every theme.
	Colorf color = GetStyleColor("color");
	canvas->DrawText(GetStyleFont(), Point(16, 21), "Command:", color);
	ShownText.clear();
	if (StatusText.empty())
		return;
	Size size = GetSize();
	double room = std::max(size.width - StatusTextX - 8.0, 0.0);
	ShownText = StatusText;
	if (canvas->MeasureText(GetStyleFont(), StatusText).width > room)
	{
		// The longest start of the text, cut between characters, that fits with the ellipsis.
		const std::string ellipsis = "...";
		auto insideCharacter = [this](size_t at) { return at < StatusText.size() && (static_cast<unsigned char>(StatusText[at]) & 0xC0) == 0x80; };
		size_t low = 0, high = StatusText.size();
		while (low < high)
		{
			size_t mid = (low + high + 1) / 2;
			while (insideCharacter(mid))
				mid++;
			if (mid > high)
				break;
			if (canvas->MeasureText(GetStyleFont(), StatusText.substr(0, mid) + ellipsis).width <= room)
				low = mid;
			else
				high = mid - 1;
		}
		ShownText = StatusText.substr(0, low) + ellipsis;
		if (ReportedElided != StatusText)
		{
			ReportedElided = StatusText;
			if (OnTextElided)
				OnTextElided(StatusText);
		}
	}
	canvas->PushClip(Rect(StatusTextX, 0.0, room, size.height));
	canvas->DrawText(GetStyleFont(), Point(StatusTextX, 21), ShownText, color);
	canvas->PopClip();
}
