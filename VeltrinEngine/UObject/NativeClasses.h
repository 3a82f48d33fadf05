#pragma once

#include "UObject/UObject.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstddef>
#include <map>
#include <vector>

class Package;
class UClass;

// Builds an object of one engine class on the collected heap from the object's name, the script class
// it is to carry and its flags. Never returns null; a constructor that throws leaves nothing behind.
using NativeClassFactoryFunc = UObject* (*)(const NameString& name, UClass* cls, ObjectFlags flags);

// The factory of engine class T: one stateless function per class.
template<typename T>
UObject* NativeClassFactory(const NameString& name, UClass* cls, ObjectFlags flags)
{
	return GC::New<T>(name, cls, flags);
}

struct NativeClassEntry
{
	NameString PackageName;
	NameString ClassName;
	// None for Object and Package.
	NameString BaseClassName;
	NativeClassFactoryFunc Factory = nullptr;
};

// The registry that ties script classes to the engine classes that stand for them, keyed by script
// class name (case-insensitive, as names are). It is filled once when a game is set up and only read
// afterwards, whenever an object of a script class is created.
class NativeClasses
{
public:
	NativeClasses() = default;
	// A copy indexes its own entries; a move takes the entries where they are.
	NativeClasses(const NativeClasses& other);
	NativeClasses& operator=(const NativeClasses& other);
	NativeClasses(NativeClasses&&) noexcept = default;
	NativeClasses& operator=(NativeClasses&&) noexcept = default;

	// Registers engine class T for the script class name of package package, whose script base is base
	// (None where there is none). A name registered before, in any letter case, has its entry replaced
	// and keeps the key text it was first registered with.
	template<typename T>
	void RegisterNativeClass(const NameString& package, const NameString& name, const NameString& base)
	{
		Register(package, name, base, &NativeClassFactory<T>);
	}

	void Register(const NameString& package, const NameString& name, const NameString& base, NativeClassFactoryFunc factory);

	// The entry registered under the name, or null.
	const NativeClassEntry* Find(const NameString& name) const;
	size_t Count() const { return Entries.size(); }
	const std::map<NameString, NativeClassEntry>& GetEntries() const { return Entries; }

	// Creates an object of script class objclass through the factory of the first class on its base chain
	// (objclass itself first) whose name is registered; the object carries objclass, not that ancestor.
	// It has no package and no property data yet: setting those up is the package's part.
	UObject* NewObject(const NameString& name, UClass* objclass, ObjectFlags flags) const;
	// NewObject for a package, which then holds the object; with initProperties its property data is
	// built from its class's defaults and its built-in properties are set, as a new script object's are.
	UObject* NewPackageObject(const NameString& name, UClass* objclass, ObjectFlags flags, Package* package, bool initProperties) const;
	// The object of a class export of a package: a script class on base (null only for Object itself). Its
	// own class, Core's Class, is the package's to set once that class can be found.
	static UClass* NewExportClass(const NameString& name, UClass* base, ObjectFlags flags, Package* package, int32_t exportIndex);

private:
	std::map<NameString, NativeClassEntry> Entries;
	// Each entry by its name's upper-case index (null where none is registered): creating an object looks
	// up every class on its base chain. The map's entries stay where they are, so the pointers hold.
	std::vector<const NativeClassEntry*> ByName;
	void Index(const NativeClassEntry& entry, const NameString& name);
};
