/*
 * Makes a cursor, moving the frame list in rather than copying it.
 */
#include "VeltrinWidgets/Core/CustomCursor.h"

std::shared_ptr<CustomCursor> CustomCursor::Create(std::vector<std::shared_ptr<Image>> frames, Point hotspot)
{
	return std::make_shared<CustomCursorImpl>(std::move(frames), hotspot);
}
