#pragma once

#include "Debugger/DebuggerApp.h"
#include "Support/FakeGameFolder.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

// A console whose input is a pipe filled in advance and closed (so input ends after it) and whose output is
// an in-memory file, read back as text.
class ConsoleFixture
{
public:
	explicit ConsoleFixture(const std::string& input)
	{
		int fds[2];
		if (pipe(fds) == 0)
		{
			if (write(fds[1], input.data(), input.size()) != ssize_t(input.size()))
				Input = -1;
			close(fds[1]);
			Input = fds[0];
		}
		Output = memfd_create("console", 0);
		App.InputFd = Input;
		App.OutputFd = Output;
	}
	~ConsoleFixture()
	{
		close(Input);
		close(Output);
	}
	ConsoleFixture(const ConsoleFixture&) = delete;
	ConsoleFixture& operator=(const ConsoleFixture&) = delete;

	// Everything written since the last call.
	std::string TakeOutput()
	{
		std::string text;
		char buffer[4096];
		ssize_t count;
		while ((count = pread(Output, buffer, sizeof(buffer), Offset)) > 0)
		{
			text.append(buffer, size_t(count));
			Offset += count;
		}
		return text;
	}

	DebuggerApp App;
	int Input = -1;
	int Output = -1;

private:
	off_t Offset = 0;
};

// The output without its colour and cursor sequences.
inline std::string StripEscapes(const std::string& text)
{
	std::string plain;
	for (size_t i = 0; i < text.size(); i++)
	{
		if (text[i] == '\033' && i + 1 < text.size() && text[i + 1] == '[')
		{
			i += 2;
			while (i < text.size() && !((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
				i++;
			continue;
		}
		plain += text[i];
	}
	return plain;
}

// A fake game folder with the executable stub that game detection looks for.
inline void AddExecutableStub(const FakeGameFolder& game, const std::string& name = "UnrealTournament")
{
	game.Write("System/" + name, "executable stub");
}
