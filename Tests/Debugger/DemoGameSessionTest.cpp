#include "ConsoleFixture.h"

#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameDemo.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Xlib's macros come last, after every header that could meet them.
#include "Support/XPeer.h"
#include <X11/Xutil.h>

// The debugger program on the demo game, driven through a pseudo terminal as a user types at it, while the
// game runs in its window on a private X server.
namespace
{
	class DebuggerTerminal
	{
	public:
		DebuggerTerminal(const std::string& display, const std::vector<std::string>& args)
		{
			std::vector<std::string> words = { VE_DEBUGGER_PATH };
			words.insert(words.end(), args.begin(), args.end());
			// Output as the program writes it: no carriage return added before each line end.
			termios settings = {};
			cfmakeraw(&settings);
			settings.c_lflag |= ISIG;
			Child = forkpty(&Master, nullptr, &settings, nullptr);
			if (Child == 0)
			{
				setenv("DISPLAY", display.c_str(), 1);
				setenv("ASAN_OPTIONS", SanitizerOptionsOnDisplay().c_str(), 1);
				std::vector<char*> argv;
				for (std::string& word : words)
					argv.push_back(word.data());
				argv.push_back(nullptr);
				execv(argv[0], argv.data());
				_exit(127);
			}
		}
		~DebuggerTerminal()
		{
			if (Child > 0 && waitpid(Child, nullptr, WNOHANG) == 0)
			{
				kill(Child, SIGKILL);
				waitpid(Child, nullptr, 0);
			}
			if (Master >= 0)
				close(Master);
		}

		void Type(const std::string& line)
		{
			std::string text = line + "\n";
			ASSERT_EQ(write(Master, text.data(), text.size()), ssize_t(text.size()));
		}

		// Reads until the text appears after what was taken before (escape sequences taken out) and returns
		// what came up to its end; fails after the timeout.
		std::string Await(const std::string& text, int seconds = 180)
		{
			return Take(seconds, [&](const std::string&, const std::string& plain) {
				size_t found = plain.find(text);
				return found == std::string::npos ? std::string::npos : found + text.size();
			}, text);
		}

		// Reads up to the next prompt ("> " in the colour of the typed line) and returns what came before it.
		std::string AwaitPrompt(int seconds = 180)
		{
			std::string answer = Take(seconds, [&](const std::string& raw, const std::string&) {
				size_t found = raw.find(Prompt);
				return found == std::string::npos ? std::string::npos : StripEscapes(raw.substr(0, found + Prompt.size())).size();
			}, "the prompt");
			return answer.size() >= 2 ? answer.substr(0, answer.size() - 2) : answer;
		}

		// Types a command and returns its answer, up to the next prompt.
		std::string Ask(const std::string& line)
		{
			Type(line);
			return AwaitPrompt();
		}

		// Types a command that resumes the game and returns the stop it comes to, up to the prompt there.
		std::string AskUntilStop(const std::string& line)
		{
			Type(line);
			std::string answer = Await("Breakpoint encountered\n");
			return answer + AwaitPrompt();
		}

		int Wait()
		{
			// Drain what is left, so the program never blocks on a full terminal.
			for (;;)
			{
				pollfd fd{ Master, POLLIN, 0 };
				char buffer[4096];
				if (poll(&fd, 1, 60000) <= 0)
					break;
				ssize_t count = read(Master, buffer, sizeof(buffer));
				if (count <= 0)
					break;
				Raw.append(buffer, size_t(count));
			}
			int status = 0;
			waitpid(Child, &status, 0);
			Child = -1;
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		}

		std::string Output() const { return StripEscapes(Raw); }

	private:
		const std::string Prompt = "> \033[92m";

