#pragma once

#include "Support/EnvironmentScope.h"
#include "Support/TestFiles.h"

// Points HOME at a fresh folder (or unsets it) for the life of the scope, so that the log file and the
// settings of an engine go there; the old value comes back afterwards.
class HomeScope
{
public:
	explicit HomeScope(bool set = true) : Home("HOME", set ? Folder.Root.c_str() : nullptr) {}

	TempFolder Folder;

private:
	EnvironmentScope Home;
};
