/*
 * Keeps named, typed values in script-visible hash chains and lets callers set, read, expire,
 * delete and iterate them. Setters go through SetValue, which looks the flag up and creates it at
 * the head of its bucket when needed; getters take the same look-up and fall back to a zero value.
 * A loaded store is only marked at first, so a method that walks the chains must call
 * RelinkLoadedFlags before it reads a bucket. Deletion merely unlinks: a removed flag keeps its
 * own link, which lets an open iterator standing on it carry on.
 */
#include "UObject/Extension/UFlag.h"

#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "Utils/Exception.h"
#include "Utils/GC.h"
#include "VM/RunningPackages.h"

#include <stdexcept>
#include <string>
#include <unordered_set>

namespace
{
	// The chains are package and script data: a walk longer than any real store is a loop.
	constexpr size_t MaxChainSteps = 1 << 20;

	[[noreturn]] void ThrowEndlessChain(int32_t bucket)
	{
		Exception::Throw("The flag chain of bucket " + std::to_string(bucket) + " does not end");
	}

	// Indexed by the FlagType value, so the order must match the enum: Vector is 5 and picks
	// "Extension.FlagVector".
	const char* const FlagClassNames[] = { "Extension.FlagBool", "Extension.FlagByte", "Extension.FlagInt", "Extension.FlagFloat",
		"Extension.FlagName", "Extension.FlagVector", "Extension.FlagRotator" };
}

// UFlag ////////////////////////////////////////////////////////////////////

UObject*& UFlag::FlagBase() { return Value<UObject*>(PropOffsets_Flag.FlagBase); }
// These accessors return references into the object's property storage, so assigning to the result
// changes the flag itself.
NameString& UFlag::FlagName() { return Value<NameString>(PropOffsets_Flag.FlagName); }
int32_t& UFlag::Expiration() { return Value<int32_t>(PropOffsets_Flag.expiration); }
int32_t& UFlag::FlagHash() { return Value<int32_t>(PropOffsets_Flag.flagHash); }
uint8_t& UFlag::Type() { return Value<uint8_t>(PropOffsets_Flag.flagType); }
UObject*& UFlag::NextFlagRef() { return Value<UObject*>(PropOffsets_Flag.nextFlag); }
UFlag* UFlag::NextFlag() { return UObject::Cast<UFlag>(NextFlagRef()); }

BitfieldBool UFlagBool::Value() { return BoolValue(PropOffsets_FlagBool.bValue); }
// The qualified call is needed because the member Value() hides the inherited template of the same
// name.
uint8_t& UFlagByte::Value() { return UObject::Value<uint8_t>(PropOffsets_FlagByte.byteValue); }
float& UFlagFloat::Value() { return UObject::Value<float>(PropOffsets_FlagFloat.floatValue); }
int32_t& UFlagInt::Value() { return UObject::Value<int32_t>(PropOffsets_FlagInt.intValue); }
NameString& UFlagName::Value() { return UObject::Value<NameString>(PropOffsets_FlagName.nameValue); }
Rotator& UFlagRotator::Value() { return UObject::Value<Rotator>(PropOffsets_FlagRotator.rotatorValue); }
vec3& UFlagVector::Value() { return UObject::Value<vec3>(PropOffsets_FlagVector.vectorValue); }

// UFlagBase: properties, loading, references //////////////////////////////

UObject*& UFlagBase::HashTable(int32_t bucket)
{
	// The bucket must lie in 0 to BucketCount - 1; callers take it from BucketOf or from a loop
	// with that bound.
	return Element<UObject*>(PropOffsets_FlagBase.hashTable, size_t(bucket));
}

int32_t& UFlagBase::DefaultFlagExpiration()
{
	return Value<int32_t>(PropOffsets_FlagBase.defaultFlagExpiration);
}

void UFlagBase::Load(ObjectStream& stream)
{
	UExtensionObject::Load(stream);
	if (stream.Failed())
		return;
	// Relinking reads and rewrites the flag objects themselves, so it is left to the first method
	// that walks the chains.
	NeedsRelink = true;
}

GCHeader* UFlagBase::MarkReferences(GCHeader* markList)
{
	markList = UExtensionObject::MarkReferences(markList);
	// The iterator map is plain C++ state, not a script property, so its flags have to be marked
	// here. Without this, a flag deleted during an iteration could be collected while Next still
	// points to it.
	for (const auto& [id, iterator] : FlagIterators)
		markList = GC::Mark(iterator.Next, markList);
	return markList;
}

