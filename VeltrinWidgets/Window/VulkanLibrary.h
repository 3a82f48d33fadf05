#pragma once

#include "RuntimeSonames.h"
#include "VeltrinFoundation/RuntimeLibrary.h"

#include <vulkan/vulkan_core.h>

#include <string>
#include <vector>

// The Vulkan loader library, the one way to Vulkan for the windows' surfaces and the render device alike:
// opened by the first caller and kept until the process exits. A failed open is tried again by the next
// call, so a loader installed while the program runs is found.
struct VulkanLibrary
{
	// The loader by its soname, else by the plain name of a development install.
	static constexpr const char* Sonames[] = { VELTRIN_SONAME_VULKAN, "libvulkan.so" };
	static constexpr const char* Purpose = "the Vulkan render device";

	// The loader's entry point. Raises "Could not load vulkan" when no library opens and
	// "vkGetInstanceProcAddr not found" when the one that opens lacks it.
	static PFN_vkGetInstanceProcAddr GetInstanceProcAddr();

	// As the start-up check and the probe list it: the soname, and an open that says what is missing.
	static RuntimeLibraryUse Use();
};
