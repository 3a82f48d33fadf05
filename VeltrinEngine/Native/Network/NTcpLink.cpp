/*
 * Registers the TcpLink natives and answers each with a fixed 0 or false. Every call still tests
 * the class of its object through CheckLink before it writes the result, so a wrong object is
 * caught although no link data is used.
 */
#include "Native/Network/NTcpLink.h"

#include "UObject/Network/UInternetLink.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	// Returns nothing, unlike a helper that hands out the link: the callers need only the class
	// test of the cast.
	void CheckLink(UObject* self)
	{
		UObject::Cast<UTcpLink>(self);
	}
}

void NTcpLink::RegisterFunctions()
{
	// Optional script parameters are spelled as std::optional, so an omitted argument differs from
	// a given 0 or false. The result follows them as the last reference.
	RegisterVMNativeFunc_3<std::optional<int>, std::optional<bool>, int&>("TcpLink", "BindPort", &NTcpLink::BindPort, 0);
	RegisterVMNativeFunc_1<BitfieldBool&>("TcpLink", "Close", &NTcpLink::Close, 0);
	RegisterVMNativeFunc_1<BitfieldBool&>("TcpLink", "IsConnected", &NTcpLink::IsConnected, 0);
	RegisterVMNativeFunc_1<BitfieldBool&>("TcpLink", "Listen", &NTcpLink::Listen, 0);
	RegisterVMNativeFunc_2<const IpAddr&, BitfieldBool&>("TcpLink", "Open", &NTcpLink::Open, 0);
	RegisterVMNativeFunc_3<int, uint8_t&, int&>("TcpLink", "ReadBinary", &NTcpLink::ReadBinary, 0);
	RegisterVMNativeFunc_2<std::string&, int&>("TcpLink", "ReadText", &NTcpLink::ReadText, 0);
	RegisterVMNativeFunc_3<int, uint8_t, int&>("TcpLink", "SendBinary", &NTcpLink::SendBinary, 0);
	RegisterVMNativeFunc_2<const std::string&, int&>("TcpLink", "SendText", &NTcpLink::SendText, 0);
}

void NTcpLink::BindPort(UObject* self, std::optional<int>, std::optional<bool>, int& result)
{
	CheckLink(self);
	result = 0;
}

void NTcpLink::Close(UObject* self, BitfieldBool& result)
{
	CheckLink(self);
	result = false;
}

void NTcpLink::IsConnected(UObject* self, BitfieldBool& result)
{
	CheckLink(self);
	result = false;
}

void NTcpLink::Listen(UObject* self, BitfieldBool& result)
{
	CheckLink(self);
	result = false;
}

void NTcpLink::Open(UObject* self, const IpAddr&, BitfieldBool& result)
{
	CheckLink(self);
	// The same answer for whatever address is given; the argument is not read.
	result = false;
}

void NTcpLink::ReadBinary(UObject* self, int, uint8_t&, int& result)
{
	CheckLink(self);
	// A count of 0 tells the script that nothing was read, which matters because the byte argument
	// is not written.
	result = 0;
}

void NTcpLink::ReadText(UObject* self, std::string&, int& result)
{
	CheckLink(self);
	result = 0;
}

void NTcpLink::SendBinary(UObject* self, int, uint8_t, int& result)
{
	CheckLink(self);
	// Reports 0 whatever count was asked for.
	result = 0;
}

void NTcpLink::SendText(UObject* self, const std::string&, int& result)
{
	CheckLink(self);
	result = 0;
}
