/*
 * Builds font files in memory, byte by byte, so that tests control each field. TestFontBytes
 * appends big-endian values, the Encode functions use it to produce glyphs, CFF INDEX data and
 * cmap tables, and TestFontBuilder collects finished tables by tag. Build lays the tables out
 * behind a directory, BuildTestCollection joins several such files, and LoadTestFont hands the
 * bytes to TrueTypeFont. The builder's setters rewrite dependent tables as well, so their order
 * matters: a head table set after SetGlyphs must carry the matching offset format.
 */
#include "TrueTypeTestFont.h"

#include <cstring>
#include <stdexcept>

// Keeps the low 8 bits, which lets the wider writers pass shifted values without masking:
// U16(0x1234) appends 0x12 and then 0x34.
TestFontBytes& TestFontBytes::U8(uint32_t v)
{
	Data.push_back((uint8_t)v);
	return *this;
}

TestFontBytes& TestFontBytes::U16(uint32_t v)
{
	return U8(v >> 8).U8(v);
}

TestFontBytes& TestFontBytes::U24(uint32_t v)
{
	return U8(v >> 16).U8(v >> 8).U8(v);
}

TestFontBytes& TestFontBytes::U32(uint32_t v)
{
	return U16(v >> 16).U16(v);
}

// Reads exactly four characters, so a shorter tag has to be padded by the caller.
TestFontBytes& TestFontBytes::Tag(const char* fourChars)
{
	for (int i = 0; i < 4; i++)
		U8((uint8_t)fourChars[i]);
	return *this;
}

TestFontBytes& TestFontBytes::Bytes(const std::vector<uint8_t>& more)
{
	Data.insert(Data.end(), more.begin(), more.end());
	return *this;
}

TestFontBytes& TestFontBytes::Zeros(size_t count)
{
	Data.insert(Data.end(), count, 0);
	return *this;
}

// Joins the contours into one point list, then writes the header, contour ends, flags, x deltas
// and y deltas in that order.
std::vector<uint8_t> EncodeSimpleGlyph(const std::vector<std::vector<TestGlyphPoint>>& contours)
{
	// The glyph's box is written as zeros whatever the points are, so a test must not expect
	// bounds from it.
	int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
	std::vector<TestGlyphPoint> points;
	TestFontBytes ends;
	for (const auto& contour : contours)
	{
		points.insert(points.end(), contour.begin(), contour.end());
		// The index of the contour's last point in the joined list: two contours of four points
		// give 3 and 7. The first contour must not be empty, or the index wraps to 0xFFFF.
		ends.U16((uint32_t)points.size() - 1);
	}
	TestFontBytes out;
	out.U16((uint32_t)contours.size()).U16(xMin).U16(yMin).U16(xMax).U16(yMax).Bytes(ends.Data).U16(0);
	// Leaving the short and repeat bits clear means one flag per point and a full 16-bit delta per
	// coordinate.
	for (const TestGlyphPoint& p : points)
		out.U8(p.onCurve ? 1 : 0);
	// Deltas run on across contours without a reset: x values 50, 50, 450, 450 are stored as 50,
	// 0, 400, 0.
	int previous = 0;
	for (const TestGlyphPoint& p : points)
	{
		out.U16((uint16_t)(int16_t)(p.x - previous));
		previous = p.x;
	}
	previous = 0;
	for (const TestGlyphPoint& p : points)
	{
		out.U16((uint16_t)(int16_t)(p.y - previous));
		previous = p.y;
	}
	return out.Data;
}

