/*
 * Runs a glyph's charstring, a small stack program, and builds its outline as a path for the
 * bitmap step at the end. Step reads one token at a time: numbers go on the operand stack, and
 * drawing operators use them as distances from the current point X, Y, which stays in unscaled
 * font units. Subroutine calls redirect the same reader and remember where to resume, leaving the
 * operand stack shared. The first operator that clears the stack may carry an extra width operand,
 * which is dropped. Limits on operands, nesting, tokens and points bound the work a glyph can
 * cause.
 */
#include "VeltrinWidgets/Core/TrueTypeCharString.h"
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
	[[noreturn]] void OperandsOutOfBounds()
	{
		throw std::runtime_error("CFF operands out of bounds");
	}

	// (int) of an operand: truncation toward zero, with values no 32-bit integer holds (and
	// NaN) pinned to the ends of the range so that every later range test refuses them.
	int64_t Truncate(double value)
	{
		if (std::isnan(value) || value <= -2147483648.0)
			return INT32_MIN;
		if (value >= 2147483647.0)
			return INT32_MAX;
		return (int64_t)value;
	}
}

void CFFOperandStack::Push(double value)
{
	if (Count >= MaxOperands)
		throw std::runtime_error("Exceeded CFF operands limit");
	Values[Count++] = value;
}

// Negative indexes count from the top: with three operands, -1 is index 2, while -4 is refused. It
// returns a reference, so operators can replace an operand in place.
double& CFFOperandStack::At(int64_t index)
{
	if (index < 0)
		index += Count;
	if (index < 0 || index >= Count)
		OperandsOutOfBounds();
	return Values[index];
}

void CFFOperandStack::Pop(int64_t count)
{
	if (count < 0 || count > Count)
		OperandsOutOfBounds();
	Count -= count;
}

// The width lies at the bottom, under the operator's own operands: 500 10 20 becomes 10 20, and
// index 0 is then the first real operand.
void CFFOperandStack::RemoveFirst()
{
	if (Count == 0)
		OperandsOutOfBounds();
	std::copy(Values + 1, Values + Count, Values);
	Count--;
}

/////////////////////////////////////////////////////////////////////////////

CFFCharStringInterpreter::CFFCharStringInterpreter(const CFFTable& cff, TrueTypeFileReader table, double scale)
	: CFF(cff), Reader(table), Scale(scale)
{
}

// Subroutine numbers are stored minus this bias, so that the short number forms, which reach both
// sides of zero, cover more of them. With 100 subroutines the bias is 107 and operand -107 calls
// entry 0.
int32_t CFFCharStringInterpreter::SubroutineBias(size_t count)
{
	if (count < 1240)
		return 107;
	if (count < 33900)
		return 1131;
	return 32768;
}

// Good for one glyph per interpreter: the path is moved out, and the stack, counters and width
// state are not reset here.
GlyphPath CFFCharStringInterpreter::Run(uint32_t glyph)
{
	const std::vector<CFFIndexEntry>& entries = CFF.charStrings.entries;
	if (glyph >= entries.size())
		throw std::runtime_error("Glyph index out of bounds");
	Reader.Seek(entries[glyph].offset);
	End = entries[glyph].offset + entries[glyph].length;
	while (Step())
	{
	}
	return std::move(Path);
}

// Runs one operand or operator; false once endchar has finished the glyph.
bool CFFCharStringInterpreter::Step()
{
	// End belongs to the charstring or subroutine now running. Each must finish with an operator,
	// endchar or return, before its bytes run out.
	if (Reader.Position >= End)
		throw std::runtime_error("Premature end of CFF charstring");
	// Numbers count too. The limit bounds the total work, which nested subroutine calls could
	// otherwise multiply far beyond the size of the data.
	if (++Operators > MaxOperators)
		throw std::runtime_error("CFF charstring too complex");

	// Numbers share the DICT's short forms, but 255 starts a 16.16 fixed-point value (00 01 80 00
	// is 1.5), and 29 is a subroutine call here rather than a number.
	uint8_t b = Reader.ReadUInt8();
	if (b >= 32 && b <= 246)
		Stack.Push((int)b - 139);
	else if (b >= 247 && b <= 250)
		Stack.Push(((int)b - 247) * 256 + Reader.ReadUInt8() + 108);
	else if (b >= 251 && b <= 254)
		Stack.Push(-((int)b - 251) * 256 - Reader.ReadUInt8() - 108);
	else if (b == 255)
		Stack.Push((int32_t)Reader.ReadUInt32() / 65536.0);
	else if (b == 28)
		Stack.Push((int16_t)Reader.ReadUInt16());
	else if (b == 12)
		RunEscapedOperator(Reader.ReadUInt8());
	else if (b == 14)
	{
		// An odd operand count at endchar means the width is still in front. Closing the path ends
		// the last contour, which has no later move to do it.
		RemoveWidth(Stack.Size() % 2 == 1);
		Path.Close();
		return false;
	}
	else
		RunOperator(b);
	return true;
}

