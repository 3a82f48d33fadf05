#pragma once

#include <dlfcn.h>
#include <initializer_list>
#include <vector>

// Shared libraries opened at run time by their sonames, for the libraries a program needs only now and then
// (loading them at start would cost every run). Functions are looked up in the libraries in the order given.
// The handles stay open for the life of the process: the functions found in them are kept in tables that
// live as long.
class RuntimeLibrary
{
public:
	explicit RuntimeLibrary(std::initializer_list<const char*> sonames)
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