std::vector<uint8_t> EncodeCompositeGlyph(const std::vector<TestGlyphComponent>& components)
{
	TestFontBytes out;
	// A contour count of -1 marks a composite glyph.
	out.U16(0xFFFF).U16(0).U16(0).U16(0).U16(0);
	for (size_t i = 0; i < components.size(); i++)
	{
		const TestGlyphComponent& c = components[i];
		// The flag for further components comes from the position in the list, whatever the caller
		// set, so a reader stops after the last one.
		uint16_t flags = c.flags & ~0x0020;
		if (i + 1 < components.size())
			flags |= 0x0020;
		out.U16(flags).U16(c.glyph);
		// Bit 0 selects the argument width, words or single bytes. The transform values below are
		// written without a check, so the caller must set the scale flag that fits their number.
		if (flags & 0x0001)
			out.U16((uint16_t)c.arg1).U16((uint16_t)c.arg2);
		else
			out.U8((uint8_t)c.arg1).U8((uint8_t)c.arg2);
		for (uint16_t v : c.transform)
			out.U16(v);
	}
	return out.Data;
}

std::vector<uint8_t> EncodeCFFIndex(const std::vector<std::vector<uint8_t>>& entries, uint8_t offSize)
{
	TestFontBytes out;
	out.U16((uint32_t)entries.size());
	// An empty INDEX is just its 2-byte count, with no offset size and no offsets.
	if (entries.empty())
		return out.Data;
	out.U8(offSize);
	// Writes offSize bytes, high byte first. Larger offsets lose their upper bits, so one-byte
	// offsets allow at most 254 bytes of entries.
	auto offset = [&](uint32_t v) {
		for (int i = offSize - 1; i >= 0; i--)
			out.U8(v >> (8 * i));
	};
	// Offsets count from the byte before the data, so the first is 1, and one more than the entry
	// count is written: entries of 3 and 2 bytes give 1, 4, 6.
	uint32_t position = 1;
	offset(position);
	for (const auto& entry : entries)
	{
		position += (uint32_t)entry.size();
		offset(position);
	}
	for (const auto& entry : entries)
		out.Bytes(entry);
	return out.Data;
}

std::vector<uint8_t> EncodeCMap(const std::vector<TestCMapSubtable>& subtables)
{
	TestFontBytes out;
	out.U16(0).U16((uint32_t)subtables.size());
	// Subtable offsets count from the start of the cmap table, past 4 header bytes and 8 per
	// record; with two records the first subtable lies at 20.
	uint32_t offset = 4 + 8 * (uint32_t)subtables.size();
	for (const TestCMapSubtable& subtable : subtables)
	{
		out.U16(subtable.platformID).U16(subtable.encodingID).U32(subtable.bytes.empty() ? 0 : offset);
		offset += (uint32_t)subtable.bytes.size();
	}
	for (const TestCMapSubtable& subtable : subtables)
		out.Bytes(subtable.bytes);
	return out.Data;
}

std::vector<uint8_t> EncodeCMapFormat4(const std::vector<TestCMapSegment>& input)
{
	std::vector<TestCMapSegment> segments = input;
	// Segments are written in the order given, so callers pass them sorted by end code as the
	// format requires.
	if (segments.empty() || segments.back().end != 0xFFFF)
		segments.push_back({ 0xFFFF, 0xFFFF, 1, {} });
	uint32_t segCount = (uint32_t)segments.size();

	// Glyph arrays follow the idRangeOffset array in segment order.
	std::vector<uint16_t> glyphArray;
	std::vector<uint16_t> rangeOffsets;
	for (uint32_t i = 0; i < segCount; i++)
	{
		if (segments[i].glyphs.empty())
		{
			rangeOffsets.push_back(0);
			continue;
		}
		// The offset counts bytes from its own slot: the slots left in the array, then the glyphs
		// already stored. For segment 1 of 3 with no glyphs before it, 2 * (3 - 1 + 0) = 4.
		rangeOffsets.push_back((uint16_t)(2 * (segCount - i + glyphArray.size())));
		glyphArray.insert(glyphArray.end(), segments[i].glyphs.begin(), segments[i].glyphs.end());
	}

	TestFontBytes out;
	// 16 bytes of fixed fields, four 16-bit values per segment and the glyph array make the
	// length. The three binary-search fields are left 0.
	out.U16(4).U16(16 + 8 * segCount + 2 * (uint32_t)glyphArray.size()).U16(0).U16(segCount * 2).U16(0).U16(0).U16(0);
	for (const auto& s : segments)
		out.U16(s.end);
	// The format's padding word between the end codes and the start codes.
	out.U16(0);
	for (const auto& s : segments)
		out.U16(s.start);
	for (const auto& s : segments)
		out.U16(s.delta);
	for (uint16_t v : rangeOffsets)
		out.U16(v);
	for (uint16_t v : glyphArray)
		out.U16(v);
	return out.Data;
}

