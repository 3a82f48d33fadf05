#pragma once

#include "UObject/PropertyAccessors.h"
#include "UObject/PropertyData.h"
#include "Utils/Array.h"
#include "Utils/BitfieldBool.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/EventName.h"
#include "VM/ExpressionValue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

class Frame;
class ObjectStream;
struct PropertyHeader;

// The outcomes of one cast target for the dynamic types met so far (UObject::TryCast): a small open-addressed
// table keyed by the type's type_info, allocated on first use. When full, casts are no longer remembered.
struct CastCache
{
	struct Entry
	{
		const std::type_info* Type = nullptr;
		std::ptrdiff_t Offset = 0;
		bool Castable = false;
	};
	static constexpr size_t Capacity = 256;

	const Entry* Find(const std::type_info* type) const
	{
		if (!Entries)
			return nullptr;
		for (size_t i = Slot(type);; i = (i + 1) % Capacity)
		{
			if (Entries[i].Type == type)
				return &Entries[i];
			if (!Entries[i].Type)
				return nullptr;
		}
	}

	void Add(const std::type_info* type, std::ptrdiff_t offset, bool castable)
	{
		if (Count >= Capacity / 2)
			return;
		if (!Entries)
			Entries = std::make_unique<Entry[]>(Capacity);
		size_t i = Slot(type);
		while (Entries[i].Type)
			i = (i + 1) % Capacity;
		Entries[i] = { type, offset, castable };
		Count++;
	}

private:
	static size_t Slot(const std::type_info* type) { return (reinterpret_cast<std::uintptr_t>(type) >> 4) % Capacity; }
	std::unique_ptr<Entry[]> Entries;
	size_t Count = 0;
};
class ObjectStreamWriter;
class Package;
class UClass;
class UObject;
class UProperty;
class UState;
class UStruct;

// The flags of a script object: those read from its export, plus the engine's own bits named here.
enum class ObjectFlags : uint32_t
{
	NoFlags = 0,
	ValueLoaded = 0x00000010,   // on a property: a tagged value was loaded into it for some object
	Transient = 0x00004000,     // made by the running game (spawned actors, windows, flags, engine objects)
	HasStateFrame = 0x02000000, // the object has a state frame (saved and loaded with it)
	Native = 0x04000000         // built by the engine itself rather than read from a package
};

constexpr ObjectFlags operator|(ObjectFlags a, ObjectFlags b) { return ObjectFlags(uint32_t(a) | uint32_t(b)); }
constexpr ObjectFlags operator&(ObjectFlags a, ObjectFlags b) { return ObjectFlags(uint32_t(a) & uint32_t(b)); }
constexpr ObjectFlags operator~(ObjectFlags a) { return ObjectFlags(~uint32_t(a)); }
inline ObjectFlags& operator|=(ObjectFlags& a, ObjectFlags b) { return a = a | b; }
inline ObjectFlags& operator&=(ObjectFlags& a, ObjectFlags b) { return a = a & b; }
constexpr bool HasAnyFlags(ObjectFlags flags, ObjectFlags bits) { return (uint32_t(flags) & uint32_t(bits)) != 0; }

// A struct value of an ini file, "(Member=Value,...)", by member name; empty when malformed.
std::map<NameString, std::string> ParseConfigStruct(const std::string& text);

// The pending load of an object created from a package export; consumed by UObject::LoadNow. Held in the
// object itself (a load-all makes tens of thousands); a record without a package is none.
struct DelayLoad
{
	explicit operator bool() const { return Package != nullptr; }

	::Package* Package = nullptr;
	int32_t ExportIndex = 0; // position in the export table
	NameString ObjectName;
	UClass* Class = nullptr; // the export's class; for a class export, its base class
	UObject* Outer = nullptr;
};

// One step of an imported object's path, from its package inwards: the step's class (its package and
// name) and its name, as an import table entry gives them.
struct ImportPathStep
{
	NameString ClassPackage;
	NameString ClassName;
	NameString ObjectName;
};

// A name or object in the value of a kept tag, held by what it names rather than by the index the file
// gave it, so that it is written through the tables of whatever file the value goes into.
struct KeptReference
{
	// Where in the value's bytes it stands.
	size_t At = 0;
	bool IsName = false;
	NameString Name;
	// An object: an export of the object's own package, or an import by its path (None: neither).
	UObject* Export = nullptr;
	std::vector<ImportPathStep> Import;
};

