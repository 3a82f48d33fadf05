#include "Probe.h"

#include "ActorTravelInfo.h"

#include <iostream>

namespace
{
	const std::string& OneText(const std::vector<std::string>& args, const std::string& usage)
	{
		if (args.size() != 1)
			ProbeUsageError(usage);
		return args[0];
	}

	int TravelEscape(const std::vector<std::string>& args)
	{
		std::cout << ActorTravelInfo::EscapeText(OneText(args, "usage: travel-escape TEXT")) << "\n";
		return 0;
	}

	int TravelUnescape(const std::vector<std::string>& args)
	{
		std::cout << ActorTravelInfo::UnescapeText(OneText(args, "usage: travel-unescape TEXT")) << "\n";
		return 0;
	}

	// The records of a travel text, each with its properties in key order.
	int TravelParse(const std::vector<std::string>& args)
	{
		Array<ActorTravelInfo> records = ActorTravelInfo::ParseList(OneText(args, "usage: travel-parse TEXT"));
		for (const ActorTravelInfo& record : records)
		{
			std::cout << "record " << record.ClassName << " " << record.Discriminator << "\n";
			for (const auto& [key, value] : record.Properties)
				std::cout << "property " << key << " " << value << "\n";
		}
		return 0;
	}
}

ProbeCommands GetMapProbeCommands()
{
	return {
		{ "travel-escape", "TEXT: the text escaped as a travel value", TravelEscape },
		{ "travel-unescape", "TEXT: the travel value unescaped", TravelUnescape },
		{ "travel-parse", "TEXT: the records and properties of a travel text", TravelParse },
	};
}
