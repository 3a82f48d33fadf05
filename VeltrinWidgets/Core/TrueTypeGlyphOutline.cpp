/*
 * Decodes glyph records of the glyf table into one growing outline of points in font units.
 * LoadGlyphOutline finds a record through loca and either hands it to LoadSimpleGlyph or walks its
 * component list, calling itself for each component. Both append to the same outline, so a
 * composite recognises a component's points by the index at which they start, then transforms and
 * shifts just those. Malformed data ends in an exception, which can leave a partly filled outline
 * behind.
 */
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
	enum ComponentFlags : uint16_t
	{
		ArgsAreWords = 0x0001,
		ArgsAreXYValues = 0x0002,
		HaveScale = 0x0008,
		MoreComponents = 0x0020,
		HaveXAndYScale = 0x0040,
		HaveTwoByTwo = 0x0080,
		HaveInstructions = 0x0100,
		ScaledComponentOffset = 0x0800,
		UnscaledComponentOffset = 0x1000,
	};

	enum SimpleFlags : uint8_t
	{
		OnCurve = 0x01,
		XShort = 0x02,
		YShort = 0x04,
		Repeat = 0x08,
		// With the short bit set this gives the sign; without it, it means the coordinate does not
		// change.
		XSameOrPositive = 0x10,
		YSameOrPositive = 0x20,
	};

	float ReadF2Dot14(TrueTypeFileReader& reader)
	{
		uint16_t v = reader.ReadUInt16();
		// The top two bits are a signed integer part from -2 to 1, the other 14 a fraction that is
		// always added: 0x7000 gives 1 + 0.75 = 1.75, 0xE000 gives -1 + 0.5 = -0.5.
		int integer = (v >> 14) >= 2 ? (int)(v >> 14) - 4 : (int)(v >> 14);
		return (float)(v & 0x3FFF) * (1.0f / 16384.0f) + (float)integer;
	}

	struct ComponentTransform
	{
		float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;

		TrueTypeGlyphPoint Apply(float x, float y) const { return { a * x + c * y, b * x + d * y }; }
	};
}

static void LoadSimpleGlyph(TrueTypeGlyphOutline& outline, TrueTypeFileReader& glyf, int16_t numberOfContours)
{
	size_t base = outline.points.size();
	// The loop below indexes the bytes with no bounds test of its own.
	glyf.RequireRecords((uint64_t)numberOfContours, 2);
	const uint8_t* bytes = glyf.Data;
	uint64_t size = glyf.Size, at = glyf.Position;
	for (int16_t i = 0; i < numberOfContours; i++, at += 2)
		outline.endPoints.push_back((int32_t)(base + (size_t)((bytes[at] << 8) | bytes[at + 1])));
	glyf.Position = at;

	uint16_t instructionLength = glyf.ReadUInt16();
	glyf.Seek(glyf.Position + instructionLength);

	// End points were stored with base added, so n counts the whole outline: with 10 points
	// already there and a last end point of 3, n is 14. The limit therefore covers a composite's
	// points together.
	size_t n = (size_t)outline.endPoints.back() + 1;
	if (n > TrueTypeFont::MaxGlyphPoints)
		throw std::runtime_error("Glyph outline too complex");
	outline.points.resize(n);

	// The flags and coordinates are most of a glyph's bytes: they are read straight from the window,
	// running out failing as a read does.
	at = glyf.Position;
	auto next = [&]() -> uint8_t {
		if (at >= size)
			throw std::runtime_error("Unexpected end of TTF file");
		return bytes[at++];
	};

	// Flags stay one per point: a repeat count that runs past the last point is cut off.
	outline.flags.resize(n);
	uint8_t* flags = outline.flags.data();
	for (size_t k = base; k < n;)
	{
		uint8_t flag = next();
		flags[k++] = flag;
		if (flag & Repeat)
		{
			// The count excludes the flag itself: a repeat of 3 describes four points.
			size_t copies = std::min<size_t>(next(), n - k);
			memset(flags + k, flag, copies);
			k += copies;
		}
	}

	// One coordinate delta by its short and same-or-positive flag bits.
	auto delta = [&](uint8_t flags, uint8_t shortBit, uint8_t sameBit) -> float {
		// A short delta is an unsigned byte, so 50 without the sign bit is -50. A repeated
		// coordinate takes no bytes, and the remaining case is a signed big-endian word.
		if (flags & shortBit)
		{
			float v = next();
			return (flags & sameBit) ? v : -v;
		}
		if (flags & sameBit)
			return 0.0f;
		if (size - at < 2)
			throw std::runtime_error("Unexpected end of TTF file");
		auto value = (int16_t)((bytes[at] << 8) | bytes[at + 1]);
		at += 2;
		return value;
	};
	// Each coordinate is the one before plus its delta, summed as they are read.
	TrueTypeGlyphPoint* points = outline.points.data();
	float x = 0.0f, y = 0.0f;
	for (size_t k = base; k < n; k++)
	{
		float d = delta(flags[k], XShort, XSameOrPositive);
		x = k == base ? d : x + d;
		points[k].x = x;
	}
	// All x deltas are stored before the first y delta, so the two loops cannot be merged.
	for (size_t k = base; k < n; k++)
	{
		float d = delta(flags[k], YShort, YSameOrPositive);
		y = k == base ? d : y + d;
		points[k].y = y;
	}
	glyf.Position = at;
}

