#include "Launcher/RuntimeLibraries.h"

#include "Audio/OpenALLibrary.h"
#include "Audio/SoundDecoder.h"
#include "Launcher/ZipLibrary.h"
#include "VeltrinVideo/AvLibrary.h"
#include "VeltrinWidgets/Window/ToolkitLibraries.h"

#include <ostream>

const std::vector<RuntimeLibraryUse>& ProgramRuntimeLibraries()
{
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

std::vector<std::string> MissingRuntimeLibraryLines(const std::vector<RuntimeLibraryUse>& uses)
{
	std::vector<std::string> lines;
	std::vector<std::string> said;
	for (const RuntimeLibraryUse& use : uses)
	{
		for (const char* soname : use.Sonames)
		{
			// A library that several tables need is named once, with the first table's purpose.
			bool again = false;
			for (const std::string& name : said)
				again = again || name == soname;
			if (again || !FindRuntimeLibraryFile(soname).empty())
				continue;
			said.push_back(soname);
			lines.push_back(std::string("Missing library ") + soname + ", needed for " + use.Purpose);
		}
	}
	return lines;
}

void ReportMissingRuntimeLibraries(std::ostream& out)
{
	for (const std::string& line : MissingRuntimeLibraryLines(ProgramRuntimeLibraries()))
		out << line << std::endl;
}
