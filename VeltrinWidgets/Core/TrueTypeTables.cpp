#include "VeltrinWidgets/Core/TrueTypeTables.h"

#include <stdexcept>

void TTFTableRecord::Read(TrueTypeFileReader& reader)
{
	tag = reader.ReadTag();
	checksum = reader.ReadUInt32();
	offset = reader.ReadUInt32();
	length = reader.ReadUInt32();
}

void TTFTableDirectory::Read(TrueTypeFileReader& reader)
{
	sfntVersion = reader.ReadUInt32();
	numTables = reader.ReadUInt16();
	reader.ReadUInt16(); // searchRange
	reader.ReadUInt16(); // entrySelector
	reader.ReadUInt16(); // rangeShift
	reader.RequireRecords(numTables, 16);
	records.resize(numTables);
	for (TTFTableRecord& record : records)
		record.Read(reader);
}

const TTFTableRecord& TTFTableDirectory::GetRecord(const char* tag) const
{
	uint32_t value = MakeTTFTag(tag);
	for (const TTFTableRecord& record : records)
	{
		if (record.tag == value)
			return record;
	}
	throw std::runtime_error(std::string("Could not find required '") + std::string(tag, 4) + "' table entry");
}

TrueTypeFileReader TTFTableDirectory::OpenTable(const uint8_t* fileData, uint64_t fileSize, const char* tag) const
{
	return OpenTableRecord(fileData, fileSize, GetRecord(tag));
}

TrueTypeFileReader OpenTableRecord(const uint8_t* fileData, uint64_t fileSize, const TTFTableRecord& record)
{
	// 64-bit sum: offset + length of two 32-bit fields must not wrap past the check.
	if ((uint64_t)record.offset + (uint64_t)record.length > fileSize)
		throw std::runtime_error("Invalid TTF table directory record");
	return TrueTypeFileReader(fileData + record.offset, record.length);
}

void TTCHeader::Read(TrueTypeFileReader& reader)
{
	tag = reader.ReadTag();
	majorVersion = reader.ReadUInt16();
	minorVersion = reader.ReadUInt16();
	if ((majorVersion != 1 && majorVersion != 2) || minorVersion != 0)
		throw std::runtime_error("Unsupported TTC header version");
	numFonts = reader.ReadUInt32();
	reader.RequireRecords(numFonts, 4);
	offsets.resize(numFonts);
	for (uint32_t& offset : offsets)
		offset = reader.ReadUInt32();
	if (majorVersion == 2)
	{
		dsigTag = reader.ReadUInt32();
		dsigLength = reader.ReadUInt32();
		dsigOffset = reader.ReadUInt32();
	}
}

void TTFHeadTable::Read(TrueTypeFileReader& reader)
{
	majorVersion = reader.ReadUInt16();
	minorVersion = reader.ReadUInt16();
	fontRevision = reader.ReadUInt32();
	checksumAdjustment = reader.ReadUInt32();
	magicNumber = reader.ReadUInt32();
	flags = reader.ReadUInt16();
	unitsPerEm = reader.ReadUInt16();
	created = reader.ReadUInt64();
	modified = reader.ReadUInt64();
	xMin = reader.ReadInt16();
	yMin = reader.ReadInt16();
	xMax = reader.ReadInt16();
	yMax = reader.ReadInt16();
	macStyle = reader.ReadUInt16();
	lowestRecPPEM = reader.ReadUInt16();
	fontDirectionHint = reader.ReadInt16();
	indexToLocFormat = reader.ReadInt16();
	glyphDataFormat = reader.ReadInt16();
}

void TTFHheaTable::Read(TrueTypeFileReader& reader)
{
	majorVersion = reader.ReadUInt16();
	minorVersion = reader.ReadUInt16();
	ascender = reader.ReadInt16();
	descender = reader.ReadInt16();
	lineGap = reader.ReadInt16();
	advanceWidthMax = reader.ReadUInt16();
	minLeftSideBearing = reader.ReadInt16();
	minRightSideBearing = reader.ReadInt16();
	xMaxExtent = reader.ReadInt16();
	caretSlopeRise = reader.ReadInt16();
	caretSlopeRun = reader.ReadInt16();
	caretOffset = reader.ReadInt16();
	for (int16_t& value : reserved)
		value = reader.ReadInt16();
	metricDataFormat = reader.ReadInt16();
	numberOfHMetrics = reader.ReadUInt16();
}

void TTFMaxpTable::Read(TrueTypeFileReader& reader)
{
	version = reader.ReadUInt32();
	numGlyphs = reader.ReadUInt16();
	if (version != 0x00010000) // version 0.5 (CFF outlines) ends here
		return;
	for (uint16_t* field : { &maxPoints, &maxContours, &maxCompositePoints, &maxCompositeContours, &maxZones, &maxTwilightPoints,
		     &maxStorage, &maxFunctionDefs, &maxInstructionDefs, &maxStackElements, &maxSizeOfInstructions,
		     &maxComponentElements, &maxComponentDepth })
		*field = reader.ReadUInt16();
}