void UFlagBase::RelinkLoadedFlags()
{
	if (!NeedsRelink)
		return;
	// Every flag once, in bucket and chain order; a chain that runs into a flag already taken (a shared
	// tail or a loop) ends there.
	std::vector<UFlag*> flags;
	std::unordered_set<UFlag*> seen;
	for (int32_t bucket = 0; bucket < BucketCount; bucket++)
	{
		// The insert fails for a flag already seen, which ends the walk: a chain A, B, A yields A
		// and B once each.
		for (UFlag* flag = UObject::Cast<UFlag>(HashTable(bucket)); flag && seen.insert(flag).second; flag = flag->NextFlag())
			flags.push_back(flag);
	}
	// All heads are emptied before the first reinsertion, since a flag may move to a bucket that
	// still held its old chain.
	for (int32_t bucket = 0; bucket < BucketCount; bucket++)
		HashTable(bucket) = nullptr;
	// Each flag is pushed onto the head of its bucket, which reverses order, so the list is taken
	// backwards: for A, B in one bucket, B goes in first and A ends up before it.
	for (auto flag = flags.rbegin(); flag != flags.rend(); ++flag)
	{
		int32_t bucket = BucketOf((*flag)->FlagName());
		(*flag)->NextFlagRef() = HashTable(bucket);
		(*flag)->FlagHash() = bucket;
		HashTable(bucket) = *flag;
	}
	// Cleared last: if a cast fails while the flags are collected, the table is still untouched
	// and the next call tries again.
	NeedsRelink = false;
}

// Look-up and creation ///////////////////////////////////////////////////

UFlag* UFlagBase::FindFlag(const NameString& name, uint8_t type)
{
	// Must come before the head is read, because relinking can move the wanted flag to another
	// bucket.
	RelinkLoadedFlags();
	int32_t bucket = BucketOf(name);
	size_t steps = 0;
	for (UFlag* flag = UObject::Cast<UFlag>(HashTable(bucket)); flag; flag = flag->NextFlag())
	{
		if (++steps > MaxChainSteps)
			ThrowEndlessChain(bucket);
		// Name and type together form the key, so a Bool and an Int flag of one name sit side by
		// side in the same bucket.
		if (flag->FlagName().UpperIndex == name.UpperIndex && flag->Type() == type)
			return flag;
	}
	return nullptr;
}

template<typename FlagClass>
FlagClass* UFlagBase::Find(FlagType type, const NameString& name)
{
	// A missing flag passes through the cast as null, which the getters and SetValue test for.
	return UObject::Cast<FlagClass>(FindFlag(name, uint8_t(type)));
}

UClass* UFlagBase::FlagClass(FlagType type)
{
	size_t index = size_t(type);
	// The cache grows on demand: asking first for Vector (5) makes six entries, the other five
	// null until they are wanted.
	if (FlagClasses.size() < index + 1)
		FlagClasses.resize(index + 1, nullptr);
	// A failed look-up leaves the entry null, so a later call searches again instead of
	// remembering the failure.
	if (!FlagClasses[index])
		FlagClasses[index] = RequireRunningPackages().FindClass(NameString(FlagClassNames[index]));
	if (!FlagClasses[index])
		throw std::runtime_error(std::string("Could not find class ") + FlagClassNames[index]);
	return FlagClasses[index];
}

// Does not check for an existing flag of this name and type: the caller must have looked first.
// SetValue does so through Find, which also ensures the chains are relinked before the head is
// read here.
UFlag* UFlagBase::CreateFlag(FlagType type, const NameString& name, int32_t expiration)
{
	UClass* cls = FlagClass(type);
	int32_t bucket = BucketOf(name);
	::Package* transient = RequireRunningPackages().GetPackage(NameString("Transient"));
	UFlag* flag = UObject::Cast<UFlag>(transient->NewObject(name, cls, ObjectFlags::Transient, true));
	flag->FlagBase() = this;
	flag->Type() = uint8_t(type);
	flag->FlagName() = name;
	flag->FlagHash() = bucket;
	flag->Expiration() = expiration;
	// The old head becomes the second flag, which is what keeps chains newest first.
	flag->NextFlagRef() = HashTable(bucket);
	// Linked last: a failure above leaves the chains as they were.
	HashTable(bucket) = flag;
	return flag;
}

