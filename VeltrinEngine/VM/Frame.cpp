#include "VM/Frame.h"

#include "UObject/UClass.h"
#include "UObject/UObject.h"
#include "UObject/UState.h"
#include "VM/Bytecode.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionValue.h"
#include "Utils/Exception.h"

Array<Frame*> Frame::Callstack;
Expression* Frame::CurrentExpression = nullptr;
int Frame::StepMode = 0;
Frame* Frame::StepFrame = nullptr;
std::function<void()> Frame::BreakCallback;
std::string Frame::ErrorText;
bool Frame::BreakOnError = false;
Array<Breakpoint> Frame::Breakpoints;
Array<Tracepoint> Frame::Tracepoints;
Iterator* Frame::CreatedIterator = nullptr;
std::function<std::string(const Frame& frame)> Frame::FunctionNamer;
std::function<std::string(const Frame& frame)> Frame::LocationWriter;
std::function<std::string(const Frame& frame)> Frame::ObjectClassNamer;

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

Frame::Frame(UObject* object, UStruct* func, uint64_t statementIndex, bool localsOnHeap)
	: Object(object), StatementIndex(statementIndex), LocalsOnHeap(localsOnHeap)
{
	ChangeState(func);
}

void Frame::ChangeState(UStruct* state)
{
	Locals.Release();
	Func = state;
	if (state && !state->NativeLocals)
		Locals.Init(state, false);
}

// The statement a label of the state's code starts at; -1 when the code has no such label. The last
// statement of state code is its label table.
static int32_t FindLabelStatement(const UState* state, NameString label)
{
	const Bytecode* code = state->Code.get();
	if (!code || code->Statements.empty())
		return -1;
	const Expression* last = code->Statements.back();
	if (!last || last->Kind != ExpressionKind::LabelTable)
		return -1;
	for (const LabelEntry& entry : static_cast<const LabelTableExpression*>(last)->Labels)
	{
		if (entry.Name != label)
			continue;
		if (entry.Offset < 0 || entry.Offset > 0xFFFF)
			return -1;
		auto found = code->Offsets.find(static_cast<uint16_t>(entry.Offset));
		return found != code->Offsets.end() && found->second ? found->second->StatementIndex : -1;
	}
	return -1;
}

void Frame::GotoLabel(NameString label)
{
	if (label.IsNone())
		label = NameString("Begin");
	if (Func && Object)
	{
		for (UStruct* s = Object->Class; s; s = s->BaseStruct)
		{
			UClass* cls = dynamic_cast<UClass*>(s);
			if (!cls)
				continue;
			auto state = cls->StatesByName.find(Func->Name);
			if (state == cls->StatesByName.end() || !state->second)
				continue;
			int32_t index = FindLabelStatement(state->second, label);
			if (index != -1)
			{
				Func = state->second;
				StatementIndex = static_cast<uint64_t>(index);
				LatentState = 0;
				return;
			}
		}
	}
	LatentState = 1;
}

// Placeholder bodies until calls, the statement loop and the debugger hooks land; they raise.
ExpressionValue Frame::Call(UFunction*, UObject*, ArrayView<ExpressionValue>) { Exception::Throw("Frame::Call is not built yet"); }
ExpressionValue Frame::CallNative(UFunction*, UObject*, ArrayView<ExpressionValue>) { Exception::Throw("Frame::CallNative is not built yet"); }
ExpressionEvalResult Frame::Run() { Exception::Throw("Frame::Run is not built yet"); }
void Frame::SelectCase(const ExpressionValue&) { Exception::Throw("Frame::SelectCase is not built yet"); }
void Frame::Tick() { Exception::Throw("Frame::Tick is not built yet"); }
void Frame::Break() { Exception::Throw("Frame::Break is not built yet"); }
void Frame::ThrowException(const std::string&) { Exception::Throw("Frame::ThrowException is not built yet"); }
std::string Frame::GetDisassembly(Expression*) { Exception::Throw("Frame::GetDisassembly is not built yet"); }
const char* Frame::GetCallstackForDebugger() { Exception::Throw("Frame::GetCallstackForDebugger is not built yet"); }
bool Frame::AddBreakpoint(NameString, NameString, NameString, int32_t) { Exception::Throw("Frame::AddBreakpoint is not built yet"); }
void Frame::AddTracepoint(NameString, std::function<void(UFunction*, UObject*, const ArrayView<ExpressionValue>&)>) { Exception::Throw("Frame::AddTracepoint is not built yet"); }
void Frame::RunTracepoints(UFunction*, UObject*, ArrayView<ExpressionValue>) { Exception::Throw("Frame::RunTracepoints is not built yet"); }
void Frame::Resume() { Exception::Throw("Frame::Resume is not built yet"); }
void Frame::StepInto() { Exception::Throw("Frame::StepInto is not built yet"); }
void Frame::StepOver() { Exception::Throw("Frame::StepOver is not built yet"); }
void Frame::StepOut() { Exception::Throw("Frame::StepOut is not built yet"); }
