#pragma once

// One run of the statements run directly, with the calls it enters (see ExpressionEvaluatorDirect.h).

#include "VM/ExpressionEvaluatorDirect.h"

namespace Direct
{
	using EV = ExpressionEvaluator;

	// A call a run entered itself (see DoCall): the callee's frame, and what the caller's run goes on with
	// after it.
	struct EnteredCall
	{
		Frame Callee;
		const FunctionCallPlan* Plan = nullptr;
		// The top of the locals stack before the callee's locals.
		size_t LocalsTop = 0;
		// The argument values' room on the evaluator's value stack.
		uint32_t Values = 0;
		// The caller's run at its Call operation (its frame's locals hold the variable the result goes to, and
		// its statement index is one past the call's statement).
		uint32_t CallerStamp = 0;
		Frame* CallerFrame = nullptr;
		DirectCode* CallerProgram = nullptr;
		const Operation* CallerOp = nullptr;
		uint64_t CallerExecuted = 0;
		// The caller's variable, and its kind when a result of that kind is its 4 bytes (an int or a float;
		// else Nothing).
		uint8_t* Destination = nullptr;
		ExpressionValueType WordKind = ExpressionValueType::Nothing;
		// Whether the callee's locals hold texts.
		bool Texts = false;
		// A bound call (see DirectRun::EnterBound): the call and the arguments it bound; null for a plain call.
		const BoundCall* Bound = nullptr;
		BoundArgument BoundArgs[MaxCallArguments];

		const DirectCall& Call() const { return CallerProgram->Calls[CallerOp->Aux]; }
	};

	// The calls runs have entered, innermost last. Each holds two entries of the evaluator's work stack (no
	// evaluation gives back more than it took), and none is entered without room for them there: the work
	// stack gives out first.
	constexpr size_t MaxEntered = ExpressionEvaluator::StackSize / 2 + 1;
	[[gnu::visibility("hidden")]] inline EnteredCall Entered[MaxEntered];
	[[gnu::visibility("hidden")]] inline EnteredCall* EnteredTop = Entered;

	// Leaves the innermost entered call: its locals go, its frame leaves the call stack and its room on the
	// evaluator's stacks is given back.
	[[gnu::always_inline]] inline void LeaveEntered()
	{
		EnteredCall& entered = *--EnteredTop;
		Frame& callee = entered.Callee;
		if (entered.Texts) [[unlikely]]
			DirectScriptCall::DestroyLocals(static_cast<uint8_t*>(callee.LocalData), *entered.Plan);
		Frame::LocalsStack.Top = entered.LocalsTop;
		callee.LocalData = nullptr;
		// The statement loop may have run in the frame and left loops open when it raised.
		while (!callee.Iterators.empty()) [[unlikely]]
			callee.Iterators.pop_back();
		Frame::Callstack.pop_back();
		EV::WorkCount -= 2;
		EV::ValueCount -= entered.Values;
	}

	// What an entered call returned (at null: nothing, which stands for the return value's default), as a
	// value of its own that outlives the callee's locals. The caller's variable takes it once the call has
	// been left, converted as an assignment converts: a conversion error is the caller's, as it is when the
	// call returns by the way of every call.
	[[gnu::noinline]] void TakeReturned(ExpressionValue& value, const EnteredCall& entered, UProperty* returned, uint8_t* at, ExpressionValueType kind);

	// An entered call whose code cannot go on directly from statement index: the statement loop runs the rest
	// in its frame, as the call's own run would have, and its result is taken as TakeReturned takes it.
	[[gnu::noinline]] void FinishEntered(ExpressionValue& value, EnteredCall& entered, uint64_t index, int64_t last, bool jumped, uint64_t executed,
		const Array<Expression*>& statements, uint8_t* const* bases);

	// Whether a call translated to be computed in place may be, in a run that may make calls directly and
	// watches no breakpoint (may): its callee has the code and the plan it was translated from, and the
	// parameters still fit the callee.
	[[gnu::noinline]] bool InlineHolds(const DirectCall& call, bool may);

