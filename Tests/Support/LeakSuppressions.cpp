// Libraries that keep allocations for the life of the process: leaks are reported for our code only.
// Objects that start such libraries refer to LeakSuppressionsAnchor, which pulls this file into every
// program that links them.
extern "C" const char* __lsan_default_suppressions()
{
	// The Mesa drivers; SDL2 with its GLX renderer and its D-Bus connection, kept until SDL_Quit, which
	// the toolkit never calls.
	return "leak:libgallium\nleak:libEGL_mesa\nleak:libvulkan_lvp\nleak:libLLVM\nleak:libGLX_mesa\nleak:libdbus-1\nleak:libSDL2\n";
}

extern "C" const char* __lsan_default_options()
{
	return "print_suppressions=0";
}

extern const int LeakSuppressionsAnchor = 0;