		// Reads until end(raw, plain) finds the end of what to take in the text after Seen (raw, and plain
		// without escapes) as a count of plain characters; takes that much.
		std::string Take(int seconds, const std::function<size_t(const std::string&, const std::string&)>& end, const std::string& what)
		{
			auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
			for (;;)
			{
				std::string raw = Raw.substr(Seen);
				std::string plain = StripEscapes(raw);
				size_t count = end(raw, plain);
				if (count != std::string::npos)
				{
					// The raw length of the first count plain characters, escapes before the end included.
					size_t at = 0;
					for (size_t visible = 0; visible < count && at < raw.size();)
					{
						if (raw[at] == '\033' && at + 1 < raw.size() && raw[at + 1] == '[')
						{
							at += 2;
							while (at < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[at])))
								at++;
							at++;
						}
						else
						{
							at++;
							visible++;
						}
					}
					Seen += at;
					return plain.substr(0, count);
				}
				int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
				pollfd fd{ Master, POLLIN, 0 };
				char buffer[4096];
				ssize_t read = left > 0 && poll(&fd, 1, left) > 0 ? ::read(Master, buffer, sizeof(buffer)) : -1;
				if (read <= 0)
				{
					ADD_FAILURE() << "no " << what << " in:\n" << plain;
					return {};
				}
				Raw.append(buffer, size_t(read));
			}
		}

		pid_t Child = -1;
		int Master = -1;
		std::string Raw;
		size_t Seen = 0;
	};

	// The top-level window whose title holds the text; 0 when there is none.
	::Window FindWindow(XPeer& peer, ::Window parent, const std::string& title)
	{
		::Window root = 0, parentOut = 0, *children = nullptr;
		unsigned int count = 0;
		if (!XQueryTree(peer.Display, parent, &root, &parentOut, &children, &count))
			return 0;
		::Window found = 0;
		for (unsigned int i = 0; i < count && !found; i++)
		{
			char* name = nullptr;
			if (XFetchName(peer.Display, children[i], &name) && name)
			{
				if (std::string(name).find(title) != std::string::npos)
					found = children[i];
				XFree(name);
			}
			if (!found)
				found = FindWindow(peer, children[i], title);
		}
		if (children)
			XFree(children);
		return found;
	}

	std::string Line(const std::string& className, const std::string& text)
	{
		return std::to_string(DemoSourceLine(className, text));
	}

	MiniGameOptions DemoOptions()
	{
		MiniGameOptions options;
		options.Demo = true;
		return options;
	}

	// The demo game in a 640 x 480 window on a private X server whose desktop atoms exist before the program
	// connects, as a desktop session has them; Peer is the desktop's own client.
	struct DemoDesktop
	{
		DemoDesktop() : Game(DemoOptions()), Peer(Server.Display())
		{
			InternDesktopAtoms(Peer.Display);
			std::ofstream(Game.Path("System/" + Game.Options.Game + ".ini"), std::ios::app)
				<< "\n[WinDrv.WindowsClient]\nWindowedViewportX=640\nWindowedViewportY=480\n";
		}

		// The game's window, once it shows (0 when it does not within two minutes).
		::Window GameWindow()
		{
			::Window window = 0;
			for (int tries = 0; tries < 1200 && !window; tries++)
			{
				window = FindWindow(Peer, Peer.Root(), "Veltrin Engine");
				if (!window)
					usleep(100000);
			}
			return window;
		}

		// The debugger program on the game, reading what is written to the pipe it returns, its output in the
		// file out; prefix is a command that runs it (such as a timeout).
		FILE* RunPiped(const std::string& out, const std::string& prefix = "")
		{
			// No leak check at the program's exit, as for every program the tests start on a display.
			std::string command = "DISPLAY=" + Server.Display() + " ASAN_OPTIONS='" + SanitizerOptionsOnDisplay() + "' " + prefix + "'" +
				VE_DEBUGGER_PATH + "' '" + Game.Root.string() +
				"' --engineversion=436 > '" + out + "' 2>&1";
			return popen(command.c_str(), "w");
		}

		XvfbServer Server{ { "-screen", "0", "1280x1024x24" } };
		HomeScope Home;
		MiniGame Game;
		XPeer Peer;
	};
}

