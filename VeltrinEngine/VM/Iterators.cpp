#include "VM/Iterators.h"

#include "Package/Package.h"
#include "UObject/UObject.h"
#include "Utils/GC.h"
#include "Utils/StrUtil.h"
#include "VM/Frame.h"

#include <filesystem>

void HandOverIterator(std::unique_ptr<Iterator> iterator)
{
	delete Frame::CreatedIterator;
	Frame::CreatedIterator = iterator.release();
}

bool PassesClassFilter(UObject* object, UObject* cls)
{
	return cls && object->IsA(cls->Name);
}

AllObjectsIterator::AllObjectsIterator(UObject* cls, UObject** out, UObject* outer)
	: Class(cls), Out(out), Outer(outer), Cursor(GC::GetObjects())
{
}

UObject* AllObjectsIterator::ScriptObjectOf(GCHeader* block)
{
	// A block whose object is still being constructed has no object type yet.
	if (*static_cast<void**>(block->Memory()) == nullptr)
		return nullptr;
	return dynamic_cast<UObject*>(block->Object());
}

bool AllObjectsIterator::Next()
{
	// New objects join the list at its head, behind the cursor, so the walk ends even when the body
	// creates objects.
	while (Cursor)
	{
		UObject* object = ScriptObjectOf(Cursor);
		Cursor = Cursor->Next;
		if (!object || !PassesClassFilter(object, Class))
			continue;
		if (Outer)
		{
			UObject** outer = HeldPropertyValue<UObject*>(object, PropOffsets_Object.Outer);
			if (!outer || *outer != Outer)
				continue;
		}
		*Out = object;
		return true;
	}
	*Out = nullptr;
	return false;
}

AllFilesIterator::AllFilesIterator(PackageManager& packages, const std::string& extension, const std::string& prefix, std::string* out)
	: Out(out)
{
	std::string dottedExtension = "." + extension;
	for (NameString name : packages.GetPackageNames())
	{
		std::filesystem::path path(packages.GetPackage(name)->Path);
		if (!extension.empty() && path.extension().string() != dottedExtension)
			continue;
		std::string fileName = path.filename().string();
		if (!prefix.empty() && !StartsWith(fileName, prefix, true))
			continue;
		FileNames.push_back(std::move(fileName));
	}
}

bool AllFilesIterator::Next()
{
	if (Position >= FileNames.size())
	{
		Out->clear();
		return false;
	}
	*Out = FileNames[Position++];
	return true;
}

IntDescIterator::IntDescIterator(PackageManager& packages, NameString metaClass, std::string* outName, std::string* outDescription)
	: Entries(packages.GetIntDescs(metaClass)), OutName(outName), OutDescription(outDescription)
{
}

bool IntDescIterator::Next()
{
	if (Position >= Entries.size())
		return false;
	const IntDesc& entry = Entries[Position++];
	if (OutName)
		*OutName = entry.Name.ToString();
	if (OutDescription)
		*OutDescription = entry.Description;
	return true;
}
