#include "VM/Frame.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyData.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/ScriptStack.h"
#include "VM/Bytecode.h"
#include "VM/DirectScriptCall.h"
#include "VM/EventName.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/PrintPrettyExpression.h"
#include "VM/FunctionCallPlan.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace
{
	// A run of a frame logs the statement limit before every statement after this many.
	constexpr uint64_t StatementLimit = 499999;

	// Enclosing structs nest at most class, state, function; a longer chain comes from damaged package data.
	constexpr int MaxStructNesting = 8;

	std::string NameFunction(const Frame& frame)
	{
		std::string text;
		int depth = 0;
		for (const UStruct* s = frame.Func; s && depth < MaxStructNesting; s = s->OuterStruct, depth++)
			text = text.empty() ? s->Name.ToString() : s->Name.ToString() + "." + text;
		return text;
	}

	std::string NameObjectClass(const Frame& frame)
	{
		return frame.Object->GetFullClassName().ToString();
	}

	// " line N", or for a frame inside its code the line and the text of the statement being run.
	std::string LocateFrame(const Frame& frame)
	{
		const UStruct* func = frame.Func;
		if (!func)
			return {};
		if (frame.StatementIndex == 0)
			return " line " + std::to_string(func->Line);
		Expression* statement = nullptr;
		if (func->Code && frame.StatementIndex - 1 < func->Code->Statements.size())
			statement = func->Code->Statements[frame.StatementIndex - 1];
		int32_t line = statement ? func->GetLineForStatement(statement) : -1;
		std::string text = " line ";
		if (line >= 1)
			text += std::to_string(line);
		else
			text += std::to_string(func->Line) + " [debug info failed]";
		return text + ": " + PrintPrettyExpression::Text(statement);
	}

	// The statements of a struct's code; empty when it has none. The statement loop asks for every statement.
	const Array<Expression*> NoStatements;
	const Array<Expression*>& StatementsOf(const UStruct* func)
	{
		return func && func->Code ? func->Code->Statements : NoStatements;
	}

	// The statement a code offset starts, -1 when none does.
	int64_t StatementAtOffset(const UStruct* func, uint16_t offset)
	{
		return func && func->Code ? func->Code->StatementAt(offset) : -1;
	}

	// The statement a jump of a statement of code lands on, when the jump went to the offset the statement
	// names and the frame still runs that code: the one its code resolved when it was read. Else looked up.
	int64_t JumpTarget(const UStruct* func, const UStruct* statementFunc, const Expression* statement, uint16_t offset)
	{
		if (func == statementFunc)
		{
			if (statement->Kind == ExpressionKind::JumpIfNot && static_cast<const JumpIfNotExpression*>(statement)->Offset == offset)
				return static_cast<const JumpIfNotExpression*>(statement)->Target;
			if (statement->Kind == ExpressionKind::Jump && static_cast<const JumpExpression*>(statement)->Offset == offset)
				return static_cast<const JumpExpression*>(statement)->Target;
		}
		return StatementAtOffset(func, offset);
	}

	// The statement a label of the struct's code starts at; -1 when the code has no such label. The last
	// statement of labelled code is its label table.
	int64_t FindLabelStatement(const UStruct* func, NameString label)
	{
		const Array<Expression*>& statements = StatementsOf(func);
		if (statements.empty() || !statements.back() || statements.back()->Kind != ExpressionKind::LabelTable)
			return -1;
		for (const LabelEntry& entry : static_cast<const LabelTableExpression*>(statements.back())->Labels)
		{
			if (entry.Name == label)
				return StatementAtOffset(func, static_cast<uint16_t>(entry.Offset));
		}
		return -1;
	}

	// The state of that name in the class, null when the class declares none.
	UState* StateOfClass(UStruct* s, NameString name)
	{
		UClass* cls = dynamic_cast<UClass*>(s);
		if (!cls)
			return nullptr;
		auto found = cls->StatesByName.find(name);
		return found != cls->StatesByName.end() ? found->second : nullptr;
	}

	// The first member of that name and type that owner declares itself.
	template<typename T>
	T* FindOwnChild(UStruct* owner, NameString name)
	{
		T* found = nullptr;
		owner->ForEachChild([&](UField* child) {
			T* field = dynamic_cast<T*>(child);
			if (!found && field && field->Name == name)
				found = field;
		});
		return found;
	}

	// Nothing may be built through a missing block: the call does not happen, with or without a debugger.
	[[noreturn]] void ThrowLocalsOverflow(const UStruct* func, size_t size)
	{
		std::string message = "Script stack overflow: the locals of " + func->Name.ToString() + " (" + std::to_string(size) +
			" bytes) do not fit in the locals stack";
		Frame::ThrowException(message);
		Exception::Throw(message);
	}
}

Array<Frame*> Frame::Callstack;
Expression* Frame::CurrentExpression = nullptr;
DebugStep Frame::StepMode = DebugStep::Running;
Frame* Frame::StepFrame = nullptr;
std::function<void()> Frame::BreakCallback;
std::string Frame::ErrorText;
bool Frame::BreakOnError = false;
Array<Breakpoint> Frame::Breakpoints;
Array<Tracepoint> Frame::Tracepoints;
Iterator* Frame::CreatedIterator = nullptr;
FrameLocalsStack Frame::LocalsStack;

namespace
{
	// The script code a logged line comes from. A line logged by a native has the native's own frame
	// innermost, so the frame below it names the calling script function.
	std::string LoggedLineSource()
	{
		const Array<Frame*>& frames = Frame::Callstack;
		if (frames.empty() || !frames.back() || !frames.back()->Func)
			return {};
		if (frames.size() == 1)
			return Frame::GetObjectClassName(frames.back());
		return Frame::GetFunctionName(frames[frames.size() - 2]);
	}

