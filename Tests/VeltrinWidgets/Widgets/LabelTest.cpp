// TextLabel and ImageBox on the fixed-advance font: preferred sizes, alignment and the scale modes.
#include "TextWidgetFixture.h"

#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

// Measures labels and image boxes, then paints them and reads back the glyph boxes and tiles that
// the canvas recorded. The painting tests set a frame before PaintNow, because alignment and
// scaling depend on it. UpdatePending on the fake window shows whether a setter asked for a
// repaint; a test clears it by hand first, or an earlier request would hide the answer.
TEST_F(TextWidgetTest, TextLabelSizesAreTheLayoutsPlusOne)
{
	OpenWindow(200, 100);
	auto* label = new TextLabel(Window.get());
	EXPECT_DOUBLE_EQ(label->GetPreferredWidth(), 1.0);
	EXPECT_DOUBLE_EQ(label->GetPreferredHeight(), 1.0);

	label->SetText("ab\nabcd\n");
	// Four characters at 10 units make 40, plus one.
	EXPECT_DOUBLE_EQ(label->GetPreferredWidth(), 41.0) << "the widest line, unwrapped";
	EXPECT_DOUBLE_EQ(label->GetPreferredHeight(), 2 * 12.4 + 1.0) << "the trailing empty line adds nothing";

	label->SetText("aa bb cc");
	// Fifty units hold exactly five characters, so "aa bb" fills the first line and "cc" wraps to
	// the second.
	EXPECT_DOUBLE_EQ(label->GetPreferredHeightForWidth(50), 2 * 12.4 + 1.0);
	EXPECT_EQ(label->GetVerticalTextAlignment(), TextLabelVerticalAlignment::Center);
}

TEST_F(TextWidgetTest, TextLabelAlignsEachLineAndRepaintsOnlyOnChange)
{
	OpenWindow(200, 100);
	auto* label = new TextLabel(Window.get());
	label->SetFrameGeometry(Rect(0, 0, 100, 40));
	label->SetText("AA AAAAAAAAAAAA"); // the second word is wider than the label
	label->SetTextAlignment(TextLabelAlignment::Right);
	label->SetVerticalTextAlignment(TextLabelVerticalAlignment::Top);
	PaintNow();
	// The first line ends at the right edge, the over-long one
	// stays at the left.
	ASSERT_EQ(Canvas->Glyphs.size(), 15u) << "fourteen squares and the space";
	// "AA" is 20 wide and ends at 100, so it starts at 80. Glyph 2 is the space, which makes glyph
	// 3 the first letter of the long word.
	EXPECT_EQ(Canvas->Glyphs[0].Box.x, 80.0);
	EXPECT_EQ(Canvas->Glyphs[3].Box.x, 0.0);
	EXPECT_LT(Canvas->Glyphs[0].Box.y, Canvas->Glyphs[3].Box.y);

	FakeWindow()->UpdatePending = false;
	label->SetText("AA AAAAAAAAAAAA");
	label->SetVerticalTextAlignment(TextLabelVerticalAlignment::Bottom);
	EXPECT_FALSE(FakeWindow()->UpdatePending) << "an equal text and the vertical alignment ask for no repaint";
	label->SetTextAlignment(TextLabelAlignment::Center);
	EXPECT_TRUE(FakeWindow()->UpdatePending);
}

TEST_F(TextWidgetTest, ImageBoxCentresContainsAndCovers)
{
	OpenWindow(200, 100);
	auto* box = new ImageBox(Window.get());
	box->SetFrameGeometry(Rect(0, 0, 100, 50));
	EXPECT_DOUBLE_EQ(box->GetPreferredWidth(), 0.0);
	PaintNow();
	EXPECT_TRUE(Canvas->Tiles.empty());

	std::vector<uint32_t> pixels(200 * 200, 0xFF00FF00u);
	std::shared_ptr<Image> image = Image::Create(200, 200, ImageFormat::R8G8B8A8, pixels.data());
	box->SetImage(image);
	EXPECT_DOUBLE_EQ(box->GetPreferredWidth(), 200.0);
	EXPECT_DOUBLE_EQ(box->GetPreferredHeight(), 200.0);
	// The frame is 100 by 50 and the image 200 by 200. Center keeps the size: (100 - 200) / 2 =
	// -50 and (50 - 200) / 2 = -75. Contain takes the smaller scale, 50 / 200, and gets 50 by 50
	// at x 25. Cover takes the larger, 100 / 200, and gets 100 by 100 at y -25.
	struct Case
	{
		ImageBoxScaleMode mode;
		Rect drawn;
	} cases[] = {
		{ ImageBoxScaleMode::Center, Rect(-50, -75, 200, 200) },
		{ ImageBoxScaleMode::Contain, Rect(25, 0, 50, 50) },
		{ ImageBoxScaleMode::Cover, Rect(0, -25, 100, 100) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.mode));
		box->SetScaleMode(c.mode);
		PaintNow();
		ASSERT_EQ(Canvas->Tiles.size(), 1u);
		EXPECT_EQ(Canvas->Tiles[0], c.drawn);
	}

	FakeWindow()->UpdatePending = false;
	box->SetImage(image);
	EXPECT_FALSE(FakeWindow()->UpdatePending) << "the same image pointer changes nothing";
}
