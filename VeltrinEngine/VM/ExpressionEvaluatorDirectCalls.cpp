// The calls a run of the statements run directly makes: bound calls, entered calls and what a run does
// outside its handlers (see ExpressionEvaluatorDirect.h).

#include "VM/ExpressionEvaluatorDirectRun.h"

namespace
{
	// A call's result stored into the variable of prop at at, as an assignment stores it; a text is moved.
	void StoreResult(uint8_t* at, UProperty* prop, ExpressionValue& value)
	{
		if (prop->ValueType == ExpressionValueType::String && value.GetType() == ExpressionValueType::String && value.ValuePtr && !value.IsVariable())
		{
			Text(at) = std::move(*static_cast<std::string*>(value.ValuePtr));
			return;
		}
		DirectScriptCall::StoreResult(value, at, prop);
	}

	bool BoundTruth(const BoundArgument& arg)
	{
		uint32_t word;
		std::memcpy(&word, arg.At, sizeof(word));
		return (word & (arg.Variable ? arg.Variable->BitfieldMask : ~0u)) != 0;
	}

	// The plan of a call of func on self that binds the arguments (BindArguments takes them): arguments of plain
	// kinds, truths and texts of exactly the parameters' kinds, as many as it has parameters at most. Null unless
	// the call may be made directly (DirectScriptCall::Plan).
	const FunctionCallPlan* BindingPlan(UFunction* func, UObject* self, const BoundArgument* args, size_t count)
	{
		const FunctionCallPlan* planned = DirectScriptCall::Plan(func, self);
		if (!planned || count > planned->Parameters.size())
			return nullptr;
		for (size_t n = 0; n < count; n++)
		{
			const FunctionCallPlan::Parameter& param = planned->Parameters[n];
			bool copies = param.PlainSize || param.String || (param.Kind == ExpressionValueType::Bool && param.Property->ArrayDim == 1);
			if (args[n].Kind != param.Kind || !copies)
				return nullptr;
		}
		return planned;
	}

	// Whether the argument is moved into the out parameter's local and back (BindArguments, CopyOut).
	bool MovesText(const FunctionCallPlan::Parameter& param, const BoundArgument& arg) { return arg.Movable && param.Out && param.String; }

	// Stores the arguments into the callee's locals as its parameters. Texts go in without allocating where a
	// buffer is large enough. The text of an out parameter that nothing else can look at during the call is
	// moved in (the caller's variable is empty until CopyOut moves the parameter's text back): the copy in and
	// the copy out of the way of every call, without copying.
	void BindArguments(const FunctionCallPlan& plan, uint8_t* locals, const BoundArgument* args, size_t count)
	{
		for (size_t n = 0; n < count; n++)
		{
			const FunctionCallPlan::Parameter& param = plan.Parameters[n];
			uint8_t* local = locals + param.Offset;
			if (param.String)
			{
				auto& text = *reinterpret_cast<std::string*>(local);
				auto& given = *static_cast<std::string*>(args[n].At);
				if (MovesText(param, args[n]))
				{
					text = std::move(given);
					continue;
				}
				SpareTexts::Assign(text, given);
			}
			else if (param.PlainSize)
				std::memcpy(local, args[n].At, param.PlainSize);
			else
				BitfieldBool(reinterpret_cast<uint32_t*>(local), param.Property->BitfieldMask) = BoundTruth(args[n]);
		}
	}

