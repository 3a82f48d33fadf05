#pragma once

#include "UObject/UStruct.h"
#include "VM/EventName.h"

#include <cstdint>
#include <memory>

struct FunctionCallPlan;
struct FunctionCallPlanDelete
{
	void operator()(FunctionCallPlan* plan) const;
};

// A script or native function: a struct whose properties are its parameters and locals.
class UFunction : public UStruct
{
public:
	using UStruct::UStruct;
	// Leaves the native function registry's table of functions by index.
	~UFunction() override;

	static constexpr uint32_t FunctionNet = 0x00000040;    // a replication offset follows the flags
	static constexpr uint32_t FunctionExec = 0x00000200;   // a console command
	static constexpr uint32_t FunctionNative = 0x00000400; // implemented natively
	static constexpr uint32_t FunctionStatic = 0x00002000; // called on the class, without an object

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// A native function's locals are a row of script values, one per property: alignment 8 and a size
	// of one script value per property; the offsets stay as laid out.
	void UseNativeLocals();

	bool HoldsBaseProperties() const override { return false; }

	// The numbered event a call of this function is tested as; null when its name is none. The name is
	// looked up once, not on every call.
	const EventName* AsEvent();

	uint32_t PreNativeWord = 0;      // old packages only; carried, not used
	uint32_t NativeIndex = 0;        // the number bytecode calls a native by; 0 when bound by name
	uint32_t PrePrecedenceByte = 0;  // old packages only; carried, not used
	uint8_t OperatorPrecedence = 0;
	uint32_t PostPrecedenceWord = 0; // old packages only; carried, not used
	uint32_t FunctionFlags = 0;
	uint16_t ReplicationOffset = 0;
	UStruct* DeclaringStruct = nullptr; // for a native function, the class or state declaring it
	// What calls of the function have worked out once (VM/FunctionCallPlan.h); made at the first call.
	std::unique_ptr<FunctionCallPlan, FunctionCallPlanDelete> CallPlan;

private:
	NameString EventLookedUpFor; // the name AsEvent last looked up
	bool NameIsEvent = false;
	EventName Event = EventName::Spawned;
};
