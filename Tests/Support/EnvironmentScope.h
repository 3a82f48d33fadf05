#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable (or unsets it, for a null value) for the life of the scope; the old value
// comes back afterwards.
class EnvironmentScope
{
public:
	EnvironmentScope(const char* name, const char* value) : Name(name)
	{
		if (const char* old = std::getenv(name))
			Old = old;
		if (value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	~EnvironmentScope()
	{
		if (Old)
			setenv(Name.c_str(), Old->c_str(), 1);
		else
			unsetenv(Name.c_str());
	}
	EnvironmentScope(const EnvironmentScope&) = delete;
	EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
	std::string Name;
	std::optional<std::string> Old;
};