TEST(DemoGameSessionTest, BreaksIntoTheRunningDemoStepsThroughItsFrameAndStopsAtAScriptError)
{
	DemoDesktop desktop;
	DebuggerTerminal terminal(desktop.Server.Display(), { desktop.Game.Root.string(), "--engineversion=436" });
	terminal.Await("Show launcher");
	terminal.AwaitPrompt();
	EXPECT_NE(terminal.Ask("1").find("Type help for a list of commands"), std::string::npos);
	EXPECT_NE(terminal.Ask("break DemoGame.DemoLamp Tick").find("Added breakpoint #0"), std::string::npos);

	const std::string tick = "#0: DemoLamp.Tick line ";
	const std::string stepLine = Line("DemoLamp", "Step = DeltaTime * 0.5;");
	std::string stop = terminal.AskUntilStop("run");
	EXPECT_NE(stop.find("Launching game..."), std::string::npos) << stop;
	EXPECT_NE(stop.find("Breakpoint encountered\n" + tick + stepLine + "\n"), std::string::npos) << stop;
	EXPECT_NE(stop.find(" ->     Step = DeltaTime * 0.5;"), std::string::npos) << stop;

	// The stopped frame: its call stack, source, locals and the lamp's own properties.
	EXPECT_EQ(terminal.Ask("bt"), "bt\n" + tick + stepLine + ": Step = Multiply_FloatFloat(DeltaTime, 0.500000)\n\n");
	EXPECT_NE(terminal.Ask("frame 0").find(tick + stepLine + "\n"), std::string::npos);
	// The listing goes on below what the stop showed.
	std::string listing = terminal.Ask("list");
	EXPECT_NE(listing.find("function Swing(float Step)"), std::string::npos) << listing;
	std::string locals = terminal.Ask("locals");
	EXPECT_NE(locals.find("DeltaTime"), std::string::npos) << locals;
	EXPECT_NE(locals.find("Step"), std::string::npos) << locals;
	EXPECT_NE(terminal.Ask("print DeltaTime").find("DeltaTime"), std::string::npos);
	EXPECT_NE(terminal.Ask("print Frames").find("Frames                          0\n"), std::string::npos);
	EXPECT_NE(terminal.Ask("print Location").find("(X=-896.000000, Y=512.000000, Z=0.000000)"), std::string::npos);

	// Line by line, into Swing and back out.
	EXPECT_NE(terminal.AskUntilStop("next").find(tick + Line("DemoLamp", "Frames = Frames + 1;") + "\n"), std::string::npos);
	EXPECT_NE(terminal.AskUntilStop("next").find(tick + Line("DemoLamp", "Swing(Step);") + "\n"), std::string::npos);
	// The step into Swing stops at its first statement and shows it, as every stop does.
	std::string stepped = terminal.AskUntilStop("step");
	EXPECT_NE(stepped.find("Breakpoint encountered\n#0: DemoLamp.Swing line "), std::string::npos) << stepped;
	std::string inner = terminal.Ask("bt");
	EXPECT_NE(inner.find("#0: DemoLamp.Swing line "), std::string::npos) << inner;
	EXPECT_NE(inner.find("#1: DemoLamp.Tick line " + Line("DemoLamp", "Swing(Step);") + ": Swing(Step)"), std::string::npos) << inner;
	std::string back = terminal.AskUntilStop("finish");
	EXPECT_NE(back.find(tick), std::string::npos) << back;

	// The next frame stops at the same place, the frame counted.
	std::string again = terminal.AskUntilStop("continue");
	EXPECT_NE(again.find("Breakpoint encountered\n" + tick + stepLine + "\n"), std::string::npos) << again;
	EXPECT_NE(terminal.Ask("print Frames").find("Frames                          1\n"), std::string::npos);

	// Without the breakpoint the game runs on; a script error then stops it in the failing statement.
	terminal.Ask("delete 0");
	EXPECT_EQ(terminal.Ask("breakpoints"), "breakpoints\n\n");
	terminal.Ask("break error");
	terminal.Type("continue");
	terminal.AwaitPrompt();
	::Window window = desktop.GameWindow();
	ASSERT_NE(window, 0u);
	desktop.Peer.Focus(window);
	desktop.Peer.TypeKey("F9");
	desktop.Peer.Sync();
	std::string failed = terminal.Await("Breakpoint encountered\n");
	EXPECT_NE(failed.find("Accessed None"), std::string::npos) << failed;
	std::string where = terminal.AwaitPrompt();
	EXPECT_NE(where.find("#0: DemoPlayer.DemoFail line " + Line("DemoPlayer", "Shots = Lamp.Frames;")), std::string::npos) << where;
	EXPECT_NE(terminal.Ask("bt").find("DemoPlayer.DemoFail"), std::string::npos);

	// Quit at the break ends the game and the program.
	terminal.Type("quit");
	EXPECT_EQ(terminal.Wait(), 0) << terminal.Output();
}

