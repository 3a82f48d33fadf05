/*
 * Makes a font that holds just its name and height.
 */
#include "VeltrinWidgets/Core/Font.h"

std::shared_ptr<Font> Font::Create(const std::string& name, double height)
{
	return std::make_shared<FontImpl>(name, height);
}
