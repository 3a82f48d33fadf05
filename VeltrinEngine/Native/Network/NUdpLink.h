#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UObject;
class BitfieldBool;
struct IpAddr;

// The native functions of script class UdpLink: binding a port and sending texts. Receiving and sending
// bytes answer 0 or false and leave their out-arguments as they were.
class NUdpLink
{
public:
	// Adds the natives of UdpLink to the native function registry.
	static void RegisterFunctions();

	static void BindPort(UObject* self, std::optional<int> port, std::optional<bool> useNextAvailable, int& result);
	static void ReadBinary(UObject* self, IpAddr& address, int count, uint8_t& bytes, int& result);
	static void ReadText(UObject* self, IpAddr& address, std::string& text, int& result);
	static void SendBinary(UObject* self, const IpAddr& address, int count, uint8_t bytes, BitfieldBool& result);
	static void SendText(UObject* self, const IpAddr& address, const std::string& text, BitfieldBool& result);
};
