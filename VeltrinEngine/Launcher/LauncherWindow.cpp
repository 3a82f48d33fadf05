#include "Launcher/LauncherWindow.h"

#include "Utils/Logger.h"

int LauncherWindow::ExecModal()
{
	LogMessage("The launcher window is not available yet");
	return -1;
}
