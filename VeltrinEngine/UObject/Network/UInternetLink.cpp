/*
 * Resolves host names for script links, converts addresses to and from text, and drives the TCP
 * and UDP links' sockets. Resolve creates a look-up that is shared with the resolver; a later Poll
 * reads its outcome under the look-up's mutex, returns the link to idle and then raises the script
 * event. CloseLink drops the look-up, so no event follows for it. Stored ports are in network byte
 * order and are swapped where host-order numbers or text come in or go out.
 */
#include "UObject/Network/UInternetLink.h"

#include "Network/HostResolver.h"
#include "Network/Socket.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/ExpressionValue.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
	// 7777 is 0x1E61 and becomes 0x611E; swapping twice gives the value back, so this serves both
	// directions.
	uint16_t SwapBytes(uint16_t value)
	{
		return uint16_t((value >> 8) | (value << 8));
	}

	int32_t NetworkPort(int32_t hostPort)
	{
		return int32_t(SwapBytes(uint16_t(hostPort & 0xFFFF)));
	}

	// A text no host name can be: it never goes to the resolver.
	bool CanBeHostName(const std::string& host)
	{
		if (host.empty() || host.size() > UInternetLink::MaxHostLength)
			return false;
		for (char c : host)
		{
			// Without the cast, bytes from 0x80 up would be negative where char is signed, and be
			// refused as control characters.
			if (static_cast<unsigned char>(c) < 0x21)
				return false;
		}
		return true;
	}

	// The IpAddr as a value of the struct that the handler's first parameter has; Nothing when that is
	// no struct large enough for it.
	ExpressionValue AddressArgument(UFunction* handler, const IpAddr& address)
	{
		for (UProperty* prop : handler->Properties)
		{
			if (!(prop->PropertyFlags & UProperty::PropertyParm))
				continue;
			// The first parameter alone decides; later ones are not tried.
			if (prop->ValueType != ExpressionValueType::Struct)
				return {};
			ExpressionValue value = ExpressionValue::FromProperty(prop);
			UStruct* layout = value.GetStruct();
			if (!value.ValuePtr || !layout || layout->StructSize < sizeof(IpAddr))
				return {};
			// Relies on the script struct beginning with the address and then the port, as IpAddr
			// does.
			std::memcpy(value.ValuePtr, &address, sizeof(IpAddr));
			return value;
		}
		return {};
	}
}

UInternetLink::~UInternetLink()
{
	Lookup.reset();
}

void UInternetLink::CloseLink()
{
	Lookup.reset();
	ResolveState = 0;
}

void UInternetLink::Resolve(const std::string& host)
{
	// While a look-up is running, a new request is ignored, even for another host.
	if (Lookup)
	{
		std::lock_guard<std::mutex> lock(Lookup->ResolveMutex);
		if (Lookup->ResolveState == HostLookup::Resolving)
			return;
	}
	// A finished outcome that no tick handed over yet is dropped for the new one.
	auto lookup = std::make_shared<HostLookup>();
	Lookup = lookup;
	ResolveState = 1;
	uint32_t dotted = ParseDottedAddress(host);
	if (!CanBeHostName(host) || dotted != NoIPv4Address)
	{
		// No lock is needed here, as this look-up was not submitted and no other thread knows it.
		// The outcome still waits for Poll, so the script gets its event later and not from inside
		// this call.
		bool found = CanBeHostName(host);
		lookup->ResolveState = found ? HostLookup::Succeeded : HostLookup::Failed;
		lookup->Address = found ? dotted : 0xFFFFFFFFu;
		return;
	}
	if (!HostResolver::Submit(host, lookup))
	{
		// Back to idle, so that a later Resolve can start afresh; with no look-up left, Poll
		// raises no event for this one.
		Lookup.reset();
		ResolveState = 0;
		LogMessage("InternetLink.Resolve: no thread could start to look up " + host);
	}
}

