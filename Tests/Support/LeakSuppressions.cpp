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
	// The runtime's hook on __tls_get_addr guesses where a loaded library's thread-local block begins from
	// the bytes in front of it; when a block lands 16 bytes into a page those bytes are any allocation's,
	// and the leak check's tracer then dies reading the range it made of them ("Tracer caught signal 11").
	// Only the drivers' and libraries' thread-locals are dynamic (ours are in the programs' static blocks,
	// still scanned), and what those libraries allocate is suppressed above anyway.
	return "print_suppressions=0:intercept_tls_get_addr=0";
}

extern const int LeakSuppressionsAnchor = 0;