	// The foundation's errors and log lines name the running script code through these.
	[[maybe_unused]] const bool ScriptStackInstalled = (ScriptStack::Install(&Frame::GetCallstack, &LoggedLineSource), true);
}
std::function<std::string(const Frame& frame)> Frame::FunctionNamer = NameFunction;
std::function<std::string(const Frame& frame)> Frame::LocationWriter = LocateFrame;
std::function<std::string(const Frame& frame)> Frame::ObjectClassNamer = NameObjectClass;

// The block of a native function's argument slots on the locals stack, not yet built.
static ExpressionValue* AllocNativeSlots(UFunction* func)
{
	size_t size = func->Properties.size() * sizeof(ExpressionValue);
	if (size > UStruct::MaxStructSize)
		ThrowPropertyOffsetOutOfBounds();
	void* block = Frame::LocalsStack.Allocate(size, alignof(ExpressionValue));
	if (!block)
		ThrowLocalsOverflow(func, size);
	return static_cast<ExpressionValue*>(block);
}

// Builds each slot of a native call once, in property order: a parameter from its argument (Nothing past
// the arguments given), the return value as its type's default, other properties as Nothing. The slots
// become the frame's locals, also when building one fails. Answers the return slot, null without one.
static ExpressionValue* BuildNativeSlots(Frame& frame, ExpressionValue* slots, ArrayView<ExpressionValue> args)
{
	const Array<UProperty*>& properties = frame.Func->Properties;
	ExpressionValue* returnSlot = nullptr;
	size_t made = 0;
	try
	{
		size_t n = 0;
		for (; made < properties.size(); made++)
		{
			uint32_t flags = properties[made]->PropertyFlags;
			if (!(flags & UProperty::PropertyParm))
				new (slots + made) ExpressionValue();
			else if (flags & UProperty::PropertyReturnParm)
				returnSlot = new (slots + made) ExpressionValue(ExpressionValue::FromProperty(properties[made]));
			else if (n < args.size())
				new (slots + made) ExpressionValue(args[n]);
			else
				new (slots + made) ExpressionValue();
			if (flags & UProperty::PropertyParm)
				n++;
		}
	}
	catch (...)
	{
		for (; made < properties.size(); made++)
			new (slots + made) ExpressionValue();
		frame.LocalData = slots;
		throw;
	}
	frame.LocalData = slots;
	return returnSlot;
}

Frame::Frame(UObject* object, UStruct* func, uint64_t statementIndex, bool heapLocals)
	: HeapLocals(heapLocals), Object(object), Func(func), StatementIndex(statementIndex)
{
	AllocLocals();
}

void Frame::AllocLocals()
{
	if (!Func)
		return;

	// A native function's locals are its argument slots, one script value per property.
	bool native = Func->NativeLocals;
	size_t count = Func->Properties.size();
	size_t size = native ? count * sizeof(ExpressionValue) : Func->StructSize;
	size_t alignment = native ? alignof(ExpressionValue) : Func->Alignment;
	if (alignment == 0 || (alignment & (alignment - 1)) != 0 || size > UStruct::MaxStructSize)
		ThrowPropertyOffsetOutOfBounds();
	if (!native)
	{
		for (UProperty* prop : Func->Properties)
		{
			if (!PropertyValueFits(prop, size))
				ThrowPropertyOffsetOutOfBounds();
		}
	}

	void* block;
	if (HeapLocals)
	{
		size_t heapAlignment = std::max<size_t>(alignment, 8);
		size_t allocated = std::max((size + heapAlignment - 1) / heapAlignment * heapAlignment, heapAlignment);
		block = std::aligned_alloc(heapAlignment, allocated);
		if (!block)
			throw std::bad_alloc();
	}
	else
	{
		block = LocalsStack.Allocate(size, alignment);
		if (!block)
			ThrowLocalsOverflow(Func, size);
	}
	// Bools share words, and their construction changes only their own bit.
	std::memset(block, 0, size);

	size_t made = 0;
	try
	{
		if (native)
		{
			for (; made < count; made++)
				new (static_cast<ExpressionValue*>(block) + made) ExpressionValue();
		}
		else
		{
			for (; made < count; made++)
				Func->Properties[made]->ConstructElements(static_cast<uint8_t*>(block) + Func->Properties[made]->DataOffset);
		}
	}
	catch (...)
	{
		while (made > 0)
		{
			made--;
			if (native)
				static_cast<ExpressionValue*>(block)[made].~ExpressionValue();
			else
				Func->Properties[made]->DestructElements(static_cast<uint8_t*>(block) + Func->Properties[made]->DataOffset);
		}
		if (HeapLocals)
			std::free(block);
		else
			LocalsStack.Release();
		throw;
	}
	LocalData = block;
}

void Frame::FreeLocals()
{
	if (!LocalData)
		return;
	if (Func)
	{
		size_t count = Func->Properties.size();
		if (Func->NativeLocals)
		{
			for (size_t i = count; i > 0; i--)
				static_cast<ExpressionValue*>(LocalData)[i - 1].~ExpressionValue();
		}
		else
		{
			for (UProperty* prop : Func->Properties)
				prop->DestructElements(static_cast<uint8_t*>(LocalData) + prop->DataOffset);
		}
	}
	if (HeapLocals)
		std::free(LocalData);
	else
		LocalsStack.Release();
	LocalData = nullptr;
}

void Frame::ChangeState(UStruct* state)
{
	FreeLocals();
	Func = state;
	AllocLocals();
}

