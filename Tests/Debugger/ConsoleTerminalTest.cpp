/*
 * Runs ConsoleTerminal on the slave end of a pseudo terminal and reads the local flags back from
 * that same descriptor. Canonical input and echo must be off while the object lives and back on
 * afterwards, whether its scope ends or a signal ends the process.
 */
#include "Debugger/ConsoleTerminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	// A pseudo terminal whose settings start canonical with echo.
	struct PseudoTerminal
	{
		PseudoTerminal()
		{
			EXPECT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
			termios settings = {};
			tcgetattr(Slave, &settings);
			settings.c_lflag |= ICANON | ECHO | ISIG;
			tcsetattr(Slave, TCSANOW, &settings);
		}
		~PseudoTerminal()
		{
			close(Master);
			close(Slave);
		}
		tcflag_t Flags() const
		{
			termios settings = {};
			tcgetattr(Slave, &settings);
			return settings.c_lflag;
		}
		int Master = -1;
		int Slave = -1;
	};
}

TEST(ConsoleTerminalTest, TurnsOffLineEditingAndEchoOnATerminalAndRestoresThem)
{
	PseudoTerminal terminal;
	{
		ConsoleTerminal console(terminal.Slave);
		EXPECT_TRUE(console.IsRaw());
		EXPECT_EQ(terminal.Flags() & (ICANON | ECHO), 0u);
		// ISIG stays on, so the interrupt key still raises its signal.
		EXPECT_NE(terminal.Flags() & ISIG, 0u);
	}
	EXPECT_EQ(terminal.Flags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));

	// A pipe is no terminal and is left alone.
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	ConsoleTerminal pipeConsole(fds[0]);
	EXPECT_FALSE(pipeConsole.IsRaw());
	close(fds[0]);
	close(fds[1]);
}

TEST(ConsoleTerminalTest, RestoresTheTerminalWhenASignalEndsTheProgram)
{
	for (int signal : { SIGINT, SIGTERM })
	{
		SCOPED_TRACE(signal);
		PseudoTerminal terminal;
		// The signal has to end a process, so a forked child takes it. The terminal is shared with
		// the parent, which can still read its flags afterwards.
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0)
		{
			ConsoleTerminal console(terminal.Slave);
			raise(signal);
			// Reached only if the signal did not end the child; WIFSIGNALED then fails.
			_exit(0);
		}
		int status = 0;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		EXPECT_TRUE(WIFSIGNALED(status));
		EXPECT_EQ(WTERMSIG(status), signal);
		EXPECT_EQ(terminal.Flags() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
	}
}
