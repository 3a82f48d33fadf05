#pragma once

#include <termios.h>

// Raw key input on a terminal for the life of the scope: the console edits and echoes the line itself, so
// the terminal's own line editing and echo are turned off (signal keys still work). The settings are
// restored when the scope ends and when SIGINT or SIGTERM ends the program. Does nothing when the
// descriptor is not a terminal.
class ConsoleTerminal
{
public:
	explicit ConsoleTerminal(int fd);
	~ConsoleTerminal();
	ConsoleTerminal(const ConsoleTerminal&) = delete;
	ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

	bool IsRaw() const { return Raw; }

private:
	int Fd;
	bool Raw = false;
	termios Saved = {};
};
