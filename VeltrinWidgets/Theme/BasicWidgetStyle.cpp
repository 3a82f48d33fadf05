/*
 * Paints a widget's frame from style properties in back-to-front order, so that each layer covers
 * the one before it. Colours with zero alpha skip their fill, which is how a style turns off the
 * plain frame and leaves only an image. The image part is translated from individual properties
 * into a BorderImageBox and a BorderImage, and BorderImagePainter does the slicing and drawing.
 * Nothing is kept between calls: each Paint reads the properties again.
 */
#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/BorderImagePainter.h"
#include "VeltrinWidgets/Theme/WidgetStyle.h"

// The frame of a widget: background, one-device-pixel border lines whatever the border widths, then the
// border image. Every value is read through the widget, so its own values win over the theme's.
void BasicWidgetStyle::Paint(Widget* widget, Canvas* canvas, double width, double height)
{
	Colorf background = widget->GetStyleColor("background-color");
	if (background.a > 0.0f)
		canvas->FillRect(Rect(0.0, 0.0, width, height), background);

	Colorf left = widget->GetStyleColor("border-left-color");
	Colorf top = widget->GetStyleColor("border-top-color");
	Colorf right = widget->GetStyleColor("border-right-color");
	Colorf bottom = widget->GetStyleColor("border-bottom-color");
	// One thickness serves all four lines. It is also subtracted from width and height below, so
	// the right and bottom lines lie inside the widget's rectangle instead of just past it.
	double px = widget->GridFitSize(1.0);
	// The horizontal lines span the full width and the vertical ones the full height, so they
	// overlap in the corner squares, where the side lines come last. A side that is skipped leaves
	// the others at full length: with a transparent bottom colour, the left and right lines still
	// reach the bottom edge.
	if (top.a > 0.0f)
		canvas->FillRect(Rect(0.0, 0.0, width, px), top);
	if (bottom.a > 0.0f)
		canvas->FillRect(Rect(0.0, height - px, width, px), bottom);
	if (left.a > 0.0f)
		canvas->FillRect(Rect(0.0, 0.0, px, height), left);
	if (right.a > 0.0f)
		canvas->FillRect(Rect(width - px, 0.0, px, height), right);

	// The background and the lines are already painted here, so a widget without a border image
	// keeps its plain frame.
	std::shared_ptr<Image> source = widget->GetStyleImage("border-image-source");
	if (!source)
		return;

	BorderImageBox box;
	// The box is the same rectangle the background fills. The outsets of the image stay at their
	// default of zero, so the image ends exactly at the widget's edges.
	box.Box = Rect(0.0, 0.0, width, height);
	box.BorderLeft = widget->GetStyleDouble("border-left-width");
	box.BorderRight = widget->GetStyleDouble("border-right-width");
	box.BorderTop = widget->GetStyleDouble("border-top-width");
	box.BorderBottom = widget->GetStyleDouble("border-bottom-width");

	// Pairs a property's number with the kind the painter will read it as. The explicit cast to
	// float is required, because brace initialisation does not accept a narrowing from double.
	auto length = [&](const char* name, StyleLength::Kind kind) { return StyleLength{ kind, float(widget->GetStyleDouble(name)) }; };
	BorderImage image;
	image.Source = source;
	// Kind Length makes EdgeWidth take the value as it stands: 4 gives an edge of 4 units,
	// whatever the border width is.
	image.WidthTop = length("border-top-image-width", StyleLength::Length);
	image.WidthBottom = length("border-bottom-image-width", StyleLength::Length);
	image.WidthLeft = length("border-left-image-width", StyleLength::Length);
	image.WidthRight = length("border-right-image-width", StyleLength::Length);
	// When this is false the centre cell is left out and the background painted above shows
	// through the middle.
	image.Fill = widget->GetStyleBool("border-center-image-slice");
	// Slices count pixels of the source image, not widget units. A slice of 8 with an image width
	// of 4 squeezes 8 image pixels into 4 units. The repeat modes keep their default, Stretch, so
	// each cell is drawn as a single piece.
	image.SliceTop = length("border-top-image-slice", StyleLength::Number);
	image.SliceBottom = length("border-bottom-image-slice", StyleLength::Number);
	image.SliceLeft = length("border-left-image-slice", StyleLength::Number);
	image.SliceRight = length("border-right-image-slice", StyleLength::Number);
	BorderImagePainter::Draw(canvas, box, image);
}
