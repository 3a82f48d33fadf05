/*
 * Builds a fixed table of row spans on first use and writes it into a picture as transparent
 * pixels with half-transparent ends. The table does not depend on the picture's size, so the
 * carving clips it to the picture.
 */
#include "Video/MovieCarve.h"

#include "Video/VideoPlayer.h"

namespace
{
	int Trunc(float value) { return int(value); }

	// Three bands of rows; the edges follow straight lines computed in single precision from the band's
	// counter k (m = k + 0.5).
	std::vector<MovieWindowSpan> MakeSpans()
	{
		std::vector<MovieWindowSpan> spans;
		// Rows 126 to 143 have a left and a right piece with a gap between. For k = 1, m is 1.5
		// and the left piece runs from 231.6 to 259.4, stored as 231 and 259.
		for (int k = 1; k <= 18; k++)
		{
			float m = float(k) + 0.5f;
			spans.push_back({ 125 + k, Trunc(232.5f - 71.0f * m / 121.0f), Trunc(258.5f + 12.0f * m / 19.0f) });
			spans.push_back({ 125 + k, Trunc(380.5f - 12.0f * m / 19.0f), Trunc(406.5f + 69.0f * m / 121.0f) });
		}
		for (int k = 19; k <= 120; k++)
		{
			float m = float(k) + 0.5f;
			spans.push_back({ 125 + k, Trunc(232.5f - 71.0f * m / 121.0f), Trunc(406.5f + 69.0f * m / 121.0f) });
		}
		for (int k = 0; k <= 78; k++)
		{
			float m = float(k) + 0.5f;
			spans.push_back({ 246 + k, Trunc(161.5f + 49.0f * m / 81.0f), Trunc(475.5f - 48.0f * m / 81.0f) });
		}
		return spans;
	}
}

const std::vector<MovieWindowSpan>& GetMovieWindowSpans()
{
	static const std::vector<MovieWindowSpan> spans = MakeSpans();
	return spans;
}

void CarveMovieWindow(MovieFrame& frame)
{
	if (frame.Width <= 0 || frame.Height <= 0 || frame.Pixels.size() < size_t(frame.Width) * size_t(frame.Height))
		return;
	// Checks the column only; the loop below has to rule out rows beyond the picture.
	auto set = [&](int row, int x, uint32_t value) {
		if (x >= 0 && x < frame.Width)
			frame.Pixels[size_t(row) * size_t(frame.Width) + size_t(x)] = value;
	};
	for (const MovieWindowSpan& span : GetMovieWindowSpans())
	{
		if (span.Row >= frame.Height)
			continue;
		for (int x = span.Left + 1; x <= span.Right - 2; x++)
			set(span.Row, x, 0);
		set(span.Row, span.Left, 0x80000000u);
		set(span.Row, span.Right - 1, 0x80000000u);
	}
}
