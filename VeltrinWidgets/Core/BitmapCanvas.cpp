#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELTRIN_CANVAS_SSE2 1
#endif

namespace
{
	// Pixel coordinates far outside any buffer are held here, so that float-to-int conversions of
	// arbitrary primitive arguments stay defined.
	constexpr int CoordLimit = 1 << 30;

	// int() of a float: toward zero, bounded; NaN gives 0.
	int TruncToInt(float v)
	{
		if (!(v == v))
			return 0;
		if (v <= -float(CoordLimit))
			return -CoordLimit;
		if (v >= float(CoordLimit))
			return CoordLimit;
		return int(v);
	}

	// A colour channel as 0..scale: the product truncated toward zero, limited to the range.
	int ToChannel(float c, float scale)
	{
		float v = c * scale;
		if (v > scale)
			return int(scale);
		if (!(v >= 0.0f))
			return 0;
		return int(v);
	}

	int To255(float c) { return ToChannel(c, 255.0f); }
	int To256(float c) { return ToChannel(c, 256.0f); }

	uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

	uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

	float Frac(float v) { return v - std::floor(v); }

	// Fractional position between two texels in 128ths: 0..128 (128 only when the fraction rounds up to 1).
	int Weight128(float f)
	{
		return std::clamp(TruncToInt(Frac(f) * 128.0f), 0, 128);
	}

	// Premultiplied fill of one row: each channel d becomes (d * inv + src * 256 + 127) >> 8, limited to 255.
	// src holds B, G, R, A.
	void BlendFillRowScalar(uint32_t* row, int count, uint32_t inv, const uint32_t src[4])
	{
		for (int i = 0; i < count; i++)
		{
			uint32_t d = row[i];
			uint32_t out = 0;
			for (int c = 0; c < 4; c++)
			{
				uint32_t v = (Channel(d, c * 8) * inv + src[c] * 256 + 127) >> 8;
				out |= std::min(v, 255u) << (c * 8);
			}
			row[i] = out;
		}
	}

	void BlendFillRow(uint32_t* row, int count, uint32_t inv, const uint32_t src[4])
	{
		int i = 0;
#ifdef VELTRIN_CANVAS_SSE2
		// src * 256 is a multiple of 256, so the sum splits into ((d * inv + 127) >> 8) + src, which stays
		// within 16 bits; packing with unsigned saturation does the limit to 255.
		const __m128i zero = _mm_setzero_si128();
		const __m128i inv16 = _mm_set1_epi16(short(inv));
		const __m128i bias = _mm_set1_epi16(127);
		const __m128i src16 = _mm_setr_epi16(short(src[0]), short(src[1]), short(src[2]), short(src[3]),
			short(src[0]), short(src[1]), short(src[2]), short(src[3]));
		for (; i + 2 <= count; i += 2)
		{
			__m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)), zero);
			d = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inv16), bias), 8);
			d = _mm_add_epi16(d, src16);
			_mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(d, d));
		}
#endif
		BlendFillRowScalar(row + i, count - i, inv, src);
	}

	void SetRow(uint32_t* row, int count, uint32_t value)
	{
		int i = 0;
#ifdef VELTRIN_CANVAS_SSE2
		const __m128i v = _mm_set1_epi32(int(value));
		for (; i + 4 <= count; i += 4)
			_mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
#endif
		for (; i < count; i++)
			row[i] = value;
	}

	// Bilinear tile arithmetic shared by both paths, for one destination pixel. Weights of the four
	// texels: upper-left, upper-right, lower-left, lower-right; tint holds B, G, R, A (0..256).
	uint32_t TilePixelScalar(uint32_t dest, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, int F, int K, const int tint[4])
	{
		int L = 128 - K;
		int w01 = F * L >> 7;
		int w00 = L * (128 - F) >> 7;
		int w10 = (128 - F) * K >> 7;
		int w11 = 128 - w01 - w00 - w10;

		int tinted[4];
		for (int c = 0; c < 4; c++)
		{
			int shift = c * 8;
			int sample = (w01 * int(Channel(p01, shift)) + w00 * int(Channel(p00, shift)) + w10 * int(Channel(p10, shift)) + w11 * int(Channel(p11, shift)) + 63) >> 7;
			tinted[c] = (tint[c] * sample + 127) >> 8;
		}
		int aa = tinted[3] + (tinted[3] >> 7);
		uint32_t out = 0;
		for (int c = 0; c < 4; c++)
		{
			int d = int(Channel(dest, c * 8));
			out |= uint32_t((tinted[c] * aa + d * (256 - aa) + 127) >> 8) << (c * 8);
		}
		return out;
	}

	// Source row or column index of a position: floor(f) and the next one, both clamped to the texture.
	// The floor, not int(), matches the weights: in front of the first texel (f between -1 and 0) both
	// indices clamp to it, instead of mixing in the second texel by the wrong fraction.
	void TexelPair(float f, int size, int& first, int& second)
	{
		int i = TruncToInt(std::floor(f));
		first = std::clamp(i, 0, size - 1);
		second = std::clamp(i + 1, 0, size - 1);
	}

