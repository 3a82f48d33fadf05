#pragma once

#include <filesystem>
#include <string>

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

// Where a test writes what it leaves for people to look at (screenshots): the folder of the test program
// itself, inside the build, whichever folder the program was started from.
std::string TestOutputPath(const std::string& fileName);
