/*
 * Decodes a font's cmap table into flat lists of code ranges and answers code point lookups from
 * them. Reading takes two steps: the directory of encoding records is read first, then Select
 * picks one record by preference, seeks to its subtable and hands it to a decoder for its format.
 * Lookup afterwards needs only the lists, which it searches by halving, so they must stay
 * ascending and free of overlap.
 */
#include "VeltrinWidgets/Core/TrueTypeCharacterMap.h"

#include <algorithm>
#include <stdexcept>

void TTFCMapTable::Read(TrueTypeFileReader& reader)
{
	version = reader.ReadUInt16();
	numTables = reader.ReadUInt16();
	// A record is 8 bytes: two 16-bit ids and a 32-bit offset.
	reader.RequireRecords(numTables, 8);
	encodingRecords.resize(numTables);
	for (TTFEncodingRecord& record : encodingRecords)
	{
		record.platformID = reader.ReadUInt16();
		record.encodingID = reader.ReadUInt16();
		record.offset = reader.ReadUInt32();
	}
}

// Both formats share this layout and differ only in how Lookup uses glyph. Groups keep their order
// in the table, and FindGroup relies on that order being ascending.
static std::vector<CharacterMapGroup> ReadGroupsFormat12Or13(TrueTypeFileReader& reader)
{
	reader.ReadUInt16(); // reserved
	reader.ReadUInt32(); // length
	reader.ReadUInt32(); // language
	uint32_t numGroups = reader.ReadUInt32();
	reader.RequireRecords(numGroups, 12);
	std::vector<CharacterMapGroup> groups(numGroups);
	for (CharacterMapGroup& group : groups)
	{
		group.firstCode = reader.ReadUInt32();
		group.lastCode = reader.ReadUInt32();
		group.glyph = reader.ReadUInt32();
	}
	return groups;
}

// Collects the codes of a glyph-array segment into runs of consecutive glyphs.
class Format4RunBuilder
{
public:
	explicit Format4RunBuilder(std::vector<CharacterMapGroup>& groups) : Groups(groups) {}

	void Add(uint32_t code, uint32_t glyph)
	{
		// A run from code 65 with glyph 10 expects glyph 12 at code 67; another glyph ends the run
		// at 66 and opens a new one. Successive codes with glyph 0 therefore each get a group of
		// their own.
		if (Open && code - Run.firstCode + Run.glyph == glyph)
			return;
		if (Open)
			Close(code - 1);
		Run = { code, code, glyph };
		Open = true;
	}

	void Close(uint32_t lastCode)
	{
		if (!Open)
			return;
		Run.lastCode = lastCode;
		Groups.push_back(Run);
		Open = false;
	}

private:
	std::vector<CharacterMapGroup>& Groups;
	CharacterMapGroup Run;
	bool Open = false;
};

static std::vector<CharacterMapGroup> ReadGroupsFormat4(TrueTypeFileReader& reader)
{
	uint16_t length = reader.ReadUInt16();
	reader.ReadUInt16(); // language
	uint32_t segCount = reader.ReadUInt16() / 2;
	reader.ReadUInt16(); // searchRange
	reader.ReadUInt16(); // entrySelector
	reader.ReadUInt16(); // rangeShift
	// 16 bytes are the seven header fields and the pad, 8 the four 16-bit values of a segment. The
	// check also keeps the glyph array size below from wrapping: length 52 with 3 segments leaves
	// 12 bytes, or 6 entries.
	if (length < 16 + 8 * segCount)
		throw std::runtime_error("Invalid TTF cmap subtable 4 length");

	std::vector<uint16_t> endCode(segCount), startCode(segCount), idDelta(segCount), idRangeOffset(segCount);
	for (uint16_t& value : endCode)
		value = reader.ReadUInt16();
	reader.ReadUInt16(); // reservedPad
	for (uint16_t& value : startCode)
		value = reader.ReadUInt16();
	for (uint16_t& value : idDelta)
		value = reader.ReadUInt16();
	for (uint16_t& value : idRangeOffset)
		value = reader.ReadUInt16();
	std::vector<uint16_t> glyphIdArray((length - 16 - 8 * segCount) / 2);
	for (uint16_t& value : glyphIdArray)
		value = reader.ReadUInt16();

	std::vector<CharacterMapGroup> groups;
	// Codes already covered by an earlier segment stay with it, as a search by endCode would
	// find them; this also keeps the groups sorted and bounds the walk over broken tables
	// whose segments overlap.
	uint32_t nextFreeCode = 0;
	for (uint32_t i = 0; i < segCount; i++)
	{
		uint32_t start = startCode[i], end = endCode[i], delta = idDelta[i], rangeOffset = idRangeOffset[i];
		if (end < start || end < nextFreeCode)
			continue;
		uint32_t first = std::max(start, nextFreeCode);
		// Held in 32 bits, so a segment ending at 0xFFFF gives 0x10000 instead of wrapping to 0.
		nextFreeCode = end + 1;

		if (rangeOffset == 0)
		{
			// Deltas work modulo 65536: start 65 with delta 65472 gives glyph 1. If an earlier
			// segment already took the codes up to 69, first is 70 and its glyph 6.
			groups.push_back({ first, end, ((start + delta) & 0xFFFF) + (first - start) });
			continue;
		}

		Format4RunBuilder runs(groups);
		for (uint32_t c = first; c <= end; c++)
		{
			// rangeOffset counts bytes from its own entry in idRangeOffset, and segCount - i
			// entries lie between there and the glyph array. With 4 segments, i = 2 and
			// rangeOffset 4, the start code gets index 2 + 0 - 2 = 0. Signed, because a small
			// offset can point before the array.
			int64_t index = (int64_t)(rangeOffset / 2) + (int64_t)(c - start) - (int64_t)(segCount - i);
			if (index < 0 || index >= (int64_t)glyphIdArray.size())
				continue;
			uint32_t glyph = glyphIdArray[(size_t)index];
			// Glyph 0 means unmapped and must stay 0, so the delta is not added to it.
			if (glyph != 0)
				glyph = (glyph + delta) & 0xFFFF;
			runs.Add(c, glyph);
		}
		runs.Close(end);
	}
	return groups;
}

