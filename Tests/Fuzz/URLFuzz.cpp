// Travel URL parsing and joining: every text parses. The input is a base URL and a travel URL
// separated by a "%%" line.

#include "FuzzSupport.h"

#include "Utils/URL.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
	URL base(parts[0]);
	URL travel(parts[1]);
	URL joined(base, travel);

	fuzz::Check(joined.Map == travel.Map && joined.Portal == travel.Portal, "the joined URL goes to the travel URL's map");
	for (const std::string& option : travel.Options)
		fuzz::Check(joined.HasOption(option.substr(0, option.find('='))), "the joined URL holds every travel option");

	// The text forms and option changes work on whatever was parsed.
	std::string text = joined.ToString();
	URL again(text);
	again.AddOrReplaceOption(parts[1]);
	again.GetOptions();
	again.GetHostAndPort();
	again.ClearMapAndOptions();
	fuzz::Check(again.IsEmpty(), "a cleared URL is empty");
	return 0;
}
