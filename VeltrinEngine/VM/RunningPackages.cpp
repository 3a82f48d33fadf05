#include "VM/RunningPackages.h"

#include "Utils/Exception.h"

static PackageManager* RunningPackages = nullptr;

PackageManager* GetRunningPackages()
{
	return RunningPackages;
}

PackageManager& RequireRunningPackages()
{
	if (!RunningPackages)
		Exception::Throw("No game is running");
	return *RunningPackages;
}

RunningPackagesScope::RunningPackagesScope(PackageManager* packages) : Previous(RunningPackages)
{
	RunningPackages = packages;
}

RunningPackagesScope::~RunningPackagesScope()
{
	RunningPackages = Previous;
}