	// Writes the out parameters of a call that ran with the plan back into the arguments that are variables,
	// while the callee's locals are still there. Unless other code ran (outside), the plan is the one a call
	// would take now.
	void CopyOut(UFunction* func, const FunctionCallPlan& plan, uint8_t* locals, const BoundArgument* args, size_t count, bool outside)
	{
		if (!plan.HasOut)
			return;
		auto moveBack = [&](size_t n) {
			*static_cast<std::string*>(args[n].At) = std::move(*reinterpret_cast<std::string*>(locals + plan.Parameters[n].Offset));
		};
		// The run may have made the plan afresh: the copy-out follows the one a call would take now, but for a
		// text moved in, which goes back from where it was moved to.
		const FunctionCallPlan& after = outside ? FunctionCallPlan::For(func) : plan;
		for (size_t n = 0; n < count; n++)
		{
			if (MovesText(plan.Parameters[n], args[n]))
				moveBack(n);
		}
		for (size_t n = 0; n < count && n < after.Parameters.size(); n++)
		{
			const FunctionCallPlan::Parameter& param = after.Parameters[n];
			const BoundArgument& arg = args[n];
			if (!param.Out || !arg.Variable)
				continue;
			if (MovesText(plan.Parameters[n], arg))
				continue;
			// The caller's text takes the text into its own buffer when it fits, else takes the callee's buffer
			// and gives the callee's local its own, which the locals give back as a spare.
			if (&after == &plan && param.String && arg.Kind == ExpressionValueType::String)
			{
				auto& text = *static_cast<std::string*>(arg.At);
				auto& local = *reinterpret_cast<std::string*>(locals + param.Offset);
				if (local.size() <= text.capacity())
				{
					text.assign(local.data(), local.size());
				}
				else
				{
					std::string given = std::move(text);
					text = std::move(local);
					local = std::move(given);
				}
			}
			else
				ExpressionValue::Variable(static_cast<uint8_t*>(arg.At) - arg.Variable->DataOffset, arg.Variable)
					.Store(ExpressionValue::Variable(locals, param.Property));
		}
	}

	// Works out whether a call of a callee with this plan may be entered from the call, and where its arguments go.
	[[gnu::noinline]] void CheckCall(DirectCall& call, UFunction* callee, const FunctionCallPlan& plan)
	{
		call.CheckedSerial = plan.Serial;
		call.Enters = false;
		// A native, out parameters, locals the plan does not build, an event whose test needs a look and
		// arguments of another kind go by Frame::CallPlainInto or the way of every call. The locals stack is
		// aligned for every alignment up to 16 by the offset alone.
		if ((callee->FunctionFlags & UFunction::FunctionNative) || !plan.PlainCall || plan.Event || call.Count > plan.Parameters.size() ||
			plan.LocalsAlignment > 16 || plan.LocalsSize > FrameLocalsStack::BufferSize)
			return;
		for (uint32_t n = 0; n < call.Count; n++)
		{
			const FunctionCallPlan::Parameter& param = plan.Parameters[n];
			if (call.Kinds[n] != param.Kind || !param.PlainSize || param.Offset > UINT32_MAX)
				return;
			call.Sizes[n] = param.PlainSize;
			call.To[n] = uint32_t(param.Offset);
		}
		call.Enters = true;
	}

}

namespace Direct
{
	// The script function a call node calls on self now; null when none is found.
	UFunction* CalledFunction(Expression* node, UObject* self)
	{
		if (node->Kind == ExpressionKind::FinalFunction)
			return static_cast<FinalFunctionExpression*>(node)->Function;
		if (node->Kind == ExpressionKind::VirtualFunction)
			return FindCalledFunction(self, static_cast<VirtualFunctionExpression*>(node)->Name, true);
		return FindCalledFunction(self, static_cast<GlobalFunctionExpression*>(node)->Name, false);
	}

	bool CallBound(UFunction* func, UObject* self, Expression* node, const BoundArgument* args, size_t count, ExpressionValue& out)
	{
		const FunctionCallPlan* planned = BindingPlan(func, self, args, count);
		if (!planned || !DirectScriptCall::HasRoom(count))
			return false;
		const FunctionCallPlan& plan = *planned;
		DirectScriptCall call(func, self, plan, node, count);
		uint8_t* locals = call.Locals();
		BindArguments(plan, locals, args, count);
		ExpressionValue& result = call.Run();
		// The callee's locals are about to go.
		if (result.IsVariable())
			result.Detach();
		CopyOut(func, plan, locals, args, count, true);
		out = std::move(result);
		return true;
	}