void TTFHmtxTable::Read(TrueTypeFileReader& reader, const TTFHheaTable& hhea, const TTFMaxpTable& maxp)
{
	hMetrics.resize(hhea.numberOfHMetrics);
	for (TTFLongHorMetric& metric : hMetrics)
	{
		metric.advanceWidth = reader.ReadUInt16();
		metric.lsb = reader.ReadInt16();
	}
	if (hhea.numberOfHMetrics > maxp.numGlyphs)
		throw std::runtime_error("Invalid TTF file");
	leftSideBearings.resize(maxp.numGlyphs - hhea.numberOfHMetrics);
	for (int16_t& lsb : leftSideBearings)
		lsb = reader.ReadInt16();
}

void TTFOS2Table::Read(TrueTypeFileReader& reader)
{
	version = reader.ReadUInt16();
	xAvgCharWidth = reader.ReadInt16();
	usWeightClass = reader.ReadUInt16();
	usWidthClass = reader.ReadUInt16();
	fsType = reader.ReadUInt16();
	for (int16_t* field : { &ySubscriptXSize, &ySubscriptYSize, &ySubscriptXOffset, &ySubscriptYOffset, &ySuperscriptXSize,
		     &ySuperscriptYSize, &ySuperscriptXOffset, &ySuperscriptYOffset, &yStrikeoutSize, &yStrikeoutPosition, &sFamilyClass })
		*field = reader.ReadInt16();
	reader.Read(panose, sizeof(panose));
	ulUnicodeRange1 = reader.ReadUInt32();
	ulUnicodeRange2 = reader.ReadUInt32();
	ulUnicodeRange3 = reader.ReadUInt32();
	ulUnicodeRange4 = reader.ReadUInt32();
	achVendID = reader.ReadTag();
	fsSelection = reader.ReadUInt16();
	usFirstCharIndex = reader.ReadUInt16();
	usLastCharIndex = reader.ReadUInt16();
	sTypoAscender = reader.ReadInt16();
	sTypoDescender = reader.ReadInt16();
	sTypoLineGap = reader.ReadInt16();

	// Old version 0 tables may end after the typographic values.
	if (reader.Remaining() == 0)
		return;
	usWinAscent = reader.ReadUInt16();
	usWinDescent = reader.ReadUInt16();
	if (version == 0)
		return;
	ulCodePageRange1 = reader.ReadUInt32();
	ulCodePageRange2 = reader.ReadUInt32();
	if (version < 2)
		return;
	sxHeight = reader.ReadInt16();
	sCapHeight = reader.ReadInt16();
	usDefaultChar = reader.ReadUInt16();
	usBreakChar = reader.ReadUInt16();
	usMaxContext = reader.ReadUInt16();
	if (version < 5)
		return;
	usLowerOpticalPointSize = reader.ReadUInt16();
	usUpperOpticalPointSize = reader.ReadUInt16();
}

// Each UTF-16 code unit becomes UTF-8 on its own: surrogate halves are not paired, and U+0000
// is written as C0 80 so that the text never holds a zero byte.
static void AppendCodeUnitAsUTF8(std::string& text, uint16_t unit)
{
	if (unit >= 0x0001 && unit <= 0x007F)
	{
		text.push_back((char)unit);
	}
	else if (unit <= 0x07FF)
	{
		text.push_back((char)(0xC0 | (unit >> 6)));
		text.push_back((char)(0x80 | (unit & 0x3F)));
	}
	else
	{
		text.push_back((char)(0xE0 | (unit >> 12)));
		text.push_back((char)(0x80 | ((unit >> 6) & 0x3F)));
		text.push_back((char)(0x80 | (unit & 0x3F)));
	}
}

void TTFNameTable::Read(TrueTypeFileReader& reader)
{
	version = reader.ReadUInt16();
	count = reader.ReadUInt16();
	storageOffset = reader.ReadUInt16();
	reader.RequireRecords(count, 12);
	nameRecords.resize(count);
	for (TTFNameRecord& record : nameRecords)
	{
		record.platformID = reader.ReadUInt16();
		record.encodingID = reader.ReadUInt16();
		record.languageID = reader.ReadUInt16();
		record.nameID = reader.ReadUInt16();
		record.length = reader.ReadUInt16();
		record.stringOffset = reader.ReadUInt16();
	}
	if (version == 1)
	{
		langTagCount = reader.ReadUInt16();
		reader.RequireRecords(langTagCount, 4);
		langTagRecords.resize(langTagCount);
		for (TTFLangTagRecord& record : langTagRecords)
		{
			record.length = reader.ReadUInt16();
			record.langTagOffset = reader.ReadUInt16();
		}
	}

	for (TTFNameRecord& record : nameRecords)
	{
		if (record.length == 0 || record.platformID != 3 || record.encodingID != 1)
			continue;
		reader.Seek((uint64_t)storageOffset + record.stringOffset);
		for (int i = 0, units = record.length / 2; i < units; i++)
			AppendCodeUnitAsUTF8(record.text, reader.ReadUInt16());
	}
}

std::vector<uint32_t> ReadTTFLocaTable(TrueTypeFileReader& reader, const TTFHeadTable& head, const TTFMaxpTable& maxp)
{
	std::vector<uint32_t> offsets((size_t)maxp.numGlyphs + 1);
	for (uint32_t& offset : offsets)
		offset = head.indexToLocFormat == 0 ? (uint32_t)reader.ReadUInt16() * 2 : reader.ReadUInt32();
	return offsets;
}
