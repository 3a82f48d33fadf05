#pragma once

#include "UObject/Extension/UExtensionObject.h"
#include "Utils/BitfieldBool.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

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

// The types of flags: the flagType codes scripts pass.
enum class FlagType : uint8_t
{
	Bool,
	Byte,
	Int,
	Float,
	Name,
	Vector,
	Rotator,
};

// A store of named, typed flags: a hash table of 64 buckets in the store's script properties, each a
// chain of flags through their nextFlag, newest first. A name's bucket is its comparison index modulo 64,
// so names that differ only in case are one flag name; a store holds one flag per name and type.
class UFlagBase : public UExtensionObject
{
public:
	using UExtensionObject::UExtensionObject;

	static constexpr int32_t BucketCount = 64;

	// A store read from a package keeps the buckets of the process that wrote it, which need not be the
	// buckets of this process's names: the chains are relinked before the first look-up.
	void Load(ObjectStream& stream) override;
	// Iterators hold flags the chains may no longer reach.
	GCHeader* MarkReferences(GCHeader* markList) override;

	// Setters: the flag of that name and type gets the value and the expiration (the default when none
	// is given); a missing flag is created unless add is given and false, then the answer is false.
	bool SetBool(const NameString& name, bool value, std::optional<bool> add, std::optional<int> expiration);
	bool SetByte(const NameString& name, uint8_t value, std::optional<bool> add, std::optional<int> expiration);
	bool SetInt(const NameString& name, int value, std::optional<bool> add, std::optional<int> expiration);
	bool SetFloat(const NameString& name, float value, std::optional<bool> add, std::optional<int> expiration);
	bool SetName(const NameString& name, const NameString& value, std::optional<bool> add, std::optional<int> expiration);
	bool SetVector(const NameString& name, const vec3& value, std::optional<bool> add, std::optional<int> expiration);
	bool SetRotator(const NameString& name, const Rotator& value, std::optional<bool> add, std::optional<int> expiration);

	// Getters: the value of the flag of that name and type, the type's zero value without one.
	bool GetBool(const NameString& name);
	uint8_t GetByte(const NameString& name);
	int GetInt(const NameString& name);
	float GetFloat(const NameString& name);
	NameString GetName(const NameString& name);
	vec3 GetVector(const NameString& name);
	Rotator GetRotator(const NameString& name);

	bool CheckFlag(const NameString& name, uint8_t type);
	// Unlinks the flag; the object keeps its properties.
	bool DeleteFlag(const NameString& name, uint8_t type);
	void SetExpiration(const NameString& name, uint8_t type, int expiration);
	int GetExpiration(const NameString& name, uint8_t type);
	// Unlinks every flag whose expiration equals the number.
	void DeleteExpiredFlags(int expiration);
	void SetDefaultExpiration(int expiration);
	void DeleteAllFlags();

	// Iteration: buckets in ascending order, each newest first; ids from 1, never reused.
	int CreateIterator(std::optional<uint8_t> type);
	bool GetNextFlag(int iterator, NameString& name, uint8_t* type);
	bool GetNextFlagName(int iterator, NameString& name);
	void DestroyIterator(int iterator);

	// The flag of that name and type, or null.
	UFlag* FindFlag(const NameString& name, uint8_t type);
	static int32_t BucketOf(const NameString& name) { return int32_t(uint32_t(name.UpperIndex) % BucketCount); }

	// The script properties.
	UObject*& HashTable(int32_t bucket);
	int32_t& DefaultFlagExpiration();

	std::unordered_map<int32_t, FlagIterator> FlagIterators;
	// Iterator ids start at 1 and are never reused.
	int32_t NextIteratorId = 1;
	// The class that flags of each type are made of, by flag type; looked up on first use.
	std::vector<UClass*> FlagClasses;

private:
	template<typename FlagClass, typename T>
	bool SetValue(FlagType type, const NameString& name, const T& value, std::optional<bool> add, std::optional<int> expiration);
	template<typename FlagClass>
	FlagClass* Find(FlagType type, const NameString& name);
	UFlag* CreateFlag(FlagType type, const NameString& name, int32_t expiration);
	UClass* FlagClass(FlagType type);
	// Relinks the chains of a loaded store into this process's buckets, keeping their order.
	void RelinkLoadedFlags();

	bool NeedsRelink = false;
};

// One flag: a plain script object; its state is its script properties.
class UFlag : public UExtensionObject
{
public:
	using UExtensionObject::UExtensionObject;

	UObject*& FlagBase();
	NameString& FlagName();
	int32_t& Expiration();
	int32_t& FlagHash();
	uint8_t& Type();
	UObject*& NextFlagRef();
	// The next flag of the chain (null at its end); another object there is a cast error.
	UFlag* NextFlag();
};

class UFlagBool : public UFlag
{
public:
	using UFlag::UFlag;
	BitfieldBool Value();
};

class UFlagByte : public UFlag
{
public:
	using UFlag::UFlag;
	uint8_t& Value();
};

class UFlagFloat : public UFlag
{
public:
	using UFlag::UFlag;
	float& Value();
};

class UFlagInt : public UFlag
{
public:
	using UFlag::UFlag;
	int32_t& Value();
};

class UFlagName : public UFlag
{
public:
	using UFlag::UFlag;
	NameString& Value();
};

class UFlagRotator : public UFlag
{
public:
	using UFlag::UFlag;
	Rotator& Value();
};

class UFlagVector : public UFlag
{
public:
	using UFlag::UFlag;
	vec3& Value();
};
