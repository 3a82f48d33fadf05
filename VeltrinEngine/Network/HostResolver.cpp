/*
 * Resolves host names on a limited number of detached threads. Submit queues a request and starts
 * a thread if fewer than MaxThreads run; Serve takes requests in order and Store writes each
 * outcome into the caller's shared block. One mutex guards the queue, the thread count and the
 * settings, while each block has its own.
 */
#include "Network/HostResolver.h"

#include <deque>
#include <system_error>
#include <thread>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
	struct Request
	{
		std::string Host;
		std::shared_ptr<HostLookup> Lookup;
	};

	// Never destroyed: detached look-up threads may still use it while the process exits.
	struct ResolverState
	{
		std::mutex Mutex;
		std::deque<Request> Queue;
		// Counts threads that may still take work; read and changed only under Mutex.
		int Running = 0;
		bool FailStarts = false;
		HostResolver::LookupFunction Lookup;
	};

	ResolverState& State()
	{
		static ResolverState* state = new ResolverState;
		return *state;
	}

	void Store(HostLookup& lookup, std::optional<uint32_t> address)
	{
		std::lock_guard<std::mutex> lock(lookup.ResolveMutex);
		bool found = address && *address != 0xFFFFFFFFu;
		lookup.ResolveState = found ? HostLookup::Succeeded : HostLookup::Failed;
		lookup.Address = found ? *address : 0xFFFFFFFFu;
	}

	// One look-up thread: serves the queue until it is empty.
	void Serve()
	{
		ResolverState& state = State();
		while (true)
		{
			Request request;
			HostResolver::LookupFunction lookup;
			{
				std::lock_guard<std::mutex> lock(state.Mutex);
				if (state.Queue.empty())
				{
					// Lowered under the same lock that found the queue empty, so Submit cannot
					// count on a thread that is about to leave.
					state.Running--;
					return;
				}
				request = std::move(state.Queue.front());
				state.Queue.pop_front();
				// Copied under the lock, then called without it: a slow look-up does not hold up
				// Submit, and SetLookup affects only requests taken later.
				lookup = state.Lookup ? state.Lookup : HostResolver::SystemLookup;
			}
			// Nobody waits for an outcome whose block only this thread holds.
			if (request.Lookup.use_count() == 1)
				continue;
			Store(*request.Lookup, lookup(request.Host));
		}
	}
}

bool HostResolver::Submit(const std::string& host, std::shared_ptr<HostLookup> lookup)
{
	ResolverState& state = State();
	std::lock_guard<std::mutex> lock(state.Mutex);
	state.Queue.push_back({ host, std::move(lookup) });
	if (state.Running >= MaxThreads)
		return true;
	try
	{
		if (state.FailStarts)
			throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
		// The new thread waits for the mutex held here, so it cannot lower Running before the next
		// line raises it.
		std::thread(Serve).detach();
		state.Running++;
	}
	catch (const std::system_error&)
	{
		// A running thread will come to it; without one it would wait for good.
		if (state.Running > 0)
			return true;
		// The lock has been held since the push, so the last entry is still this request.
		state.Queue.pop_back();
		return false;
	}
	return true;
}

std::optional<uint32_t> HostResolver::SystemLookup(const std::string& host)
{
	addrinfo hints{};
	hints.ai_family = AF_INET;
	// Naming one socket type avoids a repeated entry for each type; only the first result is read.
	hints.ai_socktype = SOCK_DGRAM;
	addrinfo* results = nullptr;
	if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0 || !results)
		return std::nullopt;
	std::optional<uint32_t> address;
	// s_addr is in network byte order and is returned unchanged.
	if (results->ai_family == AF_INET && results->ai_addr)
		address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
	freeaddrinfo(results);
	return address;
}

void HostResolver::SetLookup(LookupFunction lookup)
{
	ResolverState& state = State();
	std::lock_guard<std::mutex> lock(state.Mutex);
	state.Lookup = std::move(lookup);
}

void HostResolver::FailThreadStarts(bool fail)
{
	ResolverState& state = State();
	std::lock_guard<std::mutex> lock(state.Mutex);
	state.FailStarts = fail;
}

int HostResolver::RunningThreads()
{
	ResolverState& state = State();
	std::lock_guard<std::mutex> lock(state.Mutex);
	return state.Running;
}
