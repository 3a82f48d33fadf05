#include "VeltrinFoundation/UTF8Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
	using Walk = std::vector<std::pair<uint32_t, size_t>>;

	// Reads the whole buffer forwards, collecting (character, length) pairs.
	Walk ReadAll(const std::string& bytes)
	{
		UTF8Reader reader(bytes.data(), bytes.size());
		Walk walk;
		while (!reader.IsEnd())
		{
			walk.push_back({ reader.Character(), reader.CharLength() });
			reader.Next();
		}
		return walk;
	}
}

TEST(UTF8ReaderTest, DecodesAndResynchronisesOnBrokenInput)
{
	struct Case
	{
		std::string Bytes;
		Walk Expected;
	};
	const Case cases[] = {
		{ "A\xC3\xA9", { { 'A', 1 }, { 0xE9, 2 } } },
		{ "\x80", { { '?', 1 } } },
		{ "A\xC3", { { 'A', 1 }, { '?', 1 } } },                       // lead byte cut off by the end
		{ "\xE2\x82" "A", { { '?', 1 }, { '?', 1 }, { 'A', 1 } } },     // missing continuation
		{ std::string("\xC0\x80", 2), { { 0, 2 } } },                  // overlong zero decodes as is
		{ "\xE2\x82\xAC", { { 0x20AC, 3 } } },
		{ "\xF0\x9F\x98\x80", { { 0x1F600, 4 } } },
		{ "\xED\xA0\x80", { { 0xD800, 3 } } },                         // surrogates are not rejected
		{ "\xF8\x88\x80\x80\x80", { { 0x200000, 5 } } },               // five-byte form
		{ "\xFD\xBF\xBF\xBF\xBF\xBF", { { 0x7FFFFFFF, 6 } } },         // six-byte form
		{ "\x7F\xFF", { { 0x7F, 1 }, { '?', 1 } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(c.Bytes));
		EXPECT_EQ(ReadAll(c.Bytes), c.Expected);
	}
}

TEST(UTF8ReaderTest, EndReadsAsZeroWithoutMoving)
{
	std::string bytes = "A";
	UTF8Reader reader(bytes.data(), bytes.size());
	reader.Next();
	EXPECT_TRUE(reader.IsEnd());
	EXPECT_EQ(reader.Character(), 0u);
	EXPECT_EQ(reader.CharLength(), 0u);
	reader.Next();
	EXPECT_EQ(reader.Position(), 1u);

	// A position set past the end is kept as is and still reads as the end.
	reader.SetPosition(5);
	EXPECT_EQ(reader.Position(), 5u);
	EXPECT_EQ(reader.Character(), 0u);

	UTF8Reader empty(nullptr, 0);
	EXPECT_TRUE(empty.IsEnd());
	empty.Prev();
	EXPECT_EQ(empty.Position(), 0u);
}

TEST(UTF8ReaderTest, PrevStepsBackOneCharacter)
{
	std::string bytes = "A\xE2\x82\xAC";
	UTF8Reader reader(bytes.data(), bytes.size());
	reader.SetPosition(bytes.size());
	reader.Prev();
	EXPECT_EQ(reader.Position(), 1u);
	EXPECT_EQ(reader.Character(), 0x20ACu);
	reader.Prev();
	EXPECT_EQ(reader.Position(), 0u);
	reader.Prev();
	EXPECT_EQ(reader.Position(), 0u);

	// Beyond the end Prev first clamps to the end.
	reader.SetPosition(100);
	reader.Prev();
	EXPECT_EQ(reader.Position(), 1u);
}

TEST(UTF8ReaderTest, PrevCrossesStrayContinuationBytesOneAtATime)
{
	std::string bytes = "A\x80\x80";
	UTF8Reader reader(bytes.data(), bytes.size());
	reader.SetPosition(bytes.size());
	std::vector<size_t> positions;
	while (reader.Position() > 0)
	{
		reader.Prev();
		positions.push_back(reader.Position());
	}
	EXPECT_EQ(positions, (std::vector<size_t>{ 2, 1, 0 }));

	// A long run steps back the same way, each step looking no further than a lead could reach.
	std::string run = "\xE2\x82\xAC" + std::string(1 << 20, '\x80');
	UTF8Reader longReader(run.data(), run.size());
	longReader.SetPosition(run.size());
	size_t steps = 0;
	while (longReader.Position() > 0)
	{
		longReader.Prev();
		steps++;
	}
	EXPECT_EQ(steps, run.size() - 2);
}

TEST(UTF8ReaderTest, AlignToCharStart)
{
	struct Case
	{
		std::string Bytes;
		size_t Start;
		size_t Expected;
	};
	const Case cases[] = {
		{ "A\xE2\x82\xAC", 3, 1 },      // inside a sequence: back to its lead
		{ "A\xE2\x82\xAC", 1, 1 },      // already at a lead
		{ "A\x80\x80", 2, 2 },          // the lead before has no trailing bytes
		{ "\x80\x80", 1, 1 },           // stray bytes down to the start
		{ "\xC3\x80\x80", 2, 2 },       // beyond the reach of the lead
		{ "\xC3\x80\x80", 1, 0 },
		{ "AB", 2, 2 },                 // at the end nothing happens
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(c.Bytes) + " at " + std::to_string(c.Start));
		UTF8Reader reader(c.Bytes.data(), c.Bytes.size());
		reader.SetPosition(c.Start);
		reader.AlignToCharStart();
		EXPECT_EQ(reader.Position(), c.Expected);
	}
}
