#pragma once

#include "Launcher/RuntimeLibraries.h"

#include <iosfwd>
#include <vector>

// Every table of libraries that the programs open at run time (the engine's, the toolkit's and the movie
// library's), in the order the check lists them.
const std::vector<RuntimeLibraryUse>& ProgramRuntimeLibraries();

// The programs' start-up check: the missing libraries' lines on the stream.
void ReportMissingRuntimeLibraries(std::ostream& out);