std::vector<uint8_t> EncodeCMapGroups(uint16_t format, const std::vector<CharacterMapGroup>& groups)
{
	TestFontBytes out;
	// The length covers the 16-byte header and 12 bytes per group, both written as 32-bit fields.
	out.U16(format).U16(0).U32(16 + 12 * (uint32_t)groups.size()).U32(0).U32((uint32_t)groups.size());
	for (const CharacterMapGroup& g : groups)
		out.U32(g.firstCode).U32(g.lastCode).U32(g.glyph);
	return out.Data;
}

std::vector<uint8_t> TestFontBuilder::Head(uint16_t unitsPerEm, int16_t indexToLocFormat)
{
	TestFontBytes out;
	out.U16(1).U16(0).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(unitsPerEm).Zeros(16);
	out.U16((uint16_t)-100).U16((uint16_t)-200).U16(900).U16(800); // font box
	// indexToLocFormat lands at bytes 50 and 51, where SetGlyphs patches it.
	out.U16(0).U16(8).U16(2).U16((uint16_t)indexToLocFormat).U16(0);
	return out.Data;
}

std::vector<uint8_t> TestFontBuilder::Hhea(uint16_t numberOfHMetrics)
{
	TestFontBytes out;
	out.U16(1).U16(0).U16(800).U16((uint16_t)-200).U16(0).U16(1000).Zeros(22).U16(numberOfHMetrics);
	return out.Data;
}

std::vector<uint8_t> TestFontBuilder::Maxp(uint16_t numGlyphs, uint32_t version)
{
	TestFontBytes out;
	out.U32(version).U16(numGlyphs);
	// The full version adds 26 bytes of limits, all zero here; another version ends after 6 bytes.
	if (version == 0x00010000)
		out.Zeros(26);
	return out.Data;
}

std::vector<uint8_t> TestFontBuilder::OS2(uint16_t version, uint16_t winAscent, uint16_t winDescent, int16_t typoAscender,
	int16_t typoDescender, int16_t typoLineGap, int16_t capHeight)
{
	TestFontBytes out;
	out.U16(version).U16(500).U16(400).U16(5).U16(0).Zeros(22).Zeros(10).Zeros(16).Tag("TEST").U16(0x40).U16(0x20).U16(0x7E);
	out.U16((uint16_t)typoAscender).U16((uint16_t)typoDescender).U16((uint16_t)typoLineGap);
	out.U16(winAscent).U16(winDescent);
	// The table grows with its version: 78 bytes for 0, 86 for 1, 96 from 2 and 100 from 5. Below
	// version 2 capHeight is not written.
	if (version >= 1)
		out.U32(1).U32(0);
	if (version >= 2)
		out.U16(500).U16((uint16_t)capHeight).U16(0).U16(32).U16(2);
	if (version >= 5)
		out.U16(0).U16(0xFFFF);
	return out.Data;
}

std::vector<uint8_t> TestFontBuilder::Name(const std::vector<NameRecord>& records)
{
	TestFontBytes header, storage;
	header.U16(0).U16((uint32_t)records.size()).U16(6 + 12 * (uint32_t)records.size());
	for (const NameRecord& record : records)
	{
		header.U16(record.platformID).U16(record.encodingID).U16(0x409).U16(record.nameID);
		// Length is in bytes, two per unit, and the offset counts from the start of the storage
		// area, not of the table.
		header.U16(2 * (uint32_t)record.units.size()).U16((uint32_t)storage.Data.size());
		for (uint16_t unit : record.units)
			storage.U16(unit);
	}
	return header.Bytes(storage.Data).Data;
}

