/*
 * Maps script class names to engine factories and creates objects through them. Register stores an
 * entry in the ordered map and points a flat table, indexed by the name's upper-case index, at it;
 * Find reads only that table. NewObject walks a class's base chain through Find, and
 * NewPackageObject builds on its result. Export classes bypass the registry and are allocated
 * directly.
 */
#include "UObject/NativeClasses.h"

#include "UObject/UClass.h"
#include "Utils/Exception.h"

void NativeClasses::Register(const NameString& package, const NameString& name, const NameString& base, NativeClassFactoryFunc factory)
{
	NativeClassEntry entry { package, name, base, factory };
	// The assignment yields the map's own element, so the table points at that and not at the
	// local entry, which dies on return.
	Index(Entries[name] = std::move(entry), name);
}

NativeClasses::NativeClasses(const NativeClasses& other) : Entries(other.Entries)
{
	// Copied pointers would refer to the other registry's map nodes, so the table is rebuilt from
	// this one's.
	for (const auto& [name, entry] : Entries)
		Index(entry, name);
}

NativeClasses& NativeClasses::operator=(const NativeClasses& other)
{
	if (this != &other)
	{
		// If copying throws, this registry is still unchanged.
		NativeClasses copy(other);
		*this = std::move(copy);
	}
	return *this;
}

void NativeClasses::Index(const NativeClassEntry& entry, const NameString& name)
{
	size_t slot = static_cast<size_t>(name.UpperIndex);
	if (ByName.size() <= slot)
		ByName.resize(slot + 1, nullptr);
	ByName[slot] = &entry;
}

const NativeClassEntry* NativeClasses::Find(const NameString& name) const
{
	size_t slot = static_cast<size_t>(name.UpperIndex);
	// A name may have an index past the table's end, which means it was never registered.
	return slot < ByName.size() ? ByName[slot] : nullptr;
}

UObject* NativeClasses::NewObject(const NameString& name, UClass* objclass, ObjectFlags flags) const
{
	if (!objclass)
		Exception::Throw("Package.NewObject called with a null objclass!");

	// The base links come from package data, so they may loop. A second pointer that moves at half the
	// speed meets the first one exactly when they do, without allocating and without a depth limit.
	const UStruct* slow = objclass;
	bool moveSlow = false;
	for (const UStruct* c = objclass; c;)
	{
		if (const NativeClassEntry* entry = Find(c->Name))
			return entry->Factory(name, objclass, flags);
		c = c->BaseStruct;
		// With A based on B and B on A, the pointers meet at B on the third step, after both names
		// were looked up.
		if (moveSlow)
			slow = slow->BaseStruct;
		moveSlow = !moveSlow;
		if (c && c == slow)
			Exception::Throw("Could not find the native class for " + name.ToString() + " (class " + objclass->Name.ToString() +
				"): its base classes form a cycle");
	}
	Exception::Throw("Could not find the native class for " + name.ToString() + " (class " + objclass->Name.ToString() + ")");
}

UObject* NativeClasses::NewPackageObject(const NameString& name, UClass* objclass, ObjectFlags flags, Package* package, bool initProperties) const
{
	UObject* object = NewObject(name, objclass, flags);
	object->Package = package;
	if (initProperties)
	{
		// Init releases any earlier block, so it has to come before the built-in properties are
		// set.
		object->PropertyData.Init(objclass);
		object->SetBuiltInProperties();
	}
	return object;
}

UClass* NativeClasses::NewExportClass(const NameString& name, UClass* base, ObjectFlags flags, Package* package, int32_t exportIndex)
{
	UClass* cls = GC::New<UClass>(name, base, flags);
	cls->Package = package;
	cls->ExportIndex = exportIndex;
	return cls;
}
