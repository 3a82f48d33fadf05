#include "Native/NGameInfo.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFuncBinders.h"

#include <benchmark/benchmark.h>

#include <string>

// The kill-message formatter that every death message of the served games passes through, called as the
// virtual machine calls it (through the binder's invoker, over script values) and as a plain function,
// side by side: the difference is what the binding costs one native call.
namespace
{
	const char* const Killer = "Player";
	const char* const Victim = "Skaarj Warrior";
	const char* const Weapon = "Flak Cannon";
	const char* const Template = "%k killed %o with %w";

	void ParseKillMessageThroughInvoker(benchmark::State& state)
	{
		NativeFuncInvoker invoker = NativeBinding::WithoutObject(&NGameInfo::ParseKillMessage);
		ExpressionValue args[5] = {
			ExpressionValue::StringValue(Killer),
			ExpressionValue::StringValue(Victim),
			ExpressionValue::StringValue(Weapon),
			ExpressionValue::StringValue(Template),
			ExpressionValue::StringValue(""),
		};
		for (auto _ : state)
		{
			invoker(nullptr, args);
			benchmark::DoNotOptimize(args[4].ValuePtr);
		}
		if (args[4].ToString() != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageThroughInvoker);

	void ParseKillMessageDirect(benchmark::State& state)
	{
		std::string killer = Killer, victim = Victim, weapon = Weapon, message = Template, result;
		for (auto _ : state)
		{
			NGameInfo::ParseKillMessage(killer, victim, weapon, message, result);
			benchmark::DoNotOptimize(result.data());
		}
		if (result != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageDirect);
}
