#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// An IPv4 address and port in network byte order, as the system's socket calls take them.
struct SocketAddress
{
	uint32_t Address = 0;
	uint16_t Port = 0;

	// Every local interface, on the port (in host byte order).
	static SocketAddress Any(uint16_t hostPort);
	// 127.0.0.1, on the port (in host byte order).
	static SocketAddress Loopback(uint16_t hostPort);
	// The port in host byte order.
	uint16_t HostPort() const;

	bool operator==(const SocketAddress&) const = default;
};

// All bits set: what stands for no IPv4 address (the broadcast address reads the same).
inline constexpr uint32_t NoIPv4Address = 0xFFFFFFFFu;

// The system's reading of a dotted IPv4 address ("A.B.C.D", and the shorter and hexadecimal forms it
// accepts too) in network byte order; NoIPv4Address when the text is none, and for "255.255.255.255".
uint32_t ParseDottedAddress(const std::string& text);

// What one call on a non-blocking socket came to.
enum class SocketOutcome
{
	Done,
	// Nothing could happen now: no data or connection waits, the send buffer is full, or a connection is
	// still on its way.
	WouldBlock,
	// The peer closed its end of the stream (receive only).
	Closed,
	// The call failed; the socket's LastError tells why.
	Failed,
};

// A send or receive: its outcome and, when Done, the count of bytes moved.
struct SocketTransfer
{
	SocketOutcome Outcome = SocketOutcome::Failed;
	size_t Bytes = 0;
};

// A non-blocking IPv4 socket with one owner, closed when its owner closes or drops it. A socket the system
// refused is closed from the start, and every call on it fails. Failures come back as values, with the
// system's error number kept in LastError: the script links that use them answer failures with values.
class Socket
{
public:
	Socket() = default;
	~Socket();
	Socket(Socket&& other) noexcept;
	Socket& operator=(Socket&& other) noexcept;
	Socket(const Socket&) = delete;
	Socket& operator=(const Socket&) = delete;

	bool IsOpen() const { return Handle >= 0; }
	// The system's descriptor; -1 when closed.
	int GetHandle() const { return Handle; }
	void Close();

	// Binds to a local address; false when the system refuses (the port is taken, say).
	bool Bind(const SocketAddress& local);
	// The local address the socket is bound to; none when it is closed or the system cannot tell.
	std::optional<SocketAddress> LocalAddress() const;
	// The system's error number of the latest failed call; 0 before any.
	int LastError() const { return Error; }

protected:
	// Opens a socket of the type (SOCK_DGRAM, SOCK_STREAM); closed when the system refuses one.
	explicit Socket(int type);
	// Keeps the error number of the call that just failed, and says whether it only would have blocked.
	SocketOutcome Failure();
	SocketTransfer TransferOf(long result);

	int Handle = -1;
	int Error = 0;
};

// A UDP socket: datagrams to and from any address.
class UdpSocket : public Socket
{
public:
	UdpSocket() = default;
	static UdpSocket Open();

	// Sends the bytes as one datagram.
	SocketTransfer SendTo(const SocketAddress& to, const void* data, size_t size);
	// Reads the next waiting datagram into the buffer, with its sender; the part that does not fit is lost.
	SocketTransfer ReceiveFrom(void* buffer, size_t size, SocketAddress& from);

private:
	using Socket::Socket;
};

// A TCP socket: one connection to a peer, or a listening socket that accepts them.
class TcpSocket : public Socket
{
public:
	TcpSocket() = default;
	static TcpSocket Open();

	// Starts connecting to the peer: Done when connected at once, WouldBlock while on the way (then
	// FinishConnect tells when it is made).
	SocketOutcome Connect(const SocketAddress& to);
	// Where a started connection stands: Done once made, WouldBlock while on the way, Failed when refused.
	SocketOutcome FinishConnect();
	// Listens for connections on the bound address; an unbound socket gets a port of the system's choice.
	bool Listen(int backlog = 16);
	// Takes the next waiting connection into connection (non-blocking like every socket), with the peer's
	// address; WouldBlock when none waits.
	SocketOutcome Accept(TcpSocket& connection, SocketAddress* peer = nullptr);

	SocketTransfer Send(const void* data, size_t size);
	SocketTransfer Receive(void* buffer, size_t size);

private:
	using Socket::Socket;
};
