/*
 * Drives the OpenGL entry-point loader without a real driver and prints what it found. The command
 * turns its options into a set of withheld names and an extension list, then runs
 * ogl_LoadFunctions once while a GLLookupScope on the fake window is alive. The results are read
 * afterwards from the loader's own globals. The extension data is static and shared by every
 * window, so it must be filled before loading and left alone during it.
 */
#include "Probe.h"

#include "RenderDevice/OpenGL/GLLoader.h"
#include "Support/FakeDisplayWindow.h"

#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// ---- gl-loader: the entry-point loader on a fake lookup ----

	// A lookup that answers every name with a stand-in, except the names it is told are missing; its
	// glGetIntegerv, glGetStringi and glGetString report a chosen extension list.
	class FakeLookupWindow : public FakeDisplayWindow
	{
	public:
		FakeLookupWindow() : FakeDisplayWindow(1, 1) {}

		// Missing is tested first, so even the three working queries can be withheld.
		void* GLGetProcAddress(const char* name) override
		{
			std::string text = name;
			if (Missing.count(text))
				return nullptr;
			if (text == "glGetIntegerv")
				return reinterpret_cast<void*>(&GetIntegerv);
			if (text == "glGetStringi")
				return reinterpret_cast<void*>(&GetStringi);
			if (text == "glGetString")
				return reinterpret_cast<void*>(&GetString);
			// A non-null address makes the name count as found; the function behind it does
			// nothing.
			return reinterpret_cast<void*>(&Unused);
		}

		std::set<std::string> Missing;
		// Static because the GL callbacks below receive no window pointer.
		static inline std::vector<std::string> Extensions;
		static inline std::string ExtensionString;

	private:
		// Reports version 4.5, and 0 for any query other than the three handled.
		static void APIENTRY GetIntegerv(GLenum name, GLint* value)
		{
			*value = name == GL_NUM_EXTENSIONS ? GLint(Extensions.size()) : name == GL_MAJOR_VERSION ? 4 : name == GL_MINOR_VERSION ? 5 : 0;
		}
		// The returned pointer stays valid only while Extensions is unchanged; an index past the
		// end gives null.
		static const GLubyte* APIENTRY GetStringi(GLenum, GLuint index)
		{
			return index < Extensions.size() ? reinterpret_cast<const GLubyte*>(Extensions[index].c_str()) : nullptr;
		}
		static const GLubyte* APIENTRY GetString(GLenum name)
		{
			return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(ExtensionString.c_str()) : nullptr;
		}
		static void APIENTRY Unused() {}
	};

	// Empty pieces are dropped: "A,,B" gives A and B, and empty text gives no words.
	std::vector<std::string> SplitWords(const std::string& text, char separator)
	{
		std::vector<std::string> words;
		std::stringstream stream(text);
		std::string word;
		while (std::getline(stream, word, separator))
		{
			if (!word.empty())
				words.push_back(word);
		}
		return words;
	}

	const char* const GLLoaderUsage =
		"[--missing NAME,...] [--no-getstringi] [--extensions \"A B\"] [--extension-string TEXT]\n"
		"      loads the OpenGL entry points through a fake lookup that lacks the named commands and reports the\n"
		"      extensions (through glGetStringi, or the extension string without it), and prints \"core N\",\n"
		"      \"result N\" and \"extension NAME FLAG\" per extension of the loader's table.";

	int GLLoaderCommand(const std::vector<std::string>& args)
	{
		FakeLookupWindow window;
		FakeLookupWindow::Extensions.clear();
		FakeLookupWindow::ExtensionString.clear();
		bool explicitString = false;
		for (size_t i = 0; i < args.size(); i++)
		{
			// An option lacking its value fails the bound check and falls through to the usage
			// error.
			if (args[i] == "--missing" && i + 1 < args.size())
			{
				for (const std::string& name : SplitWords(args[++i], ','))
					window.Missing.insert(name);
			}
			else if (args[i] == "--no-getstringi")
				window.Missing.insert("glGetStringi");
			else if (args[i] == "--extensions" && i + 1 < args.size())
				FakeLookupWindow::Extensions = SplitWords(args[++i], ' ');
			else if (args[i] == "--extension-string" && i + 1 < args.size())
			{
				FakeLookupWindow::ExtensionString = args[++i];
				explicitString = true;
			}
			else
				ProbeUsageError(std::string("usage: gl-loader ") + GLLoaderUsage);
		}
		// A flag rather than an emptiness test, so an explicitly empty string is kept. Otherwise A
		// and B become "A B", which must happen before the list is cleared below.
		if (!explicitString)
		{
			for (const std::string& name : FakeLookupWindow::Extensions)
				FakeLookupWindow::ExtensionString += (FakeLookupWindow::ExtensionString.empty() ? "" : " ") + name;
		}
		// Without glGetStringi the list reaches the loader only through the extension string.
		if (window.Missing.count("glGetStringi"))
			FakeLookupWindow::Extensions.clear();

		int result = 0;
		{
			GLLookupScope scope(&window);
			result = ogl_LoadFunctions();
		}
		std::cout << "core " << GLCoreEntryPointCount << "\n";
		std::cout << "result " << result << "\n";
		for (int i = 0; i < GLExtensionCount; i++)
			std::cout << "extension " << GLExtensionTable[i].Name << " " << ogl_ExtensionFlags[i] << "\n";
		// Success even when loading failed; the printed result carries the outcome.
		return 0;
	}
}

ProbeCommands GetOpenGLProbeCommands()
{
	return {
		{ "gl-loader", GLLoaderUsage, GLLoaderCommand },
	};
}
