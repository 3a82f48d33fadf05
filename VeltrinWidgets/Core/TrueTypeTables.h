#pragma once

#include "VeltrinWidgets/Core/TrueTypeFileReader.h"

#include <cstdint>
#include <string>
#include <vector>

// The fixed tables of a TrueType/OpenType font. Each record keeps the table's fields in file
// order with their widths and signedness; a field the reader does not reach stays 0.

struct TTFTableRecord
{
	uint32_t tag = 0; // the four tag bytes as stored
	uint32_t checksum = 0;
	uint32_t offset = 0;
	uint32_t length = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFTableDirectory
{
	uint32_t sfntVersion = 0;
	uint16_t numTables = 0;
	std::vector<TTFTableRecord> records;

	void Read(TrueTypeFileReader& reader);
	const TTFTableRecord& GetRecord(const char* tag) const;
	TrueTypeFileReader OpenTable(const uint8_t* fileData, uint64_t fileSize, const char* tag) const;
};

// The window over a table's bytes; refuses a record that reaches past the file.
TrueTypeFileReader OpenTableRecord(const uint8_t* fileData, uint64_t fileSize, const TTFTableRecord& record);

struct TTCHeader
{
	uint32_t tag = 0;
	uint16_t majorVersion = 0;
	uint16_t minorVersion = 0;
	uint32_t numFonts = 0;
	std::vector<uint32_t> offsets;
	uint32_t dsigTag = 0;
	uint32_t dsigLength = 0;
	uint32_t dsigOffset = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFHeadTable
{
	uint16_t majorVersion = 0;
	uint16_t minorVersion = 0;
	uint32_t fontRevision = 0;
	uint32_t checksumAdjustment = 0;
	uint32_t magicNumber = 0;
	uint16_t flags = 0;
	uint16_t unitsPerEm = 0;
	uint64_t created = 0;
	uint64_t modified = 0;
	int16_t xMin = 0;
	int16_t yMin = 0;
	int16_t xMax = 0;
	int16_t yMax = 0;
	uint16_t macStyle = 0;
	uint16_t lowestRecPPEM = 0;
	int16_t fontDirectionHint = 0;
	int16_t indexToLocFormat = 0;
	int16_t glyphDataFormat = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFHheaTable
{
	uint16_t majorVersion = 0;
	uint16_t minorVersion = 0;
	int16_t ascender = 0;
	int16_t descender = 0;
	int16_t lineGap = 0;
	uint16_t advanceWidthMax = 0;
	int16_t minLeftSideBearing = 0;
	int16_t minRightSideBearing = 0;
	int16_t xMaxExtent = 0;
	int16_t caretSlopeRise = 0;
	int16_t caretSlopeRun = 0;
	int16_t caretOffset = 0;
	int16_t reserved[4] = {};
	int16_t metricDataFormat = 0;
	uint16_t numberOfHMetrics = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFMaxpTable
{
	uint32_t version = 0;
	uint16_t numGlyphs = 0;
	uint16_t maxPoints = 0;
	uint16_t maxContours = 0;
	uint16_t maxCompositePoints = 0;
	uint16_t maxCompositeContours = 0;
	uint16_t maxZones = 0;
	uint16_t maxTwilightPoints = 0;
	uint16_t maxStorage = 0;
	uint16_t maxFunctionDefs = 0;
	uint16_t maxInstructionDefs = 0;
	uint16_t maxStackElements = 0;
	uint16_t maxSizeOfInstructions = 0;
	uint16_t maxComponentElements = 0;
	uint16_t maxComponentDepth = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFLongHorMetric
{
	uint16_t advanceWidth = 0;
	int16_t lsb = 0;
};

struct TTFHmtxTable
{
	std::vector<TTFLongHorMetric> hMetrics;
	std::vector<int16_t> leftSideBearings;

	void Read(TrueTypeFileReader& reader, const TTFHheaTable& hhea, const TTFMaxpTable& maxp);
};

struct TTFOS2Table
{
	uint16_t version = 0;
	int16_t xAvgCharWidth = 0;
	uint16_t usWeightClass = 0;
	uint16_t usWidthClass = 0;
	uint16_t fsType = 0;
	int16_t ySubscriptXSize = 0;
	int16_t ySubscriptYSize = 0;
	int16_t ySubscriptXOffset = 0;
	int16_t ySubscriptYOffset = 0;
	int16_t ySuperscriptXSize = 0;
	int16_t ySuperscriptYSize = 0;
	int16_t ySuperscriptXOffset = 0;
	int16_t ySuperscriptYOffset = 0;
	int16_t yStrikeoutSize = 0;
	int16_t yStrikeoutPosition = 0;
	int16_t sFamilyClass = 0;
	uint8_t panose[10] = {};
	uint32_t ulUnicodeRange1 = 0;
	uint32_t ulUnicodeRange2 = 0;
	uint32_t ulUnicodeRange3 = 0;
	uint32_t ulUnicodeRange4 = 0;
	uint32_t achVendID = 0;
	uint16_t fsSelection = 0;
	uint16_t usFirstCharIndex = 0;
	uint16_t usLastCharIndex = 0;
	int16_t sTypoAscender = 0;
	int16_t sTypoDescender = 0;
	int16_t sTypoLineGap = 0;
	uint16_t usWinAscent = 0;
	uint16_t usWinDescent = 0;
	uint32_t ulCodePageRange1 = 0;
	uint32_t ulCodePageRange2 = 0;
	int16_t sxHeight = 0;
	int16_t sCapHeight = 0;
	uint16_t usDefaultChar = 0;
	uint16_t usBreakChar = 0;
	uint16_t usMaxContext = 0;
	uint16_t usLowerOpticalPointSize = 0;
	uint16_t usUpperOpticalPointSize = 0;

	void Read(TrueTypeFileReader& reader);
};

struct TTFNameRecord
{
	uint16_t platformID = 0;
	uint16_t encodingID = 0;
	uint16_t languageID = 0;
	uint16_t nameID = 0;
	uint16_t length = 0;
	uint16_t stringOffset = 0;
	std::string text; // UTF-8; decoded for Windows Unicode BMP records only
};

struct TTFLangTagRecord
{
	uint16_t length = 0;
	uint16_t langTagOffset = 0;
};

struct TTFNameTable
{
	uint16_t version = 0;
	uint16_t count = 0;
	uint16_t storageOffset = 0;
	std::vector<TTFNameRecord> nameRecords;
	uint16_t langTagCount = 0;
	std::vector<TTFLangTagRecord> langTagRecords;

	void Read(TrueTypeFileReader& reader);
};

// Glyph data offsets into the glyf table, numGlyphs + 1 entries.
std::vector<uint32_t> ReadTTFLocaTable(TrueTypeFileReader& reader, const TTFHeadTable& head, const TTFMaxpTable& maxp);

// Vertical metrics and font box at one pixel size; descent is a positive distance.
struct TrueTypeFontMetrics
{
	double ascent = 0.0;
	double descent = 0.0;
	double lineGap = 0.0;
	double capHeight = 0.0;
	double xMin = 0.0;
	double xMax = 0.0;
	double yMin = 0.0;
	double yMax = 0.0;
};
