#pragma once

// Cuts a tile's span on one axis, [d0, d1] on the screen, to the clip span [c0, c1], moving its texture
// span [t0, t1] in proportion. The canvas and the Deus Ex graphics context clip their tiles with it.
inline void ClipTileAxis(float& d0, float& d1, float& t0, float& t1, float c0, float c1)
{
	float k = (t1 - t0) / (d1 - d0);
	if (c0 > d0)
	{
		t0 += (c0 - d0) * k;
		d0 = c0;
	}
	if (d1 > c1)
	{
		t1 += (c1 - d1) * k;
		d1 = c1;
	}
}