template<typename FlagClass, typename T>
bool UFlagBase::SetValue(FlagType type, const NameString& name, const T& value, std::optional<bool> add, std::optional<int> expiration)
{
	// An expiration of 0 that was passed counts as given; only an absent one takes the store's
	// default.
	int32_t useExpiration = expiration ? *expiration : DefaultFlagExpiration();
	FlagClass* flag = Find<FlagClass>(type, name);
	if (flag)
	{
		// An existing flag is updated whatever add says; add only decides whether a missing one
		// may be created.
		flag->Expiration() = useExpiration;
	}
	else
	{
		if (add && !*add)
			return false;
		flag = UObject::Cast<FlagClass>(CreateFlag(type, name, useExpiration));
	}
	flag->Value() = value;
	return true;
}

// Setters and getters ////////////////////////////////////////////////////

bool UFlagBase::SetBool(const NameString& name, bool value, std::optional<bool> add, std::optional<int> expiration)
{
	// The class and the FlagType must name the same kind, since Find looks up by one and casts to
	// the other.
	return SetValue<UFlagBool>(FlagType::Bool, name, value, add, expiration);
}

bool UFlagBase::SetByte(const NameString& name, uint8_t value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagByte>(FlagType::Byte, name, value, add, expiration);
}

bool UFlagBase::SetInt(const NameString& name, int value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagInt>(FlagType::Int, name, value, add, expiration);
}

bool UFlagBase::SetFloat(const NameString& name, float value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagFloat>(FlagType::Float, name, value, add, expiration);
}

bool UFlagBase::SetName(const NameString& name, const NameString& value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagName>(FlagType::Name, name, value, add, expiration);
}

bool UFlagBase::SetVector(const NameString& name, const vec3& value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagVector>(FlagType::Vector, name, value, add, expiration);
}

bool UFlagBase::SetRotator(const NameString& name, const Rotator& value, std::optional<bool> add, std::optional<int> expiration)
{
	return SetValue<UFlagRotator>(FlagType::Rotator, name, value, add, expiration);
}

bool UFlagBase::GetBool(const NameString& name)
{
	UFlagBool* flag = Find<UFlagBool>(FlagType::Bool, name);
	// False means either a false flag or none at all; CheckFlag tells the two apart.
	return flag && flag->Value();
}

uint8_t UFlagBase::GetByte(const NameString& name)
{
	UFlagByte* flag = Find<UFlagByte>(FlagType::Byte, name);
	return flag ? flag->Value() : 0;
}

int UFlagBase::GetInt(const NameString& name)
{
	UFlagInt* flag = Find<UFlagInt>(FlagType::Int, name);
	return flag ? flag->Value() : 0;
}

float UFlagBase::GetFloat(const NameString& name)
{
	UFlagFloat* flag = Find<UFlagFloat>(FlagType::Float, name);
	return flag ? flag->Value() : 0.0f;
}

NameString UFlagBase::GetName(const NameString& name)
{
	UFlagName* flag = Find<UFlagName>(FlagType::Name, name);
	// Returned by value, so the caller's copy does not follow later changes to the flag.
	return flag ? flag->Value() : NameString();
}

vec3 UFlagBase::GetVector(const NameString& name)
{
	UFlagVector* flag = Find<UFlagVector>(FlagType::Vector, name);
	return flag ? flag->Value() : vec3(0.0f);
}

Rotator UFlagBase::GetRotator(const NameString& name)
{
	UFlagRotator* flag = Find<UFlagRotator>(FlagType::Rotator, name);
	return flag ? flag->Value() : Rotator();
}

// Look-up, deletion and expiration ////////////////////////////////////////

bool UFlagBase::CheckFlag(const NameString& name, uint8_t type)
{
	return FindFlag(name, type) != nullptr;
}