void Frame::GotoLabel(NameString label)
{
	if (label.IsNone())
		label = NameString("Begin");
	if (Func && Object)
	{
		for (UStruct* s = Object->Class; s; s = s->BaseStruct)
		{
			UState* state = StateOfClass(s, Func->Name);
			if (!state)
				continue;
			int64_t index = FindLabelStatement(state, label);
			if (index != -1)
			{
				Func = state;
				StatementIndex = static_cast<uint64_t>(index);
				LatentState = LatentRunnable;
				return;
			}
		}
	}
	LatentState = LatentStopped;
}

void Frame::Tick()
{
	if (LatentState != LatentRunnable)
		return;
	Run();
}

// Whether a call of func on self happens: a numbered event by the object's probe masks and disabled events,
// any other name by the disabled events. Most objects have none of those, and most functions are no events.
static bool IsCallEnabled(UObject* self, UFunction* func, const FunctionCallPlan& plan)
{
	if (!plan.Event && self->DisabledEvents.empty())
		return true;
	return self->IsEventEnabled(func->Name, plan.Event);
}

// The steps every call takes first: a null self is logged, the tracepoints see the call, and a disabled
// call is skipped. The plan of a call that goes ahead; null for one that does not.
static const FunctionCallPlan* StartCall(UFunction* func, UObject* self, ArrayView<ExpressionValue> args)
{
	if (!self)
	{
		LogMessage("Accessed None when calling " + func->Name.ToString());
		LogMessage(Frame::GetCallstack());
		return nullptr;
	}
	if (!Frame::Tracepoints.empty())
		Frame::RunTracepoints(func, self, args);
	const FunctionCallPlan& plan = FunctionCallPlan::For(func);
	return IsCallEnabled(self, func, plan) ? &plan : nullptr;
}

// Gives back the locals of a call frame that the plan built.
struct PlanLocalsRelease
{
	PlanLocalsRelease(Frame& owner, const FunctionCallPlan& plan) : Owner(owner), Plan(plan) {}
	PlanLocalsRelease(const PlanLocalsRelease&) = delete;
	PlanLocalsRelease& operator=(const PlanLocalsRelease&) = delete;

	Frame& Owner;
	const FunctionCallPlan& Plan;
	~PlanLocalsRelease()
	{
		if (Owner.LocalData)
		{
			DirectScriptCall::GiveBackLocals(static_cast<uint8_t*>(Owner.LocalData), Plan);
			Owner.LocalData = nullptr;
		}
	}
};

// Takes the locals of a call frame of func from the locals stack as the plan builds them. A PlanLocalsRelease
// gives them back.
[[gnu::always_inline]] inline static void TakePlanLocals(Frame& frame, UFunction* func, const FunctionCallPlan& plan)
{
	uint8_t* block = DirectScriptCall::TakeLocals(plan);
	if (!block)
		ThrowLocalsOverflow(func, plan.LocalsSize);
	frame.LocalData = block;
}

// The locals of a call frame of func: built by the plan when it can, and then released by the guard; else
// built and released by the frame itself.
static void BuildCallLocals(Frame& frame, UFunction* func, const FunctionCallPlan& plan, std::optional<PlanLocalsRelease>& planRelease)
{
	if (!plan.PlainLocals)
		return frame.AllocLocals();
	TakePlanLocals(frame, func, plan);
	planRelease.emplace(frame, plan);
}

// A script function in a call frame of its own: the arguments stored into its parameters, its statements
// run, out parameters copied back into the arguments. The plan stays alive for the whole call (a plan made
// afresh keeps the one it replaces).
static ExpressionValue CallScript(UFunction* func, UObject* self, ArrayView<ExpressionValue> args, const FunctionCallPlan& plan)
{
	Frame frame;
	frame.Object = self;
	frame.Func = func;
	std::optional<PlanLocalsRelease> planRelease;
	BuildCallLocals(frame, func, plan, planRelease);
	uint8_t* locals = static_cast<uint8_t*>(frame.LocalData);
	size_t n = 0;
	for (const FunctionCallPlan::Parameter& param : plan.Parameters)
	{
		if (n < args.size())
		{
			// An argument of the parameter's own plain kind, or a string for a string, needs no conversion.
			const ExpressionValue& arg = args[n];
			if (param.PlainSize && arg.Type == param.Kind && arg.ValuePtr)
				std::memcpy(locals + param.Offset, arg.ValuePtr, param.PlainSize);
			else if (param.String && arg.Type == ExpressionValueType::String && arg.ValuePtr)
			{
				auto& text = *reinterpret_cast<std::string*>(locals + param.Offset);
				const auto& given = *static_cast<const std::string*>(arg.ValuePtr);
				SpareTexts::Assign(text, given);
			}
			else
				ExpressionValue::Variable(frame.LocalData, param.Property).Store(arg);
		}
		else if (!((param.PlainSize || param.String) && plan.PlainLocals))
		{
			// A plain local or a string the plan built already holds its kind's default.
			ExpressionValue::Variable(frame.LocalData, param.Property).Store(ExpressionValue::FromProperty(param.Property));
		}
		n++;
	}

	// The run may call code that changes what the plan was made from: what the copy-out needs is taken now.
	bool hasOut = plan.HasOut;
	UProperty* returnProperty = plan.Return;
	ExpressionValue result = std::move(frame.Run().Value);
	// The frame's locals are about to go.
	if (result.IsVariable())
		result.Detach();

	if (hasOut)
	{
		const FunctionCallPlan& after = FunctionCallPlan::For(func);
		n = 0;
		for (const FunctionCallPlan::Parameter& param : after.Parameters)
		{
			if (param.Out && n < args.size())
			{
				// The local goes with the frame: a string is moved out.
				ExpressionValue& arg = args[n];
				if (param.String && arg.Type == ExpressionValueType::String && arg.ValuePtr)
					*static_cast<std::string*>(arg.ValuePtr) = std::move(*reinterpret_cast<std::string*>(locals + param.Offset));
				else
					arg.Store(ExpressionValue::Variable(frame.LocalData, param.Property));
			}
			n++;
		}
		returnProperty = after.Return;
	}
	if (returnProperty && result.GetType() == ExpressionValueType::Nothing)
		result = ExpressionValue::FromProperty(returnProperty);
	return result;
}