// The pending mark is cleared whether or not a width was there, so a surplus operand of a later
// operator is never mistaken for one.
void CFFCharStringInterpreter::RemoveWidth(bool present)
{
	if (WidthPending && present)
		Stack.RemoveFirst();
	WidthPending = false;
}

// Stems come in pairs, so an odd count reveals the width: five operands are a width and two stems.
// The stems are only counted, because the count fixes the length of the masks that follow.
void CFFCharStringInterpreter::AddStemHints()
{
	RemoveWidth(Stack.Size() % 2 == 1);
	HintCount += std::max<int64_t>(Stack.Size() / 2, 1);
	Stack.Clear();
}

void CFFCharStringInterpreter::SkipHintMask()
{
	// Stems still on the stack are the implied vertical ones before the first mask.
	HintCount += Stack.Size() / 2;
	Stack.Clear();
	WidthPending = false;
	// A mask has one bit per stem, rounded up to whole bytes: 9 stems take 2. Left unskipped,
	// these bytes would be run as operators.
	Reader.Seek(Reader.Position + (uint64_t)(HintCount + 7) / 8);
}

// There is no close operator, so each move closes the contour before it.
void CFFCharStringInterpreter::MoveBy(double dx, double dy)
{
	X += dx;
	Y += dy;
	Path.Close();
	Path.MoveTo(Scaled(X, Y));
	CountPoints(1);
	Stack.Clear();
}

void CFFCharStringInterpreter::CountPoints(size_t added)
{
	// The same bound as for glyf outlines: a path stays within what a glyph request may cost.
	PointCount += added;
	if (PointCount > TrueTypeFont::MaxGlyphPoints)
		throw std::runtime_error("Glyph outline too complex");
}

void CFFCharStringInterpreter::LineToAbsolute(double px, double py)
{
	X = px;
	Y = py;
	Path.LineTo(Scaled(X, Y));
	CountPoints(1);
}

void CFFCharStringInterpreter::LineBy(double dx, double dy)
{
	LineToAbsolute(X + dx, Y + dy);
}

void CFFCharStringInterpreter::CurveToAbsolute(double x1, double y1, double x2, double y2, double x3, double y3)
{
	// Only the end point becomes the current point; the two control points do not move it.
	X = x3;
	Y = y3;
	Path.CubicTo(Scaled(x1, y1), Scaled(x2, y2), Scaled(x3, y3));
	CountPoints(3);
}

// Each pair is relative to the point before it, not to the start. From (0, 0), the pairs 10 0, 10
// 10 and 0 10 give control points (10, 0) and (20, 10) and the end (20, 20).
void CFFCharStringInterpreter::CurveBy(double dxa, double dya, double dxb, double dyb, double dxc, double dyc)
{
	double x1 = X + dxa, y1 = Y + dya;
	double x2 = x1 + dxb, y2 = y1 + dyb;
	CurveToAbsolute(x1, y1, x2, y2, x2 + dxc, y2 + dyc);
}

void CFFCharStringInterpreter::CallSubroutine(const CFFIndex& index, const char* outOfBounds)
{
	if (Calls.size() >= MaxSubroutineDepth)
		throw std::runtime_error("Exceeded CFF subroutine nesting limit");
	int64_t k = Truncate(Stack.At(-1));
	// Only the subroutine number is taken; operands below it stay for the subroutine to use.
	Stack.Pop(1);
	k += SubroutineBias(index.entries.size());
	if (k < 0 || (uint64_t)k >= index.entries.size())
		throw std::runtime_error(outOfBounds);
	// Saved before the seek, when the reader stands just after the call operator.
	Calls.push_back({ Reader.Position, End });
	const CFFIndexEntry& entry = index.entries[(size_t)k];
	Reader.Seek(entry.offset);
	End = entry.offset + entry.length;
}

void CFFCharStringInterpreter::Return()
{
	if (Calls.empty())
		throw std::runtime_error("Invalid CFF return statement");
	Reader.Position = Calls.back().ReturnPosition;
	// The end must be restored with the position, or Step would test the caller's bytes against
	// the subroutine's range.
	End = Calls.back().ReturnEnd;
	Calls.pop_back();
}