#ifdef VELTRIN_CANVAS_SSE2
	// Destination pixels j..end-1 of one tile row (columns[0] belongs to firstColumn), two per step in 16-bit lanes; returns where it
	// stopped (at most one pixel is left for the scalar tail). Every intermediate stays below 65536:
	// the weights sum to 128, and a tinted channel times alpha plus the destination times (256 - alpha)
	// is at most 255 * 256. When every weight falls on the upper-left texel (whole texel positions),
	// the sample is that texel, which the weighted sum would give as well.
	template<typename Column>
	int TileRowSse2(uint32_t* dest, int j, int end, const Column* columns, int firstColumn, const uint32_t* row0, const uint32_t* row1, int K, bool wholeTexels, const int tint[4])
	{
		const __m128i zero = _mm_setzero_si128();
		const __m128i k16 = _mm_set1_epi16(short(K));
		const __m128i l16 = _mm_set1_epi16(short(128 - K));
		const __m128i w128 = _mm_set1_epi16(128);
		const __m128i w256 = _mm_set1_epi16(256);
		const __m128i bias63 = _mm_set1_epi16(63);
		const __m128i bias127 = _mm_set1_epi16(127);
		const __m128i tint16 = _mm_setr_epi16(short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]), short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]));
		auto pair = [&](uint32_t a, uint32_t b) { return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))), zero); };
		for (; j + 2 <= end; j += 2)
		{
			const Column& ca = columns[j - firstColumn];
			const Column& cb = columns[j + 1 - firstColumn];
			__m128i sample;
			if (wholeTexels)
			{
				if (cb.Left == ca.Left + 1)
					sample = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + ca.Left)), zero);
				else
					sample = pair(row0[ca.Left], row0[cb.Left]);
			}
			else
			{
				__m128i f = _mm_unpacklo_epi64(_mm_set1_epi16(short(ca.F)), _mm_set1_epi16(short(cb.F)));
				__m128i fi = _mm_sub_epi16(w128, f);
				__m128i w01 = _mm_srli_epi16(_mm_mullo_epi16(f, l16), 7);
				__m128i w00 = _mm_srli_epi16(_mm_mullo_epi16(l16, fi), 7);
				__m128i w10 = _mm_srli_epi16(_mm_mullo_epi16(fi, k16), 7);
				__m128i w11 = _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(w128, w01), w00), w10);

				__m128i sum = _mm_mullo_epi16(pair(row0[ca.Right], row0[cb.Right]), w01);
				sum = _mm_add_epi16(sum, _mm_mullo_epi16(pair(row0[ca.Left], row0[cb.Left]), w00));
				sum = _mm_add_epi16(sum, _mm_mullo_epi16(pair(row1[ca.Left], row1[cb.Left]), w10));
				sum = _mm_add_epi16(sum, _mm_mullo_epi16(pair(row1[ca.Right], row1[cb.Right]), w11));
				sample = _mm_srli_epi16(_mm_add_epi16(sum, bias63), 7);
			}

			__m128i tinted = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sample, tint16), bias127), 8);
			__m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
			__m128i aa = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));

			__m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dest + j)), zero);
			__m128i out = _mm_add_epi16(_mm_mullo_epi16(tinted, aa), _mm_mullo_epi16(d, _mm_sub_epi16(w256, aa)));
			out = _mm_srli_epi16(_mm_add_epi16(out, bias127), 8);
			_mm_storel_epi64(reinterpret_cast<__m128i*>(dest + j), _mm_packus_epi16(out, out));
		}
		return j;
	}
