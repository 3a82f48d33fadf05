/*
 * Measures and paints a toggle's box and label from the widget's style. BoxSize feeds both the
 * preferred sizes and Paint, so measuring and drawing agree on the box.
 */
#include "VeltrinWidgets/Widgets/ToggleBox.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <algorithm>

namespace ToggleBox
{
	Size BoxSize(const Widget* widget)
	{
		std::shared_ptr<Image> image = widget->GetStyleImage("checked-image");
		if (!image)
			return Size(12.0, 12.0);
		double width = widget->GetStyleDouble("checked-image-width");
		double height = widget->GetStyleDouble("checked-image-height");
		// Zero means the style sets no size, and each side falls back to the image's own
		// separately, so the aspect ratio is not kept.
		if (width == 0.0)
			width = image->GetWidth();
		if (height == 0.0)
			height = image->GetHeight();
		return Size(width, height);
	}

	double PreferredWidth(const Widget* widget, const std::string& text)
	{
		return BoxSize(widget).width + widget->GetCanvas()->MeasureText(widget->GetStyleFont(), text).width + 1.0;
	}

	double PreferredHeight(const Widget* widget)
	{
		FontMetrics metrics = widget->GetCanvas()->GetFontMetrics(widget->GetStyleFont());
		return std::max(metrics.Height, BoxSize(widget).height);
	}

	void Paint(const Widget* widget, Canvas* canvas, bool checked, const std::string& text)
	{
		std::shared_ptr<Font> font = widget->GetStyleFont();
		FontMetrics metrics = canvas->GetFontMetrics(font);
		// Centres the text line in the widget: height 20 with a line of 16 and an ascent of 12
		// gives 2 + 12 = 14.
		double baseline = (widget->GetSize().height - metrics.Height) * 0.5 + metrics.Ascent;
		double p = widget->GridFitSize(1.0);
		double s = widget->GridFitSize(10.0);
		double y0 = widget->GridFitPosition(baseline - 0.5 * s);
		// The same box size serves both states, so the label does not shift when the state
		// changes.
		Size box = BoxSize(widget);

		const char* prefix = checked ? "checked-" : "unchecked-";
		std::shared_ptr<Image> image = widget->GetStyleImage(std::string(prefix) + "image");
		if (image)
		{
			// The image's middle sits at y0; a positive align raises it.
			double y = y0 - 0.5 * box.height - widget->GetStyleDouble(std::string(prefix) + "align");
			canvas->DrawImage(image, Rect(0.0, y, box.width, box.height));
		}
		else
		{
			// Squares are painted from the outside in, each covering the middle of the last. With
			// p = 1 and s = 10 they are 10, 8 and 6 wide, which leaves rings of 1.
			canvas->FillRect(Rect(0.0, y0 - 6.0 * p, s, s), widget->GetStyleColor(std::string(prefix) + "outer-border-color"));
			canvas->FillRect(Rect(p, y0 - 5.0 * p, s - 2.0 * p, s - 2.0 * p), widget->GetStyleColor(std::string(prefix) + "inner-border-color"));
			if (checked)
				canvas->FillRect(Rect(2.0 * p, y0 - 4.0 * p, s - 4.0 * p, s - 4.0 * p), widget->GetStyleColor("checked-color"));
		}
		canvas->DrawText(font, Point(box.width + 2.0, baseline), text, widget->GetStyleColor("color"));
	}
}
