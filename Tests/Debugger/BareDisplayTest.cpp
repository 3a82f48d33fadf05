#include "ConsoleFixture.h"

#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros come last, after every header that could meet them.
#include "Support/XPeer.h"

// The debugger program on the demo game on a bare X server, as xvfb-run and CI give one: no window
// manager and no other client before the program, so none of the window-manager atoms exist until the
// program makes them, and a screen smaller than the demo's stored window size.
namespace
{
	// The first window below parent whose title holds the text; 0 when there is none.
	::Window FindTitled(XPeer& peer, ::Window parent, const std::string& title)
	{
		::Window root = 0, up = 0, *children = nullptr;
		unsigned int count = 0;
		if (!XQueryTree(peer.Display, parent, &root, &up, &children, &count))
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
				found = FindTitled(peer, children[i], title);
		}
		if (children)
			XFree(children);
		return found;
	}
}

TEST(BareDisplayTest, TheDemoWindowFitsTheScreenAndClosingItEndsTheGameAndThePromptComesBack)
{
	XvfbServer server({ "-screen", "0", "1024x768x24" });
	HomeScope home;
	MiniGameOptions options;
	options.Demo = true;
	MiniGame demo(options);
	std::string out = home.Folder.Path("out.txt");
	// The demo needs no options: it is detected as its own build.
	std::string command = "DISPLAY=" + server.Display() + " '" + VE_DEBUGGER_PATH + "' '" + demo.Root.string() + "' > '" + out + "' 2>&1";
	FILE* input = popen(command.c_str(), "w");
	ASSERT_NE(input, nullptr);
	fputs("1\nrun\n", input);
	fflush(input);

	XPeer peer(server.Display());
	::Window window = 0;
	for (int tries = 0; tries < 1200 && !window; tries++)
	{
		window = FindTitled(peer, peer.Root(), "Veltrin Engine");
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
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	std::string text = StripEscapes(ReadTestFile(out));
	size_t ended = text.find("Game ended.");
	ASSERT_NE(ended, std::string::npos) << text;
	EXPECT_NE(text.find("1 - UnrealTournament - 436\n"), std::string::npos) << text;
	// The prompt came back: the commands after the game still ran.
	EXPECT_NE(text.find("> ", ended), std::string::npos) << text;
	EXPECT_NE(text.find("Run the game to be debugged", ended), std::string::npos) << text;
}
