#pragma once

#include "VeltrinWidgets/Core/TrueTypeFileReader.h"
#include "VeltrinWidgets/Core/TrueTypeTables.h"

#include <cstdint>
#include <string>
#include <vector>

class CFFTable;

struct CFFIndexEntry
{
	uint64_t offset = 0; // from the first byte of the CFF table
	uint64_t length = 0;
};

struct CFFIndex
{
	std::vector<CFFIndexEntry> entries;

	// Reads an INDEX at the reader's position and leaves the reader just after its data.
	void Read(TrueTypeFileReader& reader);
};

struct CFFTopDict
{
	std::string version, Notice, Copyright, FullName, FamilyName, Weight;
	bool isFixedPitch = false;
	double ItalicAngle = 0.0;
	double UnderlinePosition = -100.0;
	double UnderlineThickness = 50.0;
	double PaintType = 0.0;
	double CharstringType = 0.0;
	double FontMatrix[6] = { 0.001, 0.0, 0.0, 0.001, 0.0, 0.0 };
	double UniqueID = 0.0;
	double FontBBox[4] = {};
	double StrokeWidth = 0.0;
	std::vector<double> XUID;
	int32_t charset = 0;
	int32_t Encoding = 0;
	int32_t CharStrings = 0;
	int32_t PrivateSize = 0;
	int32_t PrivateOffset = 0;
	double SyntheticBase = 0.0;
	std::string PostScript, BaseFontName;
	std::vector<double> BaseFontBlend;
	std::string Registry, Ordering;
	double Supplement = 0.0;
	double CIDFontVersion = 0.0;
	double CIDFontRevision = 0.0;
	double CIDFontType = 0.0;
	double CIDCount = 8720.0;
	double UIDBase = 0.0;
	int32_t FDArray = 0;
	int32_t FDSelect = 0;
	std::string FontName;

	void Read(const CFFTable& table, TrueTypeFileReader& reader, uint32_t entry);
};

struct CFFPrivateDict
{
	std::vector<double> BlueValues, OtherBlues, FamilyBlues, FamilyOtherBlues; // delta-encoded, as stored
	double BlueScale = 0.039625;
	double BlueShift = 7.0;
	double BlueFuzz = 1.0;
	double StdHW = 0.0;
	double StdVW = 0.0;
	std::vector<double> StemSnapH, StemSnapV;
	bool ForceBold = false;
	double LanguageGroup = 0.0;
	double ExpansionFactor = 0.06;
	double initialRandomSeed = 0.0;
	int64_t Subrs = 0; // offset of the local subroutine INDEX from the start of the CFF table
	double defaultWidthX = 0.0;
	double nominalWidthX = 0.0;

	void Read(const CFFTable& table, TrueTypeFileReader& reader, uint64_t offset, uint64_t size);
};

// The "CFF " table of an OpenType font with one font: the INDEXes the glyph programs need
// (CharStrings, global and local subroutines) and the values of its Top and Private DICTs.
class CFFTable
{
public:
	TTFTableRecord record;
	uint8_t major = 0, minor = 0, hdrSize = 0, offSize = 0;
	CFFIndex nameIndex, topDictIndex, stringIndex, globalSubrIndex;
	CFFTopDict topDict;
	CFFPrivateDict privateDict;
	CFFIndex charStrings;
	CFFIndex localSubrs;

	// reader is a window over the whole CFF table.
	void Read(TrueTypeFileReader& reader);

	static uint8_t ReadOffsetSize(TrueTypeFileReader& reader);
	static uint32_t ReadOffset(TrueTypeFileReader& reader, uint8_t size);
	// Operator 12 x is returned as 1200 + x.
	static int ReadOperator(TrueTypeFileReader& reader, uint8_t firstByte);
	static double ReadOperand(TrueTypeFileReader& reader, uint8_t firstByte);
	static bool IsOperatorByte(uint8_t byte) { return byte <= 21; }

	std::string GetString(TrueTypeFileReader& reader, int64_t sid) const;
	std::string GetIndexString(const CFFIndex& index, TrueTypeFileReader& reader, uint32_t entry) const;

	static constexpr int StandardStringCount = 391;
	static const char* const StandardStrings[StandardStringCount];
};
