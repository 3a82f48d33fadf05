#pragma once

class PackageManager;

// The package manager of the game that is running: script code finds classes and packages by name through it
// (the breakpoints of the debugger, the objects a script creates in package "Engine"). The engine sets it for
// as long as it runs; null when no game runs.
PackageManager* GetRunningPackages();
// The running package manager for code that cannot work without one; raises "No game is running" when none
// is set.
PackageManager& RequireRunningPackages();

// Makes packages the running package manager for the life of the scope, then restores the one before.
class RunningPackagesScope
{
public:
	explicit RunningPackagesScope(PackageManager* packages);
	~RunningPackagesScope();
	RunningPackagesScope(const RunningPackagesScope&) = delete;
	RunningPackagesScope& operator=(const RunningPackagesScope&) = delete;

private:
	PackageManager* Previous;
};
