// The Type 2 charstring interpreter: operand encodings, widths and hints, the drawing and flex
// operators, arithmetic and storage, subroutines and their limits, and the errors.
#include "TrueTypeTestFont.h"

#include "VeltrinWidgets/Core/TrueTypeCharString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

namespace
{
	// Charstring bytes: numbers in their shortest encoding, operators by number (12 x as 1200 + x).
	struct CS
	{
		// Appends one number. Whole values from -107 to 107 take one byte, so -107 is 32 and 0 is
		// 139. Other whole values take 28 and two bytes, and must therefore fit in a signed 16-bit
		// integer.
		CS& N(double v)
		{
			// A fraction is stored as 255 and a 16.16 fixed-point number: 1.5 * 65536 = 98304,
			// which is 00 01 80 00.
			if (v != std::floor(v))
				Bytes.U8(255).U32((uint32_t)(int32_t)std::lround(v * 65536.0));
			else if (v >= -107 && v <= 107)
				Bytes.U8((uint32_t)(v + 139));
			else
				Bytes.U8(28).U16((uint32_t)(int32_t)v);
			return *this;
		}
		CS& Ns(std::initializer_list<double> values)
		{
			for (double v : values)
				N(v);
			return *this;
		}
		// Values from 1200 up are written as the escape byte 12 and the remainder, so add (1210)
		// becomes 12 10.
		CS& Op(int op)
		{
			if (op >= 1200)
				Bytes.U8(12).U8(op - 1200);
			else
				Bytes.U8(op);
			return *this;
		}
		// Needed for the mask bytes after hintmask and cntrmask, which are plain data and not
		// encoded numbers.
		CS& Raw(std::initializer_list<uint8_t> bytes)
		{
			for (uint8_t b : bytes)
				Bytes.U8(b);
			return *this;
		}
		// Lets a finished program be passed wherever a byte vector is expected; the caller gets a
		// copy.
		operator std::vector<uint8_t>() const { return Bytes.Data; }
		TestFontBytes Bytes;
	};

	// The trailing underscore keeps some names apart from C++ words such as and, not and return,
	// and from library functions such as abs and sqrt.
	enum
	{
		hstem = 1, vmoveto = 4, rlineto = 5, hlineto = 6, vlineto = 7, rrcurveto = 8, callsubr = 10, return_ = 11,
		endchar = 14, hstemhm = 18, hintmask = 19, cntrmask = 20, rmoveto = 21, hmoveto = 22, rcurveline = 24,
		rlinecurve = 25, vvcurveto = 26, hhcurveto = 27, callgsubr = 29, vhcurveto = 30, hvcurveto = 31,
		and_ = 1203, or_ = 1204, not_ = 1205, abs_ = 1209, add = 1210, sub = 1211, div_ = 1212, neg = 1214, eq = 1215,
		drop = 1218, put = 1220, get = 1221, ifelse = 1222, random_ = 1223, mul = 1224, sqrt_ = 1226, dup_ = 1227,
		exch = 1228, index_ = 1229, roll = 1230, hflex = 1234, flex = 1235, hflex1 = 1236, flex1 = 1237,
	};

	uint8_t OffSizeFor(const std::vector<std::vector<uint8_t>>& entries)
	{
		// Offsets in a CFF INDEX start at 1, so the last one is the data size plus 1. With 254
		// bytes of data it is 255 and fits in one byte; with 255 bytes it is 256 and needs two.
		size_t total = 1;
		for (const auto& e : entries)
			total += e.size();
		return total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : 3;
	}

	// A CFF table with the given charstrings and subroutines; the Top DICT uses 5-byte integers
	// so its size does not depend on the offsets it holds.
	std::vector<uint8_t> BuildCFF(const std::vector<std::vector<uint8_t>>& charStrings,
		const std::vector<std::vector<uint8_t>>& localSubrs = {}, const std::vector<std::vector<uint8_t>>& globalSubrs = {})
	{
		TestFontBytes out;
		out.U8(1).U8(0).U8(4).U8(1);
		out.Bytes(EncodeCFFIndex({ { 'T' } }));
		// The Top DICT holds three 5-byte integers and two 1-byte operators, 17 bytes in all. Its
		// INDEX adds 5: a 2-byte count, the offset size and two 1-byte offsets. Adding an entry to
		// the dictionary means changing this number, or the offsets below will point to the wrong
		// place.
		const size_t topDictSize = 17, topIndexSize = 5 + topDictSize;
		std::vector<uint8_t> strings = EncodeCFFIndex({});
		std::vector<uint8_t> globals = EncodeCFFIndex(globalSubrs, OffSizeFor(globalSubrs));
		std::vector<uint8_t> chars = EncodeCFFIndex(charStrings, OffSizeFor(charStrings));
		// At this point the output holds only the header and the name INDEX. The sum must list the
		// blocks in the order in which they are appended below: Top DICT, strings, global
		// subroutines, then charstrings.
		uint32_t charOffset = (uint32_t)(out.Data.size() + topIndexSize + strings.size() + globals.size());
		uint32_t privateOffset = charOffset + (uint32_t)chars.size();
		TestFontBytes privateDict;
		privateDict.U8(29).U32(6).U8(19); // local subroutines right after the 6-byte Private DICT
		TestFontBytes topDict;
		// Operands come before their operator: 17 takes the offset of the charstrings, 18 takes
		// the size and offset of the Private DICT. The size 6 must match the bytes written to
		// privateDict, where the same 6 is the offset of the local subroutines.
		topDict.U8(29).U32(charOffset).U8(17).U8(29).U32(6).U8(29).U32(privateOffset).U8(18);
		out.Bytes(EncodeCFFIndex({ topDict.Data }));
		out.Bytes(strings).Bytes(globals).Bytes(chars).Bytes(privateDict.Data);
		out.Bytes(EncodeCFFIndex(localSubrs, OffSizeFor(localSubrs)));
		return out.Data;
	}

