/*
 * Gathers the entries in a fixed order: Vulkan, EGL and SVG drawing, then however many font
 * libraries the desktop loader lists, then D-Bus and SDL2; a library opened at run time is listed
 * only if it is added here.
 */
#include "VeltrinWidgets/Window/ToolkitLibraries.h"

#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"
#include "VeltrinWidgets/Core/SvgImage.h"
#include "VeltrinWidgets/Window/DBusLibrary.h"
#include "VeltrinWidgets/Window/EGLLibrary.h"
#include "VeltrinWidgets/Window/SDL2Library.h"
#include "VeltrinWidgets/Window/VulkanLibrary.h"

std::vector<RuntimeLibraryUse> ToolkitRuntimeLibraries()
{
	std::vector<RuntimeLibraryUse> uses = { VulkanLibrary::Use(), UseOfRuntimeLibrary<EGLLibrary>(), SvgImage::Library() };
	for (const RuntimeLibraryUse& use : ResourceLoaderUnix::DesktopFontLibraries())
		uses.push_back(use);
	uses.push_back(UseOfRuntimeLibrary<DBusLibrary>());
	uses.push_back(UseOfRuntimeLibrary<SDL2Library>());
	return uses;
}
