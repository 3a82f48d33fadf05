/*
 * Turns the system's IPv4 socket calls into outcome values. The raw result of a call goes through
 * Failure or TransferOf straight away, because errno holds its reason only until another call
 * changes it. A closed socket takes the same path without reaching the system. Connecting takes
 * two steps: when Connect gives WouldBlock, the caller repeats FinishConnect until it gives
 * something else.
 */
#include "Network/Socket.h"

#include <cerrno>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
	sockaddr_in SystemAddress(const SocketAddress& address)
	{
		sockaddr_in system{};
		system.sin_family = AF_INET;
		system.sin_addr.s_addr = address.Address;
		// Copied without a swap, since SocketAddress already holds network order: port 80 was
		// turned into the bytes 00 50 by htons in Any or Loopback.
		system.sin_port = address.Port;
		return system;
	}

	SocketAddress FromSystem(const sockaddr_in& system)
	{
		return { system.sin_addr.s_addr, system.sin_port };
	}

	bool WouldBlock(int error)
	{
		// EINPROGRESS is what a non-blocking connect gives while the handshake runs; the other two
		// come from sends, receives and accepts.
		return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
	}
}

SocketAddress SocketAddress::Any(uint16_t hostPort)
{
	return { htonl(INADDR_ANY), htons(hostPort) };
}

SocketAddress SocketAddress::Loopback(uint16_t hostPort)
{
	return { htonl(INADDR_LOOPBACK), htons(hostPort) };
}

uint16_t SocketAddress::HostPort() const
{
	return ntohs(Port);
}

uint32_t ParseDottedAddress(const std::string& text)
{
	return inet_addr(text.c_str());
}

Socket::Socket(int type)
{
	Handle = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (Handle < 0)
		Error = errno;
}

Socket::~Socket()
{
	Close();
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
Socket::Socket(Socket&& other) noexcept : Handle(std::exchange(other.Handle, -1)), Error(other.Error)
{
}

Socket& Socket::operator=(Socket&& other) noexcept
{
	// Without this test a self-move would close the descriptor and then take over the -1 that
	// Close left.
	if (this != &other)
	{
		Close();
		Handle = std::exchange(other.Handle, -1);
		Error = other.Error;
	}
	return *this;
}

void Socket::Close()
{
	if (Handle >= 0)
		::close(Handle);
	// Makes a second Close do nothing; the system may already have given the old number to another
	// file.
	Handle = -1;
}

SocketOutcome Socket::Failure()
{
	// With no descriptor no system call was made, so errno would be a leftover of something else.
	Error = Handle < 0 ? EBADF : errno;
	return WouldBlock(Error) ? SocketOutcome::WouldBlock : SocketOutcome::Failed;
}

SocketTransfer Socket::TransferOf(long result)
{
	if (result < 0)
		return { Failure(), 0 };
	// Zero counts as Done here: an empty datagram is valid. Receive gives zero its stream meaning
	// itself.
	return { SocketOutcome::Done, size_t(result) };
}

bool Socket::Bind(const SocketAddress& local)
{
	sockaddr_in system = SystemAddress(local);
	if (Handle < 0 || ::bind(Handle, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) != 0)
	{
		Failure();
		return false;
	}
	return true;
}

std::optional<SocketAddress> Socket::LocalAddress() const
{
	sockaddr_in bound{};
	socklen_t size = sizeof(bound);
	// A const query, so unlike the other calls it leaves LastError as it was.
	if (Handle < 0 || ::getsockname(Handle, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
		return std::nullopt;
	return FromSystem(bound);
}

UdpSocket UdpSocket::Open()
{
	return UdpSocket(SOCK_DGRAM);
}

SocketTransfer UdpSocket::SendTo(const SocketAddress& to, const void* data, size_t size)
{
	if (Handle < 0)
		return TransferOf(-1);
	sockaddr_in system = SystemAddress(to);
	return TransferOf(::sendto(Handle, data, size, 0, reinterpret_cast<const sockaddr*>(&system), sizeof(system)));
}

SocketTransfer UdpSocket::ReceiveFrom(void* buffer, size_t size, SocketAddress& from)
{
	if (Handle < 0)
		return TransferOf(-1);
	sockaddr_in sender{};
	socklen_t senderSize = sizeof(sender);
	SocketTransfer transfer = TransferOf(::recvfrom(Handle, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &senderSize));
	// The caller's address stays untouched unless a datagram arrived.
	if (transfer.Outcome == SocketOutcome::Done)
		from = FromSystem(sender);
	return transfer;
}

TcpSocket TcpSocket::Open()
{
	return TcpSocket(SOCK_STREAM);
}

SocketOutcome TcpSocket::Connect(const SocketAddress& to)
{
	sockaddr_in system = SystemAddress(to);
	if (Handle < 0 || ::connect(Handle, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) != 0)
		return Failure();
	return SocketOutcome::Done;
}

SocketOutcome TcpSocket::FinishConnect()
{
	if (Handle < 0)
		return Failure();
	// The zero timeout only asks for the present state. A socket turns writable when the
	// connection is made and also when it fails, so SO_ERROR has to tell the two apart.
	pollfd waiting{ Handle, POLLOUT, 0 };
	int ready = ::poll(&waiting, 1, 0);
	if (ready < 0)
		return Failure();
	if (ready == 0)
		return SocketOutcome::WouldBlock;
	int error = 0;
	socklen_t size = sizeof(error);
	if (::getsockopt(Handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
		return Failure();
	if (error != 0)
	{
		// The reason came through getsockopt and not errno, so Failure would record the wrong
		// number.
		Error = error;
		return SocketOutcome::Failed;
	}
	return SocketOutcome::Done;
}

bool TcpSocket::Listen(int backlog)
{
	if (Handle < 0 || ::listen(Handle, backlog) != 0)
	{
		Failure();
		return false;
	}
	return true;
}

SocketOutcome TcpSocket::Accept(TcpSocket& connection, SocketAddress* peer)
{
	sockaddr_in system{};
	socklen_t size = sizeof(system);
	// On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
	// are given again.
	int accepted = Handle < 0 ? -1 : ::accept4(Handle, reinterpret_cast<sockaddr*>(&system), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
	if (accepted < 0)
		return Failure();
	// Closed only once a new descriptor is in hand; when none waits, connection keeps what it
	// held.
	connection.Close();
	connection.Handle = accepted;
	connection.Error = 0;
	if (peer)
		*peer = FromSystem(system);
	return SocketOutcome::Done;
}

SocketTransfer TcpSocket::Send(const void* data, size_t size)
{
	if (Handle < 0)
		return TransferOf(-1);
	// MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
	// ends the process by default. Bytes may be less than size, and the caller sends the rest.
	return TransferOf(::send(Handle, data, size, MSG_NOSIGNAL));
}

SocketTransfer TcpSocket::Receive(void* buffer, size_t size)
{
	if (Handle < 0)
		return TransferOf(-1);
	SocketTransfer transfer = TransferOf(::recv(Handle, buffer, size, 0));
	// A stream read of nothing is the peer's end, unless nothing was asked for.
	if (transfer.Outcome == SocketOutcome::Done && transfer.Bytes == 0 && size > 0)
		transfer.Outcome = SocketOutcome::Closed;
	return transfer;
}
