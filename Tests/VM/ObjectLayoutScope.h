#pragma once

#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"

#include <string>

// A root class with the properties ObjectIndex and Outer of class Object and the Object property offsets
// resolved against it; the offsets are restored afterwards. Class names given to MakeClassOf should be unique to the test,
// since heap walks meet the objects of every earlier test of the program; RunName makes them unique to this
// run of it too, for a test that runs again in the same process.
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

	// The name with a number of this scope's own: no scope made before in the process gave it.
	std::string RunName(const std::string& name) const { return name + "Run" + std::to_string(Run); }

	UObject* MakeObjectOf(UClass* cls, const std::string& name, UObject* outer = nullptr, int32_t objectIndex = -1)
	{
		UObject* object = MakeObject(cls, name);
		object->SetObject(NameString("Outer"), outer);
		object->SetInt(NameString("ObjectIndex"), objectIndex);
		return object;
	}

private:
	PropertyOffsets_Object Saved = PropOffsets_Object;
	int Run = NextRun()++;

	static int& NextRun()
	{
		static int next = 0;
		return next;
	}

public:
	UClass* ObjectClass = MakeClass("LayoutRoot", nullptr, { NewProperty<UIntProperty>("ObjectIndex"), NewProperty<UObjectProperty>("Outer") });
};
