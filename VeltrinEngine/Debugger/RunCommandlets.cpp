/*
 * Both commands only touch the console app: one stays inside RunGame until it returns, the other
 * sets ExitRequested.
 */
#include "Debugger/RunCommandlets.h"
#include "Debugger/DebuggerApp.h"

void RunCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	app->RunGame();
}

void QuitCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	app->ExitRequested = true;
}