// A tagged value of an export that names no property of its layout (the class changed since the file was
// written): kept as read, so that saving the object writes it back instead of dropping it. A value whose
// tag tells that it holds names or objects (a name, an object, a struct the class chain knows) is kept
// with them as references; one that may hold them where the tag cannot tell (an array, a map, a struct
// of no known layout) is not kept at all.
struct KeptPropertyTag
{
	// The known value read just before it (null: none), so that it is written back in the same place.
	const UProperty* After = nullptr;
	int32_t AfterIndex = 0;
	NameString Name;
	uint8_t Info = 0;
	NameString StructName; // a struct value's struct
	// Without references: the tag's size and array index fields and the value's bytes, as in the file.
	std::vector<uint8_t> Rest;
	// With references: the element's array index, and the value's bytes with the references cut out.
	bool HasReferences = false;
	int32_t ArrayIndex = 0;
	std::vector<uint8_t> Value;
	std::vector<KeptReference> References;
};

// The root of every script object: its identity, its flags, its block of script property values laid
// out by its class, its state frame and the events scripts disabled per state. Lives on the collected
// heap (GC::New); never deleted directly.
class UObject : public GCObject
{
public:
	// Sets the identity and flags only; the creator builds the property block (PropertyData::Init).
	UObject(NameString name, UClass* cls, ObjectFlags flags);
	~UObject() override;
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	// Pushes the class and every object the property values reference.
	GCHeader* MarkReferences(GCHeader* markList) override;
	// Destroys the property values and the state frame (with its locals) while their layouts still exist.
	void ReleaseReferences() override;

	// The value text of element 0 of a property ("?" for a type without a text form).
	virtual std::string GetPropertyAsString(NameString name);
	// Sets element 0 of a property from its text form.
	virtual void SetPropertyFromString(NameString name, const std::string& text);

	// Performs the pending load of an object created from a package export; returns at once when there
	// is none (objects built in memory, or already loaded). A load that failed marks the object, and
	// every later use raises an error naming it.
	void LoadNow();
	// The same, giving false with the failure's message in error where LoadNow raises an error that has one
	// (this load's, or an earlier failed load's), so that a caller that records failures pays no second raise.
	bool TryLoadNow(std::string& error);
	// Raises the error of an earlier failed load.
	void CheckNotFailed() const;
	// The text of that error.
	std::string FailedLoadMessage() const;

	// Reads the object part of an export: the saved state frame and the tagged property values. Derived
	// classes read their own fields after it.
	virtual void Load(ObjectStream& stream);
	virtual void Save(ObjectStreamWriter& writer);
	// Save without one script property, for a class that stores that property's value in a form of its own.
	void SaveLeavingOut(ObjectStreamWriter& writer, const UProperty* leaveOut);

	// Reads tagged property values into a block until the name None.
	void ReadTaggedProperties(::PropertyData& block, ObjectStream& stream);

	// Writes the tags of block that differ from defaults (all of them without defaults) with the kept tags
	// (when given) where they were read, then None; leaveOut (when given) is never written.
	static void WriteTaggedProperties(const ::PropertyData& block, ObjectStreamWriter& writer, const ::PropertyData* defaults,
		const UProperty* leaveOut = nullptr, const std::vector<KeptPropertyTag>* kept = nullptr);

	// Reads the config, shared-config and localised values of cls's properties into block (laid out by
	// cls) from the game's ini and localisation files. Missing values leave the elements unchanged.
	static void LoadConfig(UClass* cls, ::PropertyData* block);
	// Writes the config and shared-config values of block for a config class to its ini files, then reads
	// the defaults of cls and of the loaded classes derived from the written ones again.
	static void WriteConfig(UClass* cls, ::PropertyData* block);
	// Writes the object's config values under its class.
	virtual void SaveConfig();

	// Sets the script properties "Class", "Name" and "ObjectFlags" when the class has properties.
	void SetBuiltInProperties();
	// Sets them unconditionally, "Class" to classValue.
	void SetBuiltInValues(UObject* classValue);
	// Sets the script property "Outer" (SetObject's errors where the layout has none that fits).
	void SetOuterValue(UObject* outer);

	// The first property of the layout with that name (exact spellings in the error).
	UProperty* FindProperty(NameString name) const;
	bool HasProperty(NameString name) const;

	// The address of element 0 of the property's value, checked to lie inside the property data.
	void* PropertyValuePtr(UProperty* prop) const;
	void* PropertyValuePtrByName(NameString name) const;

	// Typed access to element 0 of a property by name. The property must hold values of the accessor's
	// kind, since values that own memory must never be overwritten as raw bytes.
	bool GetBool(NameString name) const;
	void SetBool(NameString name, bool value);
	uint8_t GetByte(NameString name) const;
	void SetByte(NameString name, uint8_t value);
	int32_t GetInt(NameString name) const;
	void SetInt(NameString name, int32_t value);
	float GetFloat(NameString name) const;
	void SetFloat(NameString name, float value);
	UObject* GetObject(NameString name) const;
	void SetObject(NameString name, UObject* value);
	NameString GetName(NameString name) const;
	void SetName(NameString name, NameString value);
	const std::string& GetString(NameString name) const;
	void SetString(NameString name, const std::string& value);
	vec3 GetVector(NameString name) const;
	void SetVector(NameString name, const vec3& value);
	Rotator GetRotator(NameString name) const;
	void SetRotator(NameString name, const Rotator& value);