	struct ParsedCFF
	{
		// The bytes are moved into the member first, and the table is read from there, since Run
		// needs the same bytes again later.
		explicit ParsedCFF(std::vector<uint8_t> bytes) : Bytes(std::move(bytes))
		{
			TrueTypeFileReader reader(Bytes.data(), Bytes.size());
			Table.Read(reader);
		}
		// Builds a new interpreter and reader for each call, so one glyph's run leaves no state
		// behind for the next.
		GlyphPath Run(uint32_t glyph = 0) const
		{
			return CFFCharStringInterpreter(Table, TrueTypeFileReader(Bytes.data(), Bytes.size()), 1.0).Run(glyph);
		}
		std::vector<uint8_t> Bytes;
		CFFTable Table;
	};

	GlyphPath RunCharString(const std::vector<uint8_t>& charString, const std::vector<std::vector<uint8_t>>& localSubrs = {},
		const std::vector<std::vector<uint8_t>>& globalSubrs = {})
	{
		return ParsedCFF(BuildCFF({ charString }, localSubrs, globalSubrs)).Run();
	}

	using Points = std::vector<std::pair<double, double>>;

	// Throws std::out_of_range if the path has no contour. ErrorOf does not catch that type, so
	// such a path shows up as a failed test.
	Points FirstContour(const GlyphPath& path)
	{
		Points points;
		for (const GlyphPathPoint& p : path.contours.at(0).points)
			points.push_back({ p.x, p.y });
		return points;
	}

	// The operand stack a program leaves: hlineto draws one line per operand, so the points
	// after it spell the operands out.
	std::vector<double> StackAfter(const CS& program, const std::vector<std::vector<uint8_t>>& localSubrs = {},
		const std::vector<std::vector<uint8_t>>& globalSubrs = {})
	{
		// The rmoveto in front clears the stack and settles the question of the width, so the
		// program's first number can't be dropped as one. The program itself must not clear the
		// stack, or its values are gone before hlineto reads them.
		CS charString;
		charString.Ns({ 0, 0 }).Op(rmoveto).Bytes.Bytes(program.Bytes.Data);
		charString.Op(hlineto).Op(endchar);
		Points points = FirstContour(RunCharString(charString, localSubrs, globalSubrs));
		std::vector<double> stack;
		for (size_t i = 1; i < points.size(); i++)
		{
			// The lines alternate between horizontal and vertical, starting with horizontal. A
			// stack of 5 and -4 gives the points (0, 0), (5, 0) and (5, -4), and the differences
			// read 5 in x, then -4 in y. A zero operand still adds a point, so it is not lost.
			bool horizontal = (i - 1) % 2 == 0;
			stack.push_back(horizontal ? points[i].first - points[i - 1].first : points[i].second - points[i - 1].second);
		}
		return stack;
	}

	// Returns the message of a runtime error, or "no error" if the program ran to its end, so a
	// missing error shows up as a plain text mismatch. Exceptions of other types pass through and
	// fail the test.
	std::string ErrorOf(const std::vector<uint8_t>& charString, const std::vector<std::vector<uint8_t>>& localSubrs = {},
		const std::vector<std::vector<uint8_t>>& globalSubrs = {})
	{
		try
		{
			RunCharString(charString, localSubrs, globalSubrs);
		}
		catch (const std::runtime_error& e)
		{
			return e.what();
		}
		return "no error";
	}

	CS Pushes(int count)
	{
		CS cs;
		for (int i = 0; i < count; i++)
			cs.N(1);
		return cs;
	}
}