const FunctionCallPlan* DirectScriptCall::Plan(UFunction* func, UObject* self)
{
	// What StartCall would look at, and what CallScript would do other than copying values in, sends the call
	// the way of every call.
	if (!self || !Frame::Tracepoints.empty() || (func->FunctionFlags & UFunction::FunctionNative))
		return nullptr;
	const FunctionCallPlan& plan = FunctionCallPlan::For(func);
	return plan.PlainLocals && IsCallEnabled(self, func, plan) ? &plan : nullptr;
}

bool DirectScriptCall::HasRoom(size_t argCount)
{
	return CallStackRoom::Fits(argCount);
}

DirectScriptCall::DirectScriptCall(UFunction* func, UObject* self, const FunctionCallPlan& plan, Expression* node, size_t argCount)
	: Taken(node, argCount), CalleePlan(plan)
{
	Frame::CurrentExpression = node;
	Callee.Object = self;
	Callee.Func = func;
	TakePlanLocals(Callee, func, plan);
}

DirectScriptCall::~DirectScriptCall()
{
	PlanLocalsRelease release(Callee, CalleePlan);
}

ExpressionValue& DirectScriptCall::Run()
{
	// The run may make the plan afresh: what the result needs is taken now.
	UProperty* returnProperty = CalleePlan.Return;
	Callee.RunInto(Ran);
	ExpressionValue& result = Ran.Value;
	if (returnProperty && result.GetType() == ExpressionValueType::Nothing)
		result = ExpressionValue::FromProperty(returnProperty);
	return result;
}

void DirectScriptCall::StoreResult(const ExpressionValue& result, void* destination, UProperty* prop)
{
	ExpressionValueType kind = prop->ValueType;
	if (result.GetType() == kind && result.ValuePtr)
	{
		switch (kind)
		{
		case ExpressionValueType::Int: *static_cast<int32_t*>(destination) = *static_cast<const int32_t*>(result.ValuePtr); return;
		case ExpressionValueType::Float: *static_cast<float*>(destination) = *static_cast<const float*>(result.ValuePtr); return;
		case ExpressionValueType::Byte: *static_cast<uint8_t*>(destination) = *static_cast<const uint8_t*>(result.ValuePtr); return;
		case ExpressionValueType::Object: *static_cast<UObject**>(destination) = *static_cast<UObject* const*>(result.ValuePtr); return;
		default: break;
		}
	}
	ExpressionValue variable;
	variable.Type = kind;
	variable.ValuePtr = destination;
	variable.VariableProperty = prop;
	variable.BoolRef.Word = static_cast<uint32_t*>(destination);
	variable.BoolRef.Mask = prop->BitfieldMask;
	if (kind == ExpressionValueType::Bool && result.GetType() == kind && result.ValuePtr)
		variable.BoolRef = result.ToBool();
	else
		variable.Store(result);
}

bool Frame::CallPlainInto(UFunction* func, UObject* self, Expression* node, const PlainArgument* args, size_t count, void* destination,
	UProperty* prop)
{
	const FunctionCallPlan* plan = DirectScriptCall::Plan(func, self);
	if (!plan || !plan->PlainCall || count > plan->Parameters.size() || !DirectScriptCall::HasRoom(count))
		return false;
	for (size_t n = 0; n < count; n++)
	{
		if (args[n].Kind != plan->Parameters[n].Kind || !plan->Parameters[n].PlainSize)
			return false;
	}

	DirectScriptCall call(func, self, *plan, node, count);
	uint8_t* locals = call.Locals();
	for (size_t n = 0; n < count; n++)
		std::memcpy(locals + plan->Parameters[n].Offset, args[n].Bytes, plan->Parameters[n].PlainSize);
	// Stored before the frame's locals that the result may refer to go.
	DirectScriptCall::StoreResult(call.Run(), destination, prop);
	return true;
}

ExpressionValue Frame::Call(UFunction* func, UObject* self, ArrayView<ExpressionValue> args)
{
	const FunctionCallPlan* plan = StartCall(func, self, args);
	if (!plan)
		return {};
	if (func->FunctionFlags & UFunction::FunctionNative)
		return CallNative(func, self, args);
	return CallScript(func, self, args, *plan);
}

// Runs the native on its built slots, in the frame that holds them; answers whether it ran to the end. A
// native's failure costs only its own result: it is logged and the script goes on with Nothing.
[[gnu::always_inline]] inline static bool RunNative(const NativeFuncInvoker& native, bool slotsChecked, UObject* self, ExpressionValue* slots,
	UFunction* func)
{
	if (!native) [[unlikely]]
	{
		LogMessage(NativeFunctions::UnboundMessage(func));
		return false;
	}
	try
	{
		NativeFunctions::CheckedArgumentSlots = slotsChecked ? slots : nullptr;
		native(self, slots);
		NativeFunctions::CheckedArgumentSlots = nullptr;
		return true;
	}
	catch (const DebuggerExit&)
	{
		NativeFunctions::CheckedArgumentSlots = nullptr;
		throw;
	}
	catch (const std::exception& e)
	{
		NativeFunctions::CheckedArgumentSlots = nullptr;
		LogMessage(std::string("Script error: ") + e.what());
	}
	catch (...)
	{
		NativeFunctions::CheckedArgumentSlots = nullptr;
		LogMessage("Script error: Unknown error");
	}
	return false;
}

