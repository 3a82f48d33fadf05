/*
 * Probe commands that run the internet links' natives directly and print results as plain text.
 * One converts address texts both ways without any game. The other two build a LinkGame, create a
 * UdpLink in it and call the natives on that link, either sending one datagram to a local socket
 * or ticking until a resolve event sets a shared flag. Failed parses, sends and lookups show up in
 * the printed text, while the handlers still return 0.
 */
#include "Probe.h"

#include "Native/Network/NInternetLink.h"
#include "Native/Network/NUdpLink.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/UClass.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/World/ULevelInfo.h"
#include "Utils/BitfieldBool.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
	// ipaddr TEXT...: "TEXT ok=B addr=A port=P text=S" per text.
	int IpAddrText(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: ipaddr TEXT...");
		for (const std::string& text : args)
		{
			IpAddr address;
			// A text that fails to parse still gets its line, with ok=false and whatever address
			// holds after the call.
			bool ok = UInternetLink::StringToIpAddr(text, address);
			std::cout << text << " ok=" << (ok ? "true" : "false") << " addr=" << address.Addr << " port=" << address.Port
					  << " text=" << UInternetLink::IpAddrToString(address) << "\n";
		}
		return 0;
	}

	// The Deus Ex mini game, whose IpDrv package declares the links, and a level info that has begun play.
	struct LinkGame
	{
		LinkGame()
		{
			UClass* infoClass = Packages.FindClass(NameString("Engine.LevelInfo"));
			infoClass->LoadNow();
			Info = UObject::Cast<ULevelInfo>(Transient()->NewObject(NameString("LevelInfo0"), infoClass, ObjectFlags::NoFlags, true));
			Info->bBegunPlay() = true;
		}

		::Package* Transient() { return Packages.GetPackage(NameString("Transient")); }

		UUdpLink* NewUdpLink()
		{
			UClass* cls = Packages.FindClass(NameString("IpDrv.UdpLink"));
			cls->LoadNow();
			UUdpLink* link = UObject::Cast<UUdpLink>(Transient()->NewObject(NameString("UdpLink0"), cls, ObjectFlags::NoFlags, true));
			link->Level() = Info;
			return link;
		}

		// Declaration order matters: Packages is built from Game.Info and Running takes the
		// address of Packages, so each must follow the one it uses. Destruction runs in reverse,
		// ending the running scope before its manager goes.
		MiniGame Game{ MiniGameOptions{ "DeusEx", 500, 1112 } };
		PackageManager Packages{ Game.Info };
		RunningPackagesScope Running{ &Packages };
		ULevelInfo* Info = nullptr;
	};

	// udp-send TEXT [--linemode]: a link bound to a port of the system's choice sends TEXT through the
	// natives to a receiver on 127.0.0.1, which prints what arrived.
	int UdpSend(const std::vector<std::string>& args)
	{
		const char* usage = "usage: udp-send TEXT [--linemode]";
		// The flag counts only as the second word, so a lone --linemode is sent as the text
		// itself.
		if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--linemode"))
			ProbeUsageError(usage);
		int receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t size = sizeof(address);
		// The port is still zero here, so bind lets the system pick one, and getsockname writes it
		// back into address for the send below.
		if (receiver < 0 || ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
			::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size) != 0)
			throw std::runtime_error("Could not open the loopback receiver");

		LinkGame game;
		UUdpLink* link = game.NewUdpLink();
		link->SetByte(NameString("LinkMode"), args.size() == 2 ? 1 : 0);
		int port = 0;
		NUdpLink::BindPort(link, 0, std::nullopt, port);
		std::cout << "bound " << port << "\n";
		uint32_t word = 0;
		BitfieldBool sent{ &word, 1 };
		// Address and port go in as sockaddr_in holds them, in network byte order. The receiver is
		// already bound, so the datagram can wait in its queue until recv, all on one thread.
		NUdpLink::SendText(link, { int32_t(address.sin_addr.s_addr), int32_t(address.sin_port) }, args[0], sent);
		std::cout << "sent " << (bool(sent) ? "true" : "false") << "\n";
		pollfd fd{ receiver, POLLIN, 0 };
		// A timeout after two seconds gives 0 and an error gives -1; both end in "received
		// nothing".
		if (::poll(&fd, 1, 2000) == 1)
		{
			// Larger than any UDP payload over IPv4 (65507 bytes), so recv cannot cut the datagram
			// short.
			std::vector<uint8_t> bytes(70000);
			ssize_t got = ::recv(receiver, bytes.data(), bytes.size(), 0);
			std::cout << "received";
			for (ssize_t i = 0; i < got; i++)
			{
				// Room for a space, two digits and the terminator: byte 10 becomes " 0a".
				char hex[4];
				std::snprintf(hex, sizeof(hex), " %02x", bytes[size_t(i)]);
				std::cout << hex;
			}
			std::cout << "\n";
		}
		else
			std::cout << "received nothing\n";
		::close(receiver);
		return 0;
	}

	// Set by either handler below and polled by the loop in Resolve.
	bool ResolveEnded = false;

	void PrintResolved(UObject*, const IpAddr& address)
	{
		std::cout << "event Resolved\naddr " << UInternetLink::IpAddrToString(address) << "\n";
		ResolveEnded = true;
	}

	void PrintResolveFailed(UObject*)
	{
		std::cout << "event ResolveFailed\n";
		ResolveEnded = true;
	}

	// resolve HOST: a link looks the host up and is ticked until its event (10 s at most).
	int Resolve(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: resolve HOST");
		LinkGame game;
		// Both handlers are registered before the lookup starts, so whichever event comes has its
		// function in place.
		RegisterVMNativeFunc_1<const IpAddr&>("InternetLink", "Resolved", &PrintResolved, 0);
		RegisterVMNativeFunc_0("InternetLink", "ResolveFailed", &PrintResolveFailed, 0);
		UUdpLink* link = game.NewUdpLink();
		NInternetLink::Resolve(link, args[0]);
		auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		// The limit is real time on the steady clock, not the sum of the tick deltas.
		while (!ResolveEnded && std::chrono::steady_clock::now() < end)
		{
			link->Tick(0.01f);
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		if (!ResolveEnded)
			std::cout << "no event\n";
		return 0;
	}
}

ProbeCommands GetInternetProbeCommands()
{
	return {
		{ "ipaddr", "TEXT...: each address text as the links read it (TEXT ok=B addr=A port=P text=S)", IpAddrText },
		{ "udp-send", "TEXT [--linemode]: a UdpLink on a port of the system's choice sends TEXT to a loopback receiver (bound P, sent B, "
			"received HEX...)", UdpSend },
		{ "resolve", "HOST: a link looks HOST up and is ticked until its event (event Resolved + addr A:P, or event ResolveFailed)", Resolve },
	};
}