#endif

	// One glyph channel blended in a squared (gamma 2) space; k is the coverage, d the destination and
	// col the colour channel.
	uint32_t GlyphChannel(uint32_t coverageByte, uint32_t destByte, float col)
	{
		float k = coverageByte / 255.0f;
		float d = destByte / 255.0f;
		float v = std::nearbyint(std::sqrt((1.0f - k) * (d * d) + k * (col * col)) * 255.0f + 0.5f);
		if (!(v > 0.0f))
			return 0;
		return v > 255.0f ? 255 : uint32_t(v);
	}
}

std::unique_ptr<Canvas> BitmapCanvas::Create()
{
	return std::make_unique<BitmapCanvas>();
}

BitmapCanvas::~BitmapCanvas() = default;

void BitmapCanvas::Begin(const Colorf& background)
{
	Canvas::Begin(background);
	uint32_t value = Pack(To255(background.a), To255(background.r), To255(background.g), To255(background.b));
	Pixels.clear();
	Pixels.resize(size_t(PixelWidth) * size_t(PixelHeight), value);
}

void BitmapCanvas::End()
{
	if (Window)
		Window->PresentBitmap(PixelWidth, PixelHeight, Pixels.data());
}

std::unique_ptr<CanvasTexture> BitmapCanvas::CreateTexture(int width, int height, const void* pixels, ImageFormat format)
{
	auto texture = std::make_unique<BitmapTexture>();
	if (width <= 0 || height <= 0 || !pixels)
		return texture;

	texture->Width = width;
	texture->Height = height;
	texture->Data.resize(size_t(width) * size_t(height));
	std::memcpy(texture->Data.data(), pixels, texture->Data.size() * sizeof(uint32_t));
	if (format == ImageFormat::R8G8B8A8)
	{
		for (uint32_t& v : texture->Data)
			v = (v << 16 & 0xFF0000) | (v >> 16 & 0xFF) | (v & 0xFF00FF00);
	}
	return texture;
}

bool BitmapCanvas::ClipSpan(float x, float y, float width, float height, Span& span) const
{
	PixelClip clip = GetPixelClip();
	span.X0 = std::max(TruncToInt(x), clip.Left);
	span.X1 = std::min(TruncToInt(x + width), clip.Right);
	span.Y0 = std::max(TruncToInt(y), clip.Top);
	span.Y1 = std::min(TruncToInt(y + height), clip.Bottom);
	return !std::isnan(x) && !std::isnan(y) && span.X0 < span.X1 && span.Y0 < span.Y1;
}

void BitmapCanvas::FillTile(float x, float y, float width, float height, Colorf color)
{
	Span span;
	if (!(width > 0.0f) || !(height > 0.0f) || !(color.a > 0.0f) || !ClipSpan(x, y, width, height, span))
		return;

	uint32_t r = To255(color.r), g = To255(color.g), b = To255(color.b);
	int count = span.X1 - span.X0;
	auto row = [&](int i) { return Pixels.data() + size_t(i) * size_t(PixelWidth) + span.X0; };

	uint32_t a = 255;
	uint32_t inv = 0;
	if (!(color.a * 255.0f > 255.0f))
	{
		a = uint32_t(color.a * 255.0f);
		inv = 256 - a - (a >> 7);
	}

	if (inv == 0)
	{
		uint32_t value = Pack(a, r, g, b);
		for (int i = span.Y0; i < span.Y1; i++)
			SetRow(row(i), count, value);
		return;
	}

	const uint32_t src[4] = { b, g, r, a };
	for (int i = span.Y0; i < span.Y1; i++)
	{
		if (ScalarKernels)
			BlendFillRowScalar(row(i), count, inv, src);
		else
			BlendFillRow(row(i), count, inv, src);
	}
}

