#include "Launcher/RuntimeLibraries.h"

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
