#pragma once

#include "UObject/UInfo.h"

#include <cstdint>
#include <mutex>
#include <thread>

// An IPv4 address and port as script code passes them: both in network byte order.
struct IpAddr
{
	int32_t Addr = 0;
	int32_t Port = 0;
};

// The socket actors of IpDrv. Host names resolve on a thread of their own, which reports under ResolveMutex.
class UInternetLink : public UInternetInfo
{
public:
	using UInternetInfo::UInternetInfo;
	~UInternetLink() override;

	// The actor's tick, then the link's polling.
	void Tick(float deltaTime) override;
	// What a link checks every frame; the links that resolve or read fill it in.
	virtual void Poll() {}

	std::thread ResolveThread;
	std::mutex ResolveMutex;
	int32_t LastError = 0;
	IpAddr ResolvedAddress;
	// 0 idle, 1 resolving, 2 resolved, 3 failed.
	int32_t ResolveState = 0;
	IpAddr LocalAddress;
};

// A link that owns a non-blocking IPv4 socket from construction to destruction; -1 when the system refused one.
class UTcpLink : public UInternetLink
{
public:
	UTcpLink(NameString name, UClass* cls, ObjectFlags flags);
	~UTcpLink() override;

	int32_t SocketHandle = -1;
};

class UUdpLink : public UInternetLink
{
public:
	UUdpLink(NameString name, UClass* cls, ObjectFlags flags);
	~UUdpLink() override;

	int32_t SocketHandle = -1;
};