void BitmapCanvas::DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint)
{
	auto tex = dynamic_cast<BitmapTexture*>(texture);
	Span span;
	if (!tex || tex->Data.empty() || !(width > 0.0f) || !(height > 0.0f) || !(tint.a > 0.0f) || !ClipSpan(x, y, width, height, span))
		return;

	const int tw = tex->Width, th = tex->Height;
	const int t[4] = { To256(tint.b), To256(tint.g), To256(tint.r), To256(tint.a) };
	const float su = uvWidth / width;
	const float sv = uvHeight / height;
	const uint32_t* texels = tex->Data.data();

	// Texel columns and weights depend only on the destination column; work them out once per tile.
	TileColumns.resize(size_t(span.X1 - span.X0));
	WholeTexelColumns = true;
	for (int j = span.X0; j < span.X1; j++)
	{
		float fx = su * (j + 0.5f - x) + u - 0.5f;
		TileColumn& column = TileColumns[size_t(j - span.X0)];
		TexelPair(fx, tw, column.Left, column.Right);
		column.F = Weight128(fx);
		WholeTexelColumns = WholeTexelColumns && column.F == 0;
	}

	for (int i = span.Y0; i < span.Y1; i++)
	{
		float fy = sv * (i + 0.5f - y) + v - 0.5f;
		int upper, lower;
		TexelPair(fy, th, upper, lower);
		const int K = Weight128(fy);
		const uint32_t* row0 = texels + size_t(upper) * size_t(tw);
		const uint32_t* row1 = texels + size_t(lower) * size_t(tw);
		uint32_t* dest = Pixels.data() + size_t(i) * size_t(PixelWidth);

		int j = span.X0;
		if (ScalarKernels)
		{
			// The formulas as they stand, per pixel, with nothing carried over from the column table.
			for (; j < span.X1; j++)
			{
				float fx = su * (j + 0.5f - x) + u - 0.5f;
				int left, right;
				TexelPair(fx, tw, left, right);
				dest[j] = TilePixelScalar(dest[j], row0[left], row0[right], row1[left], row1[right], Weight128(fx), K, t);
			}
			continue;
		}

#ifdef VELTRIN_CANVAS_SSE2
		j = TileRowSse2(dest, j, span.X1, TileColumns.data(), span.X0, row0, row1, K, WholeTexelColumns && K == 0, t);
#endif
		for (; j < span.X1; j++)
		{
			const TileColumn& c = TileColumns[size_t(j - span.X0)];
			dest[j] = TilePixelScalar(dest[j], row0[c.Left], row0[c.Right], row1[c.Left], row1[c.Right], c.F, K, t);
		}
	}
}

void BitmapCanvas::DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color)
{
	auto tex = dynamic_cast<BitmapTexture*>(texture);
	Span span;
	if (!tex || tex->Data.empty() || !(width > 0.0f) || !(height > 0.0f) || !ClipSpan(x, y, width, height, span))
		return;

	const int tw = tex->Width, th = tex->Height;
	const float sx = uvWidth / width;
	const float sy = uvHeight / height;
	for (int i = span.Y0; i < span.Y1; i++)
	{
		// The caller asks only for texels inside the texture; the clamp keeps a bad request in bounds.
		int ty = std::clamp(TruncToInt((i + 0.5f - y) * sy + v), 0, th - 1);
		const uint32_t* texels = tex->Data.data() + size_t(ty) * size_t(tw);
		uint32_t* dest = Pixels.data() + size_t(i) * size_t(PixelWidth);
		for (int j = span.X0; j < span.X1; j++)
		{
			int tx = std::clamp(TruncToInt((j + 0.5f - x) * sx + u), 0, tw - 1);
			uint32_t k = texels[tx];
			uint32_t d = dest[j];
			dest[j] = Pack(255, GlyphChannel(Channel(k, 16), Channel(d, 16), color.r),
				GlyphChannel(Channel(k, 8), Channel(d, 8), color.g), GlyphChannel(Channel(k, 0), Channel(d, 0), color.b));
		}
	}
}

