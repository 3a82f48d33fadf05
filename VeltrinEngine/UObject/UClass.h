#pragma once

#include "UObject/PropertyData.h"
#include "UObject/UState.h"
#include "Utils/Array.h"

#include <cstdint>
#include <map>

class UFunction;

// A class this one depends on, with two words carried from the package unchanged.
struct ClassDependency
{
	UClass* Class = nullptr;
	uint32_t Word1 = 0;
	uint32_t Word2 = 0;
};

// A compiled script class. Its default values live in its own PropertyData, laid out by itself; every
// new object of the class starts as a copy of them. The class named "Object" starts with the built-in
// properties every object carries, which depend on the build of the running game.
class UClass : public UState
{
public:
	// The class object has no class of its own; baseClass becomes its base struct and gives it its
	// class flags.
	UClass(NameString name, UClass* baseClass, ObjectFlags flags);

	// The class's header data from its export, then its default values as tagged properties.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	// Writes the class's default values as its config values.
	void SaveConfig() override;

	// The offset and bit of the first property of that name; an unresolved entry when there is none.
	PropertyDataOffset GetPropertyDataOffset(NameString name) const;
	// The first property of the layout (inherited ones first) with that name, or null.
	UProperty* FindLayoutProperty(NameString name) const;

	static constexpr uint32_t ClassAbstract = 0x00000001; // no object of the class may be made
	static constexpr uint32_t ClassConfig = 0x00000004;   // the class writes its config values

	int32_t PreClassFlagsInt = 0; // old packages only; carried, not used
	uint32_t ClassFlags = 0;
	uint8_t ClassGuid[16] = {};
	Array<ClassDependency> Dependencies;
	Array<int32_t> PackageImports; // compact indices as read, not interpreted
	int32_t ClassWithin = 0;       // a compact index as read, not resolved
	NameString ClassConfigName;    // the ini file of the class's config values; None: the system ini
	StateMap StatesByName;
	FunctionMap FunctionsByName;

private:
	void AddBuiltInObjectProperties();
};