	// One run of RunDirect: the blocks its variables are in, what it is at (the frame and code of the innermost
	// call it entered, or its own) and what it found. RunDirect's loop goes from operation to operation through
	// the table of the handlers below, one for each code: a handler does its operation and answers the one the
	// run goes on with, or null when the run stops before the statement Index (see Stop).
	class DirectRun
	{
	public:
		// The translated code of the frame, when the run may start at its statement: none else.
		static DirectCode* ProgramFor(Frame& frame, uint64_t counter, uint64_t limit)
		{
			UStruct* func = frame.Func;
			if (!ExpressionEvaluator::DirectPath || !func || !func->Code)
				return nullptr;
			Bytecode& code = *func->Code;
			DirectCode* program = code.Direct.get();
			// What the operators are may have changed: the code is translated again.
			uint32_t generation = uint32_t(NativeFunctions::Generation());
			if (!program || program->Generation != generation) [[unlikely]]
				program = Translate(code, generation);
			uint64_t index = frame.StatementIndex;
			if (index >= program->Entries.size() || program->Entries[index] < 0 || counter > limit)
				return nullptr;
			return program;
		}

		DirectRun(Frame& frame, DirectCode& program, uint64_t counter, uint64_t limit, const void* const* handlers)
			: Own(frame), Counter(counter), Limit(limit), Self(frame.Object), Generation(program.Generation), Program(&program),
			  Current(&frame), Statements(program.Statements), Executed(counter), Scope(EnteredTop)
		{
			ActiveRuns++;
			// The blocks the variables are in; a native function's frame holds its locals as script values, which
			// only the general evaluation reads.
			DirectCode::Blocks blocks;
			if (Self)
			{
				const PropertyData& block = Self->PropertyData;
				if (block.Data && block.Layout)
				{
					Bases[Instance] = static_cast<uint8_t*>(block.Data);
					blocks.InstanceLayout = block.Layout;
					blocks.InstanceSize = block.Size;
				}
				// A call on None, a traced call and one the object's state may ignore go the way of every call.
				blocks.CallsInline = Frame::Tracepoints.empty() && Self->DisabledEvents.empty();
			}
			InstanceBlocks = blocks;
			CallsInline = blocks.CallsInline;
			if (frame.LocalData && !frame.Func->NativeLocals)
			{
				Bases[Locals] = static_cast<uint8_t*>(frame.LocalData);
				blocks = BlocksOf(frame.Func, true, InstanceBlocks);
			}
			if (!(blocks == program.Key)) [[unlikely]]
				program.UseBlocks(blocks);
			Bases[Scratch] = reinterpret_cast<uint8_t*>(program.Scratch.data());
			Bases[::Self] = reinterpret_cast<uint8_t*>(&Self);
			Bases[Texts] = reinterpret_cast<uint8_t*>(program.Texts.data());
			if (!program.Threaded) [[unlikely]]
				Thread(program, handlers);
			LocalsBase = Bases[Locals];
			Passed = program.Passed.data();
			Stamp = Watch || counter + Statements->size() > limit ? Careful : program.Stamp;
		}

		~DirectRun()
		{
			// The calls the run entered are left on every way out, and the code of a run still going is kept when
			// it is translated again.
			while (EnteredTop != Scope)
				LeaveEntered();
			ActiveRuns--;
		}

		DirectRun(const DirectRun&) = delete;
		DirectRun& operator=(const DirectRun&) = delete;

		const Operation* First() const { return Program->Operations.data() + Program->Entries[Own.StatementIndex]; }

		// The run stopped before statement Index. An entered call that stops leaves this loop: the statement loop
		// runs the rest of it, and the run goes on in its caller with the operation answered. Else null.
		const Operation* Stop()
		{
			if (EnteredTop == Scope)
				return nullptr;
			Outside = true;
			RunSerial = ++RunSerials;
			FinishEntered(Taken, EnteredTop[-1], Index, Last, Jumped, Executed, *Statements, Bases);
			if (EnteredTop[-1].Bound)
				return LeaveBound();
			StoresTaken = true;
			return LeaveEnteredCall();
		}

