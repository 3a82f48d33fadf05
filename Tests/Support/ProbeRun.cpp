/*
 * Starts a program as a child process, waits for it to end and hands back its exit code with all
 * it wrote to standard output and standard error. Both runners share one function and differ only
 * in the environment they pass: this process's own, or a rebuilt copy for an X display. Output
 * travels through two temporary files that are read and removed after the child ends.
 */
#include "Support/ProbeRun.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
	// A file that cannot be opened gives an empty string, and its removal is still attempted.
	std::string ReadAndRemove(const std::string& path)
	{
		std::string text;
		if (FILE* file = fopen(path.c_str(), "rb"))
		{
			char buffer[4096];
			while (size_t n = fread(buffer, 1, sizeof(buffer), file))
				text.append(buffer, n);
			fclose(file);
		}
		remove(path.c_str());
		return text;
	}

	std::string TemporaryFile()
	{
		// A writable array, because mkstemp replaces the X characters in place with the name it
		// created.
		char pattern[] = "/tmp/ve_probe_out_XXXXXX";
		int fd = mkstemp(pattern);
		if (fd < 0)
			throw std::runtime_error("RunProbe: mkstemp failed");
		close(fd);
		return pattern;
	}

	ProbeResult RunProbeWithEnvironment(const std::string& probePath, const std::vector<std::string>& args, char** environment)
	{
		// Output goes to files rather than pipes, so a large output cannot block the child.
		std::string outPath = TemporaryFile();
		std::string errPath = TemporaryFile();

		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		// The files already exist, so there is no O_CREAT and the mode of 0 has no effect.
		posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
		posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);

		std::vector<char*> argv;
		argv.push_back(const_cast<char*>(probePath.c_str()));
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);

		ProbeResult result;
		pid_t pid = 0;
		int spawned = posix_spawn(&pid, probePath.c_str(), &actions, nullptr, argv.data(), environment);
		posix_spawn_file_actions_destroy(&actions);
		if (spawned == 0)
		{
			int status = 0;
			// A child ended by a signal does not count as exited, so ExitCode keeps its initial
			// -1.
			if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
				result.ExitCode = WEXITSTATUS(status);
		}
		// Read before the throw below, so both files are removed even when the program could not
		// be started.
		result.Out = ReadAndRemove(outPath);
		result.Err = ReadAndRemove(errPath);
		if (spawned != 0)
			throw std::runtime_error("RunProbe: could not start " + probePath);
		return result;
	}
}

ProbeResult RunProbe(const std::string& probePath, const std::vector<std::string>& args)
{
	return RunProbeWithEnvironment(probePath, args, environ);
}

std::string SanitizerOptionsOnDisplay()
{
	const char* options = getenv("ASAN_OPTIONS");
	return (options && *options ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
}

ProbeResult RunProbeOnDisplay(const std::string& probePath, const std::string& display, const std::vector<std::string>& args)
{
	// The child gets DISPLAY naming the server, and no leak check at its exit.
	std::vector<std::string> entries;
	for (char** entry = environ; *entry; ++entry)
	{
		std::string text = *entry;
		if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("ASAN_OPTIONS=", 0) == 0)
			continue;
		entries.push_back(std::move(text));
	}
	entries.push_back("DISPLAY=" + display);
	entries.push_back("ASAN_OPTIONS=" + SanitizerOptionsOnDisplay());
	std::vector<char*> environment;
	// Pointers are taken only once entries is complete, since a growing vector moves its strings.
	for (std::string& text : entries)
		environment.push_back(text.data());
	environment.push_back(nullptr);
	return RunProbeWithEnvironment(probePath, args, environment.data());
}

std::vector<std::string> OutputLines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	// "a\n\nb\n" gives "a", "" and "b": blank lines are kept, and the final line end adds none.
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}
