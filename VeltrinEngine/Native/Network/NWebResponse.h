#pragma once

#include <optional>
#include <string>

class UObject;

// The native functions of script class WebResponse (Deus Ex): each logs itself as unimplemented.
class NWebResponse
{
public:
	// Adds the natives of WebResponse to the native function registry.
	static void RegisterFunctions();

	static void ClearSubst(UObject* self);
	static void IncludeBinaryFile(UObject* self, const std::string& fileName);
	static void IncludeUHTM(UObject* self, const std::string& fileName);
	static void Subst(UObject* self, const std::string& variable, const std::string& value, std::optional<bool> clear);
};