TEST(DemoGameSessionTest, RunFromPipedInputOpensTheGameWindowAndClosingItBringsThePromptBack)
{
	DemoDesktop desktop;
	std::string out = (desktop.Home.Folder.Root / "out.txt").string();
	FILE* input = desktop.RunPiped(out);
	ASSERT_NE(input, nullptr);
	fputs("1\nrun\n", input);
	fflush(input);

	// The game's window shows on the display; its close button ends the game, and the console goes on.
	::Window window = desktop.GameWindow();
	ASSERT_NE(window, 0u) << ReadTestFile(out);
	// The window may show before it takes the close message: it is sent again until the game ends.
	for (int tries = 0; tries < 1200 && StripEscapes(ReadTestFile(out)).find("Game ended.") == std::string::npos; tries++)
	{
		if (tries % 20 == 0)
		{
			desktop.Peer.SendDeleteWindow(window);
			desktop.Peer.Sync();
		}
		usleep(100000);
	}
	fputs("help\nquit\n", input);
	int status = pclose(input);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	std::string text = StripEscapes(ReadTestFile(out));
	size_t launched = text.find("Launching game...");
	size_t ended = text.find("Game ended.");
	ASSERT_NE(launched, std::string::npos) << text;
	ASSERT_NE(ended, std::string::npos) << text;
	EXPECT_LT(launched, ended);
	EXPECT_NE(text.find("Closing window...", launched), std::string::npos) << text;
	// The prompt came back: the commands after the game still ran.
	EXPECT_NE(text.find("Run the game to be debugged", ended), std::string::npos) << text;
	EXPECT_EQ(text.find("Script error"), std::string::npos) << text;
	EXPECT_EQ(text.find("login failed"), std::string::npos) << text;
}

