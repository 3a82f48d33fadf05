#pragma once

#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"

#include <string>

// A root class with the properties ObjectIndex and Outer of class Object and the Object property offsets
// resolved against it; the offsets are restored afterwards. Class names given to MakeClassOf should be unique to the test,
// since heap walks meet the objects of every earlier test of the program.
class ObjectLayoutScope
{
public:
	ObjectLayoutScope()
	{
		PropOffsets_Object.Outer = ObjectClass->GetPropertyDataOffset(NameString("Outer"));
		PropOffsets_Object.ObjectIndex = ObjectClass->GetPropertyDataOffset(NameString("ObjectIndex"));
	}
	~ObjectLayoutScope() { PropOffsets_Object = Saved; }
	ObjectLayoutScope(const ObjectLayoutScope&) = delete;
	ObjectLayoutScope& operator=(const ObjectLayoutScope&) = delete;

	UClass* MakeClassOf(const std::string& name, UClass* base = nullptr) { return MakeClass(name, base ? base : ObjectClass, {}); }

	UObject* MakeObjectOf(UClass* cls, const std::string& name, UObject* outer = nullptr, int32_t objectIndex = -1)
	{
		UObject* object = MakeObject(cls, name);
		object->SetObject(NameString("Outer"), outer);
		object->SetInt(NameString("ObjectIndex"), objectIndex);
		return object;
	}

private:
	PropertyOffsets_Object Saved = PropOffsets_Object;

public:
	UClass* ObjectClass = MakeClass("LayoutRoot", nullptr, { NewProperty<UIntProperty>("ObjectIndex"), NewProperty<UObjectProperty>("Outer") });
};
