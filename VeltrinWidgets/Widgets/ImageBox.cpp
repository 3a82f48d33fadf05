/*
 * Draws one shared image centred in the widget, unscaled or by a single factor for both axes. The
 * preferred size is the image's own size, or zero without an image.
 */
#include "VeltrinWidgets/Widgets/ImageBox.h"

#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Image.h"

#include <algorithm>

ImageBox::ImageBox(Widget* parent) : Widget(parent)
{
}

void ImageBox::SetImage(std::shared_ptr<Image> image)
{
	// Compares pointers, so setting the same image object again does nothing.
	if (image == BoxImage)
		return;
	BoxImage = std::move(image);
	Update();
}

void ImageBox::SetScaleMode(ImageBoxScaleMode mode)
{
	if (mode == ScaleMode)
		return;
	ScaleMode = mode;
	Update();
}

double ImageBox::GetPreferredWidth()
{
	return BoxImage ? double(BoxImage->GetWidth()) : 0.0;
}

double ImageBox::GetPreferredHeight()
{
	return BoxImage ? double(BoxImage->GetHeight()) : 0.0;
}

void ImageBox::OnPaint(Canvas* canvas)
{
	if (!BoxImage)
		return;
	Size content = GetSize();
	double w = BoxImage->GetWidth(), h = BoxImage->GetHeight();
	if (ScaleMode == ImageBoxScaleMode::Center)
	{
		canvas->DrawImage(BoxImage, Point((content.width - w) * 0.5, (content.height - h) * 0.5));
		return;
	}
	// Guards the divisions below.
	if (w <= 0.0 || h <= 0.0)
		return;
	// For a 200x100 image in a 100x100 box, Contain takes 0.5 and draws 100x50 at (0, 25); Cover
	// takes 1 and draws 200x100 at (-50, 0).
	double s = 0.0;
	if (ScaleMode == ImageBoxScaleMode::Contain)
		s = std::min(content.width / w, content.height / h);
	else if (ScaleMode == ImageBoxScaleMode::Cover)
		s = std::max(content.width / w, content.height / h);
	else
		return;
	canvas->DrawImage(BoxImage, Rect((content.width - s * w) * 0.5, (content.height - s * h) * 0.5, s * w, s * h));
}