TestFontBuilder::TestFontBuilder()
{
	// head has to exist before SetGlyphs, which patches its offset format.
	Set("head", Head(UnitsPerEm, 0));
	Set("OS/2", OS2(4, 900, 250, 800, -200, 90, 700));
	Set("name", Name({ { 3, 1, 1, { 'T', 'e', 's', 't' } } }));
	// Deltas work modulo 65536: 1 - 0x20 is stored as 0xFFE1, and adding 0x20 wraps round to glyph
	// 1.
	Set("cmap", EncodeCMap({ { 3, 1, EncodeCMapFormat4({ { 0x20, 0x20, (uint16_t)(1 - 0x20), {} }, { 0x41, 0x41, (uint16_t)(2 - 0x41), {} } }) } }));
	SetGlyphs({
		EncodeSimpleGlyph({ { { 50, 0 }, { 50, 700 }, { 450, 700 }, { 450, 0 } }, { { 100, 50 }, { 400, 50 }, { 400, 650 }, { 100, 650 } } }),
		{},
		EncodeSimpleGlyph({ { { 0, 0 }, { 0, 500 }, { 500, 500 }, { 500, 0 } } }),
	});
	SetMetrics({ { 500, 50 }, { 250, 0 }, { 600, 0 } });
}

// Replacing keeps the table's place in the file, while a new tag goes to the end; Build writes
// tables in this order.
TestFontBuilder& TestFontBuilder::Set(const char* tag, std::vector<uint8_t> bytes)
{
	for (auto& table : Tables)
	{
		if (table.first == tag)
		{
			table.second = std::move(bytes);
			return *this;
		}
	}
	Tables.push_back({ tag, std::move(bytes) });
	return *this;
}

TestFontBuilder& TestFontBuilder::Remove(const char* tag)
{
	for (size_t i = 0; i < Tables.size(); i++)
	{
		if (Tables[i].first == tag)
		{
			Tables.erase(Tables.begin() + i);
			break;
		}
	}
	return *this;
}

// Rewrites glyf, loca and maxp but leaves hmtx and hhea alone, so a change in the number of glyphs
// also needs SetMetrics.
TestFontBuilder& TestFontBuilder::SetGlyphs(const std::vector<std::vector<uint8_t>>& glyphs, bool longOffsets)
{
	TestFontBytes glyf, loca;
	for (const auto& glyph : glyphs)
	{
		if (longOffsets)
			loca.U32((uint32_t)glyf.Data.size());
		else
			loca.U16((uint32_t)glyf.Data.size() / 2);
		glyf.Bytes(glyph);
		// Glyphs are padded to an even length because short offsets store half the position.
		if (glyf.Data.size() % 2)
			glyf.U8(0);
	}
	// The closing offset gives the last glyph its end.
	if (longOffsets)
		loca.U32((uint32_t)glyf.Data.size());
	else
		loca.U16((uint32_t)glyf.Data.size() / 2);
	GlyphCount = (uint16_t)glyphs.size();
	for (auto& table : Tables)
	{
		if (table.first == "head" && table.second.size() >= 52)
			table.second[51] = longOffsets ? 1 : 0; // indexToLocFormat; the rest of head stays
	}
	Set("maxp", Maxp(GlyphCount));
	Set("loca", loca.Data);
	Set("glyf", glyf.Data);
	return *this;
}

// count must be at least 1, since glyph 0 is filled in and count - 1 side bearings follow. One
// full metrics entry gives the whole font the advance 500.
TestFontBuilder& TestFontBuilder::SetEmptyGlyphs(uint16_t count)
{
	std::vector<std::vector<uint8_t>> glyphs(count);
	glyphs[0] = EncodeSimpleGlyph({ { { 0, 0 }, { 0, 500 }, { 500, 500 }, { 500, 0 } } });
	SetGlyphs(glyphs);
	return SetMetrics({ { 500, 0 } }, std::vector<int16_t>(count - 1, 0));
}

TestFontBuilder& TestFontBuilder::SetCMap(const std::vector<TestCMapSubtable>& subtables)
{
	return Set("cmap", EncodeCMap(subtables));
}

