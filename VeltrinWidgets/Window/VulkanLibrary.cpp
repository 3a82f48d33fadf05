#include "VeltrinWidgets/Window/VulkanLibrary.h"

#include <mutex>
#include <stdexcept>

namespace
{
	std::mutex LoaderMutex;
	PFN_vkGetInstanceProcAddr EntryPoint = nullptr;

	// The entry point, opening the loader unless an earlier call did; null with what is missing (the
	// soname, or the entry point's name when a library opened without it) when it cannot.
	PFN_vkGetInstanceProcAddr Open(std::string& missing)
	{
		std::lock_guard<std::mutex> lock(LoaderMutex);
		if (EntryPoint)
			return EntryPoint;
		missing = VulkanLibrary::Sonames[0];
		for (const char* soname : VulkanLibrary::Sonames)
		{
			RuntimeLibrary library{ soname };
			if (!library.Missing.empty())
				continue;
			// The library stays open (RuntimeLibrary never closes it): the functions from it live as long.
			library.Find(EntryPoint, "vkGetInstanceProcAddr");
			if (EntryPoint)
				return EntryPoint;
			missing = "vkGetInstanceProcAddr";
		}
		return nullptr;
	}
}

PFN_vkGetInstanceProcAddr VulkanLibrary::GetInstanceProcAddr()
{
	std::string missing;
	if (PFN_vkGetInstanceProcAddr entryPoint = Open(missing))
		return entryPoint;
	throw std::runtime_error(missing == Sonames[0] ? "Could not load vulkan" : "vkGetInstanceProcAddr not found");
}

RuntimeLibraryUse VulkanLibrary::Use()
{
	// Only the soname counts as needed: the plain name is a development file.
	return { std::span<const char* const>(Sonames, 1), Purpose, [] {
		std::string missing;
		return Open(missing) ? std::vector<std::string>() : std::vector<std::string>{ missing };
	} };
}
