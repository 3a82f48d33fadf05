/*
 * Registers five WebRequest natives that keep no variables and decode nothing. Each logs its own
 * name, and those with an out-argument then set it to a fixed empty value, so a script gets a
 * defined answer.
 */
#include "Native/Network/NWebRequest.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

// The alias stands for the read-only text parameters; the plain std::string& at the end of a list
// is the answer.
void NWebRequest::RegisterFunctions()
{
	using String = const std::string&;
	RegisterVMNativeFunc_2<String, String>("WebRequest", "AddVariable", &NWebRequest::AddVariable, 0);
	RegisterVMNativeFunc_2<String, std::string&>("WebRequest", "DecodeBase64", &NWebRequest::DecodeBase64, 0);
	RegisterVMNativeFunc_3<String, std::optional<std::string>, std::string&>("WebRequest", "GetVariable", &NWebRequest::GetVariable, 0);
	RegisterVMNativeFunc_2<String, int&>("WebRequest", "GetVariableCount", &NWebRequest::GetVariableCount, 0);
	RegisterVMNativeFunc_4<String, int, std::optional<std::string>, std::string&>("WebRequest", "GetVariableNumber", &NWebRequest::GetVariableNumber,
		0);
}

// Has no result to set, so the log line is its only effect and the value is not kept.
void NWebRequest::AddVariable(UObject*, const std::string&, const std::string&)
{
	LogUnimplemented("WebRequest.AddVariable");
}

void NWebRequest::DecodeBase64(UObject*, const std::string&, std::string& result)
{
	LogUnimplemented("WebRequest.DecodeBase64");
	result.clear();
}

// The default value is not read, so the answer is empty even when the caller gives one.
void NWebRequest::GetVariable(UObject*, const std::string&, std::optional<std::string>, std::string& result)
{
	LogUnimplemented("WebRequest.GetVariable");
	result.clear();
}

void NWebRequest::GetVariableCount(UObject*, const std::string&, int& result)
{
	LogUnimplemented("WebRequest.GetVariableCount");
	result = 0;
}

void NWebRequest::GetVariableNumber(UObject*, const std::string&, int, std::optional<std::string>, std::string& result)
{
	LogUnimplemented("WebRequest.GetVariableNumber");
	// Set for any number, as no index is looked up.
	result.clear();
}
