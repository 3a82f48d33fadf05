/*
 * Checks the resolver that looks up host names on a limited number of threads and writes each
 * outcome into a block shared with the asker. The tests replace the system's look-up with
 * functions of their own, submit hosts and poll the block under its mutex until it leaves
 * Resolving. Gate holds look-ups back, which makes the thread limit and the queue behind it
 * visible. Since the resolver's state is shared by the whole process, the fixture waits for its
 * threads to end before and after each test.
 */
#include "Network/HostResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>

namespace
{
	// The resolver's threads and levers are process-wide: each test starts with none running and leaves the
	// system's look-up in place.
	class HostResolverTest : public testing::Test
	{
	protected:
		void SetUp() override { ASSERT_TRUE(WaitIdle()); }
		void TearDown() override
		{
			// Both levers are put back before the wait, so the next test finds neither the failure
			// switch nor a look-up left over from this one.
			HostResolver::FailThreadStarts(false);
			HostResolver::SetLookup({});
			EXPECT_TRUE(WaitIdle());
		}

		static bool WaitIdle()
		{
			// Polls for about five seconds at most, 500 rounds of 10 ms, and then asks once more
			// so that a timeout gives false.
			for (int i = 0; i < 500 && HostResolver::RunningThreads() > 0; i++)
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
			return HostResolver::RunningThreads() == 0;
		}

		static int StateOf(HostLookup& lookup)
		{
			// The resolver's threads write the state, so it is read under the block's own mutex.
			std::lock_guard<std::mutex> lock(lookup.ResolveMutex);
			return lookup.ResolveState;
		}

		static bool WaitDone(HostLookup& lookup)
		{
			// Gives up after about two seconds. The tests read Address only after this has seen
			// the state leave Resolving.
			for (int i = 0; i < 1000 && StateOf(lookup) == HostLookup::Resolving; i++)
				std::this_thread::sleep_for(std::chrono::milliseconds(2));
			return StateOf(lookup) != HostLookup::Resolving;
		}
	};

	// A look-up that holds every call until released, and notes the hosts asked for and how many ran at once.
	struct Gate
	{
		// Guards the fields below, which several resolver threads change at once.
		std::mutex Mutex;
		std::condition_variable Changed;
		bool Open = false;
		int Running = 0, MostRunning = 0;
		std::vector<std::string> Hosts;

		HostResolver::LookupFunction Function()
		{
			// The function captures this gate by pointer, so the gate must outlive every look-up
			// that runs through it.
			return [this](const std::string& host) -> std::optional<uint32_t> {
				std::unique_lock<std::mutex> lock(Mutex);
				Hosts.push_back(host);
				// Counts this call before comparing: when a second call enters while one is held,
				// Running becomes 2 and so does MostRunning.
				MostRunning = std::max(MostRunning, ++Running);
				Changed.notify_all();
				// Waiting lets go of the mutex, so other calls can enter and be counted. Once Open
				// is set, later calls pass without stopping.
				Changed.wait(lock, [&] { return Open; });
				Running--;
				return inet_addr("10.9.8.7");
			};
		}
		bool WaitRunning(int count)
		{
			std::unique_lock<std::mutex> lock(Mutex);
			// Wants exactly this many calls held at once, and gives false if that has not happened
			// within five seconds.
			return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return Running == count; });
		}
		void Release()
		{
			std::lock_guard<std::mutex> lock(Mutex);
			Open = true;
			Changed.notify_all();
		}
	};
}

TEST_F(HostResolverTest, SystemLookupAnswersDottedAddressesAndLocalhost)
{
	EXPECT_EQ(HostResolver::SystemLookup("127.0.0.1"), htonl(INADDR_LOOPBACK));
	std::optional<uint32_t> local = HostResolver::SystemLookup("localhost");
	ASSERT_TRUE(local.has_value());
	// Any 127.x.x.x address will do, because a system may map localhost to another one than
	// 127.0.0.1. In host order the first number is the top byte.
	EXPECT_EQ(ntohl(*local) >> 24, 127u);
}

