/*
 * Checks which opening, main and closing films ChooseMovieFilms picks from the words of a playavi
 * command.
 */
#include "Video/MovieSequence.h"

#include <gtest/gtest.h>

TEST(MovieSequence, FilmsOfThePlayaviWords)
{
	// Two words play nothing. Y adds the surrounding films only in upper case and with Z after it.
	// With C, the fourth word becomes the main film only if Z follows; otherwise the first film
	// stays the main one.
	const struct
	{
		std::vector<std::string> Words;
		const char* Opening;
		const char* Main;
		const char* Closing;
	} cases[] = {
		{ { "playavi" }, "", "", "" },
		{ { "playavi", "intro.avi" }, "", "", "" },
		{ { "playavi", "intro.avi", "X" }, "", "intro.avi", "" },
		{ { "playavi", "intro.avi", "Y" }, "", "intro.avi", "" },
		{ { "playavi", "intro.avi", "X", "Z" }, "", "intro.avi", "" },
		{ { "playavi", "intro.avi", "Y", "Z" }, "buildup.avi", "intro.avi", "breakdn.avi" },
		{ { "playavi", "intro.avi", "y", "Z" }, "", "intro.avi", "" },
		{ { "playavi", "first.avi", "C", "main.avi" }, "", "first.avi", "" },
		{ { "playavi", "first.avi", "C", "main.avi", "Z" }, "first.avi", "main.avi", "breakdn.avi" },
	};
	for (const auto& c : cases)
	{
		MovieSequence films = ChooseMovieFilms(c.Words);
		SCOPED_TRACE(testing::PrintToString(c.Words));
		EXPECT_EQ(films.Opening, c.Opening);
		EXPECT_EQ(films.Main, c.Main);
		EXPECT_EQ(films.Closing, c.Closing);
	}
}
