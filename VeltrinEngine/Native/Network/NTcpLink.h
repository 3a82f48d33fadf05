#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UObject;
class BitfieldBool;
struct IpAddr;

// The native functions of script class TcpLink. No TCP connection is made: each answers 0 or false,
// logs nothing and leaves its out-arguments as they were.
class NTcpLink
{
public:
	// Adds the natives of TcpLink to the native function registry.
	static void RegisterFunctions();

	static void BindPort(UObject* self, std::optional<int> port, std::optional<bool> useNextAvailable, int& result);
	static void Close(UObject* self, BitfieldBool& result);
	static void IsConnected(UObject* self, BitfieldBool& result);
	static void Listen(UObject* self, BitfieldBool& result);
	static void Open(UObject* self, const IpAddr& address, BitfieldBool& result);
	static void ReadBinary(UObject* self, int count, uint8_t& bytes, int& result);
	static void ReadText(UObject* self, std::string& text, int& result);
	static void SendBinary(UObject* self, int count, uint8_t bytes, int& result);
	static void SendText(UObject* self, const std::string& text, int& result);
};