// On a bare X server, as xvfb-run and CI give one: no window manager and no other client before the program,
// so none of the window-manager atoms exist until the program makes them, and a screen smaller than the
// demo's stored window size (1920 x 1080).
TEST(DemoGameSessionTest, OnABareServerTheWindowFitsTheScreenAndClosingItEndsTheGameAndThePromptComesBack)
{
	XvfbServer server({ "-screen", "0", "1024x768x24" });
	HomeScope home;
	MiniGame demo(DemoOptions());
	std::string out = home.Folder.Path("out.txt");
	// The demo needs no options: it is detected as its own build.
	std::string command = "DISPLAY=" + server.Display() + " ASAN_OPTIONS='" + SanitizerOptionsOnDisplay() + "' '" + VE_DEBUGGER_PATH + "' '" +
		demo.Root.string() + "' > '" + out + "' 2>&1";
	FILE* input = popen(command.c_str(), "w");
	ASSERT_NE(input, nullptr);
	fputs("1\nrun\n", input);
	fflush(input);

	XPeer peer(server.Display());
	::Window window = 0;
	for (int tries = 0; tries < 1200 && !window; tries++)
	{
		window = FindWindow(peer, peer.Root(), "Veltrin Engine");
		if (!window)
			usleep(100000);
	}
	ASSERT_NE(window, 0u) << ReadTestFile(out);

	// The program made the atoms it sets: the close protocol and the process id are on the window.
	XPeer::Property protocols = peer.GetProperty(window, "WM_PROTOCOLS");
	EXPECT_NE(std::find(protocols.Items.begin(), protocols.Items.end(), long(peer.GetAtom("WM_DELETE_WINDOW"))), protocols.Items.end())
		<< protocols.Items.size();
	EXPECT_EQ(peer.GetProperty(window, "_NET_WM_PID").Items.size(), 1u);

	// The ini's 1920 x 1080 is cut to the screen.
	XWindowAttributes attributes = {};
	for (int tries = 0; tries < 600 && (attributes.width != 1024 || attributes.height != 768); tries++)
	{
		XGetWindowAttributes(peer.Display, window, &attributes);
		usleep(10000);
	}
	EXPECT_EQ(attributes.width, 1024);
	EXPECT_EQ(attributes.height, 768);

	// A close request ends the game; the window may show before it takes the message, so it is sent again
	// until the game ends.
	for (int tries = 0; tries < 1200 && StripEscapes(ReadTestFile(out)).find("Game ended.") == std::string::npos; tries++)
	{
		if (tries % 20 == 0)
		{
			peer.SendDeleteWindow(window);
			peer.Sync();
		}
		usleep(100000);
	}
	fputs("help\nquit\n", input);
	int status = pclose(input);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << StripEscapes(ReadTestFile(out));
	std::string text = StripEscapes(ReadTestFile(out));
	size_t ended = text.find("Game ended.");
	ASSERT_NE(ended, std::string::npos) << text;
	EXPECT_NE(text.find("1 - UnrealTournament - 436\n"), std::string::npos) << text;
	// The prompt came back: the commands after the game still ran.
	EXPECT_NE(text.find("> ", ended), std::string::npos) << text;
	EXPECT_NE(text.find("Run the game to be debugged", ended), std::string::npos) << text;
}

TEST(DemoGameSessionTest, AQuitTypedWithAContinueRunsWhenNoStopFollowsAndTheEndOfInputEndsTheGame)
{
	DemoDesktop desktop;
	std::string out = (desktop.Home.Folder.Root / "out.txt").string();
	// A hang shows as the exit status of timeout.
	FILE* input = desktop.RunPiped(out, "timeout 170 ");
	ASSERT_NE(input, nullptr);
	fputs("1\nbreak DemoGame.DemoLamp Tick\nrun\n", input);
	fflush(input);
	for (int tries = 0; tries < 1500 && StripEscapes(ReadTestFile(out)).find("Breakpoint encountered") == std::string::npos; tries++)
		usleep(100000);
	// The breakpoint goes; the quit read with the continue waits while the script resumes and runs at the
	// next poll, and the input then ends.
	fputs("clear\ncontinue\nquit\n", input);
	int status = pclose(input);
	std::string text = StripEscapes(ReadTestFile(out));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
	size_t stopped = text.find("Breakpoint encountered\n#0: DemoLamp.Tick line ");
	ASSERT_NE(stopped, std::string::npos) << text;
	size_t cleared = text.find("Removed all breakpoints and traces", stopped);
	size_t quit = text.find("> quit", cleared);
	ASSERT_NE(quit, std::string::npos) << text;
	EXPECT_NE(text.find("Game ended.", quit), std::string::npos) << text;
	EXPECT_EQ(text.find("Breakpoint encountered", stopped + 1), std::string::npos) << text;
}
