#pragma once

#include "Compiler/CompilerDiagnostic.h"

#include <string>
#include <vector>

namespace uc
{
	// Compiles every ".uc" file below a folder as one set of sources, each named by its file name,
	// and returns the diagnostics: first one per file or subfolder that could not be read (the
	// walk goes on past it, so it hides nothing of the rest), then those of the compilation.
	// Folders are walked depth first, entries in name order; links to folders are not followed.
	// A folder that cannot be opened at all raises an error.
	std::vector<CompilerDiagnostic> CompileScriptFolder(const std::string& folder);
}
