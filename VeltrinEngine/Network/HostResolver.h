#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The outcome of one host-name look-up, shared by whoever asked for it and the thread that does it, so
// that neither ever waits for the other: the asker may drop its share at any time, and the thread writes
// into the block it still holds.
struct HostLookup
{
	enum State : int32_t
	{
		Idle = 0,
		Resolving = 1,
		Succeeded = 2,
		Failed = 3,
	};

	std::mutex ResolveMutex;
	int32_t ResolveState = Resolving;
	// The IPv4 address in network byte order; all bits set when none was found.
	uint32_t Address = 0xFFFFFFFFu;
};

// Looks host names up on background threads, at most MaxThreads of them at once; the look-ups asked for
// while they are all busy wait in a queue. Look-ups whose asker has dropped its share are skipped.
class HostResolver
{
public:
	static constexpr int MaxThreads = 4;

	// The IPv4 address of a host name in network byte order, or none. Runs on the look-up threads.
	using LookupFunction = std::function<std::optional<uint32_t>(const std::string& host)>;

	// Queues the look-up of host into lookup; false (and nothing queued) when no thread runs and none could
	// be started.
	static bool Submit(const std::string& host, std::shared_ptr<HostLookup> lookup);

	// The system's look-up of an IPv4 host name (getaddrinfo: reentrant, so several threads may run it).
	static std::optional<uint32_t> SystemLookup(const std::string& host);

	// Replaces the look-up the threads run (tests make it slow or fail); an empty function restores the
	// system's. Look-ups that already started keep the function they started with.
	static void SetLookup(LookupFunction lookup);

	// Makes the next thread starts fail, as when the system has no threads left (for tests).
	static void FailThreadStarts(bool fail);
	// The look-up threads alive now.
	static int RunningThreads();
};
