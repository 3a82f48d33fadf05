/*
 * Each size query and each paint fills a temporary SpanLayout from the text and the style's font
 * through FillLayout, then measures or draws it. The setters here store a value and ask for an
 * update only when it changed.
 */
#include "VeltrinWidgets/Widgets/TextLabel.h"

#include "VeltrinWidgets/Text/SpanLayout.h"

TextLabel::TextLabel(Widget* parent) : Widget(parent)
{
}

void TextLabel::SetText(const std::string& text)
{
	if (text == Text)
		return;
	Text = text;
	Update();
}

void TextLabel::SetTextAlignment(TextLabelAlignment alignment)
{
	if (alignment == Alignment)
		return;
	Alignment = alignment;
	Update();
}

void TextLabel::FillLayout(SpanLayout& layout, const Colorf& color) const
{
	layout.AddText(Text, GetStyleFont(), color, -1);
}

double TextLabel::GetPreferredWidth()
{
	SpanLayout layout;
	// The black is a placeholder: this layout is only measured, never drawn.
	FillLayout(layout, Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	return layout.FindPreferredSize(GetCanvas()).width + 1.0;
}

double TextLabel::GetPreferredHeight()
{
	SpanLayout layout;
	FillLayout(layout, Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	return layout.FindPreferredSize(GetCanvas()).height + 1.0;
}

double TextLabel::GetPreferredHeightForWidth(double width)
{
	SpanLayout layout;
	FillLayout(layout, Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	// Wrapping to the given width comes first, as the height depends on how many lines result.
	layout.Layout(GetCanvas(), width);
	return layout.GetSize().height + 1.0;
}

void TextLabel::OnPaint(Canvas* canvas)
{
	SpanLayout layout;
	FillLayout(layout, GetStyleColor("color"));
	switch (Alignment)
	{
	case TextLabelAlignment::Left: layout.SetAlign(SpanAlignment::Left); break;
	case TextLabelAlignment::Center: layout.SetAlign(SpanAlignment::Center); break;
	case TextLabelAlignment::Right: layout.SetAlign(SpanAlignment::Right); break;
	}
	Size content = GetSize();
	layout.Layout(canvas, content.width);
	double h = layout.GetSize().height;
	// Top keeps y at 0. Content 40 high with text 16 high gives 12 for Center and 24 for Bottom;
	// text taller than the content gives a negative y.
	double y = 0.0;
	if (VerticalAlignment == TextLabelVerticalAlignment::Center)
		y = (content.height - h) * 0.5;
	else if (VerticalAlignment == TextLabelVerticalAlignment::Bottom)
		y = content.height - h;
	layout.SetPosition(Point(0.0, y));
	layout.Draw(canvas);
}