TEST(Charstring, DecodesOperandEncodings)
{
	// The first byte selects the form. 247 to 250 mean (b0 - 247) * 256 + b1 + 108, so 250 255 is
	// 768 + 255 + 108 = 1131; 251 to 254 are the mirrored negative range. The cases sit on the
	// edges of each form.
	struct Case
	{
		std::vector<uint8_t> bytes;
		double value;
	} cases[] = {
		{ { 139 }, 0 }, { { 32 }, -107 }, { { 246 }, 107 }, { { 247, 0 }, 108 }, { { 250, 255 }, 1131 },
		{ { 251, 0 }, -108 }, { { 254, 255 }, -1131 }, { { 28, 0x80, 0x00 }, -32768 }, { { 28, 0x7F, 0xFF }, 32767 },
		{ { 255, 0x00, 0x01, 0x80, 0x00 }, 1.5 }, { { 255, 0xFF, 0xFF, 0x00, 0x00 }, -1.0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.value);
		CS program;
		// The bytes are added directly because N doesn't produce the two-byte forms.
		program.Bytes.Bytes(c.bytes);
		EXPECT_EQ(StackAfter(program), (std::vector<double>{ c.value }));
	}
}

// An operand too many counts as the width only at the first operator that clears the stack. After
// a stem the chance has passed, so 7 10 20 rmoveto starts at (7, 10), taken from the bottom of the
// stack. Nine hints come from 10 / 2 = 5 stems plus 8 / 2 = 4 implied by cntrmask, and need two
// mask bytes. The second one, 0x1C, is 28 and would swallow the next two bytes as a number if it
// were not skipped.
TEST(Charstring, DropsTheWidthOnlyFromTheFirstStackClearingOperator)
{
	struct Case
	{
		const char* name;
		CS charString;
		std::pair<double, double> start;
	} cases[] = {
		{ "rmoveto with width", CS().Ns({ 7, 10, 20 }).Op(rmoveto), { 10, 20 } },
		{ "rmoveto after a stem", CS().Ns({ 1, 2 }).Op(hstem).Ns({ 7, 10, 20 }).Op(rmoveto), { 7, 10 } },
		{ "hmoveto with width", CS().Ns({ 7, 10 }).Op(hmoveto), { 10, 0 } },
		{ "vmoveto with width", CS().Ns({ 7, 10 }).Op(vmoveto), { 0, 10 } },
		{ "vmoveto without width", CS().Ns({ 10 }).Op(vmoveto), { 0, 10 } },
		{ "stem with width", CS().Ns({ 9, 1, 2 }).Op(hstem).Ns({ 7, 10, 20 }).Op(rmoveto), { 7, 10 } },
		// 2 stems with the width, 2 more implied by hintmask: one mask byte, which reads as an operand if not skipped.
		{ "hintmask after hstemhm", CS().Ns({ 9, 1, 2, 3, 4 }).Op(hstemhm).Ns({ 1, 2, 3, 4 }).Op(hintmask).Raw({ 0xFF }).Ns({ 10, 20 }).Op(rmoveto), { 10, 20 } },
		{ "nine hints, two mask bytes", CS().Ns({ 1, 2, 1, 2, 1, 2, 1, 2, 1, 2 }).Op(hstem).Ns({ 1, 2, 1, 2, 1, 2, 1, 2 }).Op(cntrmask).Raw({ 0xFF, 0x1C }).Ns({ 10, 20 }).Op(rmoveto), { 10, 20 } },
		{ "hintmask without hints", CS().Op(hintmask).Ns({ 10, 20 }).Op(rmoveto), { 10, 20 } },
	};
	// The cases are not const because endchar is appended to each program here.
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		c.charString.Op(endchar);
		Points points = FirstContour(RunCharString(c.charString));
		// Keeps the access to the first point below from reading an empty vector.
		ASSERT_FALSE(points.empty());
		EXPECT_EQ(points[0], c.start);
	}
}

