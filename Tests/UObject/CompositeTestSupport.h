#pragma once

#include "ObjectTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PropertyHeader.h"
#include "Support/MemoryStreams.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UFixedArrayProperty.h"
#include "UObject/UMapProperty.h"
#include "UObject/UStructProperty.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

// One value of a property in a block of its own size and alignment, built and destroyed by the property.
class CompositeValue
{
public:
	explicit CompositeValue(UProperty* prop) : Prop(prop), Alignment(std::max<size_t>(prop->Alignment(), 8))
	{
		Storage = ::operator new(std::max<size_t>(prop->GetElementStride(), 8), std::align_val_t(Alignment));
		Prop->Construct(Storage);
	}
	~CompositeValue()
	{
		Prop->Destruct(Storage);
		::operator delete(Storage, std::align_val_t(Alignment));
	}
	CompositeValue(const CompositeValue&) = delete;
	CompositeValue& operator=(const CompositeValue&) = delete;

	void* Ptr() const { return Storage; }
	template<typename T>
	T& As() const { return *static_cast<T*>(Storage); }
	std::string Text() const { return Prop->GetValueText(Storage); }
	void Set(const std::string& text) const { Prop->SetValueFromString(Storage, text); }

	UProperty* Prop;

private:
	size_t Alignment;
	void* Storage;
};

// The manager that packages of the tests resolve their references through.
inline PackageManager& TestPackageManager()
{
	static PackageManager manager{ GameLaunchInfo() };
	return manager;
}

// A memory package whose exports are the given objects, in order: reference n is objects[n - 1].
inline Package* MakePackageWithExports(const std::vector<UObject*>& objects, const std::vector<std::string>& names = { "None" })
{
	Package* package = MakeMemoryPackage(69, names);
	package->Packages = &TestPackageManager();
	for (UObject* object : objects)
	{
		package->ExportTable.push_back(ExportTableEntry());
		package->ExportObjects.push_back(object);
	}
	return package;
}

// Writer tables that also number objects: each object gets the reference given to Refs.
class ObjectTables : public FakeTables
{
public:
	int32_t GetObjectRef(UObject* object) override { return object ? Refs.at(object) : 0; }
	std::map<UObject*, int32_t> Refs;
};

struct ObjectWriterFixture
{
	explicit ObjectWriterFixture(int version = 69) : Output(std::make_shared<MemoryFile>()), Writer(&Tables, Output, version) {}

	std::vector<uint8_t> Take()
	{
		std::vector<uint8_t> bytes(Output->Bytes.begin() + static_cast<std::ptrdiff_t>(Taken), Output->Bytes.end());
		Taken = Output->Bytes.size();
		return bytes;
	}

	ObjectTables Tables;
	std::shared_ptr<MemoryFile> Output;
	ObjectStreamWriter Writer;
	size_t Taken = 0;
};

// A struct property over a laid-out struct of the given members.
inline UStructProperty* MakeStructProperty(const std::string& name, UStruct* structType, int32_t arrayDim = 1)
{
	UStructProperty* prop = NewProperty<UStructProperty>(name, arrayDim);
	prop->SetStruct(structType);
	return prop;
}

inline UStruct* MakeVectorStruct(const std::string& name = "Vector")
{
	return MakeStruct(name, { NewProperty<UFloatProperty>("X"), NewProperty<UFloatProperty>("Y"), NewProperty<UFloatProperty>("Z") });
}

template<typename Inner>
UArrayProperty* MakeArrayProperty(const std::string& name, Inner* inner, int32_t arrayDim = 1)
{
	UArrayProperty* prop = NewProperty<UArrayProperty>(name, arrayDim);
	prop->Inner = inner;
	return prop;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
	std::vector<uint8_t> bytes;
	for (int v : values)
		bytes.push_back(static_cast<uint8_t>(v));
	return bytes;
}