		// The end of a run that has stopped: what it ran is counted, the frame stands at where the run ended,
		// and result holds what a return gave (answering true) or what running off the code left.
		bool Finish(uint64_t& counter, ExpressionEvalResult& result)
		{
			ExpressionEvaluator::DirectStatements += Executed - Counter + Inlined;
			counter = Executed;
			if (Last < 0)
				return false;
			Frame::CurrentExpression = (*Statements)[size_t(Last)];
			if (ReturnedAt || ReturnsNothing)
			{
				Own.StatementIndex = uint64_t(Last) + 1;
				result.Clear();
				if (Returned)
					MakeReference(result.Value, ReturnedAt, Returned);
				else if (ReturnedKind == ExpressionValueType::String)
					result.Value = ExpressionValue::StringValue(Text(ReturnedAt));
				else if (ReturnedKind == ExpressionValueType::Bool)
					result.Value = ExpressionValue::BoolValue(Load<uint32_t>(ReturnedAt) != 0);
				else if (ReturnedKind == ExpressionValueType::Float)
					result.Value = ExpressionValue::FloatValue(Load<float>(ReturnedAt));
				else if (!ReturnsNothing)
					result.Value = ExpressionValue::IntValue(Load<int32_t>(ReturnedAt));
				result.Mode = ExpressionEvalMode::Return;
				return true;
			}
			Own.StatementIndex = Index;
			// Running off the code ends the run with what the last statement left.
			if (Index >= Statements->size())
				LastResult(result, (*Statements)[size_t(Last)], Jumped, Bases);
			return false;
		}

		// The handlers, by code.

		// A statement's start: its checks, made for the blocks of the code's Key once, then remembered in the
		// Begin (the run's Stamp).
		[[gnu::always_inline]] const Operation* DoBegin(const Operation* op)
		{
			if (op->Offsets[0] == Stamp) [[likely]]
				return Begun(op);
			return CheckBegin(op);
		}
		// The same for a statement a jump goes back to, which also looks whether the statement limit is near.
		[[gnu::always_inline]] const Operation* DoBeginLoop(const Operation* op)
		{
			if (op->Offsets[0] == Stamp && Executed + op->Offsets[1] <= Limit) [[likely]]
				return Begun(op);
			if (Executed + op->Offsets[1] > Limit)
				Stamp = Careful;
			return CheckBegin(op);
		}
		const Operation* DoExit(const Operation* op)
		{
			Index = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(op->Aux)));
			Jumped = op->Offsets[0] != 0;
			return nullptr;
		}
		[[gnu::always_inline]] const Operation* DoJump(const Operation* op) { return op->Target; }
		[[gnu::always_inline]] const Operation* DoJumpIfFalse(const Operation* op) { return Load<uint32_t>(At(op, 0)) != 0 ? op + 1 : op->Target; }
		[[gnu::always_inline]] const Operation* DoBranchFalse(const Operation* op) { return Load<uint32_t>(At(op, 0)) == 0 ? op->Target : op + 1; }
		[[gnu::always_inline]] const Operation* DoBranchTrue(const Operation* op) { return Load<uint32_t>(At(op, 0)) != 0 ? op->Target : op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy4(const Operation* op) { return std::memcpy(At(op, 0), At(op, 1), 4), op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy8(const Operation* op) { return std::memcpy(At(op, 0), At(op, 1), 8), op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy1(const Operation* op) { return *At(op, 0) = *At(op, 1), op + 1; }
		const Operation* DoCopyText(const Operation* op) { return Text(At(op, 0)) = Text(At(op, 1)), op + 1; }
		[[gnu::always_inline]] const Operation* DoLoadBool(const Operation* op)
		{
			Save<uint32_t>(At(op, 0), (Load<uint32_t>(At(op, 1)) & op->Aux) != 0 ? 1 : 0);
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoStoreBool(const Operation* op)
		{
			BitfieldBool(reinterpret_cast<uint32_t*>(At(op, 0)), op->Aux) = Load<uint32_t>(At(op, 1)) != 0;
			return op + 1;
		}

		// Object's operators by the rules the natives give, a comparison also as the jump taken when it is false.
#define VE_OPERATOR(name, T, R) \
	[[gnu::always_inline]] const Operation* Do##name(const Operation* op) \
	{ \
		Save<R>(At(op, 0), ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2)))); \
		return op + 1; \
	}
#define VE_OPERATOR_COMPARE(name, T, R) \
	[[gnu::always_inline]] const Operation* Do##name(const Operation* op) \
	{ \
		Save<uint32_t>(At(op, 0), ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2)))); \
		return op + 1; \
	} \
	[[gnu::always_inline]] const Operation* DoJump##name(const Operation* op) { return ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2))) ? op + 1 : op->Target; }
		VE_SCRIPT_INT_OPERATORS(VE_OPERATOR)
		VE_SCRIPT_FLOAT_OPERATORS(VE_OPERATOR)
		VE_SCRIPT_INT_COMPARES(VE_OPERATOR_COMPARE)
		VE_SCRIPT_FLOAT_COMPARES(VE_OPERATOR_COMPARE)
