/*
 * Keeps the process-wide tables that tie script functions to their C++ implementations. A native
 * index of 0 sends a registration to the maps keyed by name, any other index to the index tables,
 * and lookups choose by the same rule, so they search where the registration was stored. Loaded
 * UFunction objects have an index table of their own, filled by AssignNativeIndex and cleared
 * apart from the natives. Changes to implementations or to that function table raise
 * CurrentGeneration, which tells callers to drop results they worked out earlier.
 */
#include "VM/NativeFunc.h"

#include "UObject/UFunction.h"
#include "Utils/Exception.h"

#include <string>
#include <utility>

NativeFunctions::Tables& NativeFunctions::Get()
{
	// Never destroyed: package managers kept in statics empty the tables when they go at exit, after
	// a plain static made on first use would be gone.
	static Tables& tables = *new Tables;
	return tables;
}

// Grows an index table to hold index: exactly index + 1 slots, the new ones empty.
template<typename T>
static void GrowToHold(Array<T>& table, int32_t index)
{
	// The index is widened before one is added, so the sum cannot overflow 32 bits. Index 5 on an
	// empty table gives 6 slots, and a later index 2 leaves the size alone.
	size_t size = static_cast<size_t>(index) + 1;
	if (table.size() < size)
		table.resize(size);
}

static void CheckIndexRange(int32_t nativeIndex, const std::string& owner)
{
	// This has to run before a table grows or is indexed, since a negative index converted to
	// size_t would no longer be recognisable as one. The highest index accepted is 65535.
	if (nativeIndex < 0 || nativeIndex >= NativeFunctions::MaxNativeIndex)
		Exception::Throw("Native index " + std::to_string(nativeIndex) + " of " + owner + " is out of range");
}

// Deus Ex declares GetSoundLength of ConEvent under the index of Conversation's ClearBindEvents; the
// function never gets that index.
static bool IsSharedSoundLengthIndex(int32_t nativeIndex, NameString functionName)
{
	return nativeIndex == 2054 && functionName == "GetSoundLength";
}

void NativeFunctions::RegisterNativeFunc(NameString className, NameString functionName, int32_t nativeIndex, NativeFuncInvoker func,
	NativeSignature signature)
{
	Tables& tables = Get();
	NativeRegistration record{ className, functionName, nativeIndex, signature, false };
	if (nativeIndex == 0)
	{
		CurrentGeneration++;
		auto [entry, added] = tables.NativesByName.insert_or_assign({ functionName, className }, std::move(func));
		tables.SignaturesByName.insert_or_assign({ functionName, className }, signature);
		// The insertion reports false when the key was already there, which means an earlier
		// native has just been replaced.
		record.Replaces = !added;
		tables.Registrations.push_back(record);
		return;
	}
	if (IsSharedSoundLengthIndex(nativeIndex, functionName))
		return;

	std::string owner = className.ToString() + "." + functionName.ToString();
	CheckIndexRange(nativeIndex, owner);
	// Slots that exist just because a higher index made the table grow hold an empty function and
	// count as free. Both checks come before any change, so a refused registration leaves the
	// tables and the generation as they were.
	if (size_t(nativeIndex) < tables.NativesByIndex.size() && tables.NativesByIndex[size_t(nativeIndex)])
		Exception::Throw("Attempted to assign native index " + std::to_string(nativeIndex) + " to " + owner +
			", which was already assigned to a different native function.");
	CurrentGeneration++;
	// Both tables grow together, so a native's signature sits at the same index as its
	// implementation.
	GrowToHold(tables.NativesByIndex, nativeIndex);
	GrowToHold(tables.SignaturesByIndex, nativeIndex);
	tables.NativesByIndex[size_t(nativeIndex)] = std::move(func);
	tables.SignaturesByIndex[size_t(nativeIndex)] = signature;
	tables.Registrations.push_back(record);
}

void NativeFunctions::AssignNativeIndex(UFunction* func)
{
	// A function without an index needs no entry, because GetImplementation finds its native by
	// name.
	if (!func || func->NativeIndex == 0)
		return;
	int32_t nativeIndex = static_cast<int32_t>(func->NativeIndex);
	if (IsSharedSoundLengthIndex(nativeIndex, func->Name))
		return;

	std::string owner = func->GetFullClassName().ToString();
	CheckIndexRange(nativeIndex, owner);
	GrowToHold(FunctionTable, nativeIndex);
	// The reference is taken after the table has grown, since growing can move the slots. Writing
	// through it below fills the table itself.
	UFunction*& slot = FunctionTable[static_cast<size_t>(nativeIndex)];
	// Any occupant counts, so entering the same function twice raises as well.
	if (slot)
		Exception::Throw("Attempted to assign native index " + std::to_string(nativeIndex) + " to " + owner +
			", which was already assigned to a different native function.");
	slot = func;
	CurrentGeneration++;
}

void NativeFunctions::ForgetFunction(UFunction* func)
{
	Array<UFunction*>& table = FunctionTable;
	// The comparison with func matters: a function that was refused because its index was taken
	// must not remove the one that holds the slot.
	if (func && func->NativeIndex < table.size() && table[func->NativeIndex] == func)
	{
		table[func->NativeIndex] = nullptr;
		CurrentGeneration++;
	}
}

