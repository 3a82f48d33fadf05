#pragma once

#include "VeltrinWidgets/Core/TrueTypeFileReader.h"

#include <cstdint>
#include <vector>

struct TTFEncodingRecord
{
	uint16_t platformID = 0;
	uint16_t encodingID = 0;
	uint32_t offset = 0; // from the start of the cmap table
};

// The cmap header: its directory of encoding subtables.
struct TTFCMapTable
{
	uint16_t version = 0;
	uint16_t numTables = 0;
	std::vector<TTFEncodingRecord> encodingRecords;

	void Read(TrueTypeFileReader& reader);
};

// A range of code points [firstCode, lastCode] and the glyph it maps to: for a sequential
// group code c maps to c - firstCode + glyph, for a constant group every code maps to glyph.
struct CharacterMapGroup
{
	uint32_t firstCode = 0;
	uint32_t lastCode = 0;
	uint32_t glyph = 0;
};

// The one subtable chosen from a cmap, decoded into flat group lists sorted by lastCode.
struct TrueTypeCharacterMapGroups
{
	std::vector<CharacterMapGroup> sequentialGroups;
	std::vector<CharacterMapGroup> constantGroups;

	// Chooses and decodes the subtable; reader is the cmap table window.
	void Select(TrueTypeFileReader& reader, const TTFCMapTable& cmap);
	uint32_t Lookup(uint32_t codePoint) const;
};