void CFFCharStringInterpreter::RunOperator(int op)
{
	CFFOperandStack& s = Stack;
	// Taken before any width is removed, so the move operators compare against their own count
	// plus one: a third operand at rmoveto is the width.
	int64_t n = s.Size();
	switch (op)
	{
	case 1: // hstem
	case 3: // vstem
	case 18: // hstemhm
	case 23: // vstemhm
		AddStemHints();
		break;
	case 19: // hintmask
	case 20: // cntrmask
		SkipHintMask();
		break;
	case 21: // rmoveto
		RemoveWidth(n > 2);
		MoveBy(s.At(0), s.At(1));
		break;
	case 22: // hmoveto
		RemoveWidth(n > 1);
		MoveBy(s.At(0), 0.0);
		break;
	case 4: // vmoveto
		RemoveWidth(n > 1);
		MoveBy(0.0, s.At(0));
		break;
	case 5: // rlineto
		for (int64_t i = 0; i + 1 < n; i += 2)
			LineBy(s.At(i), s.At(i + 1));
		s.Clear();
		break;
	case 6: // hlineto
	case 7: // vlineto
		for (int64_t i = 0; i < n; i++)
		{
			// The directions alternate: hlineto 10 20 30 goes 10 across, 20 up and 30 across, and
			// vlineto starts with the vertical.
			bool horizontal = (i % 2 == 0) == (op == 6);
			LineBy(horizontal ? s.At(i) : 0.0, horizontal ? 0.0 : s.At(i));
		}
		s.Clear();
		break;
	case 8: // rrcurveto
		for (int64_t i = 0; i + 6 <= n; i += 6)
			CurveBy(s.At(i), s.At(i + 1), s.At(i + 2), s.At(i + 3), s.At(i + 4), s.At(i + 5));
		s.Clear();
		break;
	case 24: // rcurveline
	{
		double dx = s.At(-2), dy = s.At(-1);
		// The last two operands are reserved for the line, so the curves stop short of them.
		for (int64_t i = 0; i + 6 <= n - 2; i += 6)
			CurveBy(s.At(i), s.At(i + 1), s.At(i + 2), s.At(i + 3), s.At(i + 4), s.At(i + 5));
		LineBy(dx, dy);
		s.Clear();
		break;
	}
	case 25: // rlinecurve
	{
		if (n < 6)
			OperandsOutOfBounds();
		// The last six operands belong to the curve: with eight, the first two make one line.
		for (int64_t i = 0; i + 2 <= n - 6; i += 2)
			LineBy(s.At(i), s.At(i + 1));
		CurveBy(s.At(-6), s.At(-5), s.At(-4), s.At(-3), s.At(-2), s.At(-1));
		s.Clear();
		break;
	}
	case 26: // vvcurveto
	case 27: // hhcurveto
	{
		// An odd count puts a sideways start for the first curve in front. For vvcurveto 5 10 20
		// 30 40 the steps are (5, 10), (20, 30) and (0, 40); later curves start straight.
		int64_t i = n % 2;
		double extra = i ? s.At(0) : 0.0;
		for (; i + 4 <= n; i += 4)
		{
			if (op == 26)
				CurveBy(extra, s.At(i), s.At(i + 1), s.At(i + 2), 0.0, s.At(i + 3));
			else
				CurveBy(s.At(i), extra, s.At(i + 1), s.At(i + 2), s.At(i + 3), 0.0);
			extra = 0.0;
		}
		s.Clear();
		break;
	}
	case 30: // vhcurveto
	case 31: // hvcurveto
		AlternatingCurves(op == 30);
		s.Clear();
		break;
	case 10: // callsubr
		CallSubroutine(CFF.localSubrs, "CFF local subroutine index out of bounds");
		break;
	case 29: // callgsubr
		CallSubroutine(CFF.globalSubrIndex, "CFF global subroutine index out of bounds");
		break;
	case 11: // return
		Return();
		break;
	default:
		throw std::runtime_error("Unknown CFF charstring operand");
	}
}

