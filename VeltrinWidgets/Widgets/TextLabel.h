#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>
#include <string>

class SpanLayout;

enum class TextLabelAlignment : int32_t
{
	Left = 0,
	Center = 1,
	Right = 2,
};

enum class TextLabelVerticalAlignment : int32_t
{
	Top = 0,
	Center = 1,
	Bottom = 2,
};

// A passive text, word-wrapped to the label's width and aligned inside its content. It lays the text
// out afresh for every size query and every paint, so font, theme and size changes show at once.
class TextLabel : public Widget
{
public:
	explicit TextLabel(Widget* parent = nullptr);

	void SetText(const std::string& text);
	const std::string& GetText() const { return Text; }
	void SetTextAlignment(TextLabelAlignment alignment);
	TextLabelAlignment GetTextAlignment() const { return Alignment; }
	// Shows at the next repaint; it asks for none itself.
	void SetVerticalTextAlignment(TextLabelVerticalAlignment alignment) { VerticalAlignment = alignment; }
	TextLabelVerticalAlignment GetVerticalTextAlignment() const { return VerticalAlignment; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;
	double GetPreferredHeightForWidth(double width) override;

protected:
	void OnPaint(Canvas* canvas) override;

private:
	void FillLayout(SpanLayout& layout, const Colorf& color) const;

	std::string Text;
	TextLabelAlignment Alignment = TextLabelAlignment::Left;
	TextLabelVerticalAlignment VerticalAlignment = TextLabelVerticalAlignment::Center;
};
