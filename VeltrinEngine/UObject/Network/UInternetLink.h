#pragma once

#include "Network/Socket.h"
#include "UObject/World/UInfo.h"

#include <cstdint>
#include <memory>
#include <string>

struct HostLookup;

// An IPv4 address and port as script code passes them: both in network byte order (127.0.0.1:7777 is
// {16777343, 24862}); the upper 16 bits of Port are written as zero and ignored when read.
struct IpAddr
{
	int32_t Addr = 0;
	int32_t Port = 0;
};

// The socket actors of IpDrv. Host names resolve off the game thread; the link's tick hands a finished
// look-up to the script once, as Resolved or ResolveFailed.
class UInternetLink : public UInternetInfo
{
public:
	using UInternetInfo::UInternetInfo;
	// Drops a running look-up without waiting for it.
	~UInternetLink() override;

	// The actor's tick, then the link's polling.
	void Tick(float deltaTime) override;
	// Hands a finished look-up over to the script.
	virtual void Poll();
	// What destroying the actor ends: the look-up, and the socket of the links that have one.
	virtual void CloseLink();

	// Starts a look-up of host, unless one is running. A dotted address needs none; a host text that no
	// name can be (empty, over 253 bytes, or with a control or blank byte) fails without one.
	void Resolve(const std::string& host);
	int32_t GetLastError() const { return LastError; }
	IpAddr GetLocalIP() const { return LocalAddress; }
	bool IsDataPending();

	// "A.B.C.D[:PORT]": the address before the first ':' (inet_addr), the port after it (strtol, low 16
	// bits; 7777 without one). False for no address, or port 0 or 0xFFFF; both fields are written always.
	static bool StringToIpAddr(const std::string& text, IpAddr& address);
	static std::string IpAddrToString(const IpAddr& address);

	static constexpr int32_t DefaultPort = 7777;
	static constexpr size_t MaxHostLength = 253;

	// The running or finished look-up not yet handed over; none when idle.
	std::shared_ptr<HostLookup> Lookup;
	int32_t LastError = 0;
	// The latest outcome handed over to the script.
	IpAddr ResolvedAddress;
	// 0 idle, 1 resolving (until the tick hands the outcome over).
	int32_t ResolveState = 0;
	IpAddr LocalAddress;
};

// A link that owns a non-blocking IPv4 socket from construction until the actor is destroyed or freed;
// closed when the system refused one. TCP connections are not made: its natives answer 0 or false.
class UTcpLink : public UInternetLink
{
public:
	UTcpLink(NameString name, UClass* cls, ObjectFlags flags);
	~UTcpLink() override;
	void CloseLink() override;

	TcpSocket Socket;
};

// A UDP link: binds a port and sends texts as single datagrams; it receives nothing.
class UUdpLink : public UInternetLink
{
public:
	UUdpLink(NameString name, UClass* cls, ObjectFlags flags);
	~UUdpLink() override;
	void CloseLink() override;

	// Binds the socket to the port on every local interface (0: one the system picks); the bound port, or
	// 0 when the port is outside 0..65535 or the bind fails.
	int32_t BindPort(int32_t port);
	// Sends the text (with CR LF in line mode) as one datagram; false for address 0 or all bits set, port
	// 0, more than MaxDatagram bytes, or a failed send.
	bool SendText(const IpAddr& address, const std::string& text);

	static constexpr size_t MaxDatagram = 65507;

	UdpSocket Socket;
};
