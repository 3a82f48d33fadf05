/*
 * Checks how box layouts measure a widget's children and place them. A test fills a layout, hands
 * it to an owner with SetLayout, sets the owner's frame, which runs the layout, and reads back the
 * frames of the items. Preferred sizes come from the bare numbers that Item puts into its logging
 * widgets, so the expected rectangles can be worked out by hand.
 */
#include "WidgetTestFixture.h"

#include "VeltrinWidgets/Core/Layout.h"

namespace
{
	LoggingWidget* Item(std::vector<std::string>* log, const char* name, double width, double height)
	{
		auto* item = new LoggingWidget(log, name);
		item->PreferredWidth = width;
		item->PreferredHeight = height;
		return item;
	}
}

TEST_F(WidgetTest, ARowGivesStretchesTheFreeWidthUnclamped)
{
	struct Case
	{
		double Width;
		Rect A, Stretch, B;
	};
	// The stretch gets what is left after the items and two default gaps of 4: 300 - 100 - 50 - 8
	// = 142. At width 100 that is -58, which is kept, so b starts at 104 - 58 + 4 = 50 and
	// overlaps a.
	const Case cases[] = {
		{ 300, Rect(0, 0, 100, 40), Rect(104, 0, 142, 40), Rect(250, 0, 50, 40) },
		{ 100, Rect(0, 0, 100, 40), Rect(104, 0, -58, 40), Rect(50, 0, 50, 40) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Width);
		Widget owner;
		auto* layout = new HBoxLayout();
		LoggingWidget* a = Item(&Log, "a", 100, 20);
		LoggingWidget* b = Item(&Log, "b", 50, 30);
		layout->AddWidget(a);
		layout->AddStretch();
		layout->AddWidget(b);
		// A null widget adds no item, so the count below stays at 3.
		layout->AddWidget(nullptr);
		owner.SetLayout(layout);
		ASSERT_EQ(layout->GetItems().size(), 3u);
		EXPECT_EQ(owner.FirstChild(), a);
		EXPECT_EQ(owner.LastChild(), b);
		EXPECT_DOUBLE_EQ(owner.GetPreferredWidth(), 158);
		EXPECT_DOUBLE_EQ(owner.GetPreferredHeight(), 30);

		owner.SetFrameGeometry(Rect(0, 0, c.Width, 40));
		EXPECT_EQ(a->GetFrameGeometry(), c.A);
		EXPECT_EQ(layout->GetItems()[1]->GetFrameGeometry(), c.Stretch);
		EXPECT_EQ(b->GetFrameGeometry(), c.B);
	}
}

TEST_F(WidgetTest, AColumnGivesEveryItemTheFullWidthAndAsksHeightsForIt)
{
	Widget owner;
	auto* layout = new VBoxLayout();
	layout->SetSpacing(2);
	LoggingWidget* a = Item(&Log, "a", 10, 20);
	a->SetNoncontentSizes(0, 3, 0, 1);
	layout->AddWidget(a);
	layout->AddStretch();
	layout->AddStretch();
	layout->AddWidget(Item(&Log, "b", 10, 10));
	owner.SetLayout(layout);
	// The first 24 is a's 20 plus its noncontent 3 above and 1 below; four items have three gaps
	// of 2.
	EXPECT_DOUBLE_EQ(owner.GetPreferredHeight(), 24 + 0 + 0 + 10 + 3 * 2);
	owner.SetFrameGeometry(Rect(0, 0, 80, 100));
	const std::vector<Widget*>& items = layout->GetItems();
	EXPECT_EQ(items[0]->GetFrameGeometry(), Rect(0, 0, 80, 24));
	EXPECT_EQ(items[0]->GetContentGeometry(), Rect(0, 3, 80, 20));
	EXPECT_EQ(items[1]->GetFrameGeometry(), Rect(0, 26, 80, 30)); // (100 - 40) / 2 each
	EXPECT_EQ(items[2]->GetFrameGeometry(), Rect(0, 58, 80, 30));
	EXPECT_EQ(items[3]->GetFrameGeometry(), Rect(0, 90, 80, 10));
}

TEST_F(WidgetTest, EmptyAndNestedLayoutsMeasureWhatTheyHold)
{
	Widget owner;
	auto* empty = new HBoxLayout();
	owner.SetLayout(empty);
	EXPECT_EQ(owner.GetPreferredWidth(), 0);
	EXPECT_EQ(owner.GetPreferredHeightForWidth(10), 0);
	owner.SetFrameGeometry(Rect(0, 0, 10, 10));

	// A row's height for a width: a stretch item with noncontent 5 + 5 is asked at its share minus 10.
	class Stretchy : public LoggingWidget
	{
	public:
		Stretchy(std::vector<std::string>* log) : LoggingWidget(log, "s") { Stretching = true; }
		double GetPreferredHeightForWidth(double width) override
		{
			AskedWidth = width;
			return 7;
		}
		double AskedWidth = -1;
	};
	Widget row;
	auto* inner = new HBoxLayout();
	auto* stretch = new Stretchy(&Log);
	stretch->SetNoncontentSizes(5, 0, 5, 0);
	inner->AddWidget(Item(&Log, "fixed", 100, 3));
	inner->AddWidget(stretch);
	auto* outer = new VBoxLayout();
	outer->AddLayout(inner);
	row.SetLayout(outer);
	EXPECT_EQ(row.FirstChild()->LastChild(), stretch); // nested under a plain widget
	EXPECT_DOUBLE_EQ(row.GetPreferredWidth(), 100 + 4 + 10);
	// The stretch's share is 200 - 100 - 4 = 96, less its noncontent 10 gives 86. The row is as
	// high as its tallest item: 7 against 3.
	EXPECT_DOUBLE_EQ(inner->GetPreferredHeightForWidth(200), 7);
	EXPECT_DOUBLE_EQ(stretch->AskedWidth, 86);
}