	// Properties of the layout in layout order: all, the editable ones, and those that travel with an
	// actor between maps (plus any named "Inventory").
	Array<UProperty*> GetProperties() const;
	Array<UProperty*> GetEditableProperties() const;
	Array<UProperty*> GetTravelProperties() const;
	// "Name = value\n" for every property of the layout.
	std::string PrintProperties() const;

	// The script property "Outer": through its resolved offset, which must lie inside the property data;
	// while the offsets are unresolved (a manager without a game folder) by name, and null for a class that
	// declares none. Loading and saving read it this way, so they never depend on resolved offsets.
	UObject* GetOuterObject();

	NameString GetClassName() const;
	// Package.Class; None without a class.
	NameString GetFullClassName() const;
	// Whether the class or one of its base structs has that name.
	bool IsA(NameString className) const;

	// The value of a script property at a resolved offset (element 0 of an array): raises "Property
	// offset out of bounds!" unless the whole value lies inside the property data, so an unresolved
	// offset never reaches memory. An object reference is read as UObject* (ObjectValue reads it as an
	// engine class).
	template<typename T>
	T& Value(const PropertyDataOffset& offset)
	{
		static_assert(!IsEngineClassPointer<T>, "read object references through ObjectValue");
		size_t size = PropertyData.Size;
		if (offset.DataOffset >= size || sizeof(T) > size - offset.DataOffset)
			ThrowOffsetOutOfBounds(offset);
		return *reinterpret_cast<T*>(static_cast<uint8_t*>(PropertyData.Data) + offset.DataOffset);
	}

	// The object reference at a resolved offset as engine class T: null when the object there is not a T.
	template<typename T>
	ObjectPropertyRef<T> ObjectValue(const PropertyDataOffset& offset)
	{
		return ObjectPropertyRef<T>(Value<UObject*>(offset));
	}

	// Element index of a fixed array of count elements at a resolved offset: an index outside the array
	// raises "Property offset out of bounds!" too, and so does an array that does not lie wholly inside
	// the data.
	template<typename T>
	T& ValueElement(const PropertyDataOffset& offset, size_t index, size_t count)
	{
		static_assert(!IsEngineClassPointer<T>, "read object references as UObject* and wrap them in ObjectPropertyRef");
		size_t size = PropertyData.Size;
		if (index >= count || offset.DataOffset >= size || (size - offset.DataOffset) / sizeof(T) < count)
			ThrowOffsetOutOfBounds(offset);
		return reinterpret_cast<T*>(static_cast<uint8_t*>(PropertyData.Data) + offset.DataOffset)[index];
	}

	// Element index of a fixed-array script property at a resolved offset: raises "Property offset out
	// of bounds!" unless the index is below the property's element count, a T fits its elements, and the
	// element lies inside the property data.
	template<typename T>
	T& Element(const PropertyDataOffset& offset, size_t index)
	{
		static_assert(!IsEngineClassPointer<T>, "read object references as UObject* and wrap them in ObjectPropertyRef");
		if (index >= offset.ArrayDim || (index > 0 && sizeof(T) > offset.ElementStride))
			ThrowOffsetOutOfBounds(offset);
		size_t size = PropertyData.Size;
		if (offset.DataOffset >= size)
			ThrowOffsetOutOfBounds(offset);
		size_t at = offset.DataOffset + index * offset.ElementStride;
		if (at >= size || sizeof(T) > size - at)
			ThrowOffsetOutOfBounds(offset);
		return *reinterpret_cast<T*>(static_cast<uint8_t*>(PropertyData.Data) + at);
	}

	// The bool at a resolved offset: its bit of the 32-bit word there, with the same check.
	BitfieldBool BoolValue(const PropertyDataOffset& offset) { return BitfieldBool(&Value<uint32_t>(offset), offset.BitfieldMask); }

	// "Property offset out of bounds!" naming the property (of its record, when the offset is one) and this
	// object; and the same for a property of the object's layout.
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowOffsetOutOfBounds(const PropertyDataOffset& offset) const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowOffsetOutOfBounds(const UProperty* prop) const;
	// The object as messages about it name it: its path inside its package (outers and name) and the package,
	// "MyLevel.Actor0 in package Test"; its name and package for an object that is no export.
	std::string DescribeInPackage() const;

	VE_PROPERTY_ACCESSORS_UObject

