#pragma once

#include <string>
#include <vector>

// The films one "playavi" command plays, in order: an opening film whose last picture is carved and laid
// over the main film, the main film, and a closing film. Empty names are not played.
struct MovieSequence
{
	std::string Opening;
	std::string Main;
	std::string Closing;
};

// The command's words, "playavi" included: two words or fewer play nothing; "playavi NAME X" plays NAME;
// "playavi NAME Y Z..." plays buildup.avi, NAME and breakdn.avi; "playavi FIRST C NAME Z..." plays FIRST,
// NAME and breakdn.avi; any other longer command plays NAME alone.
MovieSequence ChooseMovieFilms(const std::vector<std::string>& words);
