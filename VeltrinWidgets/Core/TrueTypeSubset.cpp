/*
 * Builds a smaller TrueType font from a list of glyph indices, in which a glyph's new index is its
 * position in the list. Tables are copied or rebuilt in separate writers, patched, then sealed as
 * padded, checksummed entries in a map sorted by tag. The file is assembled from that map, and a
 * whole-file checksum is written into head last. Oversized input and bad glyph ranges end in a
 * runtime_error.
 */
#include "VeltrinWidgets/Core/TrueTypeSubset.h"
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <map>
#include <stdexcept>
#include <string>

// Adds the bytes as big-endian 32-bit words, wrapping on overflow. A short last word is filled
// with zeros, so 01 02 03 counts as 0x01020300.
uint32_t SumTTFWords(const uint8_t* bytes, size_t size)
{
	uint32_t sum = 0;
	for (size_t i = 0; i < size; i += 4)
	{
		uint32_t word = 0;
		for (size_t j = 0; j < 4; j++)
			word = (word << 8) | (i + j < size ? bytes[i + j] : 0);
		sum += word;
	}
	return sum;
}

SubsetTable::SubsetTable(std::shared_ptr<TTFDataBuffer> buffer) : data(std::move(buffer))
{
	// Leaves room for rounding up to a multiple of 4 within 32 bits.
	if (data->size() > UINT32_MAX - 3)
		throw std::runtime_error("TrueType subset too large");
	// The length is taken before padding, since the table record holds the unpadded size: 10 bytes
	// give length 10 and 12 stored bytes.
	length = (uint32_t)data->size();
	data->resize((data->size() + 3) & ~size_t(3));
	checksum = SumTTFWords(data->data(), data->size());
}

namespace
{
	// A table of the font copied whole into a new writer.
	TrueTypeFileWriter CopyTable(const TrueTypeFont& font, const TTFTableRecord& record)
	{
		TrueTypeFileReader reader = OpenTableRecord(font.data->data(), font.data->size(), record);
		TrueTypeFileWriter writer;
		writer.CopyFrom(reader, reader.Size);
		return writer;
	}

	bool HasTable(const TTFTableDirectory& directory, const char* tag)
	{
		for (const TTFTableRecord& record : directory.records)
		{
			if (record.tag == MakeTTFTag(tag))
				return true;
		}
		return false;
	}

	void Patch16(TrueTypeFileWriter& writer, uint64_t position, uint16_t value)
	{
		writer.Position = position;
		writer.WriteUInt16(value);
	}
}