	[[gnu::noinline]] void TakeReturned(ExpressionValue& value, const EnteredCall& entered, UProperty* returned, uint8_t* at, ExpressionValueType kind)
	{
		if (!at)
		{
			if (entered.Plan->Return)
				value = ExpressionValue::FromProperty(entered.Plan->Return);
		}
		else if (returned)
		{
			MakeReference(value, at, returned);
			value.Detach();
		}
		else if (kind == ExpressionValueType::String)
			value = ExpressionValue::StringValue(Text(at));
		else if (kind == ExpressionValueType::Bool)
			value = ExpressionValue::BoolValue(Load<uint32_t>(at) != 0);
		else if (kind == ExpressionValueType::Float)
			value = ExpressionValue::FloatValue(Load<float>(at));
		else
			value = ExpressionValue::IntValue(Load<int32_t>(at));
	}

	// An entered call whose code cannot go on directly from statement index: the statement loop runs the rest
	// in its frame, as the call's own run would have, and its result is taken as TakeReturned takes it.
	[[gnu::noinline]] void FinishEntered(ExpressionValue& value, EnteredCall& entered, uint64_t index, int64_t last, bool jumped, uint64_t executed,
		const Array<Expression*>& statements, uint8_t* const* bases)
	{
		Frame& callee = entered.Callee;
		ExpressionEvalResult ran;
		ExpressionEvaluator::DirectStatements += executed;
		if (last >= 0)
		{
			Frame::CurrentExpression = statements[size_t(last)];
			callee.StatementIndex = index;
			// Running off the code ends the run with what the last statement left.
			if (index >= statements.size())
				LastResult(ran, statements[size_t(last)], jumped, bases);
		}
		// The run itself got as far as its first look at the statement.
		callee.RunStatements(ran, executed, false);
		ExpressionValue& result = ran.Value;
		if (entered.Plan->Return && result.GetType() == ExpressionValueType::Nothing)
			result = ExpressionValue::FromProperty(entered.Plan->Return);
		if (result.IsVariable())
			result.Detach();
		value = std::move(result);
	}

	[[gnu::noinline]] bool InlineHolds(const DirectCall& call, bool may)
	{
		UFunction* callee = call.Final;
		if (!may || callee->Code.get() != call.InlineCode)
			return false;
		try
		{
			if (FunctionCallPlan::For(callee).Serial != call.InlineSerial)
				return false;
		}
		catch (const std::runtime_error&)
		{
			// The call raises it.
			return false;
		}
		for (uint32_t n = 0; n < call.Count; n++)
		{
			if (!VariableFits(callee, callee->StructSize, call.InlineParameters[n]))
				return false;
		}
		return true;
	}