// Preference order of the accepted (platform, encoding) pairs: full Unicode before BMP-only.
struct CMapEncodingChoice
{
	uint16_t platformID;
	uint16_t encodingID;
};

static const CMapEncodingChoice CMapEncodingPreference[] = {
	{ 3, 10 }, // Windows, Unicode full repertoire
	{ 3, 12 },
	{ 0, 4 },  // Unicode 2.0, full repertoire
	{ 3, 1 },  // Windows, Unicode BMP
	{ 0, 3 },  // Unicode 2.0, BMP only
};

void TrueTypeCharacterMapGroups::Select(TrueTypeFileReader& reader, const TTFCMapTable& cmap)
{
	const TTFEncodingRecord* chosen = nullptr;
	for (const CMapEncodingChoice& choice : CMapEncodingPreference)
	{
		for (const TTFEncodingRecord& record : cmap.encodingRecords)
		{
			if (record.platformID == choice.platformID && record.encodingID == choice.encodingID)
			{
				// An offset of 0 would lead back to the cmap header, so the pair counts as absent
				// and the next preference is tried.
				if (record.offset != 0)
					chosen = &record;
				break; // only the first record of a pair counts
			}
		}
		if (chosen)
			break;
	}
	if (!chosen)
		throw std::runtime_error("No supported cmap encoding found in truetype file");

	reader.Seek(chosen->offset);
	uint16_t format = reader.ReadUInt16();
	if (format == 12 || format == 3)
		sequentialGroups = ReadGroupsFormat12Or13(reader);
	else if (format == 13)
		constantGroups = ReadGroupsFormat12Or13(reader);
	else if (format == 4)
		sequentialGroups = ReadGroupsFormat4(reader);
	// Other formats map nothing; the font still loads.
}

static const CharacterMapGroup* FindGroup(const std::vector<CharacterMapGroup>& groups, uint32_t codePoint)
{
	// Finds the first group ending at or after the code, which may still begin beyond it: with
	// groups 65-90 and 97-122, code 95 lands on the second and is rejected by its firstCode.
	auto it = std::lower_bound(groups.begin(), groups.end(), codePoint,
		[](const CharacterMapGroup& group, uint32_t code) { return group.lastCode < code; });
	if (it == groups.end() || it->firstCode > codePoint)
		return nullptr;
	return &*it;
}

// Returns 0 for an unmapped code. The result is not compared with the font's glyph count;
// TrueTypeFont::GetGlyphIndex does that.
uint32_t TrueTypeCharacterMapGroups::Lookup(uint32_t codePoint) const
{
	if (const CharacterMapGroup* group = FindGroup(sequentialGroups, codePoint))
		return codePoint - group->firstCode + group->glyph;
	if (const CharacterMapGroup* group = FindGroup(constantGroups, codePoint))
		return group->glyph;
	return 0;
}
