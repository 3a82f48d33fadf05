/*
 * Exercises the link natives: converting address texts, sending over UDP, the stubbed TCP and web
 * calls, and looking up host names. Calls go straight to the natives, against real sockets on the
 * loopback address and a host look-up that a test can replace. Events come back another way: two
 * registered handlers append them to one shared list, and a look-up's result gets there when its
 * link is ticked. A test therefore clears the list, makes the request, ticks the link and compares
 * the list. IpAddr holds address and port in network byte order, while BindPort answers in host
 * order.
 */
#include "Native/Network/NInternetLink.h"
#include "Native/Network/NTcpLink.h"
#include "Native/Network/NUdpLink.h"
#include "Native/Network/NWebRequest.h"
#include "Native/Network/NWebResponse.h"

#include "Native/NativeTestSupport.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "UObject/UClass.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/World/ULevelInfo.h"
#include "Utils/GC.h"
#include "Network/HostResolver.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
	// The events the links raise, as "Resolved A.B.C.D:P" and "ResolveFailed".
	std::vector<std::string> Raised;

	void OnResolved(UObject*, const IpAddr& address)
	{
		Raised.push_back("Resolved " + UInternetLink::IpAddrToString(address));
	}

	void OnResolveFailed(UObject*)
	{
		Raised.push_back("ResolveFailed");
	}

	// The Deus Ex kit, whose IpDrv package declares the links (and their Resolved and ResolveFailed events),
	// and a level info that has begun play for the links to be in.
	class LinkWorld : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// Binds the handlers under the class and event names, so that an event raised by a
			// link ends up in the list.
			RegisterVMNativeFunc_1<const IpAddr&>("InternetLink", "Resolved", &OnResolved, 0);
			RegisterVMNativeFunc_0("InternetLink", "ResolveFailed", &OnResolveFailed, 0);
			// The list is global and outlives the fixture, so events from an earlier test in the
			// same process are dropped here.
			Raised.clear();
			UClass* infoClass = Packages.FindClass(NameString("Engine.LevelInfo"));
			infoClass->LoadNow();
			Info = UObject::Cast<ULevelInfo>(Transient()->NewObject(NameString("LevelInfo0"), infoClass, ObjectFlags::NoFlags, true));
			Info->bBegunPlay() = true;
		}
		// An empty function puts the system's resolver back, also after a failed assertion. The
		// look-ups that tests install refer to their local variables, which are gone once the test
		// body has returned.
		void TearDown() override { HostResolver::SetLookup({}); }

		::Package* Transient() { return Packages.GetPackage(NameString("Transient")); }

		// Makes a link of the named IpDrv class and puts it in the level. T has to match the
		// class, since the new object is cast to it. Count keeps the names unique across classes
		// and has already been raised when it is used as the index: the first link is UdpLink0
		// with ActorIndex 1.
		template<typename T>
		T* Make(const std::string& className)
		{
			UClass* cls = Packages.FindClass(NameString("IpDrv." + className));
			cls->LoadNow();
			T* link = UObject::Cast<T>(Transient()->NewObject(NameString(className + std::to_string(Count++)), cls, ObjectFlags::NoFlags, true));
			link->Level() = Info;
			// Listed as in a level, so that it can be destroyed.
			link->ActorIndex = Count;
			return link;
		}

		// Ticks until an event arrives or the time is up.
		static void TickUntilRaised(UInternetLink* link, double seconds)
		{
			// Running out of time is not reported here; the caller sees it when it compares the
			// list. An event already in the list ends the wait before the first tick, so callers
			// clear the list first.
			auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
			while (Raised.empty() && std::chrono::steady_clock::now() < end)
			{
				link->Tick(0.01f);
				std::this_thread::sleep_for(std::chrono::milliseconds(2));
			}
		}

		// The order of these members matters: the package manager is built from the game's info
		// and the scope takes the manager. Members are destroyed in reverse, so each goes away
		// before what it was built from.
		MiniGame Game{ MiniGameOptions{ "DeusEx", 500, 1112 } };
		PackageManager Packages{ Game.Info };
		RunningPackagesScope Running{ &Packages };
		ULevelInfo* Info = nullptr;
		int Count = 0;
	};

	// A UDP socket on 127.0.0.1 with a port of the system's choice.
	struct Receiver
	{
		Receiver()
		{
			Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
			sockaddr_in address{};
			address.sin_family = AF_INET;
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			EXPECT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
			// The socket was bound to port 0, so its real port is known only by asking for its
			// name.
			socklen_t size = sizeof(address);
			::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size);
			// Both fields are copied without swapping, so that Address can be handed to a native
			// as it is.
			Address = { int32_t(address.sin_addr.s_addr), int32_t(address.sin_port) };
		}
		~Receiver() { ::close(Socket); }

		// The bytes of the next datagram as hex pairs; none within the wait.
		std::optional<std::string> Next(int waitMs = 2000)
		{
			pollfd fd{ Socket, POLLIN, 0 };
			// The limit keeps a lost datagram from hanging the test. A datagram without bytes also
			// makes the socket readable, so it comes back as an empty string, which differs from
			// nullopt.
			if (::poll(&fd, 1, waitMs) != 1)
				return std::nullopt;
			// More than a UDP datagram over IPv4 can carry (65507 bytes), so nothing is cut off.
			std::vector<uint8_t> bytes(70000);
			ssize_t got = ::recv(Socket, bytes.data(), bytes.size(), 0);
			std::string hex;
			for (ssize_t i = 0; i < got; i++)
			{
				// Room for a space, two hex digits and the closing zero.
				char pair[4];
				std::snprintf(pair, sizeof(pair), "%s%02x", i ? " " : "", bytes[size_t(i)]);
				hex += pair;
			}
			return hex;
		}

		int Socket = -1;
		IpAddr Address;
	};

	// The port as IpAddr stores it. On a little-endian machine 7777, which is 0x1E61, becomes
	// 0x611E, or 24862.
	int32_t NetPort(int port)
	{
		return int32_t(htons(uint16_t(port)));
	}

	// A look-up that waits until released, counting the calls that run at once.
	struct HeldLookup
	{
		// Guards Open and the plain counters while look-ups run. Finished is atomic because
		// WaitFinished reads it without the lock.
		std::mutex Mutex;
		std::condition_variable Released;
		bool Open = false;
		int Running = 0, MostRunning = 0, Calls = 0;
		std::atomic<int> Finished{ 0 };

		// The returned function keeps a pointer to this object, which must therefore outlive the
		// look-ups started with it.
		HostResolver::LookupFunction Function()
		{
			return [this](const std::string&) -> std::optional<uint32_t> {
				std::unique_lock<std::mutex> lock(Mutex);
				Calls++;
				Running++;
				MostRunning = std::max(MostRunning, Running);
				// Waiting gives up the mutex, so further look-ups can enter and be counted while
				// this one is held. Open stays true after Release, so a look-up that starts later
				// passes straight through.
				Released.wait(lock, [&] { return Open; });
				Running--;
				Finished++;
				return inet_addr("10.1.2.3");
			};
		}
		// Look-ups are counted on entry, so a held one shows here and tells a test that its thread
		// has really begun.
		int Started()
		{
			std::lock_guard<std::mutex> lock(Mutex);
			return Calls;
		}
		void Release()
		{
			std::lock_guard<std::mutex> lock(Mutex);
			Open = true;
			Released.notify_all();
		}
		// Gives up after about five seconds (500 waits of 10 ms) without failing; the caller
		// checks the counts itself.
		void WaitFinished(int count)
		{
			for (int i = 0; i < 500 && Finished < count; i++)
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	};
}