ExpressionValue Frame::CallNative(UFunction* func, UObject* self, ArrayView<ExpressionValue> args)
{
	if (!func->NativeLocals)
		Exception::Throw("Native function " + func->Name.ToString() + " has no argument slots");
	const FunctionCallPlan& plan = FunctionCallPlan::For(func);
	const NativeFuncInvoker& native = *plan.Native;
	bool slotsChecked = plan.SlotsChecked;

	Frame frame;
	frame.Object = self;
	frame.Func = func;
	ExpressionValue* slots = AllocNativeSlots(func);
	// The block becomes the frame's locals once its slots are built; a failure before that gives it back.
	struct BlockGuard
	{
		Frame& Owner;
		~BlockGuard()
		{
			if (!Owner.LocalData)
				LocalsStack.Release();
		}
	} guard{ frame };
	FrameCallstackScope scope(&frame);
	ExpressionValue* returnSlot = BuildNativeSlots(frame, slots, args);
	// The slots go with the frame: the result is moved out, not copied.
	if (RunNative(native, slotsChecked, self, slots, func) && returnSlot)
		return std::move(*returnSlot);
	return {};
}

// The frame of a native that runs on borrowed slots, on the call stack for the scope. Such a frame only
// names the call in call stacks and log lines, so one frame per nesting depth is kept and reused.
class NativeFrameScope
{
public:
	NativeFrameScope(UObject* self, UFunction* func, ExpressionValue* slots)
	{
		if (Depth == Frames.size())
			Frames.push_back(std::make_unique<Frame>());
		Frame* frame = Frames[Depth].get();
		frame->Object = self;
		frame->Func = func;
		frame->LocalData = slots;
		Frame::Callstack.push_back(frame);
		Depth++;
	}
	~NativeFrameScope()
	{
		Depth--;
		Frame::Callstack.pop_back();
		// Kept frames never release what they borrowed.
		Frames[Depth]->LocalData = nullptr;
	}
	NativeFrameScope(const NativeFrameScope&) = delete;
	NativeFrameScope& operator=(const NativeFrameScope&) = delete;

private:
	static inline Array<std::unique_ptr<Frame>> Frames;
	static inline size_t Depth = 0;
};

// A value becomes the default of a plain kind in place: the plan's bytes in its storage.
static void MakePlainDefault(ExpressionValue& value, ExpressionValueType kind, const uint8_t* storage)
{
	std::memcpy(value.Storage, storage, sizeof(value.Storage));
	value.Type = kind;
	value.ValuePtr = value.Storage;
	value.BoolRef.Word = reinterpret_cast<uint32_t*>(value.Storage);
	value.BoolRef.Mask = 1;
}

// A native call whose argument slots are the evaluator's argument values where they lie on the value stack
// (from base up), missing trailing arguments added as Nothing and the return slot above them; the result
// then takes the arguments' place. Answers false, having done nothing, when the native's layout or the
// room left on the stack does not allow it.
[[gnu::always_inline]] inline bool Frame::CallNativeInPlace(UFunction* func, UObject* self, size_t base, size_t argCount, const FunctionCallPlan& plan)
{
	using EV = ExpressionEvaluator;
	if (plan.SlotParameters < 0 || size_t(plan.SlotParameters) < argCount || !func->NativeLocals)
		return false;
	size_t params = size_t(plan.SlotParameters);
	UProperty* returnProperty = plan.SlotReturn;
	size_t resultAt = base + params;
	// The native may run script, which evaluates above its slots: one more value must fit.
	if (resultAt + (returnProperty ? 1 : 0) >= EV::StackSize)
		return false;
	const NativeFuncInvoker& native = *plan.Native;
	bool slotsChecked = plan.SlotsChecked;

	// The slots above the count are Nothing values already.
	ExpressionValue* slots = EV::ValueStack + base;
	ExpressionValue* returnSlot = returnProperty ? slots + params : nullptr;
	EV::ValueCount = resultAt;
	bool ran;
	{
		NativeFrameScope frame(self, func, slots);
		if (returnSlot)
		{
			EV::ValueCount++;
			if (plan.PlainReturnKind != ExpressionValueType::Nothing)
				MakePlainDefault(*returnSlot, plan.PlainReturnKind, plan.PlainReturnStorage);
			else if (plan.StringReturn)
				returnSlot->SetInPlace(ExpressionValueType::String, std::string());
			else
				*returnSlot = ExpressionValue::FromProperty(returnProperty);
		}
		ran = RunNative(native, slotsChecked, self, slots, func);
	}

	// The arguments leave, top first; the result (Nothing after a failure) takes the first one's place.
	ExpressionValue* top = EV::ValueStack + EV::ValueCount;
	if (!returnSlot || !ran)
	{
		while (top != slots)
			(--top)->Release();
		EV::ValueCount = base + 1;
		return true;
	}
	for (ExpressionValue* arg = returnSlot; arg != slots;)
		(--arg)->Release();
	if (returnSlot != slots)
	{
		slots->MoveFrom(*returnSlot);
		returnSlot->Release();
	}
	EV::ValueCount = base + 1;
	return true;
}

// The calls that do not run in place: script functions, natives whose slots cannot be the arguments, and
// skipped calls (plan null).
void Frame::CallBesideValueStack(UFunction* func, UObject* self, size_t base, size_t argCount, const FunctionCallPlan* plan)
{
	using EV = ExpressionEvaluator;
	ArrayView<ExpressionValue> args(EV::ValueStack + base, argCount);
	ExpressionValue result = !plan ? ExpressionValue()
		: (func->FunctionFlags & UFunction::FunctionNative) ? Frame::CallNative(func, self, args) : CallScript(func, self, args, *plan);
	while (EV::ValueCount > base)
		EV::ValueStack[--EV::ValueCount].Release();
	EV::ValueStack[EV::ValueCount++].MoveFrom(result);
}

