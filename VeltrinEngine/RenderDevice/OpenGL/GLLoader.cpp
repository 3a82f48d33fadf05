/*
 * Fills the engine's OpenGL function pointers by name and records which known extensions the
 * context reports. The extension list is read first, through a few commands resolved ahead of the
 * rest, and the core table follows. Lookups go through ogl_LookupWindow and give null while it is
 * unset. The context version is queried apart from the load, on first use, and then kept.
 */
#include "RenderDevice/OpenGL/GLLoader.h"

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <cstring>
#include <string>

int ogl_ExtensionFlags[GLExtensionCount] = {};
DisplayWindow* ogl_LookupWindow = nullptr;

namespace
{
	unsigned MajorVersion = 0;
	unsigned MinorVersion = 0;

	void* Lookup(const char* name)
	{
		return ogl_LookupWindow ? ogl_LookupWindow->GLGetProcAddress(name) : nullptr;
	}

	// Resolves a list of slots; returns how many stayed null.
	int LoadSlots(const GLEntryPointSlot* slots, int count)
	{
		int missing = 0;
		for (int i = 0; i < count; i++)
		{
			*slots[i].Pointer = reinterpret_cast<void (*)()>(Lookup(slots[i].Name));
			if (!*slots[i].Pointer)
				missing++;
		}
		return missing;
	}

	// Names match exactly: the registry's extension names are case-sensitive.
	void MarkExtension(const char* name)
	{
		for (int i = 0; i < GLExtensionCount; i++)
		{
			const GLExtensionEntryPoints& entry = GLExtensionTable[i];
			if (std::strcmp(entry.Name, name) == 0)
			{
				// With three slots of which one stays null the flag is 1 + 1 = 2; the leading 1
				// keeps a complete extension apart from an unreported one.
				ogl_ExtensionFlags[i] = 1 + LoadSlots(entry.Slots, entry.Count);
				return;
			}
		}
	}

	// The space-separated list of glGetString(GL_EXTENSIONS). A word of 256 characters or more ends the
	// scan: no extension name is that long, so the rest of such a list is not trusted.
	void MarkExtensionString(const char* list)
	{
		if (!list)
			return;
		const char* p = list;
		while (true)
		{
			const char* end = std::strchr(p, ' ');
			size_t length = end ? size_t(end - p) : std::strlen(p);
			if (length >= 256)
				return;
			char word[256];
			std::memcpy(word, p, length);
			word[length] = 0;
			// Two spaces in a row, or one at the end of the list, give an empty word.
			if (length > 0)
				MarkExtension(word);
			if (!end)
				return;
			p = end + 1;
		}
	}

	void ReadVersion()
	{
		// A major version of 0 means not read yet, so a call made before the load answers 0.0 and
		// a later call asks again.
		if (MajorVersion != 0 || !GLEntryPoints::glGetIntegerv)
			return;
		GLint major = 0, minor = 0;
		GLEntryPoints::glGetIntegerv(GL_MAJOR_VERSION, &major);
		GLEntryPoints::glGetIntegerv(GL_MINOR_VERSION, &minor);
		MajorVersion = unsigned(major);
		MinorVersion = unsigned(minor);
	}
}

int ogl_LoadFunctions()
{
	using namespace GLEntryPoints;
	for (int& flag : ogl_ExtensionFlags)
		flag = 0;

	glGetIntegerv = reinterpret_cast<decltype(glGetIntegerv)>(Lookup("glGetIntegerv"));
	if (!glGetIntegerv)
		return 0;

	glGetStringi = reinterpret_cast<decltype(glGetStringi)>(Lookup("glGetStringi"));
	GLint count = 0;
	if (glGetStringi)
	{
		glGetIntegerv(GL_NUM_EXTENSIONS, &count);
		for (GLint i = 0; i < count; i++)
		{
			const GLubyte* name = glGetStringi(GL_EXTENSIONS, GLuint(i));
			if (name)
				MarkExtension(reinterpret_cast<const char*>(name));
		}
	}
	// Covers both a missing glGetStringi and a context that reported no extensions through it.
	if (count == 0)
	{
		glGetString = reinterpret_cast<decltype(glGetString)>(Lookup("glGetString"));
		if (!glGetString)
			return 0;
		MarkExtensionString(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
	}

	int missing = 0;
	for (const GLVersionEntryPoints& version : GLCoreEntryPoints)
		missing += LoadSlots(version.Slots, version.Count);
	return 1 + missing;
}

unsigned ogl_MajorVersion()
{
	ReadVersion();
	return MajorVersion;
}

unsigned ogl_MinorVersion()
{
	ReadVersion();
	return MinorVersion;
}

bool ogl_VersionAtLeast(unsigned major, unsigned minor)
{
	ReadVersion();
	// The minor number counts only when the majors are equal: 4.0 satisfies 3.3 through the first
	// test, 3.2 fails both.
	return MajorVersion > major || (MajorVersion == major && MinorVersion >= minor);
}
