#pragma once

#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionValue.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class Expression;
class Frame;
class UObject;

// Computes one statement tree without recursing on the native stack: an explicit work stack of nodes with
// visit counts, a value stack of script values and a stack of saved context objects. Calls inside an
// expression re-enter the virtual machine through Frame::Call on top of the same stacks.
class ExpressionEvaluator
{
public:
	// Evaluates the statement with the given context and self objects and the frame's local data.
	static ExpressionEvalResult Eval(Expression* statement, UObject* context, UObject* self, void* localData);
	// The same into a result the statement loop keeps from one statement to the next: it starts over as a
	// fresh result (what it still held is released) and the outcome replaces it.
	static void Eval(ExpressionEvalResult& result, Expression* statement, UObject* context, UObject* self, void* localData);

	// Runs the frame's statements from its StatementIndex on, directly, for as long as they are simple
	// statements that plain C++ computes (see ExpressionEvaluatorDirect.cpp) and nothing could tell that apart
	// from their evaluation by Eval, and counter (the statements the run has executed) is at most limit. Each
	// advances StatementIndex and counter as the statement loop would. Answers true when a Return ended the
	// run, with its value in result; else stops before the first statement that is not for a direct run (or
	// past the end of the code, and then result holds what the last statement run left).
	static bool RunDirect(Frame& frame, uint64_t& counter, uint64_t limit, ExpressionEvalResult& result);
	// Whether statements run directly and the evaluation works out Object's int and float operators and
	// string natives itself in place of calling them (on unless turned off). Off, every statement is
	// evaluated node by node and every call calls its function; scripts cannot tell the two ways apart,
	// which the tests compare by turning it off.
	static inline bool DirectPath = true;
	// How many statements have run directly in this process, for tests and benchmarks to see that they do.
	static inline uint64_t DirectStatements = 0;
	// Whether an enabled breakpoint may stop an evaluation of the statement: one sits on its root, or one
	// sits on a node that roots no statement.
	static bool MayBreakIn(Expression* statement);

	static constexpr size_t StackSize = 1000;

	struct WorkEntry
	{
		Expression* Node = nullptr;
		int32_t Visits = 0;
	};

	// The three process-wide stacks, each with the count of entries in use.
	static WorkEntry WorkStack[StackSize];
	static size_t WorkCount;
	static ExpressionValue ValueStack[StackSize];
	static size_t ValueCount;
	static UObject* ContextStack[StackSize];
	static size_t ContextCount;

	// Moves on whenever the debugger may have edited Frame::Breakpoints: after each break, and when script
	// starts to run with no frame running (between frames of the game). An evaluation takes what the list
	// means for its statement once, and again only after this moved on.
	static uint32_t BreakpointEpoch;
	static void BreakpointsMayHaveChanged() { BreakpointEpoch++; }
};