void Frame::CallOnValueStack(UFunction* func, UObject* self, size_t argCount)
{
	using EV = ExpressionEvaluator;
	size_t base = EV::ValueCount - argCount;
	const FunctionCallPlan* plan = StartCall(func, self, ArrayView<ExpressionValue>(EV::ValueStack + base, argCount));
	if (plan && (func->FunctionFlags & UFunction::FunctionNative) && CallNativeInPlace(func, self, base, argCount, *plan))
		return;
	CallBesideValueStack(func, self, base, argCount, plan);
}

// The run's way out when the code cannot go on after a debugger resumed it: the frame stops.
static void StopFrame(Frame& frame, ExpressionEvalResult& result)
{
	frame.LatentState = Frame::LatentStopped;
	result.Mode = ExpressionEvalMode::Stop;
}

ExpressionEvalResult Frame::Run()
{
	// One result for every way out, so that it is made in the caller's place.
	ExpressionEvalResult result;
	RunInto(result);
	return result;
}

void Frame::RunInto(ExpressionEvalResult& result)
{
	if (!Func)
		return;
	// Between frames of the game the debugger may have edited the breakpoints.
	if (Callstack.empty())
		ExpressionEvaluator::BreakpointsMayHaveChanged();
	if (HeapLocals && !LocalData)
		AllocLocals();
	FrameCallstackScope scope(this);
	if (StatementIndex < StatementsOf(Func).size())
		CurrentExpression = StatementsOf(Func)[StatementIndex];
	// A step into a frame stops before its first statement: the frame becomes the step frame, so the
	// statement loop stops there with that statement current, and the stop shows where it is.
	if (StepMode == DebugStep::Into)
		StepFrame = this;
	RunStatements(result, 0);
}

void Frame::RunStatements(ExpressionEvalResult& result, uint64_t counter, bool tryDirect)
{
	const Array<Expression*>* statements = &StatementsOf(Func);
	for (;; counter++, tryDirect = true)
	{
		// Simple statements run directly, as long as nothing needs a look before each of them: stepping, a
		// state frame that stops after its next statement, the statement limit.
		if (tryDirect && StepMode < DebugStep::Into && (LatentState == LatentRunnable || !Object || Object->StateFrame.get() != this) &&
			ExpressionEvaluator::RunDirect(*this, counter, StatementLimit, result))
			return;

		if (StatementIndex >= statements->size()) [[unlikely]]
		{
			ThrowException("Unexpected end of code statements");
			StopFrame(*this, result);
			return;
		}
		Expression* statement = (*statements)[StatementIndex++];
		CurrentExpression = statement;

		if (counter > StatementLimit) [[unlikely]]
		{
			LogMessage("Too many VM instructions executed in a single tick");
			Break();
		}
		else if (StepMode >= DebugStep::Into && (((StepMode == DebugStep::Into || StepMode == DebugStep::Over) && StepFrame == this) ||
			(StepMode == DebugStep::Out && !StepFrame))) [[unlikely]]
		{
			Break();
		}

		UStruct* statementFunc = Func;
		ExpressionEvaluator::Eval(result, statement, Object, Object, LocalData);
		if (!Func)
			return;

		switch (result.Mode)
		{
		case ExpressionEvalMode::Next:
			break;
		case ExpressionEvalMode::Jump:
			StatementIndex = static_cast<uint64_t>(JumpTarget(Func, statementFunc, statement, result.JumpOffset));
			break;
		case ExpressionEvalMode::Return:
			if (statement->Kind == ExpressionKind::Return && !static_cast<ReturnExpression*>(statement)->Value)
				ReturnVariableValue(result.Value);
			if (StepMode == DebugStep::Out && StepFrame == this)
				StepFrame = nullptr;
			return;
		case ExpressionEvalMode::Stop:
			LatentState = LatentStopped;
			return;
		case ExpressionEvalMode::GotoLabel:
			if (!JumpToLabel(result.Label))
			{
				StopFrame(*this, result);
				return;
			}
			break;
		case ExpressionEvalMode::Switch:
			SelectCase(result.Value);
			break;
		case ExpressionEvalMode::Iterator:
		case ExpressionEvalMode::IteratorNext:
		case ExpressionEvalMode::IteratorPop:
			if (!StepIterator(result))
			{
				StopFrame(*this, result);
				return;
			}
			break;
		case ExpressionEvalMode::AccessedNone:
			LogMessage("Accessed None");
			if (BreakOnError)
				Break();
			else
				LogMessage(GetCallstack());
			break;
		}

		if (LatentState != LatentRunnable && Object && Object->StateFrame.get() == this)
			return;
		// The statement may have changed the code the frame runs.
		statements = &StatementsOf(Func);
	}
}

void Frame::ReturnVariableValue(ExpressionValue& value)
{
	for (UProperty* prop : Func->Properties)
	{
		if ((prop->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) == (UProperty::PropertyParm | UProperty::PropertyReturnParm))
		{
			value = ExpressionValue::Variable(LocalData, prop);
			value.Detach();
			return;
		}
	}
}

