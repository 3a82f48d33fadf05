#pragma once

#include "UObject/UExtensionObject.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class UClass;
class UFlag;

// One open iteration over a flag store: the bucket being walked (64 when exhausted), the next flag
// to look at in it, and the flag type wanted, when one was given.
struct FlagIterator
{
	int32_t Bucket = 0;
	UFlag* Next = nullptr;
	std::optional<uint8_t> TypeFilter;
};

// A store of named, typed flags.
class UFlagBase : public UExtensionObject
{
public:
	using UExtensionObject::UExtensionObject;

	std::unordered_map<int32_t, FlagIterator> FlagIterators;
	// Iterator ids start at 1 and are never reused.
	int32_t NextIteratorId = 1;
	// The class that flags of each type are made of, by flag type; looked up on first use.
	std::vector<UClass*> FlagClasses;
};

class UFlag : public UExtensionObject
{
public:
	using UExtensionObject::UExtensionObject;
};

class UFlagBool : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagByte : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagFloat : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagInt : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagName : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagRotator : public UFlag
{
public:
	using UFlag::UFlag;
};

class UFlagVector : public UFlag
{
public:
	using UFlag::UFlag;
};
