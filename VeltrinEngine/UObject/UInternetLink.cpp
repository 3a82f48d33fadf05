/*
 * Ties each link's socket to the lifetime of its object. Derived destructors run first, so the
 * socket closes before the resolve thread is joined.
 */
#include "UObject/UInternetLink.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace
{
	// A refused socket is not an error: the link exists all the same, without one.
	int32_t OpenSocket(int type)
	{
		return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	}

	void CloseSocket(int32_t& handle)
	{
		if (handle >= 0)
			::close(handle);
		handle = -1;
	}
}

UInternetLink::~UInternetLink()
{
	// Destroying a joinable std::thread ends the program; the join waits until resolving finishes.
	if (ResolveThread.joinable())
		ResolveThread.join();
}

UTcpLink::UTcpLink(NameString name, UClass* cls, ObjectFlags flags) : UInternetLink(name, cls, flags)
{
	SocketHandle = OpenSocket(SOCK_STREAM);
}

UTcpLink::~UTcpLink()
{
	CloseSocket(SocketHandle);
}

UUdpLink::UUdpLink(NameString name, UClass* cls, ObjectFlags flags) : UInternetLink(name, cls, flags)
{
	SocketHandle = OpenSocket(SOCK_DGRAM);
}

UUdpLink::~UUdpLink()
{
	CloseSocket(SocketHandle);
}
