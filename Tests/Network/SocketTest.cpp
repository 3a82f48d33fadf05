/*
 * Exercises the UDP and TCP socket wrappers over loopback, with real system sockets and no outside
 * network. Calls do not block, so a test repeats them through Patiently until they give something
 * other than WouldBlock. BoundLoopback gives each test a free port, so no fixed port has to be
 * available. The last test covers sockets that were never opened, moved from, closed or assigned
 * over, and follows the handle to see that it is really released.
 */
#include "Network/Socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>

namespace
{
	// The two overloads let Patiently take calls that return a bare outcome as well as those that
	// return a transfer with a byte count.
	SocketOutcome Outcome(SocketOutcome outcome) { return outcome; }
	SocketOutcome Outcome(const SocketTransfer& transfer) { return transfer.Outcome; }

	// Repeats a non-blocking call while it would block, for up to two seconds.
	template<typename Call>
	auto Patiently(Call call)
	{
		// The steady clock keeps the limit at two seconds even if the system time is changed. On a
		// timeout the last WouldBlock is returned, and the caller's own check then fails.
		auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
		auto result = call();
		while (Outcome(result) == SocketOutcome::WouldBlock && std::chrono::steady_clock::now() < end)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			result = call();
		}
		return result;
	}

	SocketAddress BoundLoopback(Socket& socket)
	{
		// Port 0 lets the system choose a free port, which is then read back from the socket. The
		// checks are EXPECT because ASSERT cannot be used in a function that returns a value.
		EXPECT_TRUE(socket.Bind(SocketAddress::Loopback(0))) << std::strerror(socket.LastError());
		std::optional<SocketAddress> local = socket.LocalAddress();
		EXPECT_TRUE(local.has_value());
		return local.value_or(SocketAddress{});
	}
}

TEST(SocketAddress, PortsAndAddressesKeepNetworkByteOrder)
{
	SocketAddress loopback = SocketAddress::Loopback(7777);
	EXPECT_EQ(loopback.Address, htonl(INADDR_LOOPBACK));
	// 7777 is 0x1E61 and is kept as the bytes 1E 61; HostPort turns it back into the host's order.
	EXPECT_EQ(loopback.Port, htons(7777));
	EXPECT_EQ(loopback.HostPort(), 7777);
	EXPECT_EQ(SocketAddress::Any(80).Address, htonl(INADDR_ANY));

	struct Case
	{
		const char* Text;
		uint32_t Address;
	};
	const Case cases[] = {
		{ "127.0.0.1", htonl(0x7F000001) },
		{ "10.1", htonl(0x0A000001) },
		{ "0x7f.0.0.2", htonl(0x7F000002) },
		{ "255.255.255.255", 0xFFFFFFFFu },
		{ "", 0xFFFFFFFFu },
		{ "1.2.3.4.5", 0xFFFFFFFFu },
		{ "localhost", 0xFFFFFFFFu },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(ParseDottedAddress(c.Text), c.Address);
	}
}

