#pragma once

#include "VeltrinWidgets/Core/TrueTypeCFF.h"
#include "VeltrinWidgets/Core/TrueTypeFileReader.h"
#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// The argument stack of a Type 2 charstring: at most 48 numbers, index 0 at the bottom.
class CFFOperandStack
{
public:
	static constexpr int64_t MaxOperands = 48;

	void Push(double value);
	// Negative indices count from the top: -1 is the top entry.
	double& At(int64_t index);
	void Pop(int64_t count);
	void RemoveFirst();
	void Clear() { Count = 0; }
	int64_t Size() const { return Count; }

private:
	double Values[MaxOperands] = {};
	int64_t Count = 0;
};

// Runs the Type 2 charstring of one glyph of a CFF table into a path of cubic contours. Points
// are font units times the scale, y up. Hints are counted only to skip their mask bytes; widths
// carried by the charstring are dropped (the advance comes from hmtx).
class CFFCharStringInterpreter
{
public:
	// table is a window over the whole CFF table.
	CFFCharStringInterpreter(const CFFTable& cff, TrueTypeFileReader table, double scale);

	GlyphPath Run(uint32_t glyph);

	// Subroutines nest at most this deep; deeper calls fail rather than exhaust the stack.
	static constexpr size_t MaxSubroutineDepth = 10;
	// Operators one glyph may execute: subroutines that call each other many times would
	// otherwise multiply the work without limit.
	static constexpr int64_t MaxOperators = 1 << 20;

	// The bias added to a subroutine number for an INDEX of the given size.
	static int32_t SubroutineBias(size_t count);

private:
	struct Call
	{
		uint64_t ReturnPosition;
		uint64_t ReturnEnd;
	};

	bool Step();
	void RunOperator(int op);
	void RunEscapedOperator(int op);
	void RemoveWidth(bool present);
	void AddStemHints();
	void SkipHintMask();
	void MoveBy(double dx, double dy);
	void CallSubroutine(const CFFIndex& index, const char* outOfBounds);
	void Return();

	void LineBy(double dx, double dy);
	void CurveBy(double dxa, double dya, double dxb, double dyb, double dxc, double dyc);
	void LineToAbsolute(double px, double py);
	void CurveToAbsolute(double x1, double y1, double x2, double y2, double x3, double y3);
	void AlternatingCurves(bool startVertical);
	void Flex(int op);
	void Arithmetic(int op);

	GlyphPathPoint Scaled(double px, double py) const { return { px * Scale, py * Scale }; }
	void CountPoints(size_t added);

	const CFFTable& CFF;
	TrueTypeFileReader Reader;
	double Scale;
	uint64_t End = 0;
	CFFOperandStack Stack;
	double Transient[32] = {};
	std::vector<Call> Calls;
	int64_t HintCount = 0;
	bool WidthPending = true;
	double X = 0.0;
	double Y = 0.0;
	GlyphPath Path;
	size_t PointCount = 0;
	int64_t Operators = 0;
	// The random operator has a generator of its own, seeded the same for every glyph, so
	// glyphs come out the same on every run and nothing else's random sequence is disturbed.
	std::minstd_rand Random;
};
