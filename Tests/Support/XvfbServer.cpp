/*
 * Runs an Xvfb child process and learns its display number through a pipe; the destructor
 * terminates and reaps the child. The constructor uses two pipes: one returns the errno of a
 * failed exec, the other the number Xvfb prints once it is up. A child that cannot run or reports
 * no display is reaped before the constructor throws. The shared instance also sets DISPLAY and
 * makes the desktop atoms, so it has to be requested before the code under test connects.
 */
#include "Support/XvfbServer.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::XvfbServer(const std::vector<std::string>& serverArgs)
{
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		throw std::runtime_error("XvfbServer: pipe failed");
	int execCheck[2];
	if (pipe2(execCheck, O_CLOEXEC) != 0)
		throw std::runtime_error("XvfbServer: pipe failed");

	std::vector<std::string> args = { "Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset" };
	args.insert(args.end(), serverArgs.begin(), serverArgs.end());
	// These pointers lead into the strings of args, so args must not change from here until the
	// exec.
	std::vector<char*> argv;
	for (std::string& arg : args)
		argv.push_back(arg.data());
	argv.push_back(nullptr);

	pid_t parent = getpid();
	Child = fork();
	if (Child < 0)
		throw std::runtime_error("XvfbServer: fork failed");
	if (Child == 0)
	{
		// The server dies with the test, however the test ends.
		prctl(PR_SET_PDEATHSIG, SIGTERM);
		// If the parent died before prctl took effect, no death signal will come, so the changed
		// parent id is checked here.
		if (getppid() != parent)
			_exit(1);
		fcntl(fds[1], F_SETFD, 0); // the display number pipe stays open across exec
		int devnull = open("/dev/null", O_WRONLY);
		dup2(devnull, 1);
		dup2(devnull, 2);
		execvp("Xvfb", argv.data());
		int error = errno;
		(void)!write(execCheck[1], &error, sizeof(error));
		// _exit skips the exit handlers and stream buffers copied from the test process.
		_exit(127);
	}
	// The parent must drop its write ends, or the reads below would never see end of file when the
	// child closes its own.
	close(fds[1]);
	close(execCheck[1]);

	int execError = 0;
	// A successful exec closes the child's close-on-exec end, so the read returns 0; only a failed
	// exec delivers a whole int.
	bool execFailed = read(execCheck[0], &execError, sizeof(execError)) == sizeof(execError);
	close(execCheck[0]);
	if (execFailed)
	{
		close(fds[0]);
		waitpid(Child, nullptr, 0);
		Child = -1;
		throw std::runtime_error("XvfbServer: could not run Xvfb (" + std::string(strerror(execError)) + "); install the xvfb package");
	}

	std::string number;
	while (true)
	{
		pollfd fd = { fds[0], POLLIN, 0 };
		// The 20 second limit applies to each byte, not to the whole number.
		if (poll(&fd, 1, 20000) <= 0)
			break;
		char c = 0;
		if (read(fds[0], &c, 1) != 1 || c == '\n')
			break;
		number.push_back(c);
	}
	close(fds[0]);
	if (number.empty())
	{
		kill(Child, SIGTERM);
		waitpid(Child, nullptr, 0);
		Child = -1;
		throw std::runtime_error("XvfbServer: Xvfb did not report a display");
	}
	Name = ":" + number;
}

XvfbServer::~XvfbServer()
{
	if (Child > 0)
	{
		kill(Child, SIGTERM);
		waitpid(Child, nullptr, 0);
	}
}

XvfbServer& XvfbServer::Shared()
{
	// The static's destructor stops the server when the process exits normally.
	static std::unique_ptr<XvfbServer> server;
	if (!server)
	{
		server = std::make_unique<XvfbServer>();
		setenv("DISPLAY", server->Display().c_str(), 1);
		// The server runs with -noreset, so the atoms outlive this connection.
		::Display* display = XOpenDisplay(server->Display().c_str());
		if (!display)
			throw std::runtime_error("XvfbServer: cannot connect to " + server->Display());
		InternDesktopAtoms(display);
		XCloseDisplay(display);
	}
	return *server;
}

void InternDesktopAtoms(::Display* display)
{
	const char* names[] = {
		"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_NAME",
		"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
		"_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
		"_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DIALOG",
		"CLIPBOARD", "TARGETS", "MULTIPLE", "UTF8_STRING",
	};
	for (const char* name : names)
		XInternAtom(display, name, False);
	XSync(display, False);
}