void TrueTypeFont::LoadGlyphOutline(TrueTypeGlyphOutline& outline, uint32_t glyph, int32_t depth) const
{
	// The last loca entry only ends the last glyph: an index equal to the glyph count is no glyph.
	if (glyph >= maxp.numGlyphs || (size_t)glyph + 1 >= loca.size())
		throw std::runtime_error("Glyph index out of bounds");
	// Counts every call, empty glyphs included, since the depth limit alone would still let a few
	// levels fan out enormously.
	if (++outline.componentCount > MaxGlyphComponents)
		throw std::runtime_error("Glyph outline too complex");

	// Each call has its own reader, so loading a component does not move the parent's place in its
	// component list.
	TrueTypeFileReader glyf = OpenTableRecord(data->data(), data->size(), glyfRecord);
	if (loca[glyph] == loca[glyph + 1])
		return; // no outline, such as a space

	glyf.Seek(loca[glyph]);
	int16_t numberOfContours = glyf.ReadInt16();
	for (int i = 0; i < 4; i++)
		glyf.ReadInt16(); // xMin, yMin, xMax, yMax
	if (numberOfContours > 0)
	{
		LoadSimpleGlyph(outline, glyf, numberOfContours);
		return;
	}
	if (numberOfContours == 0)
		return;

	// Tested only for composites: a simple glyph still loads at depth 8. A composite that refers
	// to itself ends here.
	if (depth >= 8)
		throw std::runtime_error("Composite glyph recursion exceeded");

	size_t compositeBase = outline.points.size();
	bool haveInstructions = false;
	uint16_t flags;
	do
	{
		flags = glyf.ReadUInt16();
		uint16_t componentGlyph = glyf.ReadUInt16();
		int32_t argument1, argument2;
		// Offsets are signed, point numbers are not: the byte 0xFF is -1 as an offset but 255 as a
		// point number.
		bool isSigned = (flags & ArgsAreXYValues) != 0;
		if (flags & ArgsAreWords)
		{
			uint16_t v1 = glyf.ReadUInt16(), v2 = glyf.ReadUInt16();
			argument1 = isSigned ? (int16_t)v1 : v1;
			argument2 = isSigned ? (int16_t)v2 : v2;
		}
		else
		{
			uint8_t v1 = glyf.ReadUInt8(), v2 = glyf.ReadUInt8();
			argument1 = isSigned ? (int8_t)v1 : v1;
			argument2 = isSigned ? (int8_t)v2 : v2;
		}

		ComponentTransform transform;
		bool haveTransform = true;
		if (flags & HaveScale)
		{
			transform.a = transform.d = ReadF2Dot14(glyf);
		}
		else if (flags & HaveXAndYScale)
		{
			transform.a = ReadF2Dot14(glyf);
			transform.d = ReadF2Dot14(glyf);
		}
		else if (flags & HaveTwoByTwo)
		{
			transform.a = ReadF2Dot14(glyf);
			transform.b = ReadF2Dot14(glyf);
			transform.c = ReadF2Dot14(glyf);
			transform.d = ReadF2Dot14(glyf);
		}
		else
		{
			haveTransform = false;
		}

		// Taken before the load, so everything from here to the end belongs to this component,
		// nested ones included.
		size_t componentBase = outline.points.size();
		LoadGlyphOutline(outline, componentGlyph, depth + 1);
		// Must precede the offset, as point matching below compares the already transformed
		// points.
		if (haveTransform)
		{
			for (size_t k = componentBase; k < outline.points.size(); k++)
				outline.points[k] = transform.Apply(outline.points[k].x, outline.points[k].y);
		}

		TrueTypeGlyphPoint offset;
		if (flags & ArgsAreXYValues)
		{
			// The offset is transformed only when the scaled bit stands alone: at scale 0.5 an
			// offset of 100 then becomes 50. With both bits or neither it stays 100.
			if ((flags & (ScaledComponentOffset | UnscaledComponentOffset)) == ScaledComponentOffset)
				offset = transform.Apply((float)argument1, (float)argument2);
			else
				offset = { (float)argument1, (float)argument2 };
		}
		else
		{
			// Point matching: the component is moved so that its point lands on the parent's.
			size_t parent = compositeBase + (size_t)argument1;
			size_t child = componentBase + (size_t)argument2;
			if (parent >= outline.points.size() || child >= outline.points.size())
				throw std::runtime_error("Invalid glyph offset");
			offset = { outline.points[parent].x - outline.points[child].x, outline.points[parent].y - outline.points[child].y };
		}
		for (size_t k = componentBase; k < outline.points.size(); k++)
		{
			outline.points[k].x += offset.x;
			outline.points[k].y += offset.y;
		}

		// Remembered across components because flags is overwritten each time, while the
		// instructions follow the last component.
		if (flags & HaveInstructions)
			haveInstructions = true;
	} while (flags & MoreComponents);

	if (haveInstructions)
	{
		uint16_t instructionLength = glyf.ReadUInt16();
		glyf.Seek(glyf.Position + instructionLength);
	}
}
