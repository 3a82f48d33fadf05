#pragma once

#include "VeltrinWidgets/Core/Rect.h"

#include <memory>
#include <vector>

class Image;

// A mouse cursor of its own: one image per animation frame and the point of the image that is the
// cursor's position.
class CustomCursor
{
public:
	virtual ~CustomCursor() = default;

	virtual const std::vector<std::shared_ptr<Image>>& GetFrames() const = 0;
	virtual Point GetHotspot() const = 0;

	static std::shared_ptr<CustomCursor> Create(std::vector<std::shared_ptr<Image>> frames, Point hotspot);
};

class CustomCursorImpl : public CustomCursor
{
public:
	CustomCursorImpl(std::vector<std::shared_ptr<Image>> frames, Point hotspot) : Frames(std::move(frames)), Hotspot(hotspot) {}

	const std::vector<std::shared_ptr<Image>>& GetFrames() const override { return Frames; }
	Point GetHotspot() const override { return Hotspot; }

	std::vector<std::shared_ptr<Image>> Frames;
	Point Hotspot;
};
