// The file choosers: the stubs, URI paths, and the portal exchange against the fake portal on a
// session bus of this test's own (a dbus-daemon child).
#include "Support/ProbeRun.h"
#include "VeltrinWidgets/Window/DBusFileDialog.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	// dbus-daemon --session as a child, its address in DBUS_SESSION_BUS_ADDRESS while it lives.
	class SessionBus
	{
	public:
		// Returns only after the daemon has printed its address, and changes the environment only
		// then, so a failed start leaves the caller's bus address as it was.
		SessionBus()
		{
			int fds[2];
			if (pipe(fds) != 0)
				throw std::runtime_error("pipe");
			Child = fork();
			if (Child == 0)
			{
				// With no descriptor given, --print-address writes to standard output, so the pipe
				// must stand in for it. --nofork keeps the daemon under the pid that fork
				// returned, which the destructor signals and waits for.
				dup2(fds[1], 1);
				close(fds[0]);
				execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", static_cast<char*>(nullptr));
				// Reached only if the exec fails. _exit ends the child without running the exit
				// handlers or flushing the stdio buffers it copied from the test process.
				_exit(127);
			}
			// The parent's write end has to go before the read loop: while it is open, a child
			// that dies without printing would never cause an end of file and the loop would hang.
			close(fds[1]);
			char c;
			// Stops at the first newline, which is not kept. If the child exits early, read
			// returns 0 and Address stays empty.
			while (read(fds[0], &c, 1) == 1 && c != '\n')
				Address += c;
			close(fds[0]);
			if (Address.empty())
				throw std::runtime_error("dbus-daemon did not start (is the dbus-daemon package installed?)");
			const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
			// Copied into a string before setenv, which may invalidate the pointer from getenv.
			// HadOld keeps an unset variable apart from an empty one.
			Saved = old ? old : "";
			HadOld = old != nullptr;
			setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
		}

		~SessionBus()
		{
			if (HadOld)
				setenv("DBUS_SESSION_BUS_ADDRESS", Saved.c_str(), 1);
			else
				unsetenv("DBUS_SESSION_BUS_ADDRESS");
			kill(Child, SIGTERM);
			// Reaps the child, so that no zombie stays behind and the daemon is gone before the
			// next test starts its own.
			waitpid(Child, nullptr, 0);
		}

		std::string Address;

	private:
		pid_t Child = -1;
		std::string Saved;
		bool HadOld = false;
	};

	// Only text ended by a newline counts as a line: "a\nb" gives just "a", while "a\n\n" gives
	// "a" and an empty line.
	std::vector<std::string> Lines(const std::string& out)
	{
		std::vector<std::string> lines;
		size_t start = 0;
		for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
			lines.push_back(out.substr(start, end - start));
		return lines;
	}

	// Compares whole lines, so "file /x" is not found in a list that holds only "file /x/y".
	bool Has(const std::vector<std::string>& lines, const std::string& line)
	{
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}
}

TEST(FileDialogTest, StubsKeepSettingsAndChooseNothing)
{
	StubOpenFileDialog open;
	open.AddFilter("Maps", "*.unr");
	open.AddFilter("Maps", "*.unr");
	// Equal filters are both kept; nothing merges duplicates.
	EXPECT_EQ(open.Settings.Filters.size(), 2u);
	open.ClearFilters();
	open.AddFilter("All", "*.*");
	ASSERT_EQ(open.Settings.Filters.size(), 1u);
	EXPECT_EQ(open.Settings.Filters[0].Pattern, "*.*");
	EXPECT_FALSE(open.Show());
	EXPECT_EQ(open.Filename(), "");
	EXPECT_TRUE(open.Filenames().empty());
	StubOpenFolderDialog folder;
	EXPECT_FALSE(folder.Show());
	EXPECT_EQ(folder.SelectedPath(), "");
	// A stub never shows anything, and says so.
	EXPECT_TRUE(open.Unavailable());
	EXPECT_TRUE(folder.Unavailable());
	EXPECT_TRUE(StubSaveFileDialog().Unavailable());

	// Backends without choosers of their own (SDL2) give stubs, also without an owner.
	struct Plain : DisplayBackend
	{
		std::unique_ptr<DisplayWindow> CreateWindow(DisplayWindowHost*, WidgetType, DisplayWindow*, RenderAPI) override { return nullptr; }
		void ProcessEvents() override {}
		void RunLoop() override {}
		void ExitLoop() override {}
		void* StartTimer(int, std::function<void()>) override { return nullptr; }
		void StopTimer(void*) override {}
		Size GetScreenSize() override { return {}; }
	} plain;
	EXPECT_NE(dynamic_cast<StubSaveFileDialog*>(plain.CreateSaveFileDialog(nullptr).get()), nullptr);
}

