/*
 * Connects the script natives of InternetLink to UInternetLink. Each native first passes its
 * object through Link, then calls the object, calls a static helper of the class, or logs itself
 * as unimplemented. Answers go back through the last reference parameter, not through a C++ return
 * value.
 */
#include "Native/Network/NInternetLink.h"

#include "UObject/Network/UInternetLink.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	using String = const std::string&;

	// Narrows the script's object to the link class. Natives that need no link data call it too,
	// just for the class test.
	UInternetLink& Link(UObject* self)
	{
		return *UObject::Cast<UInternetLink>(self);
	}
}

void NInternetLink::RegisterFunctions()
{
	// The template arguments list the script parameters without self, with the answer as the last
	// one. They must match the function's signature, reference and const included.
	RegisterVMNativeFunc_1<int&>("InternetLink", "GetLastError", &NInternetLink::GetLastError, 0);
	RegisterVMNativeFunc_1<IpAddr&>("InternetLink", "GetLocalIP", &NInternetLink::GetLocalIP, 0);
	RegisterVMNativeFunc_2<const IpAddr&, std::string&>("InternetLink", "IpAddrToString", &NInternetLink::IpAddrToString, 0);
	RegisterVMNativeFunc_1<BitfieldBool&>("InternetLink", "IsDataPending", &NInternetLink::IsDataPending, 0);
	RegisterVMNativeFunc_6<String, std::string&, int&, std::string&, std::string&, BitfieldBool&>("InternetLink", "ParseURL", &NInternetLink::ParseURL,
		0);
	RegisterVMNativeFunc_1<String>("InternetLink", "Resolve", &NInternetLink::Resolve, 0);
	RegisterVMNativeFunc_3<String, IpAddr&, BitfieldBool&>("InternetLink", "StringToIpAddr", &NInternetLink::StringToIpAddr, 0);
	RegisterVMNativeFunc_3<String, String, std::string&>("InternetLink", "Validate", &NInternetLink::Validate, 0);
}

void NInternetLink::GetLastError(UObject* self, int& result)
{
	result = Link(self).GetLastError();
}

void NInternetLink::GetLocalIP(UObject* self, IpAddr& address)
{
	address = Link(self).GetLocalIP();
}

void NInternetLink::IpAddrToString(UObject* self, const IpAddr& address, std::string& result)
{
	// The conversion is static and needs no object, so the returned reference is dropped.
	Link(self);
	result = UInternetLink::IpAddrToString(address);
}

void NInternetLink::IsDataPending(UObject* self, BitfieldBool& result)
{
	result = Link(self).IsDataPending();
}

// The unnamed out-arguments are not written: address, port and names keep the caller's values, and
// only the false result tells that nothing was parsed.
void NInternetLink::ParseURL(UObject* self, const std::string&, std::string&, int&, std::string&, std::string&, BitfieldBool& result)
{
	Link(self);
	LogUnimplemented("InternetLink.ParseURL");
	result = false;
}

void NInternetLink::Resolve(UObject* self, const std::string& host)
{
	Link(self).Resolve(host);
}

void NInternetLink::StringToIpAddr(UObject* self, const std::string& text, IpAddr& address, BitfieldBool& result)
{
	Link(self);
	// The helper gets the caller's address by reference, and its answer becomes the script's
	// result.
	result = UInternetLink::StringToIpAddr(text, address);
}

void NInternetLink::Validate(UObject* self, const std::string&, const std::string&, std::string& result)
{
	Link(self);
	LogUnimplemented("InternetLink.Validate");
	// Cleared so that text already in the caller's string cannot pass for an answer.
	result.clear();
}
