#pragma once

#include "UObject/UStruct.h"
#include "Utils/GCOwnedAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class UFunction;

// A script state: the event masks and flags of the state and the functions declared in it.
class UState : public UStruct
{
public:
	using UStruct::UStruct;

	static constexpr uint32_t StateAuto = 0x00000002; // entered by GotoState("Auto")

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	uint64_t ProbeMask = 0;  // bit n set: event n is probed in this state (for a class: in every state)
	uint64_t IgnoreMask = 0; // bit n clear: event n is ignored while in this state
	uint16_t LabelTableOffset = 0;
	uint32_t StateFlags = 0;
	// Functions and states by name, in name order; their nodes are the collected heap's, as the object is.
	using FunctionMap = std::map<NameString, UFunction*, std::less<NameString>, GCOwnedAllocator<std::pair<const NameString, UFunction*>>>;
	using StateMap = std::map<NameString, UState*, std::less<NameString>, GCOwnedAllocator<std::pair<const NameString, UState*>>>;
	FunctionMap Functions;
};
