#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What one run of the probe printed on standard output, and its exit status.
struct ProbeResult
{
	int Status = -1;
	std::string Output;
};

// Runs a program with the arguments, each passed as one word; standard error is discarded.
ProbeResult RunProgram(const std::string& program, const std::vector<std::string>& args);

#ifdef VE_PROBE_PATH
// Runs ve_probe (the test programs know its path).
inline ProbeResult RunProbe(const std::vector<std::string>& args)
{
	return RunProgram(VE_PROBE_PATH, args);
}
#endif

// A fresh folder below the system's temporary folder, removed with everything in it on destruction.
class TempFolder
{
public:
	TempFolder();
	~TempFolder();
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	std::string Path(const std::string& name) const { return (Root / name).string(); }

	std::filesystem::path Root;
};

// Writes bytes to a file with the C library (no engine code involved).
void WriteTestFile(const std::string& path, const std::string& bytes);

// Reads a whole file with the C library; empty when it cannot be opened.
std::string ReadTestFile(const std::string& path);