#undef VE_OPERATOR_COMPARE
#undef VE_OPERATOR
		// The comparisons of texts, by Object's natives.
#define VE_TEXT_COMPARE(code) \
	const Operation* Do##code(const Operation* op); \
	const Operation* DoJump##code(const Operation* op);
		VE_TEXT_COMPARE(LessText)
		VE_TEXT_COMPARE(GreaterText)
		VE_TEXT_COMPARE(LessEqualText)
		VE_TEXT_COMPARE(GreaterEqualText)
		VE_TEXT_COMPARE(EqualText)
		VE_TEXT_COMPARE(NotEqualText)
		VE_TEXT_COMPARE(EqualTextIgnoringCase)
#undef VE_TEXT_COMPARE

		[[gnu::always_inline]] const Operation* DoByteToInt(const Operation* op) { return Save<int32_t>(At(op, 0), *At(op, 1)), op + 1; }
		[[gnu::always_inline]] const Operation* DoIntToByte(const Operation* op) { return *At(op, 0) = static_cast<uint8_t>(Load<int32_t>(At(op, 1))), op + 1; }
		[[gnu::always_inline]] const Operation* DoIntToFloat(const Operation* op) { return Save<float>(At(op, 0), static_cast<float>(Load<int32_t>(At(op, 1)))), op + 1; }
		[[gnu::always_inline]] const Operation* DoFloatToInt(const Operation* op) { return Save<int32_t>(At(op, 0), TruncateToScriptInt(Load<float>(At(op, 1)))), op + 1; }
		const Operation* DoConcat(const Operation* op);
		const Operation* DoAt(const Operation* op);

		// The most frequent forms on locals, the constant in the place of operand 2's offset.
		[[gnu::always_inline]] const Operation* DoAddIntLocal(const Operation* op)
		{
			Save<int32_t>(LocalsBase + op->Offsets[0], ScriptMath::AddInt(Load<int32_t>(LocalsBase + op->Offsets[1]), int32_t(op->Offsets[2])));
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoAddFloatLocal(const Operation* op)
		{
			Save<float>(LocalsBase + op->Offsets[0], ScriptMath::AddFloat(Load<float>(LocalsBase + op->Offsets[1]), std::bit_cast<float>(op->Offsets[2])));
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoJumpLessIntLocals(const Operation* op)
		{
			return ScriptMath::LessInt(Load<int32_t>(LocalsBase + op->Offsets[1]), Load<int32_t>(LocalsBase + op->Offsets[2])) ? op + 1 : op->Target;
		}
		[[gnu::always_inline]] const Operation* DoJumpLessIntLocal(const Operation* op)
		{
			return ScriptMath::LessInt(Load<int32_t>(LocalsBase + op->Offsets[1]), int32_t(op->Offsets[2])) ? op + 1 : op->Target;
		}

		// Object's string natives on texts and ints.
		const Operation* DoTextLength(const Operation* op);
		const Operation* DoInStr(const Operation* op);
		const Operation* DoInStrAt(const Operation* op);
		const Operation* DoMid(const Operation* op);
		const Operation* DoMidCount(const Operation* op);
		const Operation* DoLeft(const Operation* op);
		const Operation* DoRight(const Operation* op);
		const Operation* DoCaps(const Operation* op);

		// Returns: of a variable, a value of a kind, or nothing.
		const Operation* DoReturnVariable(const Operation* op)
		{
			Returned = Program->Returned[op->Aux];
			return Return(op, Returned->ValueType);
		}
		[[gnu::always_inline]] const Operation* DoReturnInt(const Operation* op) { return Return(op, ExpressionValueType::Int); }
		[[gnu::always_inline]] const Operation* DoReturnFloat(const Operation* op) { return Return(op, ExpressionValueType::Float); }
		const Operation* DoReturnBool(const Operation* op) { return Return(op, ExpressionValueType::Bool); }
		const Operation* DoReturnText(const Operation* op) { return Return(op, ExpressionValueType::String); }
		const Operation* DoReturnNothing(const Operation*)
		{
			ReturnsNothing = true;
			return EnteredTop != Scope ? ReturnEntered() : nullptr;
		}

		// A call computed in place (see Translator::Inline), or the Call after this operation.
		[[gnu::always_inline]] const Operation* DoCallInline(const Operation* op)
		{
			DirectCall& call = Program->Calls[op->Aux];
			if (call.InlineRun != RunSerial) [[unlikely]]
			{
				if (call.InlineRefused == RunSerial || !InlineHolds(call, CallsDirect && !Watch))
				{
					call.InlineRefused = RunSerial;
					return op + 1;
				}
				call.InlineRun = RunSerial;
			}
			// The room the call would take on the evaluator's stacks and the locals stack.
			if (EV::WorkCount + 2 <= EV::StackSize && EV::ValueCount <= call.InlineValuesBelow && Frame::LocalsStack.Top <= call.InlineLocalsTop) [[likely]]
			{
				Inlined++;
				return op->Target;
			}
			return op + 1;
		}

		// The script call Calls[Aux]: a callee whose code starts with a statement run here is entered (its frame
		// made here, its statements run in this loop, its return storing the result and coming back to the
		// operation after this one); else it is made by Frame::CallPlainInto.
		[[gnu::always_inline]] const Operation* DoCall(const Operation* op)
		{
			DirectCall& call = Program->Calls[op->Aux];
			UFunction* callee = call.Final ? call.Final : CalledFunction(call.Node, Self);
			// The statement loop's position while the call runs, for call stacks.
			uint64_t at = uint64_t(Last);
			Current->StatementIndex = at + 1;
			// What the run worked out for the call stands for a callee it made the call with (not None, from a
			// call frame).
			if (call.ValidRun != RunSerial || call.ValidCallee != callee) [[unlikely]]
			{
				if (!CallsDirect || !callee)
					return LeaveToStatementLoop(at);
				Validate(call, callee);
			}
			size_t top = Frame::LocalsStack.Top;
			size_t start = (top + call.ValidAlignMask) & ~call.ValidAlignMask;
			if (call.ValidTarget && EV::WorkCount + 2 <= EV::StackSize && EV::ValueCount <= call.ValidValuesBelow && start <= call.ValidLastStart) [[likely]]
				return Enter(op, call, callee, top, start);
			return CallPlain(op, call, callee, at);
		}

		// The script call BoundCalls[Aux] (see CallBound), its result stored into the variable at 0, made the
		// truth at 0 or dropped.
		const Operation* DoCallBound(const Operation* op)
		{
			BoundCall& call = Program->BoundCalls[op->Aux];
			BoundArgument args[MaxCallArguments];
			// A debugger shows the locals of the frames on the call stack when it breaks.
			bool movable = !Frame::BreakCallback;
			for (uint32_t n = 0; n < call.Count; n++)
				args[n] = { call.Kinds[n], Bases[call.Arguments[n].Base] + call.Arguments[n].Offset, call.Variables[n], movable && call.LocalTexts[n] };
			// The statement loop's position while the call runs, for call stacks.
			uint64_t at = uint64_t(Last);
			Current->StatementIndex = at + 1;
			// The callee the run entered the call with is the one a look-up finds while no other code has run.
			if (call.ValidRun == RunSerial) [[likely]]
			{
				if (const Operation* entry = EnterBound(op, call, args))
					return entry;
			}
			UFunction* callee = CalledFunction(call.Node, Self);
			if (CallsDirect && callee && ValidateBound(call, callee, args))
			{
				if (const Operation* entry = EnterBound(op, call, args))
					return entry;
			}
			Outside = true;
			RunSerial = ++RunSerials;
			ExpressionValue value;
			if (!CallsDirect || !callee || !CallBound(callee, Self, call.Node, args, call.Count, value))
			{
				// Nothing was done but computing the arguments: the statement is the general evaluation's.
				return LeaveToStatementLoop(at);
			}
			return BoundCallMade(op, call, value, at);
		}

	private:
		using EV = ExpressionEvaluator;

		// After a bound call at its operation, made by code other than the run's: the result stored, made the
		// truth or dropped, and the run goes on unless the call changed what it assumed.
		const Operation* BoundCallMade(const Operation* op, const BoundCall& call, ExpressionValue& value, uint64_t at);

		// A bound call of a callee whose code starts with a statement run here is entered as a plain call is, its
		// arguments bound as CallBound binds them; its return writes its out parameters back and then takes its
		// result as the bound call takes it (LeaveBound). Null, having done nothing, when it is not entered.
		const Operation* EnterBound(const Operation* op, const BoundCall& call, const BoundArgument* args);

		// Whether the run may enter the bound call of callee (see EnterBound), and what it needs for that, worked
		// out once while no other code runs: the callee's plan binds the arguments, and its code starts with a
		// statement run here, checked for the callee's blocks.
		[[gnu::noinline]] bool ValidateBound(BoundCall& call, UFunction* callee, const BoundArgument* args);

		// The end of an entered bound call, its result in Taken: its out parameters are written back while its
		// locals are there; then it is left and its result taken as a bound call's is.
		const Operation* LeaveBound();

		[[gnu::always_inline]] uint8_t* At(const Operation* op, int i) const { return Bases[op->Bases[i]] + op->Offsets[i]; }
		// The place of the operation's extra operand, Extra[Aux].
		uint8_t* ExtraAt(const Operation* op) const
		{
			const Operand& extra = Program->Extra[op->Aux];
			return Bases[extra.Base] + extra.Offset;
		}

		[[gnu::always_inline]] const Operation* Begun(const Operation* op)
		{
			Executed++;
			Last = op->Aux;
			return op + 1;
		}
		[[gnu::noinline]] const Operation* CheckBegin(const Operation* op);

		// A return of the value at 0 of the kind: from an entered call back to its caller, else the run's end.
		[[gnu::always_inline]] const Operation* Return(const Operation* op, ExpressionValueType kind)
		{
			ReturnedKind = kind;
			ReturnedAt = At(op, 0);
			return EnteredTop != Scope ? ReturnEntered() : nullptr;
		}

		// Nothing was done of the statement at: it is the general evaluation's.
		const Operation* LeaveToStatementLoop(uint64_t at)
		{
			Executed--;
			Index = at;
			return nullptr;
		}

		// What the call may do with this callee, worked out once in the run: its plan, its translated code (which
		// it enters when that starts with a statement run here) and that code's Key made the callee's blocks.
		[[gnu::noinline]] void Validate(DirectCall& call, UFunction* callee);

		// Enters the call: its locals taken from the locals stack (the entered call keeps the top it found), its
		// frame on the call stack, the caller's run kept to come back to.
		[[gnu::always_inline]] const Operation* Enter(const Operation* op, const DirectCall& call, UFunction* callee, size_t top, size_t start)
		{
			const FunctionCallPlan& plan = *call.ValidPlan;
			DirectCode* target = call.ValidTarget;
			uint8_t* block = Frame::LocalsStack.Buffer + start;
			Frame::LocalsStack.Top = start + plan.LocalsSize;
			DirectScriptCall::BuildLocalsZeroing(block, plan, call.ValidZeroed, call.ValidTexts);
			if (call.ValidWords) [[likely]]
			{
				for (uint32_t n = 0; n < call.Count; n++)
					std::memcpy(block + call.To[n], Bases[call.Arguments[n].Base] + call.Arguments[n].Offset, 4);
			}
			else
				CopyArguments(call, block);
			return Push(op, callee, plan, target, block, top, call.Count, call.WordKind, call.ValidTexts);
		}

		// Enters a call whose locals are built at block: its frame on the call stack, the caller's run kept to come
		// back to, the run going on at the callee's first operation (answered).
		[[gnu::always_inline]] const Operation* Push(const Operation* op, UFunction* callee, const FunctionCallPlan& plan, DirectCode* target,
			uint8_t* block, size_t top, uint32_t count, ExpressionValueType wordKind, bool texts)
		{
			EnteredCall& entered = *EnteredTop;
			Frame& calleeFrame = entered.Callee;
			calleeFrame.Object = Self;
			calleeFrame.Func = callee;
			calleeFrame.LocalData = block;
			calleeFrame.StatementIndex = 0;
			calleeFrame.LatentState = Frame::LatentRunnable;
			try
			{
				Frame::Callstack.push_back(&calleeFrame);
			}
			catch (...)
			{
				calleeFrame.LocalData = nullptr;
				DirectScriptCall::DestroyLocals(block, plan);
				Frame::LocalsStack.Top = top;
				throw;
			}
			entered.Plan = &plan;
			entered.LocalsTop = top;
			entered.Values = count;
			entered.CallerStamp = Stamp;
			entered.CallerFrame = Current;
			entered.CallerProgram = Program;
			entered.CallerOp = op;
			entered.CallerExecuted = Executed;
			entered.Destination = At(op, 0);
			entered.WordKind = wordKind;
			entered.Texts = texts;
			entered.Bound = nullptr;
			// The room an evaluation of the call's statement takes (the statement and the call node, the argument
			// values), so that calls nest as deeply as by the way of every call. Nothing reads the entries below an
			// evaluation's own.
			EV::WorkCount += 2;
			EV::ValueCount += count;
			EnteredTop++;

			Current = &calleeFrame;
			Program = target;
			Statements = target->Statements;
			Frame::CurrentExpression = target->EntryStatement;
			LocalsBase = block;
			Bases[Locals] = block;
			Bases[Scratch] = reinterpret_cast<uint8_t*>(target->Scratch.data());
			Bases[Texts] = reinterpret_cast<uint8_t*>(target->Texts.data());
			Passed = target->Passed.data();
			Stamp = target->Stamp | CarefulCalls;
			Executed = 0;
			Last = -1;
			return target->Entry;
		}

		void CopyArguments(const DirectCall& call, uint8_t* block) const
		{
			for (uint32_t n = 0; n < call.Count; n++)
			{
				const uint8_t* from = Bases[call.Arguments[n].Base] + call.Arguments[n].Offset;
				uint8_t* to = block + call.To[n];
				switch (call.Sizes[n])
				{
				case 1: *to = *from; break;
				case 4: std::memcpy(to, from, 4); break;
				default: std::memcpy(to, from, 8); break;
				}
			}
		}

		// The call made by Frame::CallPlainInto, as code other than the run's.
		[[gnu::noinline]] const Operation* CallPlain(const Operation* op, const DirectCall& call, UFunction* callee, uint64_t at);

		// The return of an entered call: the result is stored before the callee's locals, which it may refer to,
		// go (a value of the variable's own int or float kind as its bytes; else it is taken and stored once the
		// call has been left), and the run goes on in the caller.
		[[gnu::always_inline]] const Operation* ReturnEntered()
		{
			EnteredCall& entered = EnteredTop[-1];
			if (ReturnedKind == entered.WordKind && !entered.Bound)
				std::memcpy(entered.Destination, ReturnedAt, 4);
			else if (entered.Bound && ReturnedKind == ExpressionValueType::Bool && !Returned && entered.Bound->Result != BoundResult::Stored)
				TakenTruth = Load<uint32_t>(ReturnedAt) != 0 ? 1 : 0;
			else
			{
				// A function that returns nothing gives Nothing, which Taken holds.
				if (!ReturnsNothing || entered.Plan->Return)
					TakeReturned(Taken, entered, Returned, ReturnsNothing ? nullptr : ReturnedAt, ReturnedKind);
				StoresTaken = !entered.Bound;
			}
			Returned = nullptr;
			ReturnedAt = nullptr;
			ReturnedKind = ExpressionValueType::Nothing;
			ReturnsNothing = false;
			Frame::CurrentExpression = (*Statements)[size_t(Last)];
			ExpressionEvaluator::DirectStatements += Executed;
			if (entered.Bound) [[unlikely]]
				return LeaveBound();
			return LeaveEnteredCall();
		}

		// Leaves the innermost entered call and goes on in its caller after the call.
		[[gnu::always_inline]] const Operation* LeaveEnteredCall()
		{
			EnteredCall& entered = EnteredTop[-1];
			LeaveEntered();
			if (StoresTaken) [[unlikely]]
			{
				StoresTaken = false;
				DirectScriptCall::StoreResult(Taken, entered.Destination, entered.Call().Destination);
				Taken.Clear();
			}
			const Operation* op = RestoreCaller(entered);
			if (!Outside) [[likely]]
				return op + 1;
			return AfterCall(op);
		}

		// The run goes on in the caller of a call it has left, at the call's operation (answered).
		[[gnu::always_inline]] const Operation* RestoreCaller(const EnteredCall& entered)
		{
			Current = entered.CallerFrame;
			Program = entered.CallerProgram;
			Statements = Program->Statements;
			LocalsBase = static_cast<uint8_t*>(Current->LocalData);
			Bases[Locals] = LocalsBase;
			Bases[Scratch] = reinterpret_cast<uint8_t*>(Program->Scratch.data());
			Bases[Texts] = reinterpret_cast<uint8_t*>(Program->Texts.data());
			Passed = Program->Passed.data();
			Stamp = entered.CallerStamp;
			Executed = entered.CallerExecuted;
			Last = int64_t(Current->StatementIndex) - 1;
			return entered.CallerOp;
		}

		// Whether a call changed what this run assumed (a debugger stepping, breakpoints, traces, disabled events,
		// the operators): the statement loop looks at it before the next statement.
		bool ChangedByCall() const;

		// After a call that ran code other than the run's: the operation after the call, unless the call changed
		// what the run assumed.
		const Operation* AfterCall(const Operation* op);

		// A run of the same code for another object's blocks made the checks afresh for those. Back in its own code
		// with everything it assumed looked at afresh, the run stands as one just begun: the calls it enters from
		// now on come back to a caller nothing else has touched.
		const Operation* Refix(const Operation* op);

		// The first run gives every operation the handler of its code, and every jump its target.
		static void Thread(DirectCode& program, const void* const* handlers);

		Frame& Own;
		const uint64_t Counter;
		const uint64_t Limit;
		UObject* Self;
		const uint32_t Generation;
		// The blocks of the object's variables, the same in every call the run enters.
		DirectCode::Blocks InstanceBlocks;
		bool CallsInline = false;
		uint8_t* Bases[BaseCount] = {};

		// What the run is at: the code and frame of the innermost call it entered, or its own.
		DirectCode* Program;
		Frame* Current;
		const Array<Expression*>* Statements;
		uint8_t* LocalsBase = nullptr;
		uint32_t* Passed = nullptr;
		// The stamp of the blocks the statements' checks were made for (see DirectCode::Stamp), or Careful.
		uint32_t Stamp = Careful;
		uint64_t Executed;
		// The statement of the last Begin.
		int64_t Last = -1;
		// The statement the run stopped before, and whether it left the code by a jump (see LastResult).
		uint64_t Index = 0;
		bool Jumped = false;
		// A return: the property of a variable returned, the place of the value, its kind, or nothing.
		UProperty* Returned = nullptr;
		uint8_t* ReturnedAt = nullptr;
		ExpressionValueType ReturnedKind = ExpressionValueType::Nothing;
		bool ReturnsNothing = false;
		// The calls computed in place, whose callee's statement counts as one run directly.
		uint64_t Inlined = 0;
		// What an entered call gave back that its caller's variable takes once the call has been left.
		ExpressionValue Taken;
		bool StoresTaken = false;
		// The truth an entered bound call returned, whose result is made a truth or dropped (0 or 1, in place of
		// Taken); -1 for none.
		int8_t TakenTruth = -1;

		// Every Begin looks closer when a breakpoint may stop in its statement or the statement limit is near:
		// the run's stamp is then one no statement has passed for.
		const bool Watch = !Frame::Breakpoints.empty();
		// A call the run enters starts its count afresh, and no code has more statements than MaxStatements: its
		// stamp is its code's, or Careful (all bits set) with these bits.
		const uint32_t CarefulCalls = Watch || Limit < MaxStatements ? Careful : 0;
		// Only a call frame makes calls here: what a call does to a state frame (a change of state, a latent
		// action) is for the statement loop to see.
		const bool CallsDirect = Self && Self->StateFrame.get() != &Own;
		// Whether code other than this run's has run since it started: what the run assumed may have changed.
		bool Outside = false;
		// Stands for the run until code other than its own runs (a serial no other run has had). What a call
		// worked out under it holds while it stays: only other code changes functions, plans, translations, the
		// operators or the Keys the run's codes are checked for.
		uint64_t RunSerial = ++RunSerials;
		// The entered calls below the run's own.
		EnteredCall* const Scope;
	};
}
