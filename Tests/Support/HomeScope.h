#pragma once

#include "Support/TestFiles.h"

#include <cstdlib>
#include <optional>
#include <string>

// Points HOME at a fresh folder (or unsets it) for the life of the scope, so that the log file and the
// settings of an engine go there; the old value comes back afterwards.
class HomeScope
{
public:
	explicit HomeScope(bool set = true)
	{
		if (const char* old = std::getenv("HOME"))
			Old = old;
		if (set)
			setenv("HOME", Folder.Root.c_str(), 1);
		else
			unsetenv("HOME");
	}
	~HomeScope()
	{
		if (Old)
			setenv("HOME", Old->c_str(), 1);
		else
			unsetenv("HOME");
	}
	HomeScope(const HomeScope&) = delete;
	HomeScope& operator=(const HomeScope&) = delete;

	TempFolder Folder;

private:
	std::optional<std::string> Old;
};
