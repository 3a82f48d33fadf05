#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

// A private X server for tests: an `Xvfb -displayfd` child, so that no display number is ever fixed
// and test programs running side by side never meet. Starting throws, loudly, when Xvfb is missing or
// does not come up.
class XvfbServer
{
public:
	// serverArgs follow the display options, for example { "-screen", "0", "1280x1024x24", "-dpi", "96" }.
	explicit XvfbServer(const std::vector<std::string>& serverArgs = { "-screen", "0", "1280x1024x24" });
	~XvfbServer();
	XvfbServer(const XvfbServer&) = delete;
	XvfbServer& operator=(const XvfbServer&) = delete;

	// The display name (":N").
	const std::string& Display() const { return Name; }

	// The server of this test process, started on the first call and stopped at exit; DISPLAY names it
	// from then on, and the atoms a desktop session would have made exist (InternDesktopAtoms).
	static XvfbServer& Shared();

private:
	pid_t Child = -1;
	std::string Name;
};

// Makes the atoms a desktop session would already have (window-manager hints and states, the
// clipboard's targets). The toolkit only looks atoms up, so on a bare server they must be made first,
// through a connection that stays open: a server resets (forgetting its atoms) when its last client leaves.
void InternDesktopAtoms(_XDisplay* display);