bool UFlagBase::DeleteFlag(const NameString& name, uint8_t type)
{
	RelinkLoadedFlags();
	int32_t bucket = BucketOf(name);
	UFlag* previous = nullptr;
	size_t steps = 0;
	// The loop step also runs on continue, so previous is always the flag just before the current
	// one, or null at the head.
	for (UFlag* flag = UObject::Cast<UFlag>(HashTable(bucket)); flag; previous = flag, flag = flag->NextFlag())
	{
		if (++steps > MaxChainSteps)
			ThrowEndlessChain(bucket);
		if (flag->FlagName().UpperIndex != name.UpperIndex || flag->Type() != type)
			continue;
		UObject* next = flag->NextFlagRef();
		if (previous)
			previous->NextFlagRef() = next;
		else
			HashTable(bucket) = next;
		// Stopping at the first match is enough, as a store holds one flag per name and type.
		return true;
	}
	return false;
}

void UFlagBase::SetExpiration(const NameString& name, uint8_t type, int expiration)
{
	if (UFlag* flag = FindFlag(name, type))
		flag->Expiration() = expiration;
}

int UFlagBase::GetExpiration(const NameString& name, uint8_t type)
{
	UFlag* flag = FindFlag(name, type);
	// A missing flag gives 0, the same answer as a flag whose expiration is 0.
	return flag ? flag->Expiration() : 0;
}

void UFlagBase::DeleteExpiredFlags(int expiration)
{
	RelinkLoadedFlags();
	for (int32_t bucket = 0; bucket < BucketCount; bucket++)
	{
		size_t steps = 0;
		UFlag* previous = nullptr;
		for (UFlag* flag = UObject::Cast<UFlag>(HashTable(bucket)); flag;)
		{
			if (++steps > MaxChainSteps)
				ThrowEndlessChain(bucket);
			UFlag* next = flag->NextFlag();
			// Equality, not a limit: with 5, flags that expire at 4 stay.
			if (flag->Expiration() == expiration)
			{
				if (previous)
					previous->NextFlagRef() = next;
				else
					HashTable(bucket) = next;
			}
			else
			{
				// Only kept flags become previous, so a run of removed ones is bridged: in A, B,
				// C, D with B and C expiring, A is linked to C and then to D.
				previous = flag;
			}
			flag = next;
		}
	}
}

void UFlagBase::SetDefaultExpiration(int expiration)
{
	// Affects later setter calls without an expiration; flags already stored keep theirs.
	DefaultFlagExpiration() = expiration;
}

void UFlagBase::DeleteAllFlags()
{
	for (int32_t bucket = 0; bucket < BucketCount; bucket++)
		HashTable(bucket) = nullptr;
	// The chains are dropped whole, so a pending relink has nothing left to do.
	NeedsRelink = false;
}

// Iteration ////////////////////////////////////////////////////////////////

int UFlagBase::CreateIterator(std::optional<uint8_t> type)
{
	RelinkLoadedFlags();
	int32_t id = NextIteratorId++;
	// The iterator starts with the head of bucket 0 already loaded; GetNextFlag loads a head only
	// when it moves to a later bucket.
	FlagIterators[id] = { 0, UObject::Cast<UFlag>(HashTable(0)), type };
	return id;
}

bool UFlagBase::GetNextFlag(int iterator, NameString& name, uint8_t* type)
{
	// The name is reset before anything can fail, so a false answer leaves it empty; type is then
	// left as it was.
	name = NameString();
	auto found = FlagIterators.find(iterator);
	if (found == FlagIterators.end())
		return false;
	RelinkLoadedFlags();
	FlagIterator& it = found->second;
	size_t steps = 0;
	while (it.Bucket < BucketCount)
	{
		while (it.Next)
		{
			if (++steps > MaxChainSteps)
				ThrowEndlessChain(it.Bucket);
			UFlag* flag = it.Next;
			if (it.TypeFilter && flag->Type() != *it.TypeFilter)
			{
				it.Next = flag->NextFlag();
				continue;
			}
			name = flag->FlagName();
			if (type)
				*type = flag->Type();
			// Next moves on before the flag is reported, so the caller may delete the reported
			// flag without disturbing the iteration.
			it.Next = flag->NextFlag();
			return true;
		}
		// Past bucket 63 the position stays at 64 with a null Next, so further calls answer false
		// until DestroyIterator removes the entry.
		if (++it.Bucket < BucketCount)
			it.Next = UObject::Cast<UFlag>(HashTable(it.Bucket));
	}
	return false;
}

bool UFlagBase::GetNextFlagName(int iterator, NameString& name)
{
	return GetNextFlag(iterator, name, nullptr);
}

void UFlagBase::DestroyIterator(int iterator)
{
	FlagIterators.erase(iterator);
}