TEST(FileDialogTest, FileUriPathsAreUnescaped)
{
	// Covers a plain escape, hex digits in both cases, a cut-off escape, one with invalid digits
	// and an escaped percent sign. Broken escapes stay in the text as they are, and "%25" turns
	// into a single "%".
	const std::pair<const char*, std::string> cases[] = {
		{ "/home/u/My%20Maps/a.map", "/home/u/My Maps/a.map" },
		{ "/tmp/%C3%a9", "/tmp/\xC3\xA9" },
		{ "/a%2", "/a%2" },
		{ "/a%zz%", "/a%zz%" },
		{ "/100%25", "/100%" },
	};
	for (const auto& [in, out] : cases)
		EXPECT_EQ(UnescapeUriPath(in), out) << in;
}

TEST(FileDialogTest, PortalExchangesThroughTheProbe)
{
	SessionBus bus;
	// Runs the probe as the fake portal with the first list of options. What follows "--" names
	// the probe again, this time in its file-dialog mode with the second list. A non-zero exit is
	// reported without stopping the test, and the lines are returned either way.
	auto run = [](const std::vector<std::string>& portal, const std::vector<std::string>& dialog) {
		std::vector<std::string> args = { "fake-portal" };
		args.insert(args.end(), portal.begin(), portal.end());
		args.push_back("--");
		args.push_back(VE_PROBE_PATH);
		args.push_back("file-dialog");
		args.insert(args.end(), dialog.begin(), dialog.end());
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return Lines(result.Out);
	};

	auto open = run({ "--code", "0", "--uri", "file:///home/u/My%20Maps/a.map", "--uri", "http://x/b", "--uri", "file://" },
		{ "open", "--title", "Maps", "--dir", "/home/u" });
	for (const char* line : { "request OpenFile", "parent ", "title Maps", "option current_folder /home/u", "option multiple false", "shown true",
		     "file /home/u/My Maps/a.map" })
		EXPECT_TRUE(Has(open, line)) << line;
	// Of the three URIs only the first gives a file: the second has another scheme and the third
	// has no path. The rfind call with position 0 tests for a prefix.
	EXPECT_EQ(std::count_if(open.begin(), open.end(), [](const std::string& l) { return l.rfind("file ", 0) == 0; }), 1);

	// A Response from another connection than the portal's is ignored.
	auto forged = run({ "--uri", "file:///home/u/a.map", "--forge", "file:///x" }, { "open" });
	EXPECT_TRUE(Has(forged, "shown true"));
	EXPECT_TRUE(Has(forged, "file /home/u/a.map"));
	EXPECT_FALSE(Has(forged, "file /x"));
	for (const std::string& line : forged)
		EXPECT_NE(line.rfind("option current_folder", 0), 0u) << "no folder was set";

	// A cancel is no choice, but the chooser was there.
	auto cancelled = run({ "--code", "1", "--uri", "file:///a" }, { "open" });
	// The response carries a URI as well, so this shows that the code alone decides whether
	// something was chosen.
	EXPECT_TRUE(Has(cancelled, "shown false"));
	EXPECT_TRUE(Has(cancelled, "unavailable false"));
	EXPECT_TRUE(Has(open, "unavailable false"));
	// Success without a usable file path (another scheme, a zero byte) is no choice.
	EXPECT_TRUE(Has(run({ "--uri", "http://x/a", "--uri", "file:///a%00b" }, { "open" }), "shown false"));

	auto save = run({ "--uri", "file:///tmp/CrashReport.zip" }, { "save", "--name", "CrashReport.zip", "--dir", "/tmp" });
	for (const char* line : { "request SaveFile", "option current_name CrashReport.zip", "option current_folder /tmp", "shown true", "file /tmp/CrashReport.zip" })
		EXPECT_TRUE(Has(save, line)) << line;

	// A folder chooser gives one path, the first usable one: the http URI is passed over,
	// /srv/Unreal is taken and /other is left out.
	auto folder = run({ "--uri", "http://x", "--uri", "file:///srv/Unreal", "--uri", "file:///other" }, { "folder", "--title", "Game" });
	EXPECT_TRUE(Has(folder, "option directory true"));
	EXPECT_TRUE(Has(folder, "file /srv/Unreal"));
	EXPECT_FALSE(Has(folder, "file /other"));
}

TEST(FileDialogTest, NoPortalMeansNoChoice)
{
	SessionBus bus;
	// The bus is running here but has no portal on it, so the failure comes from the call and not
	// from the connection.
	DBusOpenFileDialog dialog("x11:1a");
	EXPECT_FALSE(dialog.Unavailable()) << "not known before it is shown";
	EXPECT_FALSE(dialog.Show()); // the name has no owner: the call fails at once
	EXPECT_TRUE(dialog.Unavailable());
	unsetenv("DBUS_SESSION_BUS_ADDRESS");
	// Now the connection itself fails, since no socket exists at this path. The destructor of bus
	// puts the earlier address back at the end.
	setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
	DBusOpenFolderDialog folder("");
	EXPECT_FALSE(folder.Show());
	EXPECT_TRUE(folder.Unavailable());
}
