#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

class ExpressionValue;
class UFunction;
class UObject;

// A native implementation: the object it runs on and the first of its argument slots (one script value per
// declared parameter in declaration order, the return value last).
using NativeFuncInvoker = std::function<void(UObject* self, ExpressionValue* args)>;

// A native function: the object it runs on, its arguments and the place of its result.
using NativeFuncHandler = std::function<void(UObject* self, ArrayView<ExpressionValue*> args, ExpressionValue* result)>;

struct NativeFunctionEntry
{
	NameString ClassName;
	NameString FunctionName;
	int32_t NativeIndex = 0;
	NativeFuncHandler Func;
};

// The process-wide registry of native functions, filled by the native groups (N<Class>::RegisterFunctions)
// when a game is set up: natives by class and function name, the native index table through which bytecode
// calls natives by number, and the latent actions of the natives that wait.
class NativeFunctions
{
public:
	// Registers a native under (class, function) and, when nativeIndex is not 0, under that index. A native
	// index already held by a different function raises; registering the same function again replaces it.
	static void RegisterNativeFunc(NameString className, NameString functionName, int32_t nativeIndex, NativeFuncHandler func);

	// Records which latent action a waiting native stands for, both ways.
	static void RegisterLatentAction(int32_t nativeIndex, int32_t latentAction);

	// Enters a loaded native function under its native index; a second function with the same index raises.
	static void AssignNativeIndex(UFunction* func);

	static const NativeFunctionEntry* Find(NameString className, NameString functionName);

	// The implementation of a native function: by its native index when it has one, else by its name and
	// the name of the struct that declares it. Empty when none is registered.
	static const NativeFuncInvoker& GetImplementation(UFunction* func);
	// The native function object entered under a native index; null for none.
	static UFunction* GetFunctionByIndex(int32_t nativeIndex);
	// The "Class.Function" name that holds a native index; empty when none does.
	static std::string GetIndexOwner(int32_t nativeIndex);
	// The latent action of a native index (0 for none), and the native index of a latent action (0 for none).
	static int32_t GetLatentAction(int32_t nativeIndex);
	static int32_t GetLatentActionNative(int32_t latentAction);
	// The size of the native-index-to-latent-action table: one past the highest registered native index.
	static size_t GetLatentActionTableSize();

	// Bound on native indices: bytecode encodes them in at most 16 bits.
	static constexpr int32_t MaxNativeIndex = 0x10000;

private:
	static void ClaimIndex(int32_t nativeIndex, const std::string& owner);

	struct Tables
	{
		std::map<std::pair<NameString, NameString>, NativeFunctionEntry> ByName;
		std::map<int32_t, std::string> IndexOwners;
		Array<int32_t> LatentByNative;
		std::map<int32_t, int32_t> NativeByLatent;
	};
	static Tables& Get();
};
