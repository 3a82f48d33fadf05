#include "Debugger/ConsoleTerminal.h"

#include <csignal>
#include <unistd.h>

namespace
{
	// What the signal handler restores: written before the handlers are installed, read only in them.
	int SavedFd = -1;
	termios SavedSettings = {};
	struct sigaction PreviousInt = {};
	struct sigaction PreviousTerm = {};

	void RestoreOnSignal(int signal)
	{
		tcsetattr(SavedFd, TCSANOW, &SavedSettings);
		// Die of the signal as the program would have without the console.
		struct sigaction fallback = {};
		fallback.sa_handler = SIG_DFL;
		sigaction(signal, &fallback, nullptr);
		raise(signal);
	}
}

ConsoleTerminal::ConsoleTerminal(int fd) : Fd(fd)
{
	if (!isatty(fd) || tcgetattr(fd, &Saved) != 0)
		return;
	termios raw = Saved;
	raw.c_lflag &= ~(ICANON | ECHO);
	raw.c_cc[VMIN] = 1;
	raw.c_cc[VTIME] = 0;

	SavedFd = fd;
	SavedSettings = Saved;
	struct sigaction restore = {};
	restore.sa_handler = RestoreOnSignal;
	sigemptyset(&restore.sa_mask);
	sigaction(SIGINT, &restore, &PreviousInt);
	sigaction(SIGTERM, &restore, &PreviousTerm);
	Raw = tcsetattr(fd, TCSANOW, &raw) == 0;
}

ConsoleTerminal::~ConsoleTerminal()
{
	if (SavedFd != Fd)
		return;
	tcsetattr(Fd, TCSANOW, &Saved);
	sigaction(SIGINT, &PreviousInt, nullptr);
	sigaction(SIGTERM, &PreviousTerm, nullptr);
	SavedFd = -1;
}
