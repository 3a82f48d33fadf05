#pragma once

class PackageManager;

// The package manager of the game that is running: script code finds classes and packages by name through it
// (the breakpoints of the debugger, the objects a script creates in package "Engine"). It is the running
// engine's, unless a RunningPackagesScope says otherwise; null when no game runs.
PackageManager* GetRunningPackages();
// The running package manager for code that cannot work without one; raises "No game is running" when none
// is set.
PackageManager& RequireRunningPackages();

// How the virtual machine finds the running engine's package manager (null when no engine runs); the
// engine installs it, so that the machine knows nothing of the engine.
using EnginePackagesFunction = PackageManager* (*)();
void SetEnginePackages(EnginePackagesFunction enginePackages);

// Makes packages (null: none) the running package manager for the life of the scope, in place of the
// engine's, then restores what was before; for tools and tests that run packages without an engine.
class RunningPackagesScope
{
public:
	explicit RunningPackagesScope(PackageManager* packages);
	~RunningPackagesScope();
	RunningPackagesScope(const RunningPackagesScope&) = delete;
	RunningPackagesScope& operator=(const RunningPackagesScope&) = delete;

private:
	bool PreviousScoped;
	PackageManager* Previous;
};