TEST(UdpSocket, DatagramsCrossLoopbackWithTheirSender)
{
	UdpSocket receiver = UdpSocket::Open();
	UdpSocket sender = UdpSocket::Open();
	ASSERT_TRUE(receiver.IsOpen() && sender.IsOpen());
	SocketAddress to = BoundLoopback(receiver);
	// The sender is bound as well, so that its address is known and can be compared with the one
	// the receiver reports.
	SocketAddress from = BoundLoopback(sender);
	EXPECT_NE(to.Port, 0);

	char buffer[16];
	SocketAddress got;
	EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), got).Outcome, SocketOutcome::WouldBlock);

	SocketTransfer sent = sender.SendTo(to, "hello", 5);
	EXPECT_EQ(sent.Outcome, SocketOutcome::Done);
	EXPECT_EQ(sent.Bytes, 5u);
	// A finished send does not promise that the datagram can be read at once, hence the repeated
	// tries.
	SocketTransfer received = Patiently([&] { return receiver.ReceiveFrom(buffer, sizeof(buffer), got); });
	ASSERT_EQ(received.Outcome, SocketOutcome::Done);
	EXPECT_EQ(std::string(buffer, received.Bytes), "hello");
	EXPECT_EQ(got, from);

	// A datagram longer than the buffer gives the part that fits; the rest of it is gone.
	ASSERT_EQ(sender.SendTo(to, "0123456789abcdefXYZ", 19).Outcome, SocketOutcome::Done);
	received = Patiently([&] { return receiver.ReceiveFrom(buffer, sizeof(buffer), got); });
	ASSERT_EQ(received.Outcome, SocketOutcome::Done);
	// Of the 19 bytes sent, 16 fit. The byte count must be 16 too, or the text built from it would
	// be of another length.
	EXPECT_EQ(std::string(buffer, received.Bytes), "0123456789abcdef");
	// Had "XYZ" been kept for the next read, this would give Done.
	EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), got).Outcome, SocketOutcome::WouldBlock);
}

TEST(UdpSocket, ATakenPortIsRefusedWithTheSystemsError)
{
	UdpSocket first = UdpSocket::Open();
	// The first socket stays open to the end of the test and so keeps the port taken.
	SocketAddress taken = BoundLoopback(first);
	UdpSocket second = UdpSocket::Open();
	EXPECT_FALSE(second.Bind(taken));
	EXPECT_EQ(second.LastError(), EADDRINUSE);
	// The refused socket stays open and usable.
	EXPECT_TRUE(second.IsOpen());
	EXPECT_TRUE(second.Bind(SocketAddress::Loopback(0)));
}

TEST(TcpSocket, ConnectAcceptExchangeAndClose)
{
	TcpSocket listener = TcpSocket::Open();
	SocketAddress address = BoundLoopback(listener);
	ASSERT_TRUE(listener.Listen());
	TcpSocket server;
	// With no connection waiting, Accept reports WouldBlock and leaves the target socket closed.
	EXPECT_EQ(listener.Accept(server), SocketOutcome::WouldBlock);
	EXPECT_FALSE(server.IsOpen());

	TcpSocket client = TcpSocket::Open();
	SocketOutcome connecting = client.Connect(address);
	// Connecting over loopback may finish at once or still be under way; both are fine here, and
	// FinishConnect must end in Done either way.
	ASSERT_NE(connecting, SocketOutcome::Failed) << std::strerror(client.LastError());
	EXPECT_EQ(Patiently([&] { return client.FinishConnect(); }), SocketOutcome::Done);
	SocketAddress peer;
	// The system completes the handshake for a listening socket by itself, which is why the client
	// can be connected before Accept is called.
	ASSERT_EQ(Patiently([&] { return listener.Accept(server, &peer); }), SocketOutcome::Done);
	EXPECT_TRUE(server.IsOpen());
	// The client was never bound, so the system picked its port when it connected; the listener
	// must see that same address.
	EXPECT_EQ(peer, client.LocalAddress());

	char buffer[32];
	EXPECT_EQ(server.Receive(buffer, sizeof(buffer)).Outcome, SocketOutcome::WouldBlock);
	EXPECT_EQ(client.Send("ping", 4).Bytes, 4u);
	SocketTransfer received = Patiently([&] { return server.Receive(buffer, sizeof(buffer)); });
	ASSERT_EQ(received.Outcome, SocketOutcome::Done);
	EXPECT_EQ(std::string(buffer, received.Bytes), "ping");
	EXPECT_EQ(server.Send("pong", 4).Bytes, 4u);
	received = Patiently([&] { return client.Receive(buffer, sizeof(buffer)); });
	EXPECT_EQ(std::string(buffer, received.Bytes), "pong");

	// The peer's close reads as Closed, not as an empty read.
	client.Close();
	// Until the close arrives the read may still say WouldBlock, so it is repeated as well.
	EXPECT_EQ(Patiently([&] { return server.Receive(buffer, sizeof(buffer)); }).Outcome, SocketOutcome::Closed);
	// A send to the gone peer fails sooner or later without a signal that would end the process.
	SocketTransfer late;
	// The first send can still succeed, as the system only takes the byte; the other side's answer
	// then makes a later one fail.
	for (int i = 0; i < 100 && late.Outcome != SocketOutcome::Failed; i++)
		late = server.Send("x", 1);
	EXPECT_EQ(late.Outcome, SocketOutcome::Failed);
}