// vhcurveto and hvcurveto: curves of four operands that start alternately vertically and
// horizontally. A single operand after the last whole group moves the last end point along
// the axis its curve ends on.
void CFFCharStringInterpreter::AlternatingCurves(bool startVertical)
{
	CFFOperandStack& s = Stack;
	int64_t n = s.Size();
	struct Piece
	{
		int64_t first;
		bool vertical;
	};
	std::vector<Piece> pieces;
	int64_t used = 0;
	bool groupVertical = startVertical; // how each group of eight starts
	// Handles an odd number of curves by taking one off the front. With 13 operands the curves
	// begin at 0, 4 and 8, and operand 12 is left as the extra.
	if (n % 8 == 4 || n % 8 == 5)
	{
		pieces.push_back({ 0, startVertical });
		used = 4;
		groupVertical = !startVertical;
	}
	for (; used + 8 <= n; used += 8)
	{
		pieces.push_back({ used, groupVertical });
		pieces.push_back({ used + 4, !groupVertical });
	}
	double extra = n - used == 1 ? s.At(used) : 0.0;

	for (size_t k = 0; k < pieces.size(); k++)
	{
		// Only the last curve gets the extra operand; the others end exactly along their axis.
		double last = k + 1 == pieces.size() ? extra : 0.0;
		double a = s.At(pieces[k].first), b = s.At(pieces[k].first + 1);
		double c = s.At(pieces[k].first + 2), d = s.At(pieces[k].first + 3);
		if (pieces[k].vertical)
			CurveBy(0.0, a, b, c, d, last);
		else
			CurveBy(a, 0.0, b, c, last, d);
	}
}

// Draws each flex form as two ordinary curves; the depth operand of flex is required but not used.
// The count is tested before drawing, so a short list adds no curve.
void CFFCharStringInterpreter::Flex(int op)
{
	CFFOperandStack& s = Stack;
	// Operands each form needs: flex carries a depth after its twelve deltas.
	int64_t needed = op == 1235 ? 13 : op == 1234 ? 7 : op == 1236 ? 9 : 11;
	if (s.Size() < needed)
		OperandsOutOfBounds();
	// Kept because the first curve moves X and Y, while three of the forms return to a starting
	// coordinate.
	double x0 = X, y0 = Y;
	switch (op)
	{
	case 1235: // flex
		CurveBy(s.At(0), s.At(1), s.At(2), s.At(3), s.At(4), s.At(5));
		CurveBy(s.At(6), s.At(7), s.At(8), s.At(9), s.At(10), s.At(11));
		break;
	case 1234: // hflex
	{
		double dx1 = s.At(0), dx2 = s.At(1), dy2 = s.At(2), dx3 = s.At(3), dx4 = s.At(4), dx5 = s.At(5), dx6 = s.At(6);
		double x1 = x0 + dx1, x2 = x1 + dx2, x3 = x2 + dx3, x4 = x3 + dx4, x5 = x4 + dx5;
		CurveToAbsolute(x1, y0, x2, y0 + dy2, x3, y0 + dy2);
		CurveToAbsolute(x4, y0 + dy2, x5, y0, x5 + dx6, y0);
		break;
	}
	case 1236: // hflex1
	{
		double x1 = x0 + s.At(0), y1 = y0 + s.At(1);
		double x2 = x1 + s.At(2), y2 = y1 + s.At(3);
		double x3 = x2 + s.At(4);
		double x4 = x3 + s.At(5);
		double x5 = x4 + s.At(6), y5 = y2 + s.At(7);
		CurveToAbsolute(x1, y1, x2, y2, x3, y2);
		CurveToAbsolute(x4, y2, x5, y5, x5 + s.At(8), y0);
		break;
	}
	case 1237: // flex1
	{
		double px[5], py[5];
		double cx = x0, cy = y0;
		for (int i = 0; i < 5; i++)
		{
			cx += s.At(2 * i);
			cy += s.At(2 * i + 1);
			px[i] = cx;
			py[i] = cy;
		}
		double d6 = s.At(10);
		double dx = cx - x0, dy = cy - y0;
		CurveToAbsolute(px[0], py[0], px[1], py[1], px[2], py[2]);
		// The last operand is a single distance along the main direction of the first five steps;
		// the other coordinate returns to its start. With sums of 100 across and 5 up, d6 is added
		// to x and the curve ends at y0.
		if (std::abs(dx) > std::abs(dy))
			CurveToAbsolute(px[3], py[3], px[4], py[4], px[4] + d6, y0);
		else
			CurveToAbsolute(px[3], py[3], px[4], py[4], x0, py[4] + d6);
		break;
	}
	}
	s.Clear();
}

// Flex clears the stack, whereas arithmetic leaves its results there as operands for later
// operators.
void CFFCharStringInterpreter::RunEscapedOperator(int x)
{
	int op = 1200 + x;
	if (op >= 1234 && op <= 1237)
		Flex(op);
	else if (op == 1200) // dotsection
		return;
	else
		Arithmetic(op);
}

