#pragma once

#include "RenderDevice/OpenGL/GLEntryPoints.h"

class DisplayWindow;

// Number of extensions the loader knows (GLExtensionTable), and their flags after the last load:
// 0 not reported, 1 reported with every entry point resolved (or none to resolve), 1 + n reported with
// n entry points missing.
constexpr int GLExtensionCount = 10;
extern int ogl_ExtensionFlags[GLExtensionCount];

// The window whose GL context the next load resolves names through (DisplayWindow::GLGetProcAddress).
// The device sets it right before ogl_LoadFunctions and clears it right after; see GLLookupScope.
extern DisplayWindow* ogl_LookupWindow;

// Resolves every core command of OpenGL 1.0 to 4.5 and the known extensions' commands through
// ogl_LookupWindow, overwriting earlier loads. Returns 0 when glGetIntegerv is missing or the extension
// list cannot be read (neither glGetStringi nor glGetString); otherwise 1 + the number of core commands
// that stayed null.
int ogl_LoadFunctions();

// The context version, read once with glGetIntegerv and cached for the process.
unsigned ogl_MajorVersion();
unsigned ogl_MinorVersion();
bool ogl_VersionAtLeast(unsigned major, unsigned minor);

// Sets ogl_LookupWindow for its lifetime.
class GLLookupScope
{
public:
	explicit GLLookupScope(DisplayWindow* window) { ogl_LookupWindow = window; }
	~GLLookupScope() { ogl_LookupWindow = nullptr; }
	GLLookupScope(const GLLookupScope&) = delete;
	GLLookupScope& operator=(const GLLookupScope&) = delete;
};