void NativeFunctions::ClearNatives()
{
	Tables& tables = Get();
	CurrentGeneration++;
	// FunctionTable is left alone here; ClearFunctions empties it.
	tables.NativesByIndex = {};
	tables.NativesByName.clear();
	tables.SignaturesByIndex = {};
	tables.SignaturesByName.clear();
	tables.LatentActionByIndex = {};
	tables.IndexByLatentAction.clear();
	tables.Registrations = {};
}

void NativeFunctions::ClearFunctions()
{
	FunctionTable = {};
	CurrentGeneration++;
}

void NativeFunctions::RegisterLatentAction(int32_t pollNativeIndex, int32_t latentAction)
{
	CheckIndexRange(pollNativeIndex, "a latent action");
	Tables& tables = Get();
	GrowToHold(tables.LatentActionByIndex, pollNativeIndex);
	tables.LatentActionByIndex[static_cast<size_t>(pollNativeIndex)] = latentAction;
	// If several poll natives register the same action, the last one is the answer for that
	// action, while each poll index keeps its own forward entry.
	tables.IndexByLatentAction[latentAction] = pollNativeIndex;
}

const NativeFuncInvoker& NativeFunctions::GetImplementation(UFunction* func)
{
	// The empty function is static because the result is returned by reference and must outlive
	// the call. Other results lead into the tables, so they should not be held across a later
	// registration or ClearNatives.
	static const NativeFuncInvoker none;
	Tables& tables = Get();
	// A function with an index is never looked up by name, even when its slot is empty.
	if (func->NativeIndex != 0)
		return func->NativeIndex < tables.NativesByIndex.size() ? tables.NativesByIndex[func->NativeIndex] : none;
	NameString owner = func->DeclaringStruct ? func->DeclaringStruct->Name : NameString();
	auto found = tables.NativesByName.find({ func->Name, owner });
	return found != tables.NativesByName.end() ? found->second : none;
}

const NativeFuncInvoker& NativeFunctions::FindImplementation(NameString className, NameString functionName, int32_t nativeIndex)
{
	static const NativeFuncInvoker none;
	Tables& tables = Get();
	// The index is signed here, so negative values are turned away before the conversion to
	// size_t.
	if (nativeIndex != 0)
		return nativeIndex > 0 && size_t(nativeIndex) < tables.NativesByIndex.size() ? tables.NativesByIndex[size_t(nativeIndex)] : none;
	auto found = tables.NativesByName.find({ functionName, className });
	return found != tables.NativesByName.end() ? found->second : none;
}

static const char* const UnboundText = " has no native implementation in this program";

std::string NativeFunctions::UnboundMessage(UFunction* func)
{
	std::string owner = func->DeclaringStruct ? func->DeclaringStruct->Name.ToString() + "." : std::string();
	return "Script error: " + owner + func->Name.ToString() + UnboundText;
}

bool NativeFunctions::IsUnboundMessage(const std::string& text)
{
	// Searching backwards from position 0 can match just at the start of the text, which makes
	// this a prefix test. "Script error: Actor.Foo has no native implementation in this program"
	// passes both parts.
	return text.rfind("Script error: ", 0) == 0 && text.find(UnboundText) != std::string::npos;
}

NativeSignature NativeFunctions::GetSignature(UFunction* func)
{
	Tables& tables = Get();
	// This choice must stay in step with GetImplementation, or a signature could be paired with
	// another native's code.
	if (func->NativeIndex != 0)
		return func->NativeIndex < tables.SignaturesByIndex.size() ? tables.SignaturesByIndex[func->NativeIndex] : NativeSignature();
	NameString owner = func->DeclaringStruct ? func->DeclaringStruct->Name : NameString();
	auto found = tables.SignaturesByName.find({ func->Name, owner });
	return found != tables.SignaturesByName.end() ? found->second : NativeSignature();
}

int32_t NativeFunctions::GetLatentAction(int32_t pollNativeIndex)
{
	const Array<int32_t>& table = Get().LatentActionByIndex;
	return pollNativeIndex >= 0 && static_cast<size_t>(pollNativeIndex) < table.size() ? table[static_cast<size_t>(pollNativeIndex)] : 0;
}

int32_t NativeFunctions::GetLatentActionNative(int32_t latentAction)
{
	const auto& map = Get().IndexByLatentAction;
	auto found = map.find(latentAction);
	return found != map.end() ? found->second : 0;
}

size_t NativeFunctions::GetLatentActionTableSize()
{
	// Unused indices below the highest count too: with polls registered at 10 and 500 the size is
	// 501.
	return Get().LatentActionByIndex.size();
}

const NativeRegistration* NativeFunctions::ObjectRegistrationOf(const UFunction* func)
{
	if (!(func->FunctionFlags & UFunction::FunctionNative) || !func->NativeLocals || func->NativeIndex == 0)
		return nullptr;
	const NativeRegistration* registration = nullptr;
	for (const NativeRegistration& r : Registrations())
	{
		if (r.NativeIndex == int32_t(func->NativeIndex))
			registration = &r;
	}
	// Names are compared after the search by index, so an index that a native of another class or
	// name has taken gives null.
	if (!registration || registration->ClassName != NameString("Object") || registration->FunctionName != func->Name)
		return nullptr;
	// The pointer leads into the Registrations array, so a later registration or ClearNatives can
	// invalidate it.
	return registration;
}