TEST_F(HostResolverTest, OutcomesLandInTheAskersBlock)
{
	HostResolver::SetLookup([](const std::string& host) -> std::optional<uint32_t> {
		if (host == "found")
			return inet_addr("10.0.0.1");
		if (host == "all-bits")
			return 0xFFFFFFFFu;
		return std::nullopt;
	});
	struct Case
	{
		const char* Host;
		int State;
		uint32_t Address;
	};
	const Case cases[] = {
		{ "found", HostLookup::Succeeded, inet_addr("10.0.0.1") },
		{ "missing", HostLookup::Failed, 0xFFFFFFFFu },
		// An answer of all bits set is no address.
		{ "all-bits", HostLookup::Failed, 0xFFFFFFFFu },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Host);
		auto lookup = std::make_shared<HostLookup>();
		ASSERT_TRUE(HostResolver::Submit(c.Host, lookup));
		ASSERT_TRUE(WaitDone(*lookup));
		EXPECT_EQ(StateOf(*lookup), c.State);
		EXPECT_EQ(lookup->Address, c.Address);
	}
}

TEST_F(HostResolverTest, AtMostMaxThreadsRunTheRestQueueAndDroppedAsksAreSkipped)
{
	Gate gate;
	HostResolver::SetLookup(gate.Function());
	std::vector<std::shared_ptr<HostLookup>> kept;
	// Two asks more than there are threads, so two must wait in the queue while the gate is shut.
	for (int i = 0; i < HostResolver::MaxThreads + 2; i++)
	{
		kept.push_back(std::make_shared<HostLookup>());
		ASSERT_TRUE(HostResolver::Submit("kept" + std::to_string(i), kept.back()));
	}
	ASSERT_TRUE(gate.WaitRunning(HostResolver::MaxThreads));
	EXPECT_EQ(HostResolver::RunningThreads(), HostResolver::MaxThreads);
	// Queued behind the busy threads, then dropped by its asker: no thread looks it up.
	{
		// The asker's pointer goes at the closing brace, while every thread is still held at the
		// gate.
		auto dropped = std::make_shared<HostLookup>();
		ASSERT_TRUE(HostResolver::Submit("dropped", dropped));
	}
	gate.Release();
	for (auto& lookup : kept)
	{
		ASSERT_TRUE(WaitDone(*lookup));
		EXPECT_EQ(StateOf(*lookup), HostLookup::Succeeded);
	}
	// With all threads ended, the gate's fields can be read without its mutex, and no thread still
	// uses the gate when it goes out of scope.
	ASSERT_TRUE(WaitIdle());
	EXPECT_EQ(gate.MostRunning, HostResolver::MaxThreads);
	std::set<std::string> hosts(gate.Hosts.begin(), gate.Hosts.end());
	EXPECT_EQ(hosts.size(), kept.size());
	EXPECT_FALSE(hosts.count("dropped"));
}

TEST_F(HostResolverTest, ASubmitThatNoThreadCanServeIsRefused)
{
	HostResolver::FailThreadStarts(true);
	// The same block is submitted again below: a refused ask does not spoil it for a later one.
	auto lookup = std::make_shared<HostLookup>();
	EXPECT_FALSE(HostResolver::Submit("anywhere", lookup));
	EXPECT_EQ(HostResolver::RunningThreads(), 0);
	// Taken again once threads start.
	HostResolver::FailThreadStarts(false);
	HostResolver::SetLookup([](const std::string&) -> std::optional<uint32_t> { return inet_addr("10.0.0.2"); });
	EXPECT_TRUE(HostResolver::Submit("anywhere", lookup));
	ASSERT_TRUE(WaitDone(*lookup));
	EXPECT_EQ(lookup->Address, inet_addr("10.0.0.2"));
}
