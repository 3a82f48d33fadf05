// GoogleTest before Xlib, whose None macro would rename GoogleTest's.
#include <gtest/gtest.h>

#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/TestFiles.h"
#include "Support/XPeer.h"
#include "Support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
	// The editor program in a child process on this test program's display, with its output in files.
	class EditorProcess
	{
	public:
		// The program started in the folder workingFolder (empty: this program's own).
		explicit EditorProcess(const std::vector<std::string>& args, const std::string& workingFolder = {})
		{
			std::vector<std::string> words = { VE_EDITOR_PATH };
			words.insert(words.end(), args.begin(), args.end());
			std::vector<char*> argv;
			for (std::string& word : words)
				argv.push_back(word.data());
			argv.push_back(nullptr);
			posix_spawn_file_actions_t actions;
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_addopen(&actions, 1, Output.Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			posix_spawn_file_actions_addopen(&actions, 2, Output.Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (!workingFolder.empty())
				posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
			// The leak check at the program's exit keeps its tracer away from the drivers' thread-locals, as
			// the test programs' own checks do: its guess of where such a block begins can read a range that
			// is no block at all ("Tracer caught signal 11").
			std::vector<std::string> entries;
			for (char** entry = environ; *entry; ++entry)
			{
				if (std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0)
					entries.push_back(*entry);
			}
			const char* options = getenv("ASAN_OPTIONS");
			entries.push_back("ASAN_OPTIONS=" + (options && *options ? std::string(options) + ":" : std::string()) +
				"intercept_tls_get_addr=0");
			std::vector<char*> environment;
			for (std::string& text : entries)
				environment.push_back(text.data());
			environment.push_back(nullptr);
			int spawned = posix_spawn(&Pid, VE_EDITOR_PATH, &actions, nullptr, argv.data(), environment.data());
			posix_spawn_file_actions_destroy(&actions);
			if (spawned != 0)
				throw std::runtime_error("could not start the editor");
		}
		~EditorProcess()
		{
			if (Pid > 0)
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, nullptr, 0);
			}
		}

		// The exit status, or -1 when the program has not ended within the time.
		int Wait(int milliseconds)
		{
			for (int waited = 0; waited <= milliseconds; waited += 20)
			{
				int status = 0;
				if (waitpid(Pid, &status, WNOHANG) == Pid)
				{
					Pid = -1;
					return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
			}
			return -1;
		}

		std::string Out() const { return ReadTestFile(Output.Path("out.txt")) + ReadTestFile(Output.Path("err.txt")); }

		TempFolder Output;
		pid_t Pid = -1;
	};

	// The mapped top-level window of that title, waiting up to twenty seconds for it; 0 when none comes.
	::Window FindWindow(XPeer& peer, Display* display, const std::string& title)
	{
		for (int attempt = 0; attempt < 1000; attempt++)
		{
			::Window root = 0, parent = 0, *children = nullptr;
			unsigned count = 0;
			::Window found = 0;
			if (XQueryTree(display, peer.Root(), &root, &parent, &children, &count))
			{
				for (unsigned i = 0; i < count && !found; i++)
				{
					char* name = nullptr;
					XWindowAttributes attributes;
					if (XFetchName(display, children[i], &name) && name)
					{
						if (title == name && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
							found = children[i];
						XFree(name);
					}
				}
				if (children)
					XFree(children);
			}
			if (found)
				return found;
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return 0;
	}

	// Closes the program's window of that title as a window manager would; the program's exit status,
	// -1 when the window never came or the program did not end.
	int CloseWindow(EditorProcess& editor, const std::string& title)
	{
		XPeer peer;
		::Window window = FindWindow(peer, peer.Display, title);
		if (!window)
			return -1;
		peer.SendDeleteWindow(window);
		peer.Sync();
		return editor.Wait(10000);
	}
}

TEST(EditorProgramTest, ClosingTheLauncherEndsTheProgram)
{
	XvfbServer::Shared();
	HomeScope home;
	MiniGame game;
	EditorProcess editor({ game.Root.string() });
	EXPECT_EQ(CloseWindow(editor, "Veltrin Engine Launcher"), 0) << editor.Out();
	// No engine ran, so no log was written.
	EXPECT_FALSE(std::filesystem::exists(home.Folder.Root / ".config" / "VeltrinEngine" / "VE-Log-LastRun.txt"));
}

TEST(EditorProgramTest, ShowCrashReportOpensTheReportView)
{
	XvfbServer::Shared();
	HomeScope home;
	TempFolder files;
	WriteTestFile(files.Path("log.txt"), "[0.000000] <Veltrin Engine>: the last line\n");
	WriteTestFile(files.Path("dump.txt"), "at main\n");
	EditorProcess editor({ "--showcrashreport", files.Path("log.txt"), files.Path("dump.txt") });
	EXPECT_EQ(CloseWindow(editor, "Veltrin Engine - Crash report of an earlier run"), 0) << editor.Out();

	// A report of files that are not there is an error of its own, shown the same way.
	EditorProcess missing({ "--showcrashreport", files.Path("none.txt"), files.Path("dump.txt") });
	EXPECT_EQ(CloseWindow(missing, "Veltrin Engine - Unhandled Exception"), 1) << missing.Out();
}

TEST(EditorProgramTest, TheDemoFolderPlaysInTheEditorWithoutOptions)
{
	XvfbServer::Shared();
	HomeScope home;
	MiniGameOptions options;
	options.Demo = true;
	MiniGame game(options);
	EditorProcess editor({ game.Root.string() });
	XPeer peer;
	::Window launcher = FindWindow(peer, peer.Display, "Veltrin Engine Launcher");
	ASSERT_NE(launcher, 0u) << editor.Out();
	// The demo is the one game, selected: Play (left of Exit at the bottom right) starts it.
	int x = 0, y = 0;
	peer.WindowOrigin(launcher, x, y);
	peer.MoveTo(x + 1024 - 20 - 2 * 110 - 10 + 55, y + 675 - 20 - 16);
	peer.Click(1);
	peer.Sync();
	::Window main = FindWindow(peer, peer.Display, "Veltrin Engine Demo - Veltrin Editor");
	ASSERT_NE(main, 0u) << editor.Out();
	// The start map shows: the 3D view draws the room's red bricks.
	size_t bricks = 0;
	for (int tries = 0; tries < 300 && bricks < 1000; tries++)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		XWindowAttributes attributes = {};
		XGetWindowAttributes(peer.Display, main, &attributes);
		peer.WindowOrigin(main, x, y);
		bricks = 0;
		for (uint32_t pixel : peer.GrabRoot(x, y, attributes.width, attributes.height))
		{
			uint32_t red = pixel >> 16 & 0xff, green = pixel >> 8 & 0xff;
			bricks += red > 60 && red * 2 > green * 5;
		}
	}
	EXPECT_GE(bricks, 1000u);
	peer.SendDeleteWindow(main);
	peer.Sync();
	EXPECT_EQ(editor.Wait(30000), 0) << editor.Out();
	std::string log = ReadTestFile((home.Folder.Root / ".config" / "VeltrinEngine" / "VE-Log-LastRun.txt").string());
	EXPECT_EQ(log.find("unknown build"), std::string::npos) << log;
	EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

TEST(EditorProgramTest, ArgumentFaultsAreOneLineAndANonZeroExitBeforeAnyWindow)
{
	HomeScope home;
	TempFolder empty;
	struct Case
	{
		std::vector<std::string> Args;
		std::string Line;
	};
	const Case cases[] = {
		{ { empty.Path("missing") }, "No such folder: " + empty.Path("missing") + "\n" },
		{ { empty.Root.string() }, "No game found in " + empty.Root.string() + " (a game folder holds System/ with the game's executable)\n" },
		{ { "--fullscreen" }, "Unknown option --fullscreen (--help lists the options)\n" },
		{ { "--engineversion=abc" }, "Malformed engine version --engineversion=abc: give a whole number, for example --engineversion=436\n" },
	};
	for (const Case& test : cases)
	{
		EditorProcess editor(test.Args);
		EXPECT_EQ(editor.Wait(20000), 2) << test.Args[0];
		EXPECT_EQ(editor.Out(), test.Line);
	}
	// No folder named and no game in the current one: said the same way, before any window opens.
	EditorProcess none({}, empty.Root.string());
	EXPECT_EQ(none.Wait(20000), 2);
	EXPECT_EQ(none.Out(), "No game found in the current folder: name the game's folder on the command line (VeltrinEditor FOLDER)\n");
	EditorProcess help({ "--help" });
	EXPECT_EQ(help.Wait(20000), 0);
	EXPECT_TRUE(help.Out().starts_with("usage: VeltrinEditor [GAME FOLDER...] [OPTIONS]\n")) << help.Out();
	EXPECT_NE(help.Out().find("--showcrashreport LOG DMP"), std::string::npos) << help.Out();
}
