// Statements run directly: most statements of script code only read local and instance variables of plain
// kinds or texts, add, subtract, multiply, compare or join them with Object's operators, take parts of texts
// or search them with Object's string natives, and assign the result to a variable of the same kind, decide
// a jump with it, return it or change a variable by it (++, --, +=, -=, *=), or call a script function with
// them. The code of a function is translated once
// (again when the native registry's generation moves) into a flat list of operations on addresses, one or a
// few per such statement, and the statement loop runs stretches of them in one switch, without the
// evaluator's stacks and values, whenever nothing could tell that apart from their general evaluation:
// the checks the general evaluation makes of a variable pass for the blocks of the run, the operators' calls
// could not be told apart from their natives, and no breakpoint may stop in the statement. A statement that
// does not pass is left untouched for the general evaluation, which then does all of it.
//
// The run's loop, and the handlers that run Object's string natives (see ExpressionEvaluatorDirect.h).

#include "VM/ScriptText.h"
#include "VM/ExpressionEvaluatorDirectRun.h"

namespace Direct
{
#define VE_TEXT_COMPARE(code, native) \
const Operation* DirectRun::Do##code(const Operation* op) { return Save<uint32_t>(At(op, 0), TextTruth(native, At(op, 1), At(op, 2))), op + 1; } \
const Operation* DirectRun::DoJump##code(const Operation* op) { return TextTruth(native, At(op, 1), At(op, 2)) ? op + 1 : op->Target; }
	VE_TEXT_COMPARE(LessText, ScriptText::Less_StrStr)
	VE_TEXT_COMPARE(GreaterText, ScriptText::Greater_StrStr)
	VE_TEXT_COMPARE(LessEqualText, ScriptText::LessEqual_StrStr)
	VE_TEXT_COMPARE(GreaterEqualText, ScriptText::GreaterEqual_StrStr)
	VE_TEXT_COMPARE(EqualText, ScriptText::EqualEqual_StrStr)
	VE_TEXT_COMPARE(NotEqualText, ScriptText::NotEqual_StrStr)
	VE_TEXT_COMPARE(EqualTextIgnoringCase, ScriptText::ComplementEqual_StrStr)
#undef VE_TEXT_COMPARE

	const Operation* DirectRun::DoConcat(const Operation* op) { return ScriptText::Concat_StrStr(Text(At(op, 1)), Text(At(op, 2)), Text(At(op, 0))), op + 1; }

	const Operation* DirectRun::DoAt(const Operation* op) { return ScriptText::At_StrStr(Text(At(op, 1)), Text(At(op, 2)), Text(At(op, 0))), op + 1; }

	const Operation* DirectRun::DoTextLength(const Operation* op)
	{
		int length;
		ScriptText::Len(Text(At(op, 1)), length);
		Save<int32_t>(At(op, 0), length);
		return op + 1;
	}

	const Operation* DirectRun::DoInStr(const Operation* op)
	{
		int position;
		ScriptText::InStr(Text(At(op, 1)), Text(At(op, 2)), position);
		Save<int32_t>(At(op, 0), position);
		return op + 1;
	}

	const Operation* DirectRun::DoInStrAt(const Operation* op)
	{
		int position;
		ScriptText::InStr(Text(At(op, 1)), Text(At(op, 2)), std::optional<int>(Load<int32_t>(ExtraAt(op))), position);
		Save<int32_t>(At(op, 0), position);
		return op + 1;
	}

	const Operation* DirectRun::DoMid(const Operation* op) { return ScriptText::Mid(Text(At(op, 1)), Load<int32_t>(At(op, 2)), std::nullopt, Text(At(op, 0))), op + 1; }

	const Operation* DirectRun::DoMidCount(const Operation* op)
	{
		ScriptText::Mid(Text(At(op, 1)), Load<int32_t>(At(op, 2)), std::optional<int>(Load<int32_t>(ExtraAt(op))), Text(At(op, 0)));
		return op + 1;
	}

	const Operation* DirectRun::DoLeft(const Operation* op) { return ScriptText::Left(Text(At(op, 1)), Load<int32_t>(At(op, 2)), Text(At(op, 0))), op + 1; }

	const Operation* DirectRun::DoRight(const Operation* op) { return ScriptText::Right(Text(At(op, 1)), Load<int32_t>(At(op, 2)), Text(At(op, 0))), op + 1; }

	const Operation* DirectRun::DoCaps(const Operation* op) { return ScriptText::Caps(Text(At(op, 1)), Text(At(op, 0))), op + 1; }

}

bool ExpressionEvaluator::RunDirect(Frame& frame, uint64_t& counter, uint64_t limit, ExpressionEvalResult& result)
{
	DirectCode* program = DirectRun::ProgramFor(frame, counter, limit);
	if (!program)
		return false;
	// The table: the handler of each code, as the place in the loop below that runs it (threaded into the
	// operations on the first run).
	static const void* const handlers[] = {
#define VE_DIRECT_HANDLER(name) &&Do##name,
		VE_DIRECT_CODES(VE_DIRECT_HANDLER)
#undef VE_DIRECT_HANDLER
	};
	DirectRun run(frame, *program, counter, limit, handlers);
	const Operation* op = run.First();
	goto* op->Handler;
#define VE_DIRECT_STEP(name) \
	Do##name: \
	op = run.Do##name(op); \
	if (!MayStop(Code::name) || op) [[likely]] \
		goto* op->Handler; \
	goto stopped;
	VE_DIRECT_CODES(VE_DIRECT_STEP)
#undef VE_DIRECT_STEP
stopped:
	op = run.Stop();
	if (op)
		goto* op->Handler;
	return run.Finish(counter, result);
}
