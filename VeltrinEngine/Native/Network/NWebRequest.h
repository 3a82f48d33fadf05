#pragma once

#include <optional>
#include <string>

class UObject;

// The native functions of script class WebRequest (Deus Ex): each logs itself as unimplemented and
// answers the empty text or 0.
class NWebRequest
{
public:
	// Adds the natives of WebRequest to the native function registry.
	static void RegisterFunctions();

	static void AddVariable(UObject* self, const std::string& variableName, const std::string& value);
	static void DecodeBase64(UObject* self, const std::string& encoded, std::string& result);
	static void GetVariable(UObject* self, const std::string& variableName, std::optional<std::string> defaultValue, std::string& result);
	static void GetVariableCount(UObject* self, const std::string& variableName, int& result);
	static void GetVariableNumber(UObject* self, const std::string& variableName, int number, std::optional<std::string> defaultValue,
		std::string& result);
};
