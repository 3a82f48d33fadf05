#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"

#include <string>
#include <vector>

// A line for each library of the tables that the dynamic loader would not find, with what goes without it
// ("Missing library libzip.so.4, needed for the resource archive and crash reports"); empty when all are
// there. Nothing is loaded: the libraries stay closed until their first use.
std::vector<std::string> MissingRuntimeLibraryLines(const std::vector<RuntimeLibraryUse>& uses);
