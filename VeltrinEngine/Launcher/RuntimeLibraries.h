#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"

#include <iosfwd>
#include <string>
#include <vector>

// Every table of libraries that the programs open at run time (the engine's, the toolkit's and the movie
// library's), in the order the check lists them.
const std::vector<RuntimeLibraryUse>& ProgramRuntimeLibraries();

// A line for each library of the tables that the dynamic loader would not find, with what goes without it
// ("Missing library libzip.so.4, needed for the resource archive and crash reports"); empty when all are
// there. Nothing is loaded: the libraries stay closed until their first use.
std::vector<std::string> MissingRuntimeLibraryLines(const std::vector<RuntimeLibraryUse>& uses);

// The programs' start-up check: the missing libraries' lines on the stream.
void ReportMissingRuntimeLibraries(std::ostream& out);
