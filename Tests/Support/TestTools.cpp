/*
 * Runs other programs through the shell and captures what they print, and gives tests scratch
 * folders and plain file access. RunProgram quotes each word, so spaces and shell characters in
 * arguments reach the program unchanged.
 */
#include "TestTools.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace
{
	std::string ShellQuote(const std::string& word)
	{
		// Nothing is special to the shell inside single quotes except the quote itself, which is
		// closed, escaped and reopened: it's becomes 'it'\''s'.
		std::string quoted = "'";
		for (char c : word)
		{
			if (c == '\'')
				quoted += "'\\''";
			else
				quoted += c;
		}
		return quoted + "'";
	}
}

ProbeResult RunProgram(const std::string& program, const std::vector<std::string>& args)
{
	std::string command = ShellQuote(program);
	for (const std::string& arg : args)
		command += " " + ShellQuote(arg);
	command += " 2>/dev/null";

	ProbeResult result;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return result;
	char buffer[4096];
	// The output is read to its end before pclose, since a program with a full pipe would
	// otherwise block and not exit.
	while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
		result.Output.append(buffer, n);
	int status = pclose(pipe);
	// A program the shell cannot find gives 127; a shell that did not exit normally gives -1.
	result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

TempFolder::TempFolder()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "ve_test_XXXXXX").string();
	// The generated name is written back into pattern, which Root then keeps.
	if (!mkdtemp(pattern.data()))
		throw std::runtime_error("mkdtemp failed");
	Root = pattern;
}

TempFolder::~TempFolder()
{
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
