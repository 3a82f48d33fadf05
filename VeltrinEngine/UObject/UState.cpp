/*
 * Reads and writes a state's masks, label offset and flags after its struct part, in one fixed
 * order.
 */
#include "UObject/UState.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/UFunction.h"
#include "VM/FunctionLookup.h"

void UState::Load(ObjectStream& stream)
{
	UStruct::Load(stream);
	ProbeMask = stream.ReadUInt64();
	IgnoreMask = stream.ReadUInt64();
	LabelTableOffset = stream.ReadUInt16();
	StateFlags = stream.ReadUInt32();
	// Functions is not saved but refilled from the member chain UStruct::Load has read; a later
	// function replaces an earlier namesake.
	ForEachChild([&](UField* child) {
		if (UFunction* function = UObject::TryCast<UFunction>(child))
			Functions[function->Name] = function;
	});
	FunctionLookupGeneration++;
}

void UState::Save(ObjectStreamWriter& writer)
{
	UStruct::Save(writer);
	writer.WriteUInt64(ProbeMask);
	writer.WriteUInt64(IgnoreMask);
	writer.WriteUInt16(LabelTableOffset);
	writer.WriteUInt32(StateFlags);
}
