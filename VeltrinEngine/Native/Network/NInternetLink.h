/*
 * Declares the InternetLink natives as static functions that take the script object first and give
 * their answer through a trailing reference.
 */
#pragma once

#include <string>

// Forward declarations are enough, as these types appear only behind pointers and references; code
// that reads or writes them needs the full definitions.
class UObject;
class BitfieldBool;
struct IpAddr;

// The native functions of script class InternetLink.
class NInternetLink
{
public:
	// Adds the natives of InternetLink to the native function registry.
	static void RegisterFunctions();

	static void GetLastError(UObject* self, int& result);
	static void GetLocalIP(UObject* self, IpAddr& address);
	static void IpAddrToString(UObject* self, const IpAddr& address, std::string& result);
	static void IsDataPending(UObject* self, BitfieldBool& result);
	static void ParseURL(UObject* self, const std::string& url, std::string& address, int& port, std::string& levelName, std::string& entryName,
		BitfieldBool& result);
	// The one native here with no out-argument: the caller gets no answer from the call itself.
	static void Resolve(UObject* self, const std::string& host);
	static void StringToIpAddr(UObject* self, const std::string& text, IpAddr& address, BitfieldBool& result);
	static void Validate(UObject* self, const std::string& validationString, const std::string& gameName, std::string& result);
};
