/*
 * Connects the UdpLink natives to UUdpLink: BindPort and SendText reach the object, while the
 * other three test its class and answer a fixed 0 or false.
 */
#include "Native/Network/NUdpLink.h"

#include "UObject/Network/UInternetLink.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	// Gives the link as a reference for direct calls; the natives with fixed answers drop it and
	// keep only the class test.
	UUdpLink& Link(UObject* self)
	{
		return *UObject::Cast<UUdpLink>(self);
	}
}

void NUdpLink::RegisterFunctions()
{
	RegisterVMNativeFunc_3<std::optional<int>, std::optional<bool>, int&>("UdpLink", "BindPort", &NUdpLink::BindPort, 0);
	RegisterVMNativeFunc_4<IpAddr&, int, uint8_t&, int&>("UdpLink", "ReadBinary", &NUdpLink::ReadBinary, 0);
	RegisterVMNativeFunc_3<IpAddr&, std::string&, int&>("UdpLink", "ReadText", &NUdpLink::ReadText, 0);
	RegisterVMNativeFunc_4<const IpAddr&, int, uint8_t, BitfieldBool&>("UdpLink", "SendBinary", &NUdpLink::SendBinary, 0);
	RegisterVMNativeFunc_3<const IpAddr&, const std::string&, BitfieldBool&>("UdpLink", "SendText", &NUdpLink::SendText, 0);
}

void NUdpLink::BindPort(UObject* self, std::optional<int> port, std::optional<bool>, int& result)
{
	// Only an omitted port takes the default: an explicit 0 is passed on as 0. The second option
	// is not read.
	result = Link(self).BindPort(port.value_or(UInternetLink::DefaultPort));
}

void NUdpLink::ReadBinary(UObject* self, IpAddr&, int, uint8_t&, int& result)
{
	Link(self);
	// Neither address nor bytes are written, so 0 is the caller's only sign that they hold nothing
	// new.
	result = 0;
}

void NUdpLink::ReadText(UObject* self, IpAddr&, std::string&, int& result)
{
	Link(self);
	result = 0;
}

void NUdpLink::SendBinary(UObject* self, const IpAddr&, int, uint8_t, BitfieldBool& result)
{
	Link(self);
	result = false;
}

void NUdpLink::SendText(UObject* self, const IpAddr& address, const std::string& text, BitfieldBool& result)
{
	result = Link(self).SendText(address, text);
}
