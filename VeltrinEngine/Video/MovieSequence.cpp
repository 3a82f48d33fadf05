/*
 * Chooses the film names from the number of words and a case-sensitive letter in words[2].
 */
#include "Video/MovieSequence.h"

MovieSequence ChooseMovieFilms(const std::vector<std::string>& words)
{
	MovieSequence films;
	size_t count = words.size();
	if (count <= 2)
		return films;
	// Y with three words falls through to the last case.
	if (count >= 4 && words[2] == "Y")
	{
		films.Opening = "buildup.avi";
		films.Main = words[1];
		films.Closing = "breakdn.avi";
	}
	else if (count >= 5 && words[2] == "C")
	{
		films.Opening = words[1];
		films.Main = words[3];
		films.Closing = "breakdn.avi";
	}
	else
		films.Main = words[1];
	return films;
}
