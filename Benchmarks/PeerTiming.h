#pragma once

// Side-by-side figures: a benchmark times this project's work and a peer's on the same input in one run
// and prints both and their ratio (this project's time over the peer's), so figures from runs on
// different machines or days compare as ratios.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Runs a program found on PATH with its arguments, standard input from a file (or /dev/null) and its
// output thrown away; true when it ran and exited with 0.
inline bool RunPeerProgram(const std::vector<std::string>& argv, const std::string& input = "")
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
	if (waitpid(pid, &status, 0) != pid)
		return false;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The best wall time of runs runs of a peer program, or a negative number when it cannot run or fails.
inline double PeerProgramSeconds(const std::vector<std::string>& argv, int runs, const std::string& input = "")
{
	bool ok = true;
	double seconds = BestSeconds(runs, [&] { ok = RunPeerProgram(argv, input) && ok; });
	return ok ? seconds : -1;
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
