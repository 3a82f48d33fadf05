// The main of every benchmark program: Google Benchmark's, with the games' natives handed to the package
// manager first, as the engine's programs hand them.
#include "Native/NativeGroups.h"
#include "UObject/NativeClassList.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
	PackageManager::UseNativeGroups(GameNativeGroups);
	PackageManager::UseNativeClasses(RegisterGameNativeClasses);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
