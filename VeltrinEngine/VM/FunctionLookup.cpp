#include "VM/FunctionLookup.h"

#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UState.h"
#include "VM/NativeFunc.h"

#include <cstdint>
#include <map>

namespace
{
	// Base links come from package data and may form a cycle: the walk gives up after more steps than any
	// real chain has.
	constexpr int MaxBaseChain = 256;

	UFunction* FindIn(const UState::FunctionMap& functions, NameString name)
	{
		auto found = functions.find(name);
		return found != functions.end() ? found->second : nullptr;
	}

	UFunction* Search(UClass* start, NameString name, NameString stateName)
	{
		if (!stateName.IsNone())
		{
			int steps = 0;
			for (UStruct* s = start; s && steps < MaxBaseChain; s = s->BaseStruct, steps++)
			{
				UClass* cls = UObject::TryCast<UClass>(s);
				if (!cls)
					continue;
				auto state = cls->StatesByName.find(stateName);
				if (state == cls->StatesByName.end() || !state->second)
					continue;
				if (UFunction* function = FindIn(state->second->Functions, name))
					return function;
			}
		}
		int steps = 0;
		for (UStruct* s = start; s && steps < MaxBaseChain; s = s->BaseStruct, steps++)
		{
			if (UClass* cls = UObject::TryCast<UClass>(s))
			{
				if (UFunction* function = FindIn(cls->FunctionsByName, name))
					return function;
			}
		}
		return nullptr;
	}

	// One remembered answer. The table is direct-mapped: a look-up that meets another key searches again
	// and takes the entry over.
	struct Answer
	{
		UClass* Start = nullptr;
		int32_t Name = 0;
		int32_t State = 0;
		uint64_t Generation = 0;
		UFunction* Found = nullptr;
	};
	constexpr size_t AnswerCount = 4096;
	Answer Answers[AnswerCount];
}

UFunction* FindScriptFunction(UClass* start, NameString name, NameString stateName)
{
	if (!start)
		return nullptr;
	// Never 0, the mark of an empty entry. Natives are registered as classes are set up, also by hand.
	uint64_t generation = FunctionLookupGeneration + NativeFunctions::Generation() + 1;
	uintptr_t key = (reinterpret_cast<uintptr_t>(start) >> 4) ^ (uint32_t(name.UpperIndex) * 2654435761u) ^ (uint32_t(stateName.UpperIndex) * 40503u);
	Answer& answer = Answers[(key ^ (key >> 12)) & (AnswerCount - 1)];
	if (answer.Generation == generation && answer.Start == start && answer.Name == name.UpperIndex && answer.State == stateName.UpperIndex)
		return answer.Found;
	UFunction* found = Search(start, name, stateName);
	answer = { start, name.UpperIndex, stateName.UpperIndex, generation, found };
	return found;
}

UFunction* FindCalledFunction(UObject* context, NameString name, bool searchStates)
{
	if (!context)
		return nullptr;
	UClass* start = UObject::TryCast<UClass>(context);
	if (!start)
		start = context->Class;
	return FindScriptFunction(start, name, searchStates ? context->GetStateName() : NameString());
}
