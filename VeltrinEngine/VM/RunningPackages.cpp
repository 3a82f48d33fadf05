#include "VM/RunningPackages.h"

static PackageManager* RunningPackages = nullptr;

PackageManager* GetRunningPackages()
{
	return RunningPackages;
}

RunningPackagesScope::RunningPackagesScope(PackageManager* packages) : Previous(RunningPackages)
{
	RunningPackages = packages;
}

RunningPackagesScope::~RunningPackagesScope()
{
	RunningPackages = Previous;
}
