#pragma once

#include <vector>

struct MovieFrame;

// One row of the screen-shaped window that is cut into the last picture of an opening film: pixels
// Left + 1 to Right - 2 become transparent, Left and Right - 1 half-transparent black.
struct MovieWindowSpan
{
	int Row = 0;
	int Left = 0;
	int Right = 0; // exclusive
};

// The window's spans in row order (two per row in the top band), for pictures of 476 x 325 pixels or more.
const std::vector<MovieWindowSpan>& GetMovieWindowSpans();

// Cuts the window into the picture; the parts of it outside a smaller picture are left out.
void CarveMovieWindow(MovieFrame& frame);
