#pragma once

#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The statement must fail with a runtime error of exactly this message.
#define EXPECT_FONT_ERROR(statement, message) \
	do \
	{ \
		try \
		{ \
			statement; \
			ADD_FAILURE() << "no error; expected \"" << (message) << "\""; \
		} \
		catch (const std::runtime_error& e) \
		{ \
			EXPECT_EQ(std::string(e.what()), std::string(message)); \
		} \
	} while (0)

// Big-endian byte building for font fixtures.
class TestFontBytes
{
public:
	TestFontBytes& U8(uint32_t v);
	TestFontBytes& U16(uint32_t v);
	TestFontBytes& U24(uint32_t v);
	TestFontBytes& U32(uint32_t v);
	TestFontBytes& Tag(const char* fourChars);
	TestFontBytes& Bytes(const std::vector<uint8_t>& more);
	TestFontBytes& Zeros(size_t count);

	std::vector<uint8_t> Data;
};

struct TestGlyphPoint
{
	int x;
	int y;
	bool onCurve = true;
};

// A simple glyph with explicit 16-bit deltas and no instructions.
std::vector<uint8_t> EncodeSimpleGlyph(const std::vector<std::vector<TestGlyphPoint>>& contours);

struct TestGlyphComponent
{
	uint16_t flags = 0x0002 | 0x0001; // xy offsets as words
	uint16_t glyph = 0;
	int arg1 = 0;
	int arg2 = 0;
	std::vector<uint16_t> transform; // F2DOT14 values as stored
};

// A composite glyph; the MORE_COMPONENTS flag is set on all but the last component.
std::vector<uint8_t> EncodeCompositeGlyph(const std::vector<TestGlyphComponent>& components);

// A CFF table's INDEX of the given entries.
std::vector<uint8_t> EncodeCFFIndex(const std::vector<std::vector<uint8_t>>& entries, uint8_t offSize = 1);

// cmap tables of one subtable per encoding record; offsets are filled in.
struct TestCMapSubtable
{
	uint16_t platformID;
	uint16_t encodingID;
	std::vector<uint8_t> bytes; // empty: the record gets offset 0
};
std::vector<uint8_t> EncodeCMap(const std::vector<TestCMapSubtable>& subtables);

struct TestCMapSegment
{
	uint16_t start;
	uint16_t end;
	uint16_t delta;
	std::vector<uint16_t> glyphs; // non-empty: the segment maps through the glyph array
};
// Format 4; a final 0xFFFF segment is added unless the last segment ends at 0xFFFF.
std::vector<uint8_t> EncodeCMapFormat4(const std::vector<TestCMapSegment>& segments);
// Format 12 or 13 from groups {first, last, glyph}.
std::vector<uint8_t> EncodeCMapGroups(uint16_t format, const std::vector<CharacterMapGroup>& groups);

// A small but complete TrueType font whose tables can be replaced or removed one by one.
// Glyphs by default: 0 a box (.notdef), 1 empty (space), 2 a square of 500 units.
class TestFontBuilder
{
public:
	TestFontBuilder();

	TestFontBuilder& Set(const char* tag, std::vector<uint8_t> bytes);
	TestFontBuilder& Remove(const char* tag);
	TestFontBuilder& SetGlyphs(const std::vector<std::vector<uint8_t>>& glyphs, bool longOffsets = false);
	// Glyph 2 of the default set (a 500-unit square) followed by empty glyphs up to count.
	TestFontBuilder& SetEmptyGlyphs(uint16_t count);
	TestFontBuilder& SetCMap(const std::vector<TestCMapSubtable>& subtables);
	// hmtx with advances and side bearings; hhea and maxp follow.
	TestFontBuilder& SetMetrics(const std::vector<std::pair<uint16_t, int16_t>>& metrics, const std::vector<int16_t>& extraBearings = {});

	std::vector<uint8_t> Build(uint32_t sfntVersion = 0x00010000) const;
	std::unique_ptr<TrueTypeFont> Load(int32_t ttcIndex = 0) const;

	static std::vector<uint8_t> Head(uint16_t unitsPerEm, int16_t indexToLocFormat);
	static std::vector<uint8_t> Hhea(uint16_t numberOfHMetrics);
	static std::vector<uint8_t> Maxp(uint16_t numGlyphs, uint32_t version = 0x00010000);
	// OS/2 of the given version with winAscent/winDescent and the typographic values.
	static std::vector<uint8_t> OS2(uint16_t version, uint16_t winAscent, uint16_t winDescent, int16_t typoAscender,
		int16_t typoDescender, int16_t typoLineGap, int16_t capHeight = 0);
	struct NameRecord
	{
		uint16_t platformID;
		uint16_t encodingID;
		uint16_t nameID;
		std::vector<uint16_t> units; // stored as big-endian 16-bit code units
	};
	static std::vector<uint8_t> Name(const std::vector<NameRecord>& records);

	uint16_t UnitsPerEm = 1000;
	uint16_t GlyphCount = 0;
	std::vector<std::pair<std::string, std::vector<uint8_t>>> Tables;
};

// A whole file in a collection: faces are complete font files, laid out one after another.
std::vector<uint8_t> BuildTestCollection(const std::vector<std::vector<uint8_t>>& faces, uint16_t majorVersion = 1,
	uint16_t minorVersion = 0);

std::unique_ptr<TrueTypeFont> LoadTestFont(std::vector<uint8_t> bytes, int32_t ttcIndex = 0);