TEST(TcpSocket, AConnectionToAPortNobodyListensOnFails)
{
	// Bound but not listening: the port is the test's own, and connections to it are refused.
	TcpSocket holder = TcpSocket::Open();
	// Holding the port keeps other programs from listening on it during the test.
	SocketAddress address = BoundLoopback(holder);
	TcpSocket client = TcpSocket::Open();
	SocketOutcome outcome = client.Connect(address);
	// The refusal may come from Connect itself or, when the attempt is still under way, from
	// FinishConnect.
	if (outcome == SocketOutcome::WouldBlock)
		outcome = Patiently([&] { return client.FinishConnect(); });
	EXPECT_EQ(outcome, SocketOutcome::Failed);
	EXPECT_EQ(client.LastError(), ECONNREFUSED);
}

TEST(Socket, ClosedAndMovedFromSocketsFailEveryCall)
{
	UdpSocket udp = UdpSocket::Open();
	int handle = udp.GetHandle();
	ASSERT_GE(handle, 0);
	// The move hands over the same system handle, and the source is left closed and may still be
	// called.
	UdpSocket owner = std::move(udp);
	EXPECT_EQ(owner.GetHandle(), handle);
	EXPECT_FALSE(udp.IsOpen());

	char buffer[4];
	SocketAddress from;
	EXPECT_EQ(udp.SendTo(SocketAddress::Loopback(9), "x", 1).Outcome, SocketOutcome::Failed);
	EXPECT_EQ(udp.LastError(), EBADF);
	EXPECT_EQ(udp.ReceiveFrom(buffer, sizeof(buffer), from).Outcome, SocketOutcome::Failed);
	EXPECT_FALSE(udp.Bind(SocketAddress::Loopback(0)));
	EXPECT_FALSE(udp.LocalAddress().has_value());

	// These were never opened, unlike the moved-from socket above, and must fail in the same way.
	TcpSocket tcp;
	TcpSocket accepted;
	EXPECT_EQ(tcp.Connect(SocketAddress::Loopback(9)), SocketOutcome::Failed);
	EXPECT_EQ(tcp.FinishConnect(), SocketOutcome::Failed);
	EXPECT_FALSE(tcp.Listen());
	EXPECT_EQ(tcp.Accept(accepted), SocketOutcome::Failed);
	EXPECT_EQ(tcp.Send("x", 1).Outcome, SocketOutcome::Failed);
	EXPECT_EQ(tcp.Receive(buffer, sizeof(buffer)).Outcome, SocketOutcome::Failed);
	EXPECT_EQ(tcp.LastError(), EBADF);

	// Closing twice is harmless; assigning over an open socket closes it.
	owner.Close();
	owner.Close();
	// Asking for the flags of a handle that is no longer open gives -1. Nothing has been opened
	// since the close, so the number cannot have been given out again.
	EXPECT_EQ(fcntl(handle, F_GETFD), -1);
	UdpSocket replaced = UdpSocket::Open();
	int first = replaced.GetHandle();
	// The new socket is opened before the assignment closes the old one, so it gets a different
	// handle and the old number stays free for the check below.
	replaced = UdpSocket::Open();
	EXPECT_TRUE(replaced.IsOpen());
	EXPECT_EQ(fcntl(first, F_GETFD), -1);
}
