#include "VeltrinWidgets/Core/Canvas.h"

#include <stdexcept>

// Canvas text: the font groups, glyph textures and text layout are built on the TrueType reader.
// Until that is in place every text operation fails loudly instead of drawing or measuring nothing.

namespace
{
	[[noreturn]] void NoTextRenderer()
	{
		throw std::runtime_error("Canvas text is not available: no font renderer is built in");
	}
}

std::shared_ptr<CanvasFontGroup> Canvas::GetFontGroup(const std::shared_ptr<Font>&)
{
	NoTextRenderer();
}

void Canvas::DrawText(const std::shared_ptr<Font>&, const Point&, const std::string&, const Colorf&)
{
	NoTextRenderer();
}

void Canvas::DrawTextInBox(const std::shared_ptr<Font>& font, const Point& pos, const Rect&, const std::string& text, const Colorf& color)
{
	DrawText(font, pos, text, color);
}

Rect Canvas::MeasureText(const std::shared_ptr<Font>&, const std::string&)
{
	NoTextRenderer();
}

FontMetrics Canvas::GetFontMetrics(const std::shared_ptr<Font>&)
{
	NoTextRenderer();
}

TextLineBox Canvas::GetLineBaseline(const std::shared_ptr<Font>&)
{
	NoTextRenderer();
}

int Canvas::GetCharacterIndex(const std::shared_ptr<Font>&, const std::string&, double)
{
	NoTextRenderer();
}
