#pragma once

#include "Package/PackageManager.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "VM/Iterator.h"

#include <memory>
#include <string>

// Hands a new iterator to the foreach statement that called its native: it goes into
// Frame::CreatedIterator, and an iterator still waiting there is destroyed.
void HandOverIterator(std::unique_ptr<Iterator> iterator);

// Whether an object is an instance of the class object cls (by class name, through the base classes).
// A None class matches nothing.
bool PassesClassFilter(UObject* object, UObject* cls);

// A script property of an object met on a walk over the heap, when the object's property data holds it;
// null otherwise, since the engine makes some objects (the built-in properties of class Object) without
// script property data. An offset the game never resolved raises "Property offset out of bounds!".
template<typename T>
T* HeldPropertyValue(UObject* object, const PropertyDataOffset& offset)
{
	if (offset.DataOffset == PropertyDataOffset().DataOffset)
		ThrowPropertyOffsetOutOfBounds();
	size_t size = object->PropertyData.Size;
	if (offset.DataOffset >= size || sizeof(T) > size - offset.DataOffset)
		return nullptr;
	return &object->Value<T>(offset);
}

// Every script object of the collected heap, walked live from the head of the heap's list: objects of
// the class and, when an outer is given, with that Outer. Ends with the out variable None.
class AllObjectsIterator : public Iterator
{
public:
	AllObjectsIterator(UObject* cls, UObject** out, UObject* outer);
	bool Next() override;

	// The script object of a heap block; null for other heap objects and blocks still being built.
	static UObject* ScriptObjectOf(GCHeader* block);

private:
	UObject* Class;
	UObject** Out;
	UObject* Outer;
	GCHeader* Cursor;
};

// The file names of the packages the package manager knows, in its order: those whose file extension is
// "." + extension (exact bytes; any when empty) and whose file name begins with the prefix (ASCII case
// ignored; any when empty). Snapshot. Ends with the out variable "".
class AllFilesIterator : public Iterator
{
public:
	AllFilesIterator(PackageManager& packages, const std::string& extension, const std::string& prefix, std::string* out);
	bool Next() override;

private:
	Array<std::string> FileNames;
	size_t Position = 0;
	std::string* Out;
};

// The object descriptions the localisation files give for a meta-class, copied when the loop starts.
// Either out variable may be absent; at the end both are left as they are.
class IntDescIterator : public Iterator
{
public:
	IntDescIterator(PackageManager& packages, NameString metaClass, std::string* outName, std::string* outDescription);
	bool Next() override;

private:
	Array<IntDesc> Entries;
	size_t Position = 0;
	std::string* OutName;
	std::string* OutDescription;
};

// The particles of an emitter; there are none to give.
class AllParticlesIterator : public Iterator
{
public:
	bool Next() override { return false; }
};
