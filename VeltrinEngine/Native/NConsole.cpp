/*
 * Passes console commands from script to the current host and feeds a text reply back as a Message
 * event on the same object. The bool result takes a separate path, returning to the script caller
 * by reference. SaveTimeDemo only logs its call.
 */
#include "Native/NConsole.h"

#include "NativeHost.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/NativeFuncBinders.h"

void NConsole::RegisterFunctions()
{
	RegisterVMNativeFunc_2("Console", "ConsoleCommand", &NConsole::ConsoleCommand, 0);
	RegisterVMNativeFunc_1("Console", "SaveTimeDemo", &NConsole::SaveTimeDemo, 0);
}

void NConsole::ConsoleCommand(UObject* self, const std::string& command, BitfieldBool& result)
{
	// Set before the early return, so the answer is false when there is no current host.
	result = false;
	NativeHost* host = NativeHost::Current();
	if (!host)
		return;
	std::string reply = host->ConsoleCommand(self, command, result);
	if (reply.empty())
		return;
	// The message event gained a leading sender from engine version 220 on.
	if (GameLaunchInfo::Running().EngineVersion > 219)
	{
		// The sender is None here: version 220 takes this three-argument form, 219 the
		// two-argument one below.
		ExpressionValue args[3] = { ExpressionValue::ObjectValue(nullptr), ExpressionValue::StringValue(reply),
			ExpressionValue::NameValue(NameString("Console")) };
		CallEventByName(self, NameString("Message"), ArrayView<ExpressionValue>(args, 3));
	}
	else
	{
		ExpressionValue args[2] = { ExpressionValue::StringValue(reply), ExpressionValue::NameValue(NameString("Console")) };
		CallEventByName(self, NameString("Message"), ArrayView<ExpressionValue>(args, 2));
	}
}

void NConsole::SaveTimeDemo(UObject*, const std::string& name)
{
	LogUnimplemented("Console.SaveTimeDemo(" + name + ")");
}
