#pragma once

#include <dlfcn.h>
#include <initializer_list>
#include <span>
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
	}

	// True when every library opened and every function asked for was found.
	bool AllFound = true;

private:
	std::vector<void*> Handles;
};

// One member per function of a table's list: a pointer of the function's own type.
#define VELTRIN_RUNTIME_FUNCTION(name) decltype(&::name) name = nullptr;
// Inside a table's FindAll: looks the member of that name up.
#define VELTRIN_RUNTIME_FIND(name) libraries.Find(name, #name);

// The table of the functions a program takes from libraries opened on first use. Table derives from it and
// gives Sonames (the libraries, looked in in that order) and FindAll(RuntimeLibrary&), which finds each of
// its function members; Get opens the libraries the first time any table of that type is asked for.
template<typename Table>
struct RuntimeLibraryTable
{
	// True when every library opened and every function was found; otherwise no pointer may be called.
	bool Loaded = false;

	static const Table& Get()
	{
		static const Table table = [] {
			Table opened;
			RuntimeLibrary libraries{ std::span<const char* const>(Table::Sonames) };
			opened.FindAll(libraries);
			opened.Loaded = libraries.AllFound;
			return opened;
		}();
		return table;
	}
};