TEST(InternetLink, AddressTextsConvertAsTheScriptsExpect)
{
	struct Case
	{
		const char* Text;
		bool Ok;
		int32_t Addr;
		int32_t Port;
	};
	const int32_t tenOne = int32_t(inet_addr("10.0.0.1"));
	// Without a port in the text the port is 7777, stored as 24862. A port is cut to its low 16
	// bits before it is judged, and 0 and 65535 are refused: 65536 becomes 0 and -1 becomes 65535,
	// so both fail, while 70000 passes as 4464. A host name or an empty text gives the address -1.
	const Case cases[] = {
		{ "127.0.0.1:7777", true, 16777343, 24862 },
		{ "10.0.0.1:7778", true, tenOne, NetPort(7778) },
		{ "10.0.0.1", true, tenOne, 24862 },
		{ "10.0.0.1:70000", true, tenOne, 28689 }, // the low 16 bits: 4464
		{ "10.0.0.1:80:90", true, tenOne, NetPort(80) },
		{ "10.0.0.1:0", false, tenOne, 0 },
		{ "10.0.0.1:65535", false, tenOne, 0xFFFF },
		{ "10.0.0.1:65536", false, tenOne, 0 },
		{ "10.0.0.1:-1", false, tenOne, 0xFFFF },
		{ "10.0.0.1:abc", false, tenOne, 0 },
		{ "example.com:80", false, -1, NetPort(80) },
		{ "", false, -1, 24862 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		// Starting from 5, 5 shows that both fields are written even when the text is refused.
		IpAddr address{ 5, 5 };
		EXPECT_EQ(UInternetLink::StringToIpAddr(c.Text, address), c.Ok);
		EXPECT_EQ(address.Addr, c.Addr);
		EXPECT_EQ(address.Port, c.Port);
	}
	EXPECT_EQ(UInternetLink::IpAddrToString({ 16777343, 24862 }), "127.0.0.1:7777");
	EXPECT_EQ(UInternetLink::IpAddrToString({ -1, 0 }), "255.255.255.255:0");
	// Bits above the low 16 of the port are ignored: 0x0001611E reads as 0x611E, which is port
	// 7777.
	EXPECT_EQ(UInternetLink::IpAddrToString({ 16777343, 0x0001611E }), "127.0.0.1:7777");
}

TEST_F(LinkWorld, UdpLinkSendsTheExactBytesAndReceivesNothing)
{
	Receiver receiver;
	UUdpLink* link = Make<UUdpLink>("UdpLink");
	int port = 0;
	NUdpLink::BindPort(link, 0, std::nullopt, port);
	ASSERT_GT(port, 0);
	IpAddr local;
	NInternetLink::GetLocalIP(link, local);
	EXPECT_EQ(local.Addr, 0);
	EXPECT_EQ(local.Port, NetPort(port));
	// A second bind fails and keeps the address; ports outside 0..65535 bind nothing.
	for (int other : { 0, 70000, -1 })
	{
		int again = -1;
		NUdpLink::BindPort(link, other, std::nullopt, again);
		EXPECT_EQ(again, 0);
	}
	EXPECT_EQ(link->LocalAddress.Port, NetPort(port));

	struct Case
	{
		const char* Text;
		uint8_t LinkMode;
		const char* Bytes;
	};
	// Mode 1 appends CR LF and mode 0 sends the text as it is. The empty text in mode 0 still goes
	// out, as a datagram without bytes, so an empty string is expected and not nullopt.
	for (const Case& c : { Case{ "abc", 0, "61 62 63" }, Case{ "abc", 1, "61 62 63 0d 0a" }, Case{ "", 0, "" }, Case{ "", 1, "0d 0a" } })
	{
		SCOPED_TRACE(std::string(c.Text) + " mode " + std::to_string(c.LinkMode));
		link->SetByte(NameString("LinkMode"), c.LinkMode);
		BoolSlot sent;
		NUdpLink::SendText(link, receiver.Address, c.Text, sent.Ref);
		EXPECT_TRUE(sent.Check());
		EXPECT_EQ(receiver.Next(), std::optional<std::string>(c.Bytes));
	}

	// The receiver answers; the link reads nothing and keeps the out-arguments.
	sockaddr_in back{};
	back.sin_family = AF_INET;
	back.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	back.sin_port = htons(uint16_t(port));
	ASSERT_EQ(::sendto(receiver.Socket, "echo", 4, 0, reinterpret_cast<sockaddr*>(&back), sizeof(back)), 4);
	// Gives the datagram time to arrive, so that reading nothing is the native's doing and not a
	// matter of timing.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	IpAddr from{ 1, 2 };
	std::string text = "kept";
	int read = -1;
	NUdpLink::ReadText(link, from, text, read);
	EXPECT_EQ(read, 0);
	EXPECT_EQ(text, "kept");
	EXPECT_EQ(from.Addr, 1);
	uint8_t byte = 9;
	NUdpLink::ReadBinary(link, from, 1, byte, read);
	EXPECT_EQ(read, 0);
	EXPECT_EQ(byte, 9);
	BoolSlot binary;
	NUdpLink::SendBinary(link, receiver.Address, 1, 7, binary.Ref);
	EXPECT_FALSE(binary.Check());
	EXPECT_EQ(receiver.Next(100), std::nullopt);

	int lastError = -1;
	NInternetLink::GetLastError(link, lastError);
	EXPECT_EQ(lastError, 0);
	BoolSlot pending;
	// The answer follows the DataPending property and not the socket: it is false although the
	// datagram sent above was never read, and true once the property is 3.
	NInternetLink::IsDataPending(link, pending.Ref);
	EXPECT_FALSE(pending.Check());
	link->SetInt(NameString("DataPending"), 3);
	NInternetLink::IsDataPending(link, pending.Ref);
	EXPECT_TRUE(pending.Check());
}

TEST_F(LinkWorld, UdpLinkRefusesBadAddressesAndOversizedTextsBeforeSending)
{
	Receiver receiver;
	UUdpLink* link = Make<UUdpLink>("UdpLink");
	int port = 0;
	NUdpLink::BindPort(link, 0, std::nullopt, port);
	struct Case
	{
		const char* What;
		IpAddr Address;
		size_t Size;
		uint8_t LinkMode;
		bool Sent;
	};
	const IpAddr good = receiver.Address;
	// A UDP datagram over IPv4 carries at most 65507 bytes: 65535 less 20 for the IP header and 8
	// for the UDP header. The CR LF of mode 1 counts too, so 65506 + 2 = 65508 is refused.
	const Case cases[] = {
		{ "address 0", { 0, good.Port }, 3, 0, false },
		{ "address -1", { -1, good.Port }, 3, 0, false },
		{ "port 0", { good.Addr, 0 }, 3, 0, false },
		{ "65507 bytes", good, 65507, 0, true },
		{ "65508 bytes", good, 65508, 0, false },
		{ "65506 bytes and CR LF", good, 65506, 1, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		link->SetByte(NameString("LinkMode"), c.LinkMode);
		BoolSlot sent;
		NUdpLink::SendText(link, c.Address, std::string(c.Size, 'x'), sent.Ref);
		EXPECT_EQ(sent.Check(), c.Sent);
		// A refused send waits out its whole time, hence the short 50 ms; one that must arrive
		// gets two seconds.
		EXPECT_EQ(receiver.Next(c.Sent ? 2000 : 50).has_value(), c.Sent);
	}

	// Absent, the port is 7777 (unless something else holds it).
	UUdpLink* fixed = Make<UUdpLink>("UdpLink");
	int bound = -1;
	NUdpLink::BindPort(fixed, std::nullopt, std::nullopt, bound);
	// An answer of 0 is accepted if the port is really taken, in which case the same bind made
	// here must fail as well.
	if (bound == 0)
	{
		Receiver probe;
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_port = htons(7777);
		int other = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << "7777 was free, yet BindPort failed";
		::close(other);
	}
	else
		EXPECT_EQ(bound, 7777);

	// Destroying the actor closes its socket, before the collector frees it.
	int socket = link->Socket.GetHandle();
	// The handle is noted before this call, because afterwards the link holds -1 and no longer
	// tells which descriptor to check.
	EXPECT_TRUE(link->Destroy());
	EXPECT_EQ(link->Socket.GetHandle(), -1);
	// F_GETFD fails on a closed descriptor. Nothing may open a descriptor between Destroy and this
	// check, as the system hands out freed numbers again.
	EXPECT_EQ(fcntl(socket, F_GETFD), -1);
	BoolSlot sent;
	NUdpLink::SendText(link, good, "late", sent.Ref);
	EXPECT_FALSE(sent.Check());
	fixed->Destroy();
}

TEST_F(LinkWorld, TcpLinkConnectsNowhereAndItsNativesAnswerNothing)
{
	// Non-blocking, so that accept returns -1 at once when no connection is waiting, where a
	// blocking one would hold the test up.
	int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
	ASSERT_EQ(::listen(listener, 4), 0);
	socklen_t size = sizeof(address);
	::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);

	UTcpLink* link = Make<UTcpLink>("TcpLink");
	// Taken after the link is made, so that lines logged while loading its class do not count. The
	// calls up to the comparison must add none.
	size_t logged = Logger::Get().Lines.size();
	BoolSlot result;
	NTcpLink::Open(link, { int32_t(address.sin_addr.s_addr), int32_t(address.sin_port) }, result.Ref);
	EXPECT_FALSE(result.Check());
	for (auto native : { &NTcpLink::Close, &NTcpLink::IsConnected, &NTcpLink::Listen })
	{
		native(link, result.Ref);
		EXPECT_FALSE(result.Check());
	}
	int answer = -1;
	NTcpLink::BindPort(link, 0, true, answer);
	EXPECT_EQ(answer, 0);
	std::string text = "kept";
	NTcpLink::ReadText(link, text, answer);
	EXPECT_EQ(text, "kept");
	uint8_t byte = 9;
	NTcpLink::ReadBinary(link, 1, byte, answer);
	EXPECT_EQ(byte, 9);
	NTcpLink::SendText(link, "abc", answer);
	EXPECT_EQ(answer, 0);
	NTcpLink::SendBinary(link, 1, 7, answer);
	EXPECT_EQ(answer, 0);
	EXPECT_EQ(Logger::Get().Lines.size(), logged);

	// An attempt to connect could still be completing after Open has returned, so the listener
	// gets a moment before it is asked.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(::accept(listener, nullptr, nullptr), -1) << "the listener saw a connection";
	::close(listener);

	// The natives of another class raise the cast error.
	UUdpLink* udp = Make<UUdpLink>("UdpLink");
	EXPECT_ANY_THROW(NTcpLink::Listen(udp, result.Ref));
}

TEST_F(LinkWorld, InternetLinkHandsAFinishedLookUpOverOnceOnTheNextTick)
{
	// Atomic, because the look-up runs on another thread than the test.
	std::atomic<int> calls{ 0 };
	HostResolver::SetLookup([&](const std::string& host) -> std::optional<uint32_t> {
		calls++;
		if (host == "nowhere")
			return std::nullopt;
		// As the system answers for the all-ones address itself.
		return host == "broadcast" || host == "255.255.255.255" ? 0xFFFFFFFFu : inet_addr("10.9.8.7");
	});
	UUdpLink* link = Make<UUdpLink>("UdpLink");
	struct Case
	{
		std::string Host;
		const char* Event;
		int Calls;
	};
	const Case cases[] = {
		{ "10.0.0.1", "Resolved 10.0.0.1:7777", 0 },
		{ "somewhere", "Resolved 10.9.8.7:7777", 1 },
		{ "nowhere", "ResolveFailed", 1 },
		{ "broadcast", "ResolveFailed", 1 },
		{ "255.255.255.255", "ResolveFailed", 1 },
		{ "", "ResolveFailed", 0 },
		{ "a b", "ResolveFailed", 0 },
		{ std::string(254, 'a'), "ResolveFailed", 0 },
		{ "somewhere:80", "Resolved 10.9.8.7:7777", 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Host.substr(0, 20));
		calls = 0;
		Raised.clear();
		NInternetLink::Resolve(link, c.Host);
		TickUntilRaised(link, 5);
		EXPECT_EQ(Raised, std::vector<std::string>{ c.Event });
		EXPECT_EQ(calls, c.Calls);
		// Another tick would raise the event again if the link still kept the finished look-up.
		link->Tick(0.01f);
		EXPECT_EQ(Raised.size(), 1u) << "handed over twice";
	}

	// A look-up that finished before the tick is dropped by a new one: only the new one is reported.
	Raised.clear();
	NInternetLink::Resolve(link, "somewhere");
	// Waits without ticking, so that the first result is ready but not handed over when the second
	// request comes.
	for (int i = 0; i < 500 && link->Lookup && link->Lookup->ResolveState == HostLookup::Resolving; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	NInternetLink::Resolve(link, "10.0.0.2");
	TickUntilRaised(link, 5);
	link->Tick(0.01f);
	EXPECT_EQ(Raised, std::vector<std::string>{ "Resolved 10.0.0.2:7777" });

	// The system's resolver, with a name every machine knows.
	HostResolver::SetLookup({});
	Raised.clear();
	NInternetLink::Resolve(link, "localhost");
	TickUntilRaised(link, 10);
	EXPECT_EQ(Raised, std::vector<std::string>{ "Resolved 127.0.0.1:7777" });
}

TEST_F(LinkWorld, InternetLinkNeverWaitsForALookUpThatHangs)
{
	HeldLookup held;
	HostResolver::SetLookup(held.Function());
	UUdpLink* link = Make<UUdpLink>("UdpLink");
	NInternetLink::Resolve(link, "slow");
	// The look-up is under way (and held) before the ticks.
	for (int i = 0; i < 500 && held.Started() == 0; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	ASSERT_EQ(held.Started(), 1);
	// A tick that waited for the look-up would never return, because nothing releases it until
	// further down.
	for (int i = 0; i < 100; i++)
		link->Tick(0.01f);
	// A second request while the first runs is ignored.
	NInternetLink::Resolve(link, "slower");
	EXPECT_TRUE(Raised.empty());
	// 1 marks a look-up under way and 0 an idle link.
	EXPECT_EQ(link->ResolveState, 1);

	// Destroying and freeing the link return at once; the look-up ends later into its own block.
	auto start = std::chrono::steady_clock::now();
	link->Destroy();
	// The header is fetched while the object is still alive. The link's memory is then given back
	// while its look-up is still held.
	GCHeader* block = GC::HeaderOf(link);
	link->~UUdpLink();
	GC::Free(block);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

	// At most four look-ups run at once; the rest wait their turn, and each is reported.
	std::vector<UUdpLink*> links;
	for (int i = 0; i < 6; i++)
	{
		// The destroyed link's look-up is still held and counts as running while these six are
		// requested.
		links.push_back(Make<UUdpLink>("UdpLink"));
		NInternetLink::Resolve(links.back(), "host" + std::to_string(i));
	}
	// Gives surplus threads time to enter the look-up if nothing kept them out; otherwise the
	// highest count could stay low by chance.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	held.Release();
	held.WaitFinished(7);
	// The first link's look-up and these six make seven; the ignored request for slower would have
	// made it eight.
	EXPECT_EQ(held.Calls, 7);
	EXPECT_LE(held.MostRunning, HostResolver::MaxThreads);
	for (UUdpLink* other : links)
	{
		// The list does not say which link raised an event, so each link is ticked on its own,
		// starting from an empty list.
		Raised.clear();
		TickUntilRaised(other, 5);
		EXPECT_EQ(Raised, std::vector<std::string>{ "Resolved 10.1.2.3:7777" });
	}
}

TEST_F(LinkWorld, InternetLinkGoesBackToIdleWhenNoLookUpThreadCanStart)
{
	// Look-up threads do not belong to one link, so some from an earlier test in the process may
	// still be ending.
	for (int i = 0; i < 500 && HostResolver::RunningThreads() > 0; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	ASSERT_EQ(HostResolver::RunningThreads(), 0);
	HostResolver::FailThreadStarts(true);
	UUdpLink* link = Make<UUdpLink>("UdpLink");
	size_t logged = Logger::Get().Lines.size();
	NInternetLink::Resolve(link, "somewhere");
	// Switched off before the first check, so that a failing assertion cannot leave it on for
	// later tests.
	HostResolver::FailThreadStarts(false);
	// A link left in state 1 would ignore the next request, as it does while a look-up runs.
	EXPECT_EQ(link->ResolveState, 0);
	EXPECT_EQ(link->Lookup, nullptr);
	ASSERT_EQ(Logger::Get().Lines.size(), logged + 1);
	EXPECT_EQ(Logger::Get().Lines.back().Text, "InternetLink.Resolve: no thread could start to look up somewhere");
	// The next request is taken again.
	HostResolver::SetLookup([](const std::string&) -> std::optional<uint32_t> { return inet_addr("10.0.0.3"); });
	NInternetLink::Resolve(link, "somewhere");
	TickUntilRaised(link, 5);
	EXPECT_EQ(Raised, std::vector<std::string>{ "Resolved 10.0.0.3:7777" });
}

TEST(WebStubs, LogOnceAndAnswerNothing)
{
	size_t logged = Logger::Get().Lines.size();
	std::string text = "x";
	int count = 5;
	// The second pass must give the same answers without new lines, since each native logs on its
	// first call. For the lines to appear at all, no earlier test in the process may have called
	// these natives.
	for (int pass = 0; pass < 2; pass++)
	{
		NWebRequest::AddVariable(nullptr, "a", "b");
		NWebRequest::DecodeBase64(nullptr, "aGVsbG8=", text);
		EXPECT_EQ(text, "");
		text = "x";
		// The fallback is not used: even with one given, the answer is an empty text.
		NWebRequest::GetVariable(nullptr, "a", std::string("fallback"), text);
		EXPECT_EQ(text, "");
		NWebRequest::GetVariableCount(nullptr, "a", count);
		EXPECT_EQ(count, 0);
		text = "x";
		NWebRequest::GetVariableNumber(nullptr, "a", 1, std::string("fallback"), text);
		EXPECT_EQ(text, "");
		NWebResponse::ClearSubst(nullptr);
		NWebResponse::IncludeBinaryFile(nullptr, "f");
		NWebResponse::IncludeUHTM(nullptr, "f");
		NWebResponse::Subst(nullptr, "a", "b", true);
	}
	std::vector<std::string> lines;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		lines.push_back(Logger::Get().Lines[i].Text);
	EXPECT_EQ(lines, (std::vector<std::string>{ "Unimplemented: WebRequest.AddVariable", "Unimplemented: WebRequest.DecodeBase64",
		"Unimplemented: WebRequest.GetVariable", "Unimplemented: WebRequest.GetVariableCount", "Unimplemented: WebRequest.GetVariableNumber",
		"Unimplemented: WebResponse.ClearSubst", "Unimplemented: WebResponse.IncludeBinaryFile", "Unimplemented: WebResponse.IncludeUHTM",
		"Unimplemented: WebResponse.Subst" }));
}

TEST(InternetLink, ProbeCommandsPrintAddressesSendsAndLookUps)
{
	// The third text is refused, yet the address and port read from it are still printed.
	ProbeResult texts = RunProbe(VE_PROBE_PATH, { "ipaddr", "127.0.0.1:7777", "10.0.0.1:70000", "10.0.0.1:65536" });
	EXPECT_EQ(texts.Out, "127.0.0.1:7777 ok=true addr=16777343 port=24862 text=127.0.0.1:7777\n"
						 "10.0.0.1:70000 ok=true addr=16777226 port=28689 text=10.0.0.1:4464\n"
						 "10.0.0.1:65536 ok=false addr=16777226 port=0 text=10.0.0.1:0\n");
	ProbeResult sent = RunProbe(VE_PROBE_PATH, { "udp-send", "abc", "--linemode" });
	ASSERT_EQ(sent.ExitCode, 0) << sent.Err;
	// A backward search from position 0 can match only at the very start, so this tests for a
	// prefix.
	EXPECT_EQ(sent.Out.rfind("bound ", 0), 0u) << sent.Out;
	// The line breaks at both ends make sure that whole lines match.
	EXPECT_NE(sent.Out.find("\nsent true\nreceived 61 62 63 0d 0a\n"), std::string::npos) << sent.Out;
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "resolve", "localhost" }).Out, "event Resolved\naddr 127.0.0.1:7777\n");
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "resolve", "255.255.255.255" }).Out, "event ResolveFailed\n");
}
