#include "Utils/NameString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace
{
	// The name table lives as long as the process and never forgets a text: a test that counts what new
	// texts add takes texts no earlier run of it in this process has interned.
	std::string UnseenStem(const std::string& stem)
	{
		static int runs = 0;
		return stem + "Run" + std::to_string(++runs) + "_";
	}
}

TEST(NameString, NoneAndEmptyText)
{
	NameString none;
	EXPECT_EQ(none.UpperIndex, 0);
	EXPECT_EQ(none.ExactIndex, 0);
	EXPECT_EQ(none.ToString(), "None");
	EXPECT_TRUE(none.IsNone());

	NameString("Something");
	size_t before = NameStringTable::Count();
	NameString empty("");
	EXPECT_EQ(empty.UpperIndex, 0);
	EXPECT_EQ(empty.ExactIndex, 0);
	EXPECT_EQ(NameStringTable::Count(), before);

	NameString lower("none");
	EXPECT_EQ(lower.UpperIndex, 0);
	EXPECT_EQ(lower.ToString(), "none");
	EXPECT_TRUE(lower == none);
}

TEST(NameString, CaseInsensitiveEqualityKeepsEachSpelling)
{
	NameString a("PlayerPawn");
	NameString b("playerpawn");
	NameString c("PlayerPawn");
	EXPECT_TRUE(a == b);
	EXPECT_FALSE(a != b);
	EXPECT_EQ(a.ToString(), "PlayerPawn");
	EXPECT_EQ(b.ToString(), "playerpawn");
	EXPECT_EQ(a.ExactIndex, c.ExactIndex);
	EXPECT_NE(a.ExactIndex, b.ExactIndex);
	EXPECT_TRUE(a == "PLAYERPAWN");
	EXPECT_TRUE(a == std::string("playerPawn"));
	EXPECT_FALSE(a == "Pawn");
	EXPECT_EQ(std::hash<NameString>()(a), std::hash<NameString>()(b));
}

TEST(NameString, NonAsciiBytesAreNotFolded)
{
	EXPECT_FALSE(NameString("\xc3\xa4rger") == NameString("\xc3\x84rger"));
	EXPECT_TRUE(NameString("\xc3\xa4rger") == NameString("\xc3\xa4RGER"));
}

TEST(NameString, ComparingWithNewTextInternsIt)
{
	NameString name("Known");
	const std::string unseen = UnseenStem("NeverSeenBeforeText");
	size_t before = NameStringTable::Count();
	EXPECT_FALSE(name == unseen.c_str());
	EXPECT_EQ(NameStringTable::Count(), before + 2);
	EXPECT_FALSE(name == unseen.c_str());
	EXPECT_EQ(NameStringTable::Count(), before + 2);
}

TEST(NameString, OrderIsFirstInterningOfUpperText)
{
	NameString zed("ZedOrderTest");
	NameString alpha("AlphaOrderTest");
	EXPECT_TRUE(zed < alpha);
	EXPECT_FALSE(alpha < zed);
	EXPECT_FALSE(NameString("zedordertest") < zed);

	std::map<NameString, int> map;
	map[alpha] = 2;
	map[zed] = 1;
	EXPECT_EQ(map.begin()->first.ToString(), "ZedOrderTest");
	EXPECT_EQ(map.count(NameString("ALPHAORDERTEST")), 1u);
}

TEST(NameString, NullTextIsCallerError)
{
	EXPECT_THROW(NameString(static_cast<const char*>(nullptr)), std::logic_error);
}

