#include "VM/RunningPackages.h"

#include "Engine.h"
#include "Utils/Exception.h"

// Set while a scope overrides the engine's package manager (tools and tests that run packages without an
// engine, or that want none running).
static bool Scoped = false;
static PackageManager* ScopedPackages = nullptr;

PackageManager* GetRunningPackages()
{
	if (Scoped)
		return ScopedPackages;
	return CurrentEngine ? CurrentEngine->Packages.get() : nullptr;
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
