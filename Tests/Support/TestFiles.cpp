/*
 * Small helpers that give a test a scratch folder, whole-file reads and writes, and a path beside
 * the running program for output that should outlast the test.
 */
#include "Support/TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

TempFolder::TempFolder()
{
	// mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
	// and Root is taken from it afterwards.
	std::string pattern = (std::filesystem::temp_directory_path() / "ve_test_XXXXXX").string();
	if (!mkdtemp(pattern.data()))
		throw std::runtime_error("mkdtemp failed");
	Root = pattern;
}

TempFolder::~TempFolder()
{
	// The error_code overload reports a failed removal instead of throwing, which a destructor
	// must not do.
	std::error_code ignored;
	std::filesystem::remove_all(Root, ignored);
}

void WriteTestFile(const std::string& path, const std::string& bytes)
{
	FILE* file = std::fopen(path.c_str(), "wb");
	if (!file)
		throw std::runtime_error("cannot create " + path);
	size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
	std::fclose(file);
	if (written != bytes.size())
		throw std::runtime_error("cannot write " + path);
}

std::string ReadTestFile(const std::string& path)
{
	std::string bytes;
	FILE* file = std::fopen(path.c_str(), "rb");
	if (!file)
		return bytes;
	char buffer[4096];
	while (size_t n = std::fread(buffer, 1, sizeof(buffer), file))
		bytes.append(buffer, n);
	std::fclose(file);
	return bytes;
}

std::string TestOutputPath(const std::string& fileName)
{
	std::error_code error;
	// On Linux this link names the running executable; if it cannot be read, the system's
	// temporary folder is used.
	std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
	std::filesystem::path folder = error ? std::filesystem::temp_directory_path() : program.parent_path();
	return (folder / fileName).string();
}