void CFFCharStringInterpreter::Arithmetic(int op)
{
	CFFOperandStack& s = Stack;
	// Binary operators: a below b; the result replaces both.
	auto binary = [&](auto f) {
		// Both operands are read before the pop, since reading is checked against the current
		// count.
		double b = s.At(-1), a = s.At(-2);
		s.Pop(2);
		s.Push(f(a, b));
	};
	auto unary = [&](auto f) { s.At(-1) = f(s.At(-1)); };
	auto storageIndex = [](double value) {
		int64_t i = Truncate(value);
		if (i < 0 || i >= 32)
			throw std::runtime_error("CFF storage index out of bounds");
		return (size_t)i;
	};

	switch (op)
	{
	case 1203: binary([](double a, double b) { return a != 0.0 && b != 0.0 ? 1.0 : 0.0; }); break; // and
	case 1204: binary([](double a, double b) { return a != 0.0 || b != 0.0 ? 1.0 : 0.0; }); break; // or
	case 1205: unary([](double b) { return b == 0.0 ? 1.0 : 0.0; }); break; // not
	case 1209: unary([](double b) { return std::abs(b); }); break; // abs
	case 1210: binary([](double a, double b) { return a + b; }); break; // add
	case 1211: binary([](double a, double b) { return a - b; }); break; // sub
	case 1212: binary([](double a, double b) { return a / b; }); break; // div
	case 1214: unary([](double b) { return -b; }); break; // neg
	case 1215: binary([](double a, double b) { return a == b ? 1.0 : 0.0; }); break; // eq
	case 1218: s.Pop(1); break; // drop
	case 1220: // put
	{
		size_t i = storageIndex(s.At(-1));
		Transient[i] = s.At(-2);
		s.Pop(2);
		break;
	}
	case 1221: // get
		s.At(-1) = Transient[storageIndex(s.At(-1))];
		break;
	case 1222: // ifelse
	{
		// Operands 10 20 1 2 leave 10, because 1 <= 2 selects the first value.
		double t2 = s.At(-1), t1 = s.At(-2), s2 = s.At(-3), s1 = s.At(-4);
		s.Pop(4);
		s.Push(t1 <= t2 ? s1 : s2);
		break;
	}
	case 1223: // random: in (0, 1], never 0
		s.Push(((double)Random() - (double)std::minstd_rand::min() + 1.0) / 2147483647.0);
		break;
	case 1224: binary([](double a, double b) { return a * b; }); break; // mul
	case 1226: unary([](double b) { return std::sqrt(b); }); break; // sqrt
	case 1227: s.Push(s.At(-1)); break; // dup
	case 1228: std::swap(s.At(-1), s.At(-2)); break; // exch
	case 1229: // index
	{
		// Index 0 copies the operand just below the index itself, hence the -2. A negative index
		// is treated as 0.
		int64_t i = std::max<int64_t>(Truncate(s.At(-1)), 0);
		s.At(-1) = s.At(-2 - i);
		break;
	}
	case 1230: // roll
	{
		int64_t count = Truncate(s.At(-2)), shift = Truncate(s.At(-1));
		if (count > 0)
		{
			// The stack must hold the count, the shift and count operands beneath them.
			if (s.Size() <= count + 1)
				throw std::runtime_error("CFF roll count too large");
			int64_t first = s.Size() - 2 - count;
			std::vector<double> moved((size_t)count);
			// Adding count after the first remainder keeps negative shifts in range. For operands
			// a b c, a shift of 1 gives c a b and a shift of -1 gives b c a.
			for (int64_t i = 0; i < count; i++)
				moved[(size_t)((((i + shift) % count) + count) % count)] = s.At(first + i);
			for (int64_t i = 0; i < count; i++)
				s.At(first + i) = moved[(size_t)i];
		}
		s.Pop(2);
		break;
	}
	default:
		throw std::runtime_error("Unknown CFF charstring operand");
	}
}

/////////////////////////////////////////////////////////////////////////////

GlyphBitmap TrueTypeFont::GetCFFGlyphBitmap(uint32_t glyph, double size) const
{
	double scale = GetScale(size);
	// The advance comes from the horizontal metrics; the width in the charstring is discarded by
	// the interpreter.
	uint16_t advanceWidth = GetHorizontalMetrics(glyph).advanceWidth;
	// The reader is opened on the CFF table alone because the INDEX entries hold offsets from that
	// table's first byte.
	TrueTypeFileReader table = OpenTableRecord(data->data(), data->size(), cff.record);
	GlyphPath path = CFFCharStringInterpreter(cff, table, scale).Run(glyph);
	return FinishGlyphBitmap(path, advanceWidth, scale);
}