bool Frame::JumpToLabel(NameString label)
{
	int64_t index = FindLabelStatement(Func, label);
	if (index != -1)
	{
		StatementIndex = static_cast<uint64_t>(index);
		return true;
	}
	for (UStruct* s = Object ? Object->Class : nullptr; s; s = s->BaseStruct)
	{
		UState* state = StateOfClass(s, Func->Name);
		index = state ? FindLabelStatement(state, label) : -1;
		if (index != -1)
		{
			Func = state;
			StatementIndex = static_cast<uint64_t>(index);
			return true;
		}
	}
	std::string className = Object && Object->Class ? Object->Class->Name.ToString() : std::string();
	std::string stateName = Object ? Object->GetStateName().ToString() : std::string();
	LogMessage(className + "." + stateName + ": GotoLabel (" + label.ToString() + "): Label not found");
	return false;
}

bool Frame::StepIterator(ExpressionEvalResult& result)
{
	auto where = [&] { return (Object ? Object->Name.ToString() : std::string()) + "." + Func->Name.ToString(); };
	Iterator* iterator = nullptr;
	if (result.Mode == ExpressionEvalMode::Iterator)
	{
		if (!result.NewIterator)
		{
			ThrowException("Iterator statement without an iterator in " + where());
			return false;
		}
		Iterators.push_back(std::unique_ptr<Iterator>(result.NewIterator));
		result.NewIterator = nullptr;
		iterator = Iterators.back().get();
		iterator->LoopStart = static_cast<int64_t>(StatementIndex);
		iterator->LoopEnd = StatementAtOffset(Func, result.JumpOffset);
	}
	else if (Iterators.empty())
	{
		bool next = result.Mode == ExpressionEvalMode::IteratorNext;
		ThrowException(std::string(next ? "Iterator next statement" : "Iterator pop statement") + " without an iterator in " + where());
		return false;
	}
	else if (result.Mode == ExpressionEvalMode::IteratorPop)
	{
		Iterators.pop_back();
		return true;
	}
	else
	{
		iterator = Iterators.back().get();
	}
	StatementIndex = static_cast<uint64_t>(iterator->Next() ? iterator->LoopStart : iterator->LoopEnd);
	return true;
}

void Frame::SelectCase(const ExpressionValue& value)
{
	const Array<Expression*>& statements = StatementsOf(Func);
	while (StatementIndex < statements.size() && statements[StatementIndex]->Kind == ExpressionKind::Case)
	{
		auto caseStatement = static_cast<CaseExpression*>(statements[StatementIndex]);
		StatementIndex++;
		if (!caseStatement->Value)
			return;
		if (value.Equals(ExpressionEvaluator::Eval(caseStatement->Value, Object, Object, LocalData).Value))
			return;
		// The next case; an offset that starts no statement ends the code.
		StatementIndex = static_cast<uint64_t>(StatementAtOffset(Func, caseStatement->NextOffset));
	}
}

void Frame::Break()
{
	// Without a debugger nothing is paused, and nobody would resume it.
	if (BreakCallback)
	{
		StepMode = DebugStep::Paused;
		BreakCallback();
		ExpressionEvaluator::BreakpointsMayHaveChanged();
		return;
	}
	// The error is raised once: a native may catch it and the script goes on, and a later break that
	// carries no error of its own (the statement limit) must then not end the game with the old one.
	if (!ErrorText.empty())
	{
		std::string error = std::move(ErrorText);
		ErrorText.clear();
		Exception::Throw("Script execution error:\r\n\r\n" + error + "\r\n\r\nCall stack:\r\n\r\n" + GetCallstack());
	}
}

void Frame::ThrowException(const std::string& message)
{
	ErrorText = message;
	Break();
}

std::string Frame::GetFunctionName(const Frame* frame)
{
	if (!frame || !FunctionNamer)
		return {};
	try
	{
		return FunctionNamer(*frame);
	}
	catch (const std::exception&)
	{
		// A call stack is written while an error is being reported; a frame that cannot be named stays nameless.
		return {};
	}
}

std::string Frame::GetObjectClassName(const Frame* frame)
{
	if (!frame || !frame->Object || !ObjectClassNamer)
		return {};
	try
	{
		return ObjectClassNamer(*frame);
	}
	catch (const std::exception&)
	{
		return {};
	}
}

std::string Frame::GetCallstack()
{
	std::string text;
	for (uint64_t i = Callstack.size(); i > 0; i--)
	{
		const Frame* frame = Callstack[i - 1];
		if (i != Callstack.size())
			text += '\n';
		text += "at ";
		text += GetFunctionName(frame);
		if (frame && LocationWriter)
		{
			try
			{
				text += LocationWriter(*frame);
			}
			catch (const std::exception&)
			{
			}
		}
	}
	return text;
}

const char* Frame::GetCallstackForDebugger()
{
	static std::string text;
	text = GetCallstack();
	return text.c_str();
}

bool Frame::AddBreakpoint(NameString className, NameString functionName, NameString stateName, int32_t statementIndex)
{
	PackageManager* packages = GetRunningPackages();
	UClass* cls = packages ? packages->FindClass(className) : nullptr;
	if (!cls)
		return false;

	// Only the fields the class (or its state) declares itself.
	UStruct* owner = stateName.IsNone() ? cls : FindOwnChild<UState>(cls, stateName);
	UFunction* func = owner ? FindOwnChild<UFunction>(owner, functionName) : nullptr;
	if (!func)
		return false;
	func->LoadNow();
	const Array<Expression*>& statements = StatementsOf(func);
	if (statementIndex < 0 || static_cast<uint64_t>(statementIndex) >= statements.size())
		return false;

	Breakpoint breakpoint;
	breakpoint.Class = className;
	breakpoint.Function = functionName;
	breakpoint.State = stateName;
	breakpoint.Statement = statements[statementIndex];
	breakpoint.Enabled = true;
	Breakpoints.push_back(breakpoint);
	return true;
}