TEST(NameString, ManyNamesKeepTheirIndicesAsTheTableGrows)
{
	// Enough names to grow the table several times; every spelling finds its first indices again.
	std::vector<NameString> names;
	const std::string stem = UnseenStem("GrowthName");
	std::string shoutedStem = stem;
	for (char& c : shoutedStem)
		c = char(std::toupper(static_cast<unsigned char>(c)));
	size_t before = NameStringTable::Count();
	for (int i = 0; i < 5000; i++)
		names.push_back(NameString(stem + std::to_string(i)));
	EXPECT_EQ(NameStringTable::Count(), before + 2 * 5000);
	for (int i = 0; i < 5000; i++)
	{
		NameString again(stem + std::to_string(i));
		NameString shouted(shoutedStem + std::to_string(i));
		ASSERT_EQ(again.ExactIndex, names[i].ExactIndex) << i;
		ASSERT_EQ(again.UpperIndex, names[i].UpperIndex) << i;
		ASSERT_EQ(shouted.UpperIndex, names[i].UpperIndex) << i;
		ASSERT_EQ(names[i].ToString(), stem + std::to_string(i));
	}
	// The shouted spellings matched the upper-case texts already there: each added only its exact text.
	EXPECT_EQ(NameStringTable::Count(), before + 3 * 5000);
}

TEST(NameString, TextsDifferingInOneByteOrInLengthStayApart)
{
	// Every length from 1 to 24 and every byte position: the look-up reads texts in words and in
	// overlapping tails, and must neither merge two of these names nor read past a text's last byte.
	const std::string stem = UnseenStem("b");
	std::vector<std::string> texts;
	for (size_t length = stem.size() + 1; length <= stem.size() + 24; length++)
	{
		std::string base = stem + std::string(length - stem.size(), 'a');
		texts.push_back(base);
		for (size_t at = stem.size(); at < length; at++)
		{
			std::string changed = base;
			changed[at] = 'q';
			texts.push_back(changed);
		}
	}
	std::map<int32_t, std::string> byIndex;
	for (const std::string& text : texts)
	{
		// Each text read from a block of exactly its own size: no byte past its end is looked at.
		std::vector<char> block(text.begin(), text.end());
		NameString name = NameStringTable::Intern(std::string_view(block.data(), block.size()));
		ASSERT_EQ(name.ToString(), text);
		ASSERT_TRUE(byIndex.emplace(name.ExactIndex, text).second) << text << " shares a name with " << byIndex[name.ExactIndex];
	}
	for (const std::string& text : texts)
	{
		NameString again(text);
		EXPECT_EQ(byIndex.at(again.ExactIndex), text);
	}
}

TEST(NameString, TextsStayWhereTheyAreAsTheTableGrows)
{
	// A caller may hold a name's text while others are interned: short texts (kept inside their string) and
	// long ones alike keep their address and bytes, and a name made from a held text finds that name.
	const std::string stem = UnseenStem("Held");
	NameString shortName(stem + "S");
	NameString longName(stem + "AFarLongerTextThanAnyShortString");
	const std::string& shortText = shortName.ToString();
	const std::string& longText = longName.ToString();
	const char* shortBytes = shortText.data();
	const char* longBytes = longText.data();
	for (int i = 0; i < 20000; i++)
		NameString(stem + "Filler" + std::to_string(i));
	EXPECT_EQ(&shortName.ToString(), &shortText);
	EXPECT_EQ(&longName.ToString(), &longText);
	EXPECT_EQ(shortText.data(), shortBytes);
	EXPECT_EQ(longText.data(), longBytes);
	EXPECT_EQ(shortText, stem + "S");
	EXPECT_EQ(longText, stem + "AFarLongerTextThanAnyShortString");

	// Interning a table's own text, and a new spelling of it, while the table grows under it.
	NameString again(longName.ToString());
	EXPECT_EQ(again.ExactIndex, longName.ExactIndex);
	std::string shouted = longName.ToString();
	for (char& c : shouted)
		c = char(std::toupper(static_cast<unsigned char>(c)));
	NameString loud(shouted);
	EXPECT_EQ(loud.UpperIndex, longName.UpperIndex);
	EXPECT_EQ(loud.ToString(), shouted);
	EXPECT_EQ(NameStringTable::GetText(longName.UpperIndex), shouted);
}