// A curve adds three points to the contour: two control points and the end. For vvcurveto with 5 1
// 2 3 4 the first control point is (5, 1), the second adds (2, 3) to give (7, 4), and the end adds
// only dy 4 to give (7, 8). With vhcurveto and hvcurveto the starting direction alternates from
// curve to curve, and a fifth operand left at the end bends the last end point off its axis.
TEST(Charstring, DrawsLinesCurvesAndFlexes)
{
	// In flex1 the last operand goes to the axis with the larger total movement, and the other
	// axis returns to its start. With sums of 10 in x and 5 in y, the 7 is added to x and the end
	// is (17, 0). With equal sums of 5 it counts as y, and the end is (0, 12). The 13th operand of
	// flex, 50 here, doesn't affect the points: the result is two curves either way.
	struct Case
	{
		const char* name;
		CS charString;
		Points points; // of the first contour, from (0, 0) unless a moveto comes first
	} cases[] = {
		{ "rlineto, odd operand ignored", CS().Ns({ 10, 20 }).Op(rmoveto).Ns({ 1, 2, 3, 4, 5 }).Op(rlineto), { { 10, 20 }, { 11, 22 }, { 14, 26 } } },
		{ "hlineto alternates", CS().Ns({ 10, 20, 30 }).Op(hlineto), { { 0, 0 }, { 10, 0 }, { 10, 20 }, { 40, 20 } } },
		{ "vlineto alternates", CS().Ns({ 10, 20, 30 }).Op(vlineto), { { 0, 0 }, { 0, 10 }, { 20, 10 }, { 20, 40 } } },
		{ "rrcurveto, leftover ignored", CS().Ns({ 1, 2, 3, 4, 5, 6, 7 }).Op(rrcurveto), { { 0, 0 }, { 1, 2 }, { 4, 6 }, { 9, 12 } } },
		{ "rcurveline", CS().Ns({ 1, 2, 3, 4, 5, 6, 10, 20 }).Op(rcurveline), { { 0, 0 }, { 1, 2 }, { 4, 6 }, { 9, 12 }, { 19, 32 } } },
		{ "rlinecurve", CS().Ns({ 10, 20, 1, 2, 3, 4, 5, 6 }).Op(rlinecurve), { { 0, 0 }, { 10, 20 }, { 11, 22 }, { 14, 26 }, { 19, 32 } } },
		{ "vvcurveto with extra dx", CS().Ns({ 5, 1, 2, 3, 4 }).Op(vvcurveto), { { 0, 0 }, { 5, 1 }, { 7, 4 }, { 7, 8 } } },
		{ "vvcurveto, two curves", CS().Ns({ 1, 2, 3, 4, 1, 2, 3, 4 }).Op(vvcurveto), { { 0, 0 }, { 0, 1 }, { 2, 4 }, { 2, 8 }, { 2, 9 }, { 4, 12 }, { 4, 16 } } },
		{ "hhcurveto with extra dy", CS().Ns({ 5, 1, 2, 3, 4 }).Op(hhcurveto), { { 0, 0 }, { 1, 5 }, { 3, 8 }, { 7, 8 } } },
		{ "vhcurveto with final dy", CS().Ns({ 1, 2, 3, 4, 5 }).Op(vhcurveto), { { 0, 0 }, { 0, 1 }, { 2, 4 }, { 6, 9 } } },
		{ "hvcurveto, two curves", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8 }).Op(hvcurveto), { { 0, 0 }, { 1, 0 }, { 3, 3 }, { 3, 7 }, { 3, 12 }, { 9, 19 }, { 17, 19 } } },
		{ "vhcurveto, group and final dx", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }).Op(vhcurveto), { { 0, 0 }, { 0, 1 }, { 2, 4 }, { 6, 4 }, { 11, 4 }, { 17, 11 }, { 26, 19 } } },
		{ "hvcurveto, two groups", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8 }).Op(hvcurveto),
			{ { 0, 0 }, { 1, 0 }, { 3, 3 }, { 3, 7 }, { 3, 12 }, { 9, 19 }, { 17, 19 }, { 18, 19 }, { 20, 22 }, { 20, 26 }, { 20, 31 }, { 26, 38 }, { 34, 38 } } },
		{ "vhcurveto, curve, group and final dy", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }).Op(vhcurveto),
			{ { 0, 0 }, { 0, 1 }, { 2, 4 }, { 6, 4 }, { 11, 4 }, { 17, 11 }, { 17, 19 }, { 17, 28 }, { 27, 39 }, { 39, 52 } } },
		{ "vhcurveto with no whole form draws nothing", CS().Ns({ 1, 2, 3, 4, 5, 6 }).Op(vhcurveto), { { 0, 0 } } },
		{ "flex", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50 }).Op(flex), { { 0, 0 }, { 1, 2 }, { 4, 6 }, { 9, 12 }, { 16, 20 }, { 25, 30 }, { 36, 42 } } },
		{ "hflex returns to the starting y", CS().Ns({ 1, 2, 3, 4, 5, 6, 7 }).Op(hflex), { { 0, 0 }, { 1, 0 }, { 3, 3 }, { 7, 3 }, { 12, 3 }, { 18, 0 }, { 25, 0 } } },
		{ "hflex1 returns to the starting y", CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }).Op(hflex1), { { 0, 0 }, { 1, 2 }, { 4, 6 }, { 9, 6 }, { 15, 6 }, { 22, 14 }, { 31, 0 } } },
		{ "flex1 with equal extents ends at the starting x", CS().Ns({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7 }).Op(flex1), { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 0, 12 } } },
		{ "flex1, wider than high", CS().Ns({ 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 7 }).Op(flex1), { { 0, 0 }, { 2, 1 }, { 4, 2 }, { 6, 3 }, { 8, 4 }, { 10, 5 }, { 17, 0 } } },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		c.charString.Op(endchar);
		EXPECT_EQ(FirstContour(RunCharString(c.charString)), c.points);
	}
}