void BitmapCanvas::Plot(const PixelClip& clip, float px, float py, float coverage, const Colorf& color)
{
	// The line plots beyond its ends and is not clipped by its caller: keep to the clip and the buffer.
	if (!(px >= float(clip.Left) && px < float(clip.Right) && py >= float(clip.Top) && py < float(clip.Bottom)))
		return;

	float a = coverage * color.a * 256.0f;
	if (!(a >= 0.0f))
		return;

	const uint32_t src[3] = { uint32_t(To256(color.b)), uint32_t(To256(color.g)), uint32_t(To256(color.r)) };
	uint32_t inv, addend[4];
	if (a > 256.0f)
	{
		inv = 0;
		for (int c = 0; c < 3; c++)
			addend[c] = src[c] * 256;
		addend[3] = 256 * 256;
	}
	else
	{
		uint32_t A = uint32_t(a);
		inv = 256 - A;
		for (int c = 0; c < 3; c++)
			addend[c] = src[c] * A;
		addend[3] = A * A;
	}

	uint32_t& pixel = Pixels[size_t(int(py)) * size_t(PixelWidth) + size_t(int(px))];
	uint32_t out = 0;
	for (int c = 0; c < 4; c++)
		out |= std::min((Channel(pixel, c * 8) * inv + addend[c] + 127) >> 8, 255u) << (c * 8);
	pixel = out;
}

void BitmapCanvas::DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf color)
{
	if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
		return;
	const PixelClip clip = GetPixelClip();
	if (clip.Left >= clip.Right || clip.Top >= clip.Bottom)
		return;

	// Xiaolin Wu's line in (major, minor) coordinates; the major axis is the longer one.
	const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
	float major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
	float major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
	if (major1 < major0)
	{
		std::swap(major0, major1);
		std::swap(minor0, minor1);
	}
	auto plot = [&](float major, float minor, float coverage)
	{
		if (steep)
			Plot(clip, minor, major, coverage, color);
		else
			Plot(clip, major, minor, coverage, color);
	};

	const float dM = major1 - major0;
	const float gradient = dM == 0.0f ? 1.0f : (minor1 - minor0) / dM;

	const float e = std::round(major0);
	const float m = minor0 + gradient * (e - major0);
	const float gap = 1.0f - Frac(major0 + 0.5f);
	const float p = std::floor(m);
	plot(e, p, (1.0f - Frac(m)) * gap);
	plot(e, p + 1.0f, Frac(m) * gap);
	float intery = m + gradient;

	const float e2 = std::floor(major1 + 0.5f);
	const float m2 = minor1 + gradient * (e2 - major1);
	const float gap2 = Frac(major1 + 0.5f);
	const float p2 = std::floor(m2);
	plot(e2, p2, (1.0f - Frac(m2)) * gap2);
	plot(e2, p2 + 1.0f, Frac(m2) * gap2);

	// The span between the ends, limited to the visible rows or columns of the major axis so that a
	// long line costs no more than the pixels it can touch. The steps skipped before the visible part
	// are still summed one by one, so the visible part matches the unlimited walk exactly.
	const double visibleFirst = steep ? clip.Top : clip.Left;
	const double visibleLast = (steep ? clip.Bottom : clip.Right) - 1.0;
	double first = double(e) + 1.0;
	const double last = std::min(double(e2) - 1.0, visibleLast);
	if (first > last || last < visibleFirst)
		return;
	if (first < visibleFirst)
	{
		constexpr double MaxExactSkip = 1 << 22;
		double skip = visibleFirst - first;
		if (skip <= MaxExactSkip)
		{
			for (int n = int(skip); n > 0; n--)
				intery += gradient;
		}
		else
		{
			intery += gradient * float(skip);
		}
		first = visibleFirst;
	}
	for (int k = int(first); k <= int(last); k++)
	{
		float base = std::floor(intery);
		plot(float(k), base, 1.0f - Frac(intery));
		plot(float(k), base + 1.0f, Frac(intery));
		intery += gradient;
	}
}