std::shared_ptr<TTFDataBuffer> TrueTypeFont::CreateSubsetFont(const std::vector<uint16_t>& glyphs) const
{
	// The glyph count is a 16-bit field; every listed glyph must have its loca range.
	if (glyphs.size() > 0xFFFF)
		throw std::runtime_error("Too many glyphs for a TrueType font");
	const uint16_t count = (uint16_t)glyphs.size();

	std::map<std::string, SubsetTable> tables;
	// Pads and checksums the table at once, so every patch to a writer must come before its add.
	auto add = [&](const char* tag, TrueTypeFileWriter& writer) { tables.emplace(std::string(tag, 4), SubsetTable(writer.Buffer)); };

	TrueTypeFileWriter headWriter = CopyTable(*this, directory.GetRecord("head"));
	// Offset 8 is checkSumAdjustment, which must be zero while the head and whole-file checksums
	// are summed.
	headWriter.Position = 8;
	headWriter.WriteUInt32(0);
	TrueTypeFileWriter hheaWriter = CopyTable(*this, directory.GetRecord("hhea"));
	// numberOfHMetrics equals the glyph count because hmtx below gets a full advance and bearing
	// pair for each listed glyph.
	Patch16(hheaWriter, 34, count);
	TrueTypeFileWriter maxpWriter = CopyTable(*this, directory.GetRecord("maxp"));
	Patch16(maxpWriter, 4, count);

	TrueTypeFileWriter hmtxWriter;
	for (uint16_t glyph : glyphs)
	{
		HorizontalMetrics metrics = GetHorizontalMetrics(glyph);
		hmtxWriter.WriteUInt16(metrics.advanceWidth);
		hmtxWriter.WriteUInt16((uint16_t)metrics.leftSideBearing);
	}

	TrueTypeFileReader glyf = OpenTableRecord(data->data(), data->size(), directory.GetRecord("glyf"));
	// Glyph ranges in the source; the short loca format holds offsets up to 2 x 65535, so a
	// subset that grows past that (glyphs listed many times) is written with long offsets.
	uint64_t total = 0;
	for (uint16_t glyph : glyphs)
	{
		// A glyph's data ends where the next loca entry starts, so entry glyph + 1 must exist too.
		if (glyph >= maxp.numGlyphs || (size_t)glyph + 1 >= loca.size())
			throw std::runtime_error("Glyph index out of bounds");
		if (loca[glyph + 1] < loca[glyph])
			throw std::runtime_error("Invalid TTF loca table");
		total += loca[glyph + 1] - loca[glyph];
	}
	if (total > UINT32_MAX - 0xFFFF)
		throw std::runtime_error("TrueType subset too large");
	bool longOffsets = head.indexToLocFormat != 0 || total > 2 * 0xFFFF;
	if (longOffsets)
		Patch16(headWriter, 50, 1); // indexToLocFormat

	TrueTypeFileWriter glyfWriter, locaWriter;
	// Short loca entries store half the byte offset, so 300 is written as 150.
	auto writeOffset = [&]() {
		if (longOffsets)
			locaWriter.WriteUInt32((uint32_t)glyfWriter.Position);
		else
			locaWriter.WriteUInt16((uint16_t)(glyfWriter.Position / 2));
	};
	// A glyph listed twice is copied twice, and an empty one gives two equal offsets.
	for (uint16_t glyph : glyphs)
	{
		writeOffset();
		glyf.Seek(loca[glyph]);
		glyfWriter.CopyFrom(glyf, loca[glyph + 1] - loca[glyph]);
	}
	// The closing entry marks the end of the last glyph, making count + 1 entries.
	writeOffset();

	add("head", headWriter);
	add("hhea", hheaWriter);
	add("maxp", maxpWriter);
	add("hmtx", hmtxWriter);
	add("glyf", glyfWriter);
	add("loca", locaWriter);
	for (const char* tag : { "fpgm", "prep", "cvt " })
	{
		if (HasTable(directory, tag))
		{
			TrueTypeFileWriter copy = CopyTable(*this, directory.GetRecord(tag));
			add(tag, copy);
		}
	}

	// The header, the table records in tag order, then each table's padded bytes.
	const uint16_t numTables = (uint16_t)tables.size();
	// Ends as the floor of log2(numTables): 9 tables give entrySelector 3, searchRange 128 and a
	// range shift of 144 - 128 = 16.
	uint16_t entrySelector = 0;
	while ((2u << entrySelector) <= numTables)
		entrySelector++;
	const uint16_t searchRange = (uint16_t)(16u << entrySelector);
	TrueTypeFileWriter file;
	file.WriteUInt32(0x00010000);
	file.WriteUInt16(numTables);
	file.WriteUInt16(searchRange);
	file.WriteUInt16(entrySelector);
	file.WriteUInt16((uint16_t)(16 * numTables - searchRange));
	uint64_t offset = 12 + 16 * (uint64_t)numTables, adjustmentPosition = 0;
	for (const auto& [tag, table] : tables)
	{
		if (tag == "head")
			adjustmentPosition = offset + 8;
		if (offset > UINT32_MAX)
			throw std::runtime_error("TrueType subset too large");
		file.WriteTag(MakeTTFTag(tag.c_str()));
		file.WriteUInt32(table.checksum);
		file.WriteUInt32((uint32_t)offset);
		file.WriteUInt32(table.length);
		offset += table.data->size();
	}
	// Must walk the map in the same order as the record loop, or the recorded offsets would point
	// at the wrong tables.
	for (const auto& [tag, table] : tables)
		file.Write(table.data->data(), table.data->size());

	file.Position = adjustmentPosition;
	// Unsigned wraparound makes the finished file's words sum to 0xB1B0AFBA.
	file.WriteUInt32(0xB1B0AFBA - SumTTFWords(file.Buffer->data(), file.Buffer->size()));
	return file.Buffer;
}
