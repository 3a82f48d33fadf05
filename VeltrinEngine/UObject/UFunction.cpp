/*
 * Reads and writes a function's fields after those of its struct part, and remembers whether its
 * name is an event. Load and Save must keep the same field order and version tests.
 */
#include "UObject/UFunction.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "VM/ExpressionValue.h"
#include "VM/FunctionCallPlan.h"
#include "VM/NativeFunc.h"

void FunctionCallPlanDelete::operator()(FunctionCallPlan* plan) const
{
	// The header only forward-declares the plan; deleting it here, where its own header is
	// included, runs its destructor.
	delete plan;
}

UFunction::~UFunction()
{
	NativeFunctions::ForgetFunction(this);
}

void UFunction::UseNativeLocals()
{
	Alignment = 8;
	StructSize = Properties.size() * ExpressionValueSize;
	NativeLocals = true;
}

const EventName* UFunction::AsEvent()
{
	// Keyed by name, so a renamed function is looked up again.
	if (EventLookedUpFor != Name)
	{
		NameIsEvent = LookupEventName(Name, Event);
		EventLookedUpFor = Name;
	}
	return NameIsEvent ? &Event : nullptr;
}

void UFunction::Load(ObjectStream& stream)
{
	UStruct::Load(stream);
	bool oldVersion = stream.GetVersion() <= 63;
	if (oldVersion)
		PreNativeWord = stream.ReadUInt16();
	NativeIndex = stream.ReadUInt16();
	if (oldVersion)
		PrePrecedenceByte = stream.ReadUInt8();
	OperatorPrecedence = stream.ReadUInt8();
	if (oldVersion)
		PostPrecedenceWord = stream.ReadUInt16();
	FunctionFlags = stream.ReadUInt32();
	// The offset is present only with this flag, so the flags must be read first.
	if (FunctionFlags & FunctionNet)
		ReplicationOffset = stream.ReadUInt16();
	// Comes last because it needs the flags and the loaded property list.
	if (FunctionFlags & FunctionNative)
		UseNativeLocals();
}

void UFunction::Save(ObjectStreamWriter& writer)
{
	UStruct::Save(writer);
	bool oldVersion = writer.GetVersion() <= 63;
	if (oldVersion)
		writer.WriteUInt16(static_cast<uint16_t>(PreNativeWord));
	writer.WriteUInt16(static_cast<uint16_t>(NativeIndex));
	if (oldVersion)
		writer.WriteUInt8(static_cast<uint8_t>(PrePrecedenceByte));
	writer.WriteUInt8(OperatorPrecedence);
	if (oldVersion)
		writer.WriteUInt16(static_cast<uint16_t>(PostPrecedenceWord));
	writer.WriteUInt32(FunctionFlags);
	if (FunctionFlags & FunctionNet)
		writer.WriteUInt16(ReplicationOffset);
}