TEST(Charstring, MovetoClosesTheContourAndEndcharIgnoresAccentOperands)
{
	// The second rmoveto starts from the current point (15, 20) and not from the start of the
	// contour, so the second contour begins at (115, 120) and its line ends at (115, 125). The
	// four operands before endchar add nothing to these contours.
	CS cs;
	cs.Ns({ 10, 20 }).Op(rmoveto).Ns({ 5 }).Op(hlineto).Ns({ 100, 100 }).Op(rmoveto).Ns({ 5 }).Op(vlineto).Ns({ 1, 2, 3, 4 }).Op(endchar);
	GlyphPath path = RunCharString(cs);
	// Asks for at least two contours, so the test does not depend on whether another one follows
	// them.
	ASSERT_GE(path.contours.size(), 2u);
	EXPECT_TRUE(path.contours[0].closed);
	EXPECT_TRUE(path.contours[1].closed);
	EXPECT_EQ(FirstContour(path), (Points{ { 10, 20 }, { 15, 20 } }));
	EXPECT_EQ(path.contours[1].points[0].x, 115);
	EXPECT_EQ(path.contours[1].points[1].y, 125);
}

// An index counts down from the top, so 10 20 30 with index 1 copies 20, and a negative index
// copies the top. Roll takes the count and then the shift: 1 2 3 shifted by 1 gives 3 1 2, and a
// shift of 4 over three values does the same because 4 mod 3 is 1. Ifelse keeps the first value
// when the third operand is less than or equal to the fourth, so 3 and 3 still select the first.
// Logical results are 1 for any operand that isn't zero.
TEST(Charstring, ComputesArithmeticAndStorage)
{
	struct Case
	{
		const char* name;
		CS program;
		// The expected stack is listed from the bottom up; earlier results stay below later ones.
		std::vector<double> stack;
	} cases[] = {
		{ "and", CS().Ns({ 1, 1 }).Op(and_).Ns({ 1, 0 }).Op(and_), { 1, 0 } },
		{ "or", CS().Ns({ 0, 0 }).Op(or_).Ns({ 0, 3 }).Op(or_), { 0, 1 } },
		{ "not", CS().Ns({ 0 }).Op(not_).Ns({ 5 }).Op(not_), { 1, 0 } },
		{ "abs neg", CS().Ns({ -5 }).Op(abs_).Ns({ 4 }).Op(neg), { 5, -4 } },
		{ "add sub", CS().Ns({ 2, 3 }).Op(add).Ns({ 2, 3 }).Op(sub), { 5, -1 } },
		{ "div mul sqrt", CS().Ns({ 3, 2 }).Op(div_).Ns({ 6, 7 }).Op(mul).Ns({ 9 }).Op(sqrt_), { 1.5, 42, 3 } },
		{ "eq consumes both", CS().Ns({ 3, 3 }).Op(eq).Ns({ 3, 4 }).Op(eq), { 1, 0 } },
		{ "drop", CS().Ns({ 7, 8 }).Op(drop), { 7 } },
		{ "ifelse", CS().Ns({ 1, 2, 3, 4 }).Op(ifelse).Ns({ 1, 2, 4, 3 }).Op(ifelse).Ns({ 1, 2, 3, 3 }).Op(ifelse), { 1, 2, 1 } },
		{ "dup exch", CS().Ns({ 5 }).Op(dup_).Ns({ 3, 8 }).Op(exch), { 5, 5, 8, 3 } },
		{ "index", CS().Ns({ 10, 20, 30, 1 }).Op(index_), { 10, 20, 30, 20 } },
		{ "index 0 and negative", CS().Ns({ 10, 20, 0 }).Op(index_).Ns({ -3 }).Op(index_), { 10, 20, 20, 20 } },
		{ "roll up", CS().Ns({ 1, 2, 3, 3, 1 }).Op(roll), { 3, 1, 2 } },
		{ "roll down", CS().Ns({ 1, 2, 3, 3, -1 }).Op(roll), { 2, 3, 1 } },
		{ "roll past the count", CS().Ns({ 9, 1, 2, 3, 3, 4 }).Op(roll), { 9, 3, 1, 2 } },
		{ "roll of nothing", CS().Ns({ 1, 2, 3, 0, 5 }).Op(roll), { 1, 2, 3 } },
		{ "put then get", CS().Ns({ 7, 3 }).Op(put).Ns({ 3 }).Op(get).Ns({ 0.5, 31 }).Op(put).Ns({ 31 }).Op(get), { 7, 0.5 } },
		{ "get of an unwritten slot", CS().Ns({ 12 }).Op(get), { 0 } },
		{ "dotsection keeps the stack", CS().Ns({ 4 }).Op(1200), { 4 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(StackAfter(c.program), c.stack);
	}
}

TEST(Charstring, RandomUsesItsOwnGenerator)
{
	// Seeding twice with the same value makes the next std::rand predictable. If the interpreter
	// called std::rand or std::srand in between, the comparison below would fail.
	std::srand(77);
	int expected = std::rand();
	std::srand(77);
	std::vector<double> values = StackAfter(CS().Op(random_).Op(random_).Op(random_));
	EXPECT_EQ(std::rand(), expected) << "the process-wide generator moved";
	ASSERT_EQ(values.size(), 3u);
	for (double v : values)
	{
		// Zero is excluded and one is allowed, which is the range the Type 2 format gives for
		// random.
		EXPECT_GT(v, 0.0);
		EXPECT_LE(v, 1.0);
	}
	EXPECT_EQ(StackAfter(CS().Op(random_).Op(random_).Op(random_)), values) << "every run of a glyph draws the same";
}

// A subroutine is called by its index minus a bias, so the program pushes -107 to reach index 0
// and 1 - 107 = -106 to reach index 1. Caller and subroutines share one operand stack: 50 comes
// from the local one, 60 from the global one, and 5 is pushed after both have returned.
TEST(Charstring, CallsBiasedLocalAndGlobalSubroutines)
{
	// Local subroutine 0 pushes 50 and calls global 1, which pushes 60.
	std::vector<std::vector<uint8_t>> locals = { CS().N(50).N(1 - 107).Op(callgsubr).Op(return_), CS().Op(return_) };
	std::vector<std::vector<uint8_t>> globals = { CS().Op(return_), CS().N(60).Op(return_) };
	EXPECT_EQ(StackAfter(CS().N(-107).Op(callsubr).N(5), locals, globals), (std::vector<double>{ 50, 60, 5 }));

	// The counts lie on both sides of each step in the bias. With 33900 subroutines the number
	// pushed for index 5 is 5 - 32768 = -32763, which still fits in the 16-bit form.
	for (auto [count, bias] : { std::pair<size_t, int>{ 1239, 107 }, { 1240, 1131 }, { 33899, 1131 }, { 33900, 32768 } })
	{
		SCOPED_TRACE(count);
		EXPECT_EQ(CFFCharStringInterpreter::SubroutineBias(count), bias);
		std::vector<std::vector<uint8_t>> subrs(count, CS().Op(return_));
		// Only this subroutine leaves a value, so landing on another index would not give 100.
		subrs[5] = CS().N(100).Op(return_);
		EXPECT_EQ(StackAfter(CS().N(5 - bias).Op(callsubr), subrs), (std::vector<double>{ 100 }));
	}
}

TEST(Charstring, BoundsSubroutineNesting)
{
	// A chain of subroutines, each calling the next: ten levels run, eleven fail.
	auto chain = [](int levels) {
		std::vector<std::vector<uint8_t>> subrs;
		for (int i = 0; i + 1 < levels; i++)
			subrs.push_back(CS().N(i + 1 - 107).Op(callsubr).Op(return_));
		subrs.push_back(CS().N(1).Op(return_));
		return subrs;
	};
	EXPECT_EQ(StackAfter(CS().N(-107).Op(callsubr), chain(10)), (std::vector<double>{ 1 }));
	EXPECT_EQ(ErrorOf(CS().N(-107).Op(callsubr).Op(endchar), chain(11)), "Exceeded CFF subroutine nesting limit");
	// A subroutine that calls itself is stopped by the same limit.
	EXPECT_EQ(ErrorOf(CS().N(-107).Op(callsubr).Op(endchar), { CS().N(-107).Op(callsubr) }), "Exceeded CFF subroutine nesting limit");

	// Sixteen calls per level over nine levels: far more work than any glyph needs, refused early.
	std::vector<std::vector<uint8_t>> fanOut;
	// Ten subroutines in a chain stay within the nesting limit, so this one has to be caught by a
	// limit on total work: 16 calls on each of nine levels would make 16^9, about 69 billion,
	// calls of the last subroutine.
	for (int level = 0; level < 9; level++)
	{
		CS subr;
		for (int i = 0; i < 16; i++)
			subr.N(level + 1 - 107).Op(callsubr);
		fanOut.push_back(subr.Op(return_));
	}
	fanOut.push_back(CS().Op(return_));
	EXPECT_EQ(ErrorOf(CS().N(-107).Op(callsubr).Op(endchar), fanOut), "CFF charstring too complex");
}

TEST(Charstring, RefusesMalformedCharstrings)
{
	// With two subroutines the bias is 107, so only -107 and -106 are valid numbers; the cases
	// below use -108 and -105 to step just outside. The same pair is passed as local subroutines
	// in the callgsubr case, to show that they don't stand in for missing global ones.
	std::vector<std::vector<uint8_t>> twoSubrs = { CS().Op(return_), CS().Op(return_) };
	struct Case
	{
		const char* name;
		CS charString;
		// The whole message is compared, so rewording an error in the interpreter means changing
		// it here too.
		std::string message;
		std::vector<std::vector<uint8_t>> locals = {};
	} cases[] = {
		{ "empty", CS(), "Premature end of CFF charstring" },
		{ "no endchar", CS().Ns({ 1, 2 }).Op(rmoveto), "Premature end of CFF charstring" },
		{ "subroutine without return", CS().N(-107).Op(callsubr).Op(endchar), "Premature end of CFF charstring", { CS().N(1) } },
		{ "49 operands", Pushes(49).Op(endchar), "Exceeded CFF operands limit" },
		{ "dup on a full stack", Pushes(48).Op(dup_).Op(endchar), "Exceeded CFF operands limit" },
		{ "random on a full stack", Pushes(48).Op(random_).Op(endchar), "Exceeded CFF operands limit" },
		{ "rmoveto with one operand", CS().N(1).Op(rmoveto).Op(endchar), "CFF operands out of bounds" },
		{ "hmoveto without operands", CS().Op(hmoveto).Op(endchar), "CFF operands out of bounds" },
		{ "rcurveline with one operand", CS().N(1).Op(rcurveline).Op(endchar), "CFF operands out of bounds" },
		{ "rlinecurve with five operands", Pushes(5).Op(rlinecurve).Op(endchar), "CFF operands out of bounds" },
		{ "flex with twelve operands", Pushes(12).Op(flex).Op(endchar), "CFF operands out of bounds" },
		{ "hflex1 with eight operands", Pushes(8).Op(hflex1).Op(endchar), "CFF operands out of bounds" },
		{ "add with one operand", CS().N(1).Op(add).Op(endchar), "CFF operands out of bounds" },
		{ "index below the stack", CS().Ns({ 1, 2, 5 }).Op(index_).Op(endchar), "CFF operands out of bounds" },
		{ "callsubr without a number", CS().Op(callsubr).Op(endchar), "CFF operands out of bounds", twoSubrs },
		{ "put at 32", CS().Ns({ 1, 32 }).Op(put).Op(endchar), "CFF storage index out of bounds" },
		{ "get at -1", CS().Ns({ -1 }).Op(get).Op(endchar), "CFF storage index out of bounds" },
		{ "roll count too large", CS().Ns({ 1, 2, 3 }).Op(roll).Op(endchar), "CFF roll count too large" },
		{ "return without call", CS().Op(return_), "Invalid CFF return statement" },
		{ "callsubr without local subroutines", CS().N(-107).Op(callsubr).Op(endchar), "CFF local subroutine index out of bounds" },
		{ "callsubr past the last", CS().N(2 - 107).Op(callsubr).Op(endchar), "CFF local subroutine index out of bounds", twoSubrs },
		{ "callsubr below the first", CS().N(-108).Op(callsubr).Op(endchar), "CFF local subroutine index out of bounds", twoSubrs },
		{ "callgsubr without global subroutines", CS().N(-107).Op(callgsubr).Op(endchar), "CFF global subroutine index out of bounds", twoSubrs },
		{ "mask bytes past the charstring", CS().Ns({ 1, 2 }).Op(hstem).Op(hintmask), "Premature end of CFF charstring" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// No global subroutines are passed, so callgsubr finds an empty set in all of these cases.
		EXPECT_EQ(ErrorOf(c.charString, c.locals), c.message);
	}

	// Operator numbers the interpreter must refuse. The stack is empty, yet the expected message
	// is about the operator and not about missing operands.
	for (int op : { 0, 2, 9, 13, 15, 16, 17, 1201, 1202, 1206, 1207, 1208, 1213, 1216, 1217, 1219, 1225, 1231, 1232, 1233, 1238, 1255 })
	{
		SCOPED_TRACE(op);
		EXPECT_EQ(ErrorOf(CS().Op(op).Op(endchar)), "Unknown CFF charstring operand");
	}
}

TEST(Charstring, RasterisesThroughTheFontAndLeavesItUsable)
{
	TestFontBuilder builder;
	builder.Remove("loca").Remove("glyf");
	// Declares three glyphs while the CFF table holds two charstrings, so glyph 2 is within the
	// font's count but has no outline to run.
	builder.Set("maxp", TestFontBuilder::Maxp(3, 0x00005000));
	// Glyph 0 is a 500-unit square, glyph 1 is broken; there is no charstring for glyph 2.
	CS square = CS().Ns({ 0, 0 }).Op(rmoveto).N(500).Op(hlineto).N(500).Op(vlineto).N(-500).Op(hlineto).Op(endchar);
	builder.Set("CFF ", BuildCFF({ square, CS().Op(return_) }));
	auto font = LoadTestFont(builder.Build(TrueTypeFont::CFFOutlines));

	GlyphBitmap bitmap = font->GetGlyphBitmap(0, 16);
	// The 500 units come to 8 pixels at this size, and the bitmap counts three columns to a pixel:
	// 8 * 3 = 24.
	EXPECT_EQ(bitmap.advance, 24); // hmtx advance 500 at 16 px, in thirds
	EXPECT_EQ(bitmap.left, 0);
	// Rows count downwards from the baseline, so a square 8 pixels high that stands on it starts
	// at -8.
	EXPECT_EQ(bitmap.top, -8);
	// The bitmap may be larger than the square. The loops below check only the 24 x 8 part, using
	// the real width as the row length.
	ASSERT_GE(bitmap.width, 24);
	ASSERT_GE(bitmap.height, 8);
	for (int y = 0; y < 8; y++)
	{
		for (int x = 0; x < 24; x++)
			ASSERT_EQ(bitmap.coverage[(size_t)y * bitmap.width + x], 255) << x << "," << y;
	}

	EXPECT_FONT_ERROR(font->GetGlyphBitmap(1, 16), "Invalid CFF return statement");
	EXPECT_FONT_ERROR(font->GetGlyphBitmap(2, 16), "Glyph index out of bounds");
	// Asked again after the two failures, because an error in one glyph must not spoil the font
	// for the others.
	EXPECT_EQ(font->GetGlyphBitmap(0, 16).advance, 24);
}

TEST(Charstring, FailsCleanlyOnDamagedPrograms)
{
	// Random programs and random changes to a font's CFF table must end in a path, a runtime
	// error or a bitmap, never in a crash or a hang.
	std::vector<std::vector<uint8_t>> locals = { CS().Ns({ 10, 20 }).Op(rlineto).Op(return_), CS().N(-107).Op(callsubr).Op(return_) };
	std::vector<std::vector<uint8_t>> globals = { CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50 }).Op(flex).Op(return_) };
	std::vector<std::vector<uint8_t>> glyphs = {
		CS().Ns({ 9, 1, 2, 3, 4 }).Op(hstemhm).Ns({ 1, 2 }).Op(hintmask).Raw({ 0xC0 }).Ns({ 5, 5 }).Op(rmoveto).N(-106).Op(callsubr).Op(endchar),
		CS().Ns({ 0, 0 }).Op(rmoveto).N(-107).Op(callgsubr).Ns({ 3, 4, 1 }).Op(index_).Ns({ 3, 1 }).Op(roll).Op(rrcurveto).Op(endchar),
		CS().Ns({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }).Op(vhcurveto).Ns({ 2, 7 }).Op(put).N(7).Op(get).Op(random_).Op(mul).Ns({ 0 }).Op(rmoveto).Op(endchar),
	};
	// The fixed seed gives the same sequence on each run, so a failing round can be repeated.
	std::mt19937 random(23);
	// Swallows runtime errors only. An exception of another type escapes and fails the test.
	auto attempt = [](const std::function<void()>& run) {
		try
		{
			run();
		}
		catch (const std::runtime_error&)
		{
		}
	};
	for (int round = 0; round < 2000; round++)
	{
		// Between 1 and 40 random bytes. The subroutines passed along are valid, so a random call
		// may reach working code.
		std::vector<uint8_t> program(1 + random() % 40);
		for (uint8_t& b : program)
			b = (uint8_t)random();
		attempt([&] { RunCharString(program, locals, globals); });
		if (round % 8 == 0) // through the bitmap, which refuses what the path cannot be drawn with
		{
			TestFontBuilder builder;
			builder.Remove("loca").Remove("glyf").Set("maxp", TestFontBuilder::Maxp(3, 0x00005000));
			// The program is used for all three glyphs to match the count in maxp. The table
			// around it is well formed, so loading the font stays outside attempt and must
			// succeed; only drawing the glyph may fail.
			builder.Set("CFF ", BuildCFF({ program, program, program }, locals, globals));
			auto font = LoadTestFont(builder.Build(TrueTypeFont::CFFOutlines));
			attempt([&] { font->GetGlyphBitmap(0, 16); });
		}
	}

	std::vector<uint8_t> good = BuildCFF(glyphs, locals, globals);
	// Runs the undamaged table outside attempt, so an error in the starting material fails the
	// test and can't hide among the expected ones.
	ParsedCFF(good).Run(0);
	for (int round = 0; round < 1500; round++)
	{
		std::vector<uint8_t> bytes = good;
		// The first 100 rounds also cut the table short, possibly to nothing. The loop below
		// therefore checks for an empty vector before taking the remainder by its size.
		if (round < 100)
			bytes.resize(random() % bytes.size());
		// Overwrites one, two or three bytes depending on the round; a byte may be hit twice or
		// get its old value back.
		for (int changes = 1 + round % 3; changes > 0 && !bytes.empty(); changes--)
			bytes[random() % bytes.size()] = (uint8_t)random();
		attempt([&] {
			ParsedCFF cff(bytes);
			// Each glyph has its own attempt, so an error in one does not keep the others from
			// running. The outer attempt covers a table that can't be parsed at all.
			for (uint32_t glyph = 0; glyph < 3; glyph++)
				attempt([&] { cff.Run(glyph); });
		});
	}
}
