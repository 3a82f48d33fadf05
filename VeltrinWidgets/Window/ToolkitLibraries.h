#pragma once

#include <vector>

struct RuntimeLibraryUse;

// The tables of the libraries that the toolkit opens at run time: the Vulkan loader and EGL for the render
// devices, SVG drawing, the desktop's fonts, the portal dialogs' bus and the SDL2 backend.
std::vector<RuntimeLibraryUse> ToolkitRuntimeLibraries();