TestFontBuilder& TestFontBuilder::SetMetrics(const std::vector<std::pair<uint16_t, int16_t>>& metrics, const std::vector<int16_t>& extraBearings)
{
	TestFontBytes hmtx;
	for (const auto& [advance, lsb] : metrics)
		hmtx.U16(advance).U16((uint16_t)lsb);
	for (int16_t lsb : extraBearings)
		hmtx.U16((uint16_t)lsb);
	Set("hhea", Hhea((uint16_t)metrics.size()));
	Set("hmtx", hmtx.Data);
	return *this;
}

std::vector<uint8_t> TestFontBuilder::Build(uint32_t sfntVersion) const
{
	TestFontBytes out;
	uint16_t numTables = (uint16_t)Tables.size();
	out.U32(sfntVersion).U16(numTables).U16(0).U16(0).U16(0);
	// Data starts after 12 header bytes and 16 per table: the nine default tables put the first
	// one at 156.
	uint32_t offset = 12 + 16 * numTables;
	for (const auto& [tag, bytes] : Tables)
	{
		out.Tag(tag.c_str()).U32(0).U32(offset).U32((uint32_t)bytes.size());
		// The directory keeps the true length while the position moves on to a multiple of 4. The
		// padding loop below must round the same way, or later offsets would point to the wrong
		// bytes.
		offset += ((uint32_t)bytes.size() + 3) & ~3u;
	}
	for (const auto& [tag, bytes] : Tables)
	{
		out.Bytes(bytes);
		out.Zeros(((bytes.size() + 3) & ~size_t(3)) - bytes.size());
	}
	return out.Data;
}

std::unique_ptr<TrueTypeFont> TestFontBuilder::Load(int32_t ttcIndex) const
{
	return LoadTestFont(Build(), ttcIndex);
}

std::vector<uint8_t> BuildTestCollection(const std::vector<std::vector<uint8_t>>& faces, uint16_t majorVersion, uint16_t minorVersion)
{
	TestFontBytes out;
	out.Tag("ttcf").U16(majorVersion).U16(minorVersion).U32((uint32_t)faces.size());
	// Version 2 has three more 32-bit fields after the face offsets. Two faces in version 1 put
	// the first face at 12 + 8 = 20.
	uint32_t offset = 12 + 4 * (uint32_t)faces.size() + (majorVersion == 2 ? 12 : 0);
	std::vector<uint32_t> faceOffsets;
	for (const auto& face : faces)
	{
		faceOffsets.push_back(offset);
		out.U32(offset);
		offset += ((uint32_t)face.size() + 3) & ~3u;
	}
	if (majorVersion == 2)
		out.U32(0).U32(0).U32(0);

	// Table offsets count from the start of the collection file.
	for (size_t i = 0; i < faces.size(); i++)
	{
		std::vector<uint8_t> face = faces[i];
		uint16_t numTables = (uint16_t)((face[4] << 8) | face[5]);
		for (uint16_t t = 0; t < numTables; t++)
		{
			// The offset field is 8 bytes into the 16-byte record of table t. A table at 156 in a
			// face placed at 20 becomes 176.
			uint8_t* field = face.data() + 12 + 16 * t + 8;
			uint32_t value = ((uint32_t)field[0] << 24 | (uint32_t)field[1] << 16 | (uint32_t)field[2] << 8 | field[3]) + faceOffsets[i];
			for (int k = 0; k < 4; k++)
				field[k] = (uint8_t)(value >> (24 - 8 * k));
		}
		out.Bytes(face);
		out.Zeros(((face.size() + 3) & ~size_t(3)) - face.size());
	}
	return out.Data;
}

// The bytes move into a shared buffer that is handed to the font, so callers need not keep their
// own copy.
std::unique_ptr<TrueTypeFont> LoadTestFont(std::vector<uint8_t> bytes, int32_t ttcIndex)
{
	return std::make_unique<TrueTypeFont>(std::make_shared<TTFDataBufferImpl>(std::move(bytes)), ttcIndex);
}