	// dynamic_cast, with its outcome for each dynamic type remembered: the engine's class tree is deep, and
	// a dynamic_cast that fails walks all of it, on every object a load meets.
	template<typename T>
	static T* TryCast(UObject* object)
	{
		if (!object)
			return nullptr;
		static thread_local CastCache cache;
		const std::type_info* type = &typeid(*object);
		if (const CastCache::Entry* known = cache.Find(type))
			return known->Castable ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + known->Offset) : nullptr;
		T* result = dynamic_cast<T*>(object);
		cache.Add(type, result ? reinterpret_cast<char*>(result) - reinterpret_cast<char*>(object) : 0, result != nullptr);
		return result;
	}

	// Null for null; the object as a T; otherwise raises "Could not cast object ..." naming the class wanted
	// as the scripts do (the C++ type without its prefix).
	template<typename T>
	static T* Cast(UObject* object)
	{
		if (!object)
			return nullptr;
		if (T* result = TryCast<T>(object))
			return result;
		ThrowCastError(object, typeid(T).name());
	}

	// Whether an event may be raised on the object: the probe masks of its current state and class for
	// events below 64, then the disabled events of the current state.
	bool IsProbeEnabled(EventName event) const;
	bool IsEventEnabled(NameString name) const;
	// The same with the name's event already looked up (null: the name is no event).
	bool IsEventEnabled(NameString name, const EventName* event) const;
	bool IsEventDisabled(EventName event) const;
	// The name of the struct the state frame runs; None without frame or state.
	NameString GetStateName() const;

	// Puts the object into a state of its class at a label (None: "Begin"). "Auto" names the first auto
	// state of the class chain; None or an unknown name leaves the object in no state. Leaving a state
	// raises EndState, entering another raises BeginState; the disabled events and an actor's AI events
	// are cleared.
	void GotoState(NameString stateName, NameString label);
	// The first state of that name from the class through its base classes; null when none has one.
	UState* FindState(NameString stateName) const;

	// PACKAGE.NAME, or the name alone for an object of no package: what a log line about the object calls it.
	std::string GetPackageQualifiedName() const;

	std::map<NameString, std::set<NameString>> DisabledEvents;
	NameString Name;
	UClass* Class = nullptr;
	::Package* Package = nullptr;
	int32_t ExportIndex = 0;
	ObjectFlags Flags = ObjectFlags::NoFlags;
	::PropertyData PropertyData;
	std::shared_ptr<Frame> StateFrame;
	::DelayLoad DelayLoad;
	// The bytes of the object's export that its load left unread: data its class does not read (and so
	// cannot save), such as the native data of a resource whose class has no loader yet.
	int64_t UnreadBytes = 0;
	// The tags of the export's tagged values that name no property, in file order; null when there are none.
	std::unique_ptr<std::vector<KeptPropertyTag>> UnknownTags;
	// Set when the object's load raised an error; the object stays partly loaded.
	bool LoadFailed = false;
	std::string LoadError;
	// Set while GotoState raises EndState: a GotoState from the handler completes the change itself.
	bool StateChangeUnderway = false;

private:
	[[noreturn]] static void ThrowCastError(UObject* object, const char* typeName);

	// Takes the tag that starts at tagStart, the stream standing at the end of its value, into UnknownTags.
	// The layout's struct declarations tell a struct value's members.
	void KeepUnknownTag(ObjectStream& stream, int64_t tagStart, const PropertyHeader& header, const UStruct* layout, const UProperty* after,
		int32_t afterIndex);
	// A kept tag with names or objects, written through the writer's tables.
	static void WriteKeptValue(const KeptPropertyTag& tag, ObjectStreamWriter& writer);
	// The one log line of an unknown value that is not kept, naming the package, the object and the property.
	void LogUnknownTagLeftOut(NameString property) const;
	// Writes element i of prop's value as a tag unless it equals the defaults.
	static void WriteTaggedValue(const ::PropertyData& block, ObjectStreamWriter& writer, const ::PropertyData* defaults, UProperty* prop, int32_t i);

	// LoadNow's work once the record is taken; raises what the load raises.
	// False with the message in error where a property value names an object that cannot be had; other
	// failures raise.
	bool LoadRecord(const ::DelayLoad& record, std::string& error);
	void LoadEmptyExport(const ::DelayLoad& record);

	// FindProperty, checked to hold values of the given kind, and its element 0.
	UProperty* FindPropertyOfKind(NameString name, ExpressionValueType kind) const;
	void* TypedValuePtr(NameString name, ExpressionValueType kind, size_t size) const;
	bool IsDisabledInCurrentState(NameString eventName) const;
};

template<typename T>
T* ObjectPropertyRef<T>::Get() const
{
	return UObject::TryCast<T>(Slot);
}

template<typename T>
ObjectPropertyRef<T>& ObjectPropertyRef<T>::operator=(T* value)
{
	Slot = value;
	return *this;
}
