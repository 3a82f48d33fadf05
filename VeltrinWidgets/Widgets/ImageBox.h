#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>
#include <memory>

class Image;

enum class ImageBoxScaleMode : int32_t
{
	Center = 0,  // at its own size, centred
	Contain = 1, // scaled to fit inside, aspect kept
	Cover = 2,   // scaled to cover the content, aspect kept
};

// A passive image in the content area, at its own size or scaled.
class ImageBox : public Widget
{
public:
	explicit ImageBox(Widget* parent = nullptr);

	void SetImage(std::shared_ptr<Image> image);
	const std::shared_ptr<Image>& GetImage() const { return BoxImage; }
	void SetScaleMode(ImageBoxScaleMode mode);
	ImageBoxScaleMode GetScaleMode() const { return ScaleMode; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

protected:
	void OnPaint(Canvas* canvas) override;

private:
	std::shared_ptr<Image> BoxImage;
	ImageBoxScaleMode ScaleMode = ImageBoxScaleMode::Center;
};
