#pragma once

// Side-by-side figures: a benchmark times this project's work and a peer's on the same input in one run
// and prints both and their ratio (this project's time over the peer's), so figures from runs on
// different machines or days compare as ratios.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

extern char** environ;

// The best wall time, in seconds, of up to runs calls of work; no further call starts once two seconds
// have passed, so slow work is timed once.
template<typename Work>
double BestSeconds(int runs, Work&& work)
{
	double best = std::numeric_limits<double>::infinity(), spent = 0;
	for (int i = 0; i < runs && spent < 2; i++)
	{
		auto start = std::chrono::steady_clock::now();
		work();
		double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		best = std::min(best, seconds);
		spent += seconds;
	}
	return best;
}

// The processor time, in seconds, this thread spends in one call of work (user and system time). Time the
// thread waits for a processor is left out: on a machine that others load it swings from run to run.
template<typename Work>
double ThreadCpuSeconds(Work&& work)
{
	auto now = [] {
		timespec t {};
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
		return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
	};
	double start = now();
	work();
	return now() - start;
}

// Keeps the calling thread on one processor while it lives (a program it starts inherits that), then lets it
// go where it ran before: two sides timed on the same processor share what the machine does to it.
class PinnedToProcessor
{
public:
	// The processor is the n-th (modulo their number) of those the thread may run on.
	explicit PinnedToProcessor(int n)
	{
		Pinned = sched_getaffinity(0, sizeof(Before), &Before) == 0;
		int count = Pinned ? CPU_COUNT(&Before) : 0;
		if (count == 0)
			return;
		int wanted = n % count;
		for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
		{
			if (CPU_ISSET(cpu, &Before) && wanted-- == 0)
			{
				cpu_set_t one;
				CPU_ZERO(&one);
				CPU_SET(cpu, &one);
				Pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
				return;
			}
		}
	}
	~PinnedToProcessor()
	{
		if (Pinned)
			sched_setaffinity(0, sizeof(Before), &Before);
	}
	PinnedToProcessor(const PinnedToProcessor&) = delete;
	PinnedToProcessor& operator=(const PinnedToProcessor&) = delete;

private:
	cpu_set_t Before;
	bool Pinned = false;
};

// Runs a program found on PATH with its arguments, standard input from a file (or /dev/null) and its
// output thrown away; true when it ran and exited with 0. With cpuSeconds, the processor time the program
// spent (user and system) is written there.
inline bool RunPeerProgram(const std::vector<std::string>& argv, const std::string& input = "", double* cpuSeconds = nullptr)
{
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid = 0;
	int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0)
		return false;
	int status = 0;
	rusage usage {};
	if (wait4(pid, &status, 0, &usage) != pid)
		return false;
	if (cpuSeconds)
	{
		auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
		*cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
	}
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The best wall time of runs runs of a peer program, or a negative number when it cannot run or fails.
inline double PeerProgramSeconds(const std::vector<std::string>& argv, int runs, const std::string& input = "")
{
	bool ok = true;
	double seconds = BestSeconds(runs, [&] { ok = RunPeerProgram(argv, input) && ok; });
	return ok ? seconds : -1;
}

// The processor time of one run of a peer program, or a negative number when it cannot run or fails.
inline double PeerProgramCpuSeconds(const std::vector<std::string>& argv, const std::string& input = "")
{
	double seconds = -1;
	return RunPeerProgram(argv, input, &seconds) ? seconds : -1;
}

// This project's work and the peer's take turns, each side keeping its best time, so that a swing in the
// machine's load falls on both sides alike. Each side is a callable giving the seconds of one run; a peer
// that could not run gives a negative time, which stays the peer's result.
struct BesideSeconds
{
	double Ours = std::numeric_limits<double>::infinity();
	double Peer = std::numeric_limits<double>::infinity();
};

template<typename Ours, typename Peer>
BesideSeconds BestSecondsInTurns(int turns, Ours&& ours, Peer&& peer)
{
	BesideSeconds best;
	for (int turn = 0; turn < turns; turn++)
	{
		best.Ours = std::min(best.Ours, ours());
		best.Peer = std::min(best.Peer, peer());
	}
	return best;
}

// This project's work beside a peer's, timed in short turns: in each turn both sides run one after the other
// on the same processor, and the result is the turn whose ratio is the median of all the turns'. On a
// machine others load, the same work runs at times about twice as slow as at others, for a few hundred
// milliseconds at a time and on one processor but not another (the time is spent as processor time, not as
// waiting): a side timed in a few long runs, or keeping its best turn, takes its figure from whatever state
// its processor was in, and the ratio swings. Two sides timed back to back on one processor see the same
// state, and a turn that a change of state splits is one of a few, which the median leaves aside. Each side
// counts processor time (ours by ThreadCpuSeconds, the peer's callables by PeerProgramCpuSeconds), which
// leaves out the time a side waits for a processor. The peer's time is that of peer less the best time of
// peerAlone (the peer's fixed start, without the work); a peer that could not run gives a negative time.
template<typename Ours, typename Peer, typename PeerAlone>
BesideSeconds MedianTurnBesidePeer(int turns, Ours&& ours, Peer&& peer, PeerAlone&& peerAlone)
{
	std::vector<BesideSeconds> taken(static_cast<size_t>(turns));
	double aloneBest = std::numeric_limits<double>::infinity();
	for (int turn = 0; turn < turns; turn++)
	{
		PinnedToProcessor pinned(turn);
		BesideSeconds& taking = taken[size_t(turn)];
		taking.Ours = ThreadCpuSeconds(ours);
		taking.Peer = peer();
		double alone = peerAlone();
		if (taking.Peer < 0 || alone < 0)
			return { 0, -1 };
		aloneBest = std::min(aloneBest, alone);
	}
	for (BesideSeconds& turn : taken)
		turn.Peer = std::max(turn.Peer - aloneBest, 1e-9);
	std::nth_element(taken.begin(), taken.begin() + turns / 2, taken.end(),
		[](const BesideSeconds& a, const BesideSeconds& b) { return a.Ours / a.Peer < b.Ours / b.Peer; });
	return taken[size_t(turns / 2)];
}

// Prints both times and the ratio as the benchmark's counters, with the ratio the row must not exceed when
// it has one (scripts/bench gathers these rows into its closing table). A peer that could not run makes the
// row an error that names it (scripts/deps bench installs the peers).
inline void ReportBesidePeer(benchmark::State& state, double ours, double peer, const std::string& peerName, double goalRatio = 0)
{
	if (peer <= 0)
	{
		state.SkipWithError((peerName + " could not run: scripts/deps bench installs it").c_str());
		return;
	}
	state.counters["ours_ms"] = ours * 1000;
	state.counters["peer_ms"] = peer * 1000;
	state.counters["ratio"] = ours / peer;
	if (goalRatio > 0)
		state.counters["goal_ratio"] = goalRatio;
	state.SetLabel("beside " + peerName);
}

// Prints a frame rate and the rate the row must reach (scripts/bench lists it in its closing table).
inline void ReportFrameRate(benchmark::State& state, double framesPerSecond, double goalFramesPerSecond)
{
	state.counters["fps"] = framesPerSecond;
	state.counters["goal_fps"] = goalFramesPerSecond;
}
