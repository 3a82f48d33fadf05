#include "Probe.h"

#include "Utils/NameString.h"
#include "Utils/StrUtil.h"

#include <iostream>

ProbeCommands GetUtilsProbeCommands()
{
	return {
		{ "names", "TEXT... (interns each text in a fresh table; prints its upper and exact index)",
			[](const std::vector<std::string>& args)
			{
				for (const std::string& text : args)
				{
					NameString name(text);
					std::cout << name.UpperIndex << " " << name.ExactIndex << "\n";
				}
				return 0;
			} },
		{ "parse-int", "TEXT (prints the number, or fails with the parse error)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 1)
					ProbeUsageError("usage: ve_probe parse-int TEXT");
				std::cout << ParseInt(args[0]) << "\n";
				return 0;
			} },
	};
}