void UInternetLink::Poll()
{
	if (!Lookup)
		return;
	int32_t state;
	IpAddr address;
	{
		// The lock ends with this block, because the reset below may destroy the look-up together
		// with its mutex.
		std::lock_guard<std::mutex> lock(Lookup->ResolveMutex);
		state = Lookup->ResolveState;
		address.Addr = int32_t(Lookup->Address);
		address.Port = NetworkPort(DefaultPort);
	}
	if (state == HostLookup::Resolving)
		return;
	// Cleared before the events are raised: a handler that calls Resolve starts a new look-up,
	// which nothing here then overwrites.
	Lookup.reset();
	ResolveState = 0;
	ResolvedAddress = address;
	if (state == HostLookup::Succeeded)
	{
		UFunction* handler = FindEventFunction(this, NameString("Resolved"));
		if (!handler)
			return;
		ExpressionValue argument = AddressArgument(handler, address);
		// A handler whose first parameter cannot hold the address is not called.
		if (argument.GetType() == ExpressionValueType::Struct)
			CallEvent(this, EventName::Resolved, ArrayView<ExpressionValue>(&argument, 1));
	}
	else
		CallEvent(this, EventName::ResolveFailed);
}

bool UInternetLink::IsDataPending()
{
	return Value<int32_t>(PropOffsets_InternetLink.DataPending) != 0;
}

bool UInternetLink::StringToIpAddr(const std::string& text, IpAddr& address)
{
	size_t colon = text.find(':');
	// Without a colon the position is npos, and substr takes the whole text.
	std::string host = text.substr(0, colon);
	address.Addr = int32_t(ParseDottedAddress(host));
	long port = DefaultPort;
	if (colon != std::string::npos)
		port = std::strtol(text.c_str() + colon + 1, nullptr, 10);
	address.Port = NetworkPort(int32_t(port & 0xFFFF));
	// 0 and 0xFFFF read the same in either byte order, so the swapped port can be tested directly.
	uint16_t stored = uint16_t(address.Port);
	return address.Addr != -1 && stored != 0 && stored != 0xFFFF;
}

std::string UInternetLink::IpAddrToString(const IpAddr& address)
{
	// The first number lies in the low byte: 16777343 is 0x0100007F, giving 127.0.0.1. Unsigned,
	// so that the shift by 24 brings in no sign bits.
	uint32_t a = uint32_t(address.Addr);
	return std::to_string(a & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) + "." + std::to_string((a >> 16) & 0xFF) + "." +
		std::to_string(a >> 24) + ":" + std::to_string(SwapBytes(uint16_t(address.Port & 0xFFFF)));
}

// A refused socket is not an error: the link exists all the same, without one.
UTcpLink::UTcpLink(NameString name, UClass* cls, ObjectFlags flags) : UInternetLink(name, cls, flags), Socket(TcpSocket::Open())
{
}

UTcpLink::~UTcpLink() = default;

void UTcpLink::CloseLink()
{
	Socket.Close();
	UInternetLink::CloseLink();
}

UUdpLink::UUdpLink(NameString name, UClass* cls, ObjectFlags flags) : UInternetLink(name, cls, flags), Socket(UdpSocket::Open())
{
}

UUdpLink::~UUdpLink() = default;

void UUdpLink::CloseLink()
{
	Socket.Close();
	UInternetLink::CloseLink();
}

int32_t UUdpLink::BindPort(int32_t port)
{
	if (port < 0 || port > 65535 || !Socket.Bind(SocketAddress::Any(uint16_t(port))))
		return 0;
	// Read back from the socket, since for port 0 only the system knows which one it picked.
	// LocalAddress changes only on success.
	std::optional<SocketAddress> bound = Socket.LocalAddress();
	if (!bound)
		return 0;
	LocalAddress.Addr = int32_t(bound->Address);
	LocalAddress.Port = int32_t(bound->Port);
	return bound->HostPort();
}

bool UUdpLink::SendText(const IpAddr& address, const std::string& text)
{
	bool lineMode = Value<uint8_t>(PropOffsets_InternetLink.LinkMode) == 1;
	// The line ending counts towards the limit: in line mode a text of 65505 bytes still fits, one
	// of 65506 is refused.
	size_t size = text.size() + (lineMode ? 2 : 0);
	uint16_t port = uint16_t(address.Port & 0xFFFF);
	if (address.Addr == 0 || address.Addr == -1 || port == 0 || size > MaxDatagram || !Socket.IsOpen())
		return false;
	std::string payload = text;
	if (lineMode)
		payload += "\r\n";
	SocketAddress to{ uint32_t(address.Addr), port };
	return Socket.SendTo(to, payload.data(), payload.size()).Outcome == SocketOutcome::Done;
}