	const Operation* DirectRun::BoundCallMade(const Operation* op, const BoundCall& call, ExpressionValue& value, uint64_t at)
	{
		bool truth = call.Result == BoundResult::Truth && value.ToBool();
		if (call.Result == BoundResult::Truth)
			Save<uint32_t>(At(op, 0), truth ? 1 : 0);
		else if (call.Result == BoundResult::Stored)
			StoreResult(At(op, 0), call.Destination, value);
		if (ChangedByCall()) [[unlikely]]
		{
			// A condition's jump (the operation after the call) is part of its statement: a false one leaves
			// the run at its target, whose Begin or Exit names the statement.
			Index = at + 1;
			const Operation* next = op + 1;
			if (call.Result == BoundResult::Truth && next->Code == Code::JumpIfFalse && !truth)
			{
				Jumped = true;
				Index = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(next->Target->Aux)));
			}
			return nullptr;
		}
		return Refix(op);
	}

	const Operation* DirectRun::EnterBound(const Operation* op, const BoundCall& call, const BoundArgument* args)
	{
		const FunctionCallPlan& plan = *call.ValidPlan;
		if (EV::WorkCount + 2 > EV::StackSize || EV::ValueCount + call.Count > EV::StackSize)
			return nullptr;
		size_t zeroed = call.ValidZeroed;
		size_t top = Frame::LocalsStack.Top;
		size_t mask = plan.LocalsAlignment - 1;
		size_t start = (top + mask) & ~mask;
		if (start > FrameLocalsStack::BufferSize - zeroed)
			return nullptr;
		UFunction* callee = call.ValidCallee;
		DirectCode* target = call.ValidTarget;
		uint8_t* block = Frame::LocalsStack.Buffer + start;
		Frame::LocalsStack.Top = start + plan.LocalsSize;
		bool texts = !plan.StringLocals.empty();
		DirectScriptCall::BuildLocalsZeroing(block, plan, zeroed, texts);
		const Operation* entry = Push(op, callee, plan, target, block, top, call.Count, ExpressionValueType::Nothing, texts);
		EnteredCall& entered = EnteredTop[-1];
		entered.Bound = &call;
		std::copy(args, args + call.Count, entered.BoundArgs);
		BindArguments(plan, block, args, call.Count);
		return entry;
	}

	bool DirectRun::ValidateBound(BoundCall& call, UFunction* callee, const BoundArgument* args)
	{
		const FunctionCallPlan* plan = BindingPlan(callee, Self, args, call.Count);
		if (!plan || plan->LocalsAlignment > 16 || plan->LocalsSize > FrameLocalsStack::BufferSize)
			return false;
		Bytecode* code = callee->Code.get();
		DirectCode* target = code ? code->Direct.get() : nullptr;
		if (!target || !target->Entry || target->Generation != Generation)
			return false;
		if (DirectCode::Blocks calleeBlocks = BlocksOf(callee, true, InstanceBlocks); !(calleeBlocks == target->Key))
			target->UseBlocks(calleeBlocks);
		call.ValidRun = RunSerial;
		call.ValidCallee = callee;
		call.ValidPlan = plan;
		call.ValidTarget = target;
		call.ValidZeroed = DirectScriptCall::ZeroedSize(*plan);
		return true;
	}

	const Operation* DirectRun::LeaveBound()
	{
		EnteredCall& entered = EnteredTop[-1];
		const BoundCall& call = *entered.Bound;
		auto* locals = static_cast<uint8_t*>(entered.Callee.LocalData);
		CopyOut(static_cast<UFunction*>(entered.Callee.Func), *entered.Plan, locals, entered.BoundArgs, call.Count, Outside);
		LeaveEntered();
		const Operation* op = RestoreCaller(entered);
		int8_t truth = TakenTruth;
		TakenTruth = -1;
		if (!Outside) [[likely]]
		{
			if (call.Result == BoundResult::Truth)
				Save<uint32_t>(At(op, 0), truth >= 0 ? uint32_t(truth) : Taken.ToBool() ? 1 : 0);
			else if (call.Result == BoundResult::Stored)
				StoreResult(At(op, 0), call.Destination, Taken);
			Taken.Clear();
			return op + 1;
		}
		ExpressionValue value = truth >= 0 ? ExpressionValue::BoolValue(truth != 0) : std::move(Taken);
		Taken.Clear();
		return BoundCallMade(op, call, value, uint64_t(Last));
	}

	const Operation* DirectRun::CheckBegin(const Operation* op)
	{
		uint32_t s = op->Aux;
		uint32_t now = Program->Stamp;
		if ((Passed[s] != now && (Passed[s] == ~now || !Program->Passes(s))) || Executed > Limit || (Watch && ExpressionEvaluator::MayBreakIn((*Statements)[s])))
		{
			Index = s;
			return nullptr;
		}
		const_cast<Operation*>(op)->Offsets[0] = now;
		return Begun(op);
	}

	void DirectRun::Validate(DirectCall& call, UFunction* callee)
	{
		const FunctionCallPlan& plan = FunctionCallPlan::For(callee);
		if (call.CheckedSerial != plan.Serial)
			CheckCall(call, callee, plan);
		Bytecode* calleeCode = call.Enters ? callee->Code.get() : nullptr;
		DirectCode* target = calleeCode ? calleeCode->Direct.get() : nullptr;
		if (target && (!target->Entry || target->Generation != Generation))
			target = nullptr;
		if (target)
		{
			if (DirectCode::Blocks calleeBlocks = BlocksOf(callee, true, InstanceBlocks); !(calleeBlocks == target->Key))
				target->UseBlocks(calleeBlocks);
		}
		call.ValidRun = RunSerial;
		call.ValidCallee = callee;
		call.ValidPlan = &plan;
		call.ValidTarget = target;
		if (target)
		{
			// A call entered with its locals in the last bytes of the stack, short of the zeroed ones, goes by
			// Frame::CallPlainInto as one without room for them.
			call.ValidAlignMask = plan.LocalsAlignment - 1;
			call.ValidZeroed = DirectScriptCall::ZeroedSize(plan);
			call.ValidLastStart = FrameLocalsStack::BufferSize - call.ValidZeroed;
			call.ValidTexts = !plan.StringLocals.empty();
			call.ValidWords = std::all_of(call.Sizes, call.Sizes + call.Count, [](uint8_t size) { return size == 4; });
			call.ValidValuesBelow = EV::StackSize - call.Count;
		}
	}

	const Operation* DirectRun::CallPlain(const Operation* op, const DirectCall& call, UFunction* callee, uint64_t at)
	{
		Outside = true;
		RunSerial = ++RunSerials;
		PlainArgument args[MaxCallArguments];
		for (uint32_t n = 0; n < call.Count; n++)
		{
			args[n].Kind = call.Kinds[n];
			const uint8_t* from = Bases[call.Arguments[n].Base] + call.Arguments[n].Offset;
			switch (call.Kinds[n])
			{
			case ExpressionValueType::Byte: args[n].Bytes[0] = *from; break;
			case ExpressionValueType::Int:
			case ExpressionValueType::Float: std::memcpy(args[n].Bytes, from, 4); break;
			default: std::memcpy(args[n].Bytes, from, 8); break;
			}
		}
		if (!Frame::CallPlainInto(callee, Self, call.Node, args, call.Count, At(op, 0), call.Destination))
			return LeaveToStatementLoop(at);
		return AfterCall(op);
	}

	bool DirectRun::ChangedByCall() const
	{
		return Frame::StepMode >= DebugStep::Into || !Frame::Breakpoints.empty() != Watch || (Frame::Tracepoints.empty() && Self->DisabledEvents.empty()) != CallsInline ||
			uint32_t(NativeFunctions::Generation()) != Generation;
	}

	const Operation* DirectRun::AfterCall(const Operation* op)
	{
		if (ChangedByCall()) [[unlikely]]
		{
			Index = uint64_t(Last) + 1;
			return nullptr;
		}
		return Refix(op);
	}

	const Operation* DirectRun::Refix(const Operation* op)
	{
		if (DirectCode::Blocks now = BlocksOf(Current->Func, true, InstanceBlocks); !(now == Program->Key)) [[unlikely]]
			Program->UseBlocks(now);
		if (Stamp != Careful)
			Stamp = Program->Stamp;
		if (EnteredTop == Scope)
			Outside = false;
		return op + 1;
	}

	void DirectRun::Thread(DirectCode& program, const void* const* handlers)
	{
		for (Operation& operation : program.Operations)
		{
			operation.Handler = handlers[uint8_t(operation.Code)];
			if (operation.Code != Code::Begin && operation.Code != Code::BeginLoop && operation.Code != Code::Exit &&
				operation.Code != Code::LoadBool && operation.Code != Code::StoreBool && operation.Code != Code::ReturnVariable &&
				operation.Code != Code::Call && operation.Code != Code::CallInline && operation.Aux < program.Operations.size())
				operation.Target = &program.Operations[operation.Aux];
			if (operation.Code == Code::CallInline)
				operation.Target = &program.Operations[program.Calls[operation.Aux].InlineStart];
		}
		if (!program.Entries.empty() && program.Entries[0] >= 0)
		{
			program.Entry = &program.Operations[size_t(program.Entries[0])];
			program.EntryStatement = (*program.Statements)[0];
		}
		program.Threaded = true;
	}

}
