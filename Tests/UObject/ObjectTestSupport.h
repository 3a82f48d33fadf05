#pragma once

// Error texts, memory packages and streams over bytes.
#include "Package/PackageTestSupport.h"
#include "Support/StructMembers.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/UClass.h"
#include "UObject/UConst.h"
#include "UObject/UEnum.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "UObject/UStruct.h"
#include "Utils/GC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// Objects are made the way the engine makes them: on the collected heap, constructed after the header.
template<typename T>
T* NewField(const std::string& name, ObjectFlags flags = ObjectFlags::NoFlags)
{
	return GC::New<T>(NameString(name), nullptr, flags);
}

template<typename T>
T* NewProperty(const std::string& name, int32_t arrayDim = 1)
{
	T* prop = NewField<T>(name);
	prop->ArrayDim = arrayDim;
	return prop;
}

// Chains the members through Next in the order given.
inline void SetChildren(UStruct* owner, std::initializer_list<UField*> children)
{
	ChainMembers(owner, children);
}

template<typename T = UStruct>
T* MakeStruct(const std::string& name, std::initializer_list<UField*> children, UStruct* base = nullptr)
{
	T* result = NewField<T>(name);
	result->BaseStruct = base;
	SetChildren(result, children);
	result->LayoutProperties();
	return result;
}

// A laid-out class with its defaults built.
inline UClass* MakeClass(const std::string& name, UClass* base, std::initializer_list<UField*> children)
{
	UClass* cls = GC::New<UClass>(NameString(name), base, ObjectFlags::NoFlags);
	SetChildren(cls, children);
	cls->LayoutProperties();
	cls->PropertyData.Init(cls);
	return cls;
}

// An object of the class, starting from the class's defaults.
inline UObject* MakeObject(UClass* cls, const std::string& name = "Thing0")
{
	UObject* object = GC::New<UObject>(NameString(name), cls, ObjectFlags::NoFlags);
	object->PropertyData.Init(cls);
	return object;
}

// Sets the running game's launch information for one test and restores the default afterwards.
class RunningGameScope
{
public:
	RunningGameScope(const std::string& gameName, int32_t buildVersion, int32_t subVersion = 0)
	{
		GameLaunchInfo info;
		info.GameName = gameName;
		info.EngineVersion = buildVersion;
		info.BuildVersion = buildVersion;
		info.SubVersion = subVersion;
		GameLaunchInfo::SetRunning(info);
	}
	~RunningGameScope() { GameLaunchInfo::SetRunning(GameLaunchInfo()); }
	RunningGameScope(const RunningGameScope&) = delete;
	RunningGameScope& operator=(const RunningGameScope&) = delete;
};

// A property of any element size and alignment whose values are raw bytes; it counts how many values
// are alive, so tests see that blocks construct and destroy every element.
class RawProperty : public UProperty
{
public:
	RawProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags) {}

	size_t Alignment() const override { return ElementAlignment; }
	size_t Size() const override { return ElementSize; }
	void Construct(void* value) const override
	{
		std::memset(value, 0, ElementSize);
		Alive++;
	}
	void CopyConstruct(void* dst, const void* src) const override
	{
		std::memcpy(dst, src, ElementSize);
		Alive++;
	}
	void CopyValue(void* dst, const void* src) const override { std::memcpy(dst, src, ElementSize); }
	void Destruct(void*) const override { Alive--; }
	bool ValuesEqual(const void* a, const void* b) const override { return std::memcmp(a, b, ElementSize) == 0; }
	bool ValueLess(const void* a, const void* b) const override { return std::memcmp(a, b, ElementSize) < 0; }
	GCHeader* MarkValueReferences(GCHeader* markList, const void*) const override { return markList; }
	bool IsZeroValue(const void* value) const override
	{
		const uint8_t* bytes = static_cast<const uint8_t*>(value);
		for (size_t i = 0; i < ElementSize; i++)
		{
			if (bytes[i] != 0)
				return false;
		}
		return true;
	}
	// The first byte in decimal.
	std::string GetValueText(const void* value) const override { return std::to_string(*static_cast<const uint8_t*>(value)); }

	size_t ElementSize = 4;
	size_t ElementAlignment = 4;
	static inline int Alive = 0;
};

inline RawProperty* NewRawProperty(const std::string& name, size_t size, size_t alignment, int32_t arrayDim = 1)
{
	RawProperty* prop = NewProperty<RawProperty>(name, arrayDim);
	prop->ElementSize = size;
	prop->ElementAlignment = alignment;
	return prop;
}
