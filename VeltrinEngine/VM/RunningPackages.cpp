#include "VM/RunningPackages.h"

#include "Utils/Exception.h"

// Set while a scope overrides the engine's package manager (tools and tests that run packages without an
// engine, or that want none running).
static bool Scoped = false;
static PackageManager* ScopedPackages = nullptr;
static EnginePackagesFunction EnginePackages = nullptr;

void SetEnginePackages(EnginePackagesFunction enginePackages)
{
	EnginePackages = enginePackages;
}

PackageManager* GetRunningPackages()
{
	if (Scoped)
		return ScopedPackages;
	return EnginePackages ? EnginePackages() : nullptr;
}

PackageManager& RequireRunningPackages()
{
	PackageManager* packages = GetRunningPackages();
	if (!packages)
		Exception::Throw("No game is running");
	return *packages;
}

RunningPackagesScope::RunningPackagesScope(PackageManager* packages) : PreviousScoped(Scoped), Previous(ScopedPackages)
{
	Scoped = true;
	ScopedPackages = packages;
}

RunningPackagesScope::~RunningPackagesScope()
{
	Scoped = PreviousScoped;
	ScopedPackages = Previous;
}
