#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ExpressionValue;
class UFunction;
class UObject;

// A native implementation: the object it runs on and the first of its argument slots (one script value per
// declared parameter in declaration order, the return value last). Results go through the argument slots.
using NativeFuncInvoker = std::function<void(UObject* self, ExpressionValue* args)>;

// The key of a native bound by name. Names compare without letter case, so a native registered under
// "actor" serves the functions of class Actor.
struct NativeFunctionKey
{
	NameString FunctionName;
	NameString ClassName;

	bool operator<(const NativeFunctionKey& other) const
	{
		if (FunctionName.UpperIndex != other.FunctionName.UpperIndex)
			return FunctionName.UpperIndex < other.FunctionName.UpperIndex;
		return ClassName.UpperIndex < other.ClassName.UpperIndex;
	}
};

// How a native reads its argument slots, as its binder knows it: how many slots (the result included) and
// whether it runs on the calling object or is static. A hand-made invoker that does not say has -1 slots.
struct NativeSignature
{
	int32_t SlotCount = -1;
	bool TakesSelf = true;
};

// One registration as the registry took it, in registration order: what later reports and checks show of
// the game's native set.
struct NativeRegistration
{
	NameString ClassName;
	NameString FunctionName;
	int32_t NativeIndex = 0;
	NativeSignature Signature;
	bool Replaces = false; // a by-name native that took the place of an earlier one of the same names
};

// The process-wide registry of native functions. The native groups (N<Class>::RegisterFunctions) fill the
// implementations when the package manager is set up, by native index or, for natives without one, by
// class and function name; loading classes then enters each native UFunction under its index, so calls by
// number find their function object. It also relates the latent natives to the latent-action numbers that
// state frames keep. Every index table grows to exactly the index asked for plus one; nothing is removed
// while the functions live.
class NativeFunctions
{
public:
	// Index 0 binds by name (replacing an earlier native of that name); any other index takes the free
	// slot of that index and raises when it is taken. "GetSoundLength" under 2054 is not registered: Deus Ex
	// registers it and ClearBindEvents of Conversation under that index, and the index is the second's.
	// Each registration is recorded with its signature.
	static void RegisterNativeFunc(NameString className, NameString functionName, int32_t nativeIndex, NativeFuncInvoker func,
		NativeSignature signature = {});

	// Enters a loaded native function under its native index (index 0 does nothing); a second function
	// with the same index raises. The loader sets the function's DeclaringStruct first.
	static void AssignNativeIndex(UFunction* func);

	// Records the latent action id that a poll native stands for, both ways.
	static void RegisterLatentAction(int32_t pollNativeIndex, int32_t latentAction);

	// The implementation of a native function: the slot of its native index when it has one, else the
	// native registered under its name and the name of the struct declaring it. Empty when none is
	// registered; calling an empty one raises std::bad_function_call.
	static const NativeFuncInvoker& GetImplementation(UFunction* func);
	// The implementation a registration of these names and index installed (the slot of the index, else the
	// by-name binding); empty when there is none.
	static const NativeFuncInvoker& FindImplementation(NameString className, NameString functionName, int32_t nativeIndex);
	// The script error logged for a call of a native that no code of this program implements (a game's
	// native that the engine lacks, or one only a test registers), and whether a log line is one.
	static std::string UnboundMessage(UFunction* func);
	static bool IsUnboundMessage(const std::string& text);
	// The native function object entered under a native index; null for none.
	static UFunction* GetFunctionByIndex(int32_t nativeIndex)
	{
		return nativeIndex >= 0 && size_t(nativeIndex) < FunctionTable.size() ? FunctionTable[size_t(nativeIndex)] : nullptr;
	}
	// The signature the implementation of a native function was registered with (the one GetImplementation
	// finds); unknown (-1 slots) when none is registered.
	static NativeSignature GetSignature(UFunction* func);

	// Changes whenever an implementation is registered, a function enters or leaves the functions-by-index
	// table, or either is cleared: what a caller worked out from the tables (the implementation a function's
	// calls run, the function a native index calls) holds while it stays the same.
	static uint64_t Generation() { return CurrentGeneration; }

	// The argument slots of the native call about to run when the caller has made sure that the function's
	// declaration has every slot the native's binder reads; the binder then skips its own look at the frame.
	// The binder takes it (leaving null) before it reads any argument.
	static inline const ExpressionValue* CheckedArgumentSlots = nullptr;

	// The latent action of a poll native index (0 for none), and the poll native index of a latent action
	// (0 for none).
	static int32_t GetLatentAction(int32_t pollNativeIndex);
	static int32_t GetLatentActionNative(int32_t latentAction);
	// The size of the poll-native-to-latent-action table: one past the highest registered poll index.
	static size_t GetLatentActionTableSize();

	// Every registration since the natives were last cleared, in order.
	static const Array<NativeRegistration>& Registrations() { return Get().Registrations; }
	// The registration that installed the native of func's index when it is class Object's native of func's
	// own name (a native the virtual machine may then work out itself); null otherwise, and for a function
	// that is no native with an index.
	static const NativeRegistration* ObjectRegistrationOf(const UFunction* func);

	// Empty the tables of natives (implementations, their registrations and latent actions) or of loaded functions. A package
	// manager starts with empty functions, and one that sets up a game registers its natives afresh, so a
	// second manager in one process never meets the first one's indices.
	static void ClearNatives();
	static void ClearFunctions();

	// Takes a function that is being destroyed out of the functions-by-index table, so the table never
	// holds a freed function.
	static void ForgetFunction(UFunction* func);

	// The tables, for inspection.
	static const Array<NativeFuncInvoker>& NativesByIndex() { return Get().NativesByIndex; }
	static const Array<UFunction*>& FunctionsByIndex() { return FunctionTable; }
	static const std::map<NativeFunctionKey, NativeFuncInvoker>& NativesByName() { return Get().NativesByName; }

	// Bound on native indices: bytecode and packages encode them in at most 16 bits.
	static constexpr int32_t MaxNativeIndex = 0x10000;

private:
	struct Tables
	{
		Array<NativeFuncInvoker> NativesByIndex;
		std::map<NativeFunctionKey, NativeFuncInvoker> NativesByName;
		Array<int32_t> LatentActionByIndex;
		std::map<int32_t, int32_t> IndexByLatentAction;
		Array<NativeRegistration> Registrations;
		Array<NativeSignature> SignaturesByIndex;
		std::map<NativeFunctionKey, NativeSignature> SignaturesByName;
	};
	static Tables& Get();
	static inline uint64_t CurrentGeneration = 1;
	// Functions by index, outside the tables so that a call by number reaches it without a function call.
	static inline Array<UFunction*> FunctionTable;
};
