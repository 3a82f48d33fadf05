#pragma once

#include <dlfcn.h>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// Shared libraries opened at run time by their sonames, for the libraries a program needs only now and then
// (loading them at start would cost every run). Functions are looked up in the libraries in the order given.
// The handles stay open for the life of the process: the functions found in them are kept in tables that
// live as long.
class RuntimeLibrary
{
public:
	explicit RuntimeLibrary(std::initializer_list<const char*> sonames) : RuntimeLibrary(std::span<const char* const>(sonames.begin(), sonames.size())) {}
	explicit RuntimeLibrary(std::span<const char* const> sonames)
	{
		for (const char* soname : sonames)
		{
			void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
			AllFound = AllFound && handle;
			if (!handle)
				Missing.push_back(soname);
			Handles.push_back(handle);
		}
	}

	// Sets pointer to the named function, or to null when no library has it.
	template<typename Function>
	void Find(Function*& pointer, const char* name)
	{
		void* symbol = nullptr;
		for (void* handle : Handles)
		{
			if (handle && (symbol = dlsym(handle, name)) != nullptr)
				break;
		}
		pointer = reinterpret_cast<Function*>(symbol);
		AllFound = AllFound && symbol;
		if (!symbol && Missing.empty())
			Missing.push_back(name);
	}

	// True when every library opened and every function asked for was found.
	bool AllFound = true;
	// What is missing: the sonames of the libraries that did not open, else the first function that none of
	// them has (when a library is missing, its functions are too).
	std::vector<std::string> Missing;

private:
	std::vector<void*> Handles;
};

// One member per function of a table's list: a pointer of the function's own type.
#define VELTRIN_RUNTIME_FUNCTION(name) decltype(&::name) name = nullptr;
// Inside a table's FindAll: looks the member of that name up.
#define VELTRIN_RUNTIME_FIND(name) libraries.Find(name, #name);

// The table of the functions a program takes from libraries opened on first use. Table derives from it and
// gives Sonames (the libraries, looked in in that order), FindAll(RuntimeLibrary&), which finds each of its
// function members, and, for a table the programs' check lists, Purpose (what does not work without it);
// Get opens the libraries the first time any table of that type is asked for.
template<typename Table>
struct RuntimeLibraryTable
{
	// True when every library opened and every function was found; otherwise no pointer may be called.
	bool Loaded = false;
	// What kept it from loading, as RuntimeLibrary::Missing.
	std::vector<std::string> Missing;

	static const Table& Get()
	{
		static const Table table = [] {
			Table opened;
			RuntimeLibrary libraries{ std::span<const char* const>(Table::Sonames) };
			opened.FindAll(libraries);
			opened.Loaded = libraries.AllFound;
			opened.Missing = libraries.Missing;
			return opened;
		}();
		return table;
	}
};

// A table of libraries opened at run time as the programs' start-up check and the probe list it: its
// libraries, what goes without them, and how to open it.
struct RuntimeLibraryUse
{
	std::span<const char* const> Sonames;
	const char* Purpose;
	// Opens the table (once per process, as its own users do); what is missing, empty when it loaded.
	std::vector<std::string> (*Open)();
};

template<typename Table>
RuntimeLibraryUse UseOfRuntimeLibrary()
{
	return { std::span<const char* const>(Table::Sonames), Table::Purpose, [] { return Table::Get().Missing; } };
}

// Where the dynamic loader would find the library of that soname, without loading it: the folders of
// LD_LIBRARY_PATH, then the loader's cache, then the system's library folders. Empty when it finds none.
std::string FindRuntimeLibraryFile(const std::string& soname);
