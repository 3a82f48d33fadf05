#pragma once

#include <string>
#include <vector>

// The outcome of one run of the probe program (VE_PROBE_PATH) in a child process.
struct ProbeResult
{
	int ExitCode = -1;
	std::string Out;
	std::string Err;
};

// Runs the probe at probePath with the given arguments (passed as they are, no shell involved).
ProbeResult RunProbe(const std::string& probePath, const std::vector<std::string>& args);

// The same with DISPLAY naming the given X server (":N") in the probe's environment.
ProbeResult RunProbeOnDisplay(const std::string& probePath, const std::string& display, const std::vector<std::string>& args);

// ASAN_OPTIONS for a program run on an X server: this process's options with the leak check at exit left
// out, since the leak checker's thread tracer can crash while the GL and Vulkan drivers' worker threads are
// still winding down, which fails a run that did nothing wrong. Every other run keeps its leak check.
std::string SanitizerOptionsOnDisplay();

// The lines of a probe's output, without their line ends.
std::vector<std::string> OutputLines(const std::string& text);
