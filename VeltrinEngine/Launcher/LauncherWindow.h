#pragma once

// The window in which the user chooses one of the detected games.
class LauncherWindow
{
public:
	// Shows the window modally; the index of the chosen game in the detected list, or -1 when the window
	// was closed without a choice. Without a window system yet it logs that it is not available and
	// returns -1.
	static int ExecModal();
};