void Frame::AddTracepoint(NameString functionName, std::function<void(UFunction*, UObject*, const ArrayView<ExpressionValue>&)> callback)
{
	Tracepoint tracepoint;
	tracepoint.Function = functionName;
	tracepoint.Callback = std::make_shared<const Tracepoint::Hook>(std::move(callback));
	tracepoint.Enabled = true;
	Tracepoints.push_back(std::move(tracepoint));
}

void Frame::RunTracepoints(UFunction* func, UObject* object, ArrayView<ExpressionValue> args)
{
	// By index: a callback may add tracepoints.
	for (uint64_t i = 0; i < Tracepoints.size(); i++)
	{
		if (Tracepoints[i].Enabled && Tracepoints[i].Function == func->Name && Tracepoints[i].Callback)
		{
			std::shared_ptr<const Tracepoint::Hook> callback = Tracepoints[i].Callback;
			(*callback)(func, object, args);
		}
	}
}

void Frame::Resume()
{
	StepMode = DebugStep::Running;
}

// Steps continue from the frame that is paused.
static void StartStep(DebugStep mode)
{
	Frame::StepMode = mode;
	Frame::StepFrame = Frame::Callstack.empty() ? nullptr : Frame::Callstack.back();
}

void Frame::StepInto()
{
	StartStep(DebugStep::Into);
}

void Frame::StepOver()
{
	StartStep(DebugStep::Over);
}

void Frame::StepOut()
{
	StartStep(DebugStep::Out);
}

// The latent action a saved native index stands for; 0 with a log line outside the table.
static int32_t LatentActionOfNative(int32_t nativeIndex)
{
	if (nativeIndex < 0 || static_cast<size_t>(nativeIndex) >= NativeFunctions::GetLatentActionTableSize())
	{
		LogMessage("UObject::Load encountered out of bounds latent action index");
		return 0;
	}
	return NativeFunctions::GetLatentAction(nativeIndex);
}

// A state frame on func of object with its locals left to its first run.
static std::shared_ptr<Frame> LoadedStateFrame(UObject& object, UStruct* func, uint64_t statementIndex)
{
	auto frame = std::make_shared<Frame>();
	frame->HeapLocals = true;
	frame->Object = &object;
	frame->Func = func;
	frame->StatementIndex = statementIndex;
	return frame;
}

void ReadSavedStateFrame(UObject& object, ObjectStream& stream)
{
	// Most frames name one struct twice (an object in no state runs its class): it is looked up once.
	int32_t nodeRef = stream.ReadIndex();
	UObject* nodeObject = stream.ObjectOf(nodeRef);
	UStruct* node = UObject::Cast<UStruct>(nodeObject);
	int32_t stateRef = stream.ReadIndex();
	UState* state = UObject::Cast<UState>(stateRef == nodeRef ? nodeObject : stream.ObjectOf(stateRef));
	uint64_t disabledMask = stream.ReadUInt64();
	int32_t latentNative = stream.ReadInt32();
	int32_t codeOffset = node ? stream.ReadIndex() : -1;

	if (state && !node)
	{
		LogMessage("UObject::Load encountered object with a state object but no function");
	}
	else if (state && codeOffset == -1)
	{
		// In the state, but its code does not run.
		state->LoadNow();
		object.StateFrame = LoadedStateFrame(object, state, 0);
		object.StateFrame->LatentState = Frame::LatentStopped;
	}
	else if (state)
	{
		node->LoadNow();
		const Expression* statement = nullptr;
		if (node->Code && codeOffset >= 0 && codeOffset <= 0xFFFF)
		{
			auto found = node->Code->Offsets.find(static_cast<uint16_t>(codeOffset));
			if (found != node->Code->Offsets.end())
				statement = found->second;
		}
		if (statement && statement->StatementIndex != -1)
		{
			object.StateFrame = LoadedStateFrame(object, node, static_cast<uint64_t>(statement->StatementIndex));
			object.StateFrame->LatentState = LatentActionOfNative(latentNative);
		}
		else
		{
			LogMessage("UObject::Load could not find statement index");
		}
	}

	if (disabledMask == 0)
		return;
	NameString stateName = object.GetStateName();
	for (int32_t event = 0; event < 64; event++)
	{
		if (disabledMask & (uint64_t(1) << event))
			object.DisabledEvents[stateName].insert(GetEventName(static_cast<EventName>(event)));
	}
}

void WriteSavedStateFrame(const UObject& object, ObjectStreamWriter& writer)
{
	const Frame* frame = object.StateFrame.get();
	UStruct* node = frame ? frame->Func : nullptr;
	UState* state = dynamic_cast<UState*>(node);

	// Only the first 64 events have a bit in the saved mask.
	uint64_t disabledMask = 0;
	for (int32_t event = 0; event < 64; event++)
	{
		if (object.IsEventDisabled(static_cast<EventName>(event)))
			disabledMask |= uint64_t(1) << event;
	}

	// A frame whose code runs is saved at the first code offset of its current statement.
	int32_t latentNative = 0;
	int32_t codeOffset = -1;
	if (node && frame->LatentState != Frame::LatentStopped)
	{
		latentNative = NativeFunctions::GetLatentActionNative(frame->LatentState);
		if (node->Code)
		{
			for (const auto& [offset, expression] : node->Code->Offsets)
			{
				if (expression->StatementIndex >= 0 && static_cast<uint64_t>(expression->StatementIndex) == frame->StatementIndex)
				{
					codeOffset = offset;
					break;
				}
			}
		}
	}

	writer.WriteObject(node);
	writer.WriteObject(state);
	writer.WriteUInt64(disabledMask);
	writer.WriteInt32(latentNative);
	if (node)
		writer.WriteIndex(codeOffset);
}
