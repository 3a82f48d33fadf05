/*
 * Joins the library tables of the engine, the toolkit and the movie library into one list and
 * prints the lines that MissingRuntimeLibraryLines gives for it.
 */
#include "ProgramRuntimeLibraries.h"

#include "Audio/OpenALLibrary.h"
#include "Audio/SoundDecoder.h"
#include "Launcher/ZipLibrary.h"
#include "VeltrinVideo/AvLibrary.h"
#include "VeltrinWidgets/Window/ToolkitLibraries.h"

#include <ostream>

const std::vector<RuntimeLibraryUse>& ProgramRuntimeLibraries()
{
	// The lambda runs once, on the first call, even if threads race for it; later calls return the
	// same vector.
	static const std::vector<RuntimeLibraryUse> uses = [] {
		std::vector<RuntimeLibraryUse> all = { UseOfRuntimeLibrary<ZipLibrary>(), UseOfRuntimeLibrary<OpenALLibrary>() };
		for (const RuntimeLibraryUse& use : SoundDecoderLibraries())
			all.push_back(use);
		// The movie library keeps its own table; this one has the same libraries and functions.
		all.push_back(UseOfRuntimeLibrary<AvLibrary>());
		for (const RuntimeLibraryUse& use : ToolkitRuntimeLibraries())
			all.push_back(use);
		return all;
	}();
	return uses;
}

void ReportMissingRuntimeLibraries(std::ostream& out)
{
	for (const std::string& line : MissingRuntimeLibraryLines(ProgramRuntimeLibraries()))
		out << line << std::endl;
}
