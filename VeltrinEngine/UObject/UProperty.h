#pragma once

#include "UObject/UField.h"
#include "VM/ExpressionValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>

class ObjectStream;
class ObjectStreamWriter;
struct PropertyHeader;
class UClass;
class UEnum;

// One variable of a script class, struct, state or function: how many elements it has, where its value
// lies in a block of property data, and how values of its kind are built, copied, compared, destroyed,
// printed, parsed, read and written. A property never owns values: it works on memory held by the
// block (object data, struct value, frame locals, array buffer).
class UProperty : public UField
{
public:
	UProperty(NameString name, UClass* cls, ObjectFlags flags) : UField(name, cls, flags) {}

	// Declaration flags the engine tests; the other bits stay as read and are written back.
	static constexpr uint32_t PropertyEditable = 0x00000001;
	static constexpr uint32_t PropertyOptionalParm = 0x00000010; // a parameter a call may leave out
	static constexpr uint32_t PropertyNet = 0x00000020;          // a replication offset follows in the declaration
	static constexpr uint32_t PropertyParm = 0x00000080;         // a parameter of its function
	static constexpr uint32_t PropertyOutParm = 0x00000100;      // with PropertyParm: copied back to the caller
	static constexpr uint32_t PropertySkipParm = 0x00000200;
	static constexpr uint32_t PropertyReturnParm = 0x00000400;   // the function's return value
	static constexpr uint32_t PropertyNotSaved = 0x00001000 | 0x00002000; // never written as a tagged value
	static constexpr uint32_t PropertyConfig = 0x00004000;       // a value of the class's own ini section
	static constexpr uint32_t PropertyLocalized = 0x00008000;    // a value of the package's localisation file
	static constexpr uint32_t PropertyTravel = 0x00010000;       // travels with its actor between maps
	static constexpr uint32_t PropertySharedConfig = 0x00040000; // a value of the declaring class's ini section

	// The largest array dimension a declaration may give; larger ones are damage, not data.
	static constexpr int32_t MaxArrayDim = 65536;

	// The declaration: the field part, then the property's own part.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// The property's own part of its declaration: ArrayDim, PropertyFlags, Category and the replication
	// offset. An array dimension below 1 or above MaxArrayDim is rejected.
	void LoadDeclaration(ObjectStream& stream);
	void SaveDeclaration(ObjectStreamWriter& writer) const;

	// Raises an error unless dim is a usable array dimension for this property.
	void CheckArrayDim(int32_t dim) const;

	// Tagged and untagged (struct member) forms of one element. Every LoadValue consumes exactly the
	// value's bytes; a tag of another type raises "Property value does not match property type!".
	virtual void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const;
	virtual void LoadStructMemberValue(void* value, ObjectStream& stream) const;
	virtual void SaveHeader(const void* value, PropertyHeader& header) const;
	virtual void SaveValue(const void* value, ObjectStreamWriter& writer) const;
	virtual void SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const;

	// One element in memory.
	virtual size_t Alignment() const = 0;
	virtual size_t Size() const = 0;
	virtual void Construct(void* value) const = 0;
	virtual void CopyConstruct(void* dst, const void* src) const = 0;
	virtual void CopyValue(void* dst, const void* src) const = 0;
	virtual void Destruct(void* value) const = 0;
	virtual bool ValuesEqual(const void* a, const void* b) const = 0;
	virtual bool ValueLess(const void* a, const void* b) const = 0;
	virtual GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const = 0;

	// The default-properties line of element index of obj's value ("Name(i)=text" and "\r\n"); nothing
	// when the element equals the same element of defaults, or is zero when there are no defaults.
	virtual void GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const;
	virtual void GetExportTextLine(std::string& out, const std::string& prefix, const void* value, const void* defaultValue, int index) const;
	virtual bool IsZeroValue(const void* value) const;
	virtual std::string GetValueText(const void* value) const;
	virtual void SetValueFromString(void* value, const std::string& text) const;

	// Distance between elements: Size rounded up to a multiple of Alignment.
	size_t GetElementStride() const;
	// Bytes the whole value takes: ArrayDim elements, the last one unpadded.
	size_t GetValueExtent() const;
	// The same, giving the element stride too (not set for ArrayDim 0 or below).
	size_t GetValueExtent(size_t& stride) const;

	// The same operations over all ArrayDim elements (nothing for ArrayDim 0 or below).
	void ConstructElements(void* value) const;
	void CopyConstructElements(void* dst, const void* src) const;
	// The same with the element stride already known.
	void ConstructElements(void* value, size_t stride) const;
	void CopyConstructElements(void* dst, const void* src, size_t stride) const;
	void CopyElements(void* dst, const void* src) const;
	void DestructElements(void* value) const;
	bool ElementsEqual(const void* a, const void* b) const;
	bool ElementsLess(const void* a, const void* b) const;
	// Only object, struct and dynamic-array values reference objects; other kinds return the list as it is.
	GCHeader* MarkElements(GCHeader* markList, const void* value) const;

	int32_t ArrayDim = 1;
	uint32_t PropertyFlags = 0;
	NameString Category;
	uint16_t ReplicationOffset = 0;
	size_t DataOffset = 0;
	uint32_t BitfieldMask = 1;
	// The struct whose layout placed this property: a property lives in one member chain only.
	UStruct* LaidOutBy = nullptr;
	ExpressionValueType ValueType = ExpressionValueType::Nothing;

protected:
	static const uint8_t* ElementAt(const void* value, size_t stride, int32_t index)
	{
		return static_cast<const uint8_t*>(value) + stride * static_cast<size_t>(index);
	}
	static uint8_t* ElementAt(void* value, size_t stride, int32_t index)
	{
		return static_cast<uint8_t*>(value) + stride * static_cast<size_t>(index);
	}
};

// The value operations of a property whose values are stored as a T.
template<typename T>
class UPropertyT : public UProperty
{
public:
	UPropertyT(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags) {}

	size_t Alignment() const override { return alignof(T); }
	size_t Size() const override { return sizeof(T); }
	void Construct(void* value) const override { new (value) T(); }
	void CopyConstruct(void* dst, const void* src) const override { new (dst) T(Get(src)); }
	void CopyValue(void* dst, const void* src) const override { Get(dst) = Get(src); }
	void Destruct(void* value) const override { Get(value).~T(); }
	bool ValuesEqual(const void* a, const void* b) const override { return Get(a) == Get(b); }
	bool ValueLess(const void* a, const void* b) const override { return std::less<T>()(Get(a), Get(b)); }
	GCHeader* MarkValueReferences(GCHeader* markList, const void*) const override { return markList; }

	static T& Get(void* value) { return *static_cast<T*>(value); }
	static const T& Get(const void* value) { return *static_cast<const T*>(value); }
};

// A byte, named by an enumeration when it has one.
class UByteProperty : public UPropertyT<uint8_t>
{
public:
	UByteProperty(NameString name, UClass* cls, ObjectFlags flags);

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;

	UEnum* Enum = nullptr;
};

class UIntProperty : public UPropertyT<int32_t>
{
public:
	UIntProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;
};

// One bit (BitfieldMask) of a 32-bit word shared with other bools; the value address is the word's.
class UBoolProperty : public UProperty
{
public:
	UBoolProperty(NameString name, UClass* cls, ObjectFlags flags);

	bool GetValue(const void* word) const { return (Word(word) & BitfieldMask) != 0; }
	void SetValue(void* word, bool value) const;

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	void SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const override;

	size_t Alignment() const override { return 4; }
	size_t Size() const override { return 4; }
	void Construct(void* value) const override { SetValue(value, false); }
	void CopyConstruct(void* dst, const void* src) const override { SetValue(dst, GetValue(src)); }
	void CopyValue(void* dst, const void* src) const override { SetValue(dst, GetValue(src)); }
	void Destruct(void*) const override {}
	bool ValuesEqual(const void* a, const void* b) const override { return GetValue(a) == GetValue(b); }
	bool ValueLess(const void* a, const void* b) const override { return !GetValue(a) && GetValue(b); }
	GCHeader* MarkValueReferences(GCHeader* markList, const void*) const override { return markList; }

	bool IsZeroValue(const void* value) const override { return !GetValue(value); }
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;

private:
	static uint32_t Word(const void* word) { return *static_cast<const uint32_t*>(word); }
};

class UFloatProperty : public UPropertyT<float>
{
public:
	UFloatProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;
};

// Compares case-insensitively (by the upper-case index); prints the exact spelling.
class UNameProperty : public UPropertyT<NameString>
{
public:
	UNameProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;
};

// An opaque native word the scripts only carry; tags hold its low 32 bits.
class UPointerProperty : public UPropertyT<void*>
{
public:
	UPointerProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void*, const std::string&) const override {}

private:
	static void SetLow32(void* value, uint32_t low);
};

// A placeholder type of one game build: a byte nothing reads or writes, never saved.
class UAnyProperty : public UProperty
{
public:
	UAnyProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags) {}

	size_t Alignment() const override { return 1; }
	size_t Size() const override { return 1; }
	void Construct(void*) const override {}
	void CopyConstruct(void*, const void*) const override {}
	void CopyValue(void*, const void*) const override {}
	void Destruct(void*) const override {}
	bool ValuesEqual(const void*, const void*) const override { return true; }
	bool ValueLess(const void*, const void*) const override { return false; }
	GCHeader* MarkValueReferences(GCHeader* markList, const void*) const override { return markList; }
};

// A text with its own length in tags (tag type 13); it also reads the fixed form of UStringProperty.
class UStrProperty : public UPropertyT<std::string>
{
public:
	UStrProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;
};

// A text stored in tags as raw bytes and a zero byte, the tag's size giving the length (tag type 7).
class UStringProperty : public UPropertyT<std::string>
{
public:
	UStringProperty(NameString name, UClass* cls, ObjectFlags flags);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	bool IsZeroValue(const void* value) const override;
	std::string GetValueText(const void* value) const override;
	void SetValueFromString(void* value, const std::string& text) const override;
};

// A reference to another script object; the property only reports it to the collector. Values of any
// class are stored, whatever ObjectClass says.
class UObjectProperty : public UPropertyT<UObject*>
{
public:
	UObjectProperty(NameString name, UClass* cls, ObjectFlags flags);

	GCHeader* MarkReferences(GCHeader* markList) override;
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;

	GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const override;
	bool IsZeroValue(const void* value) const override { return Get(value) == nullptr; }
	// ClassName'ObjectName' (Class'Package.Class' for a class), or None.
	std::string GetValueText(const void* value) const override;
	// Accepts Class'Package.Class', ClassName'ObjectName' and None, the texts GetValueText gives; any
	// other text is a property list applied to the referenced object.
	void SetValueFromString(void* value, const std::string& text) const override;

	UClass* ObjectClass = nullptr; // the declared class of the referenced objects, which loaded values must be of

protected:
	// Whether a loaded value may stand in the property: an object of the declared class or of one derived
	// from it. A value of another class would be used by the engine as the class it is not, so a load
	// refuses it: it reads as None, with a log line naming the object and its class.
	virtual bool AcceptsValue(UObject* object) const;
	// The refused value as the log line names it.
	virtual std::string DescribeRefusedValue(UObject* object) const;

private:
	// The next object reference of the stream, null when the property refuses its object.
	UObject* ReadCheckedValue(ObjectStream& stream) const;
	[[gnu::cold, gnu::noinline]] UObject* RefuseValue(const ObjectStream& stream, UObject* object) const;
};

// A reference to a class.
class UClassProperty : public UObjectProperty
{
public:
	UClassProperty(NameString name, UClass* cls, ObjectFlags flags) : UObjectProperty(name, cls, flags) {}

	GCHeader* MarkReferences(GCHeader* markList) override;
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	// Class'Package.Class', or None.
	std::string GetValueText(const void* value) const override;

	UClass* MetaClass = nullptr; // the declared base of the referenced classes, which loaded values must derive from

protected:
	// A class, derived from the meta class.
	bool AcceptsValue(UObject* object) const override;
	std::string DescribeRefusedValue(UObject* object) const override;
};

// The text "Name=Value" with spaces trimmed around it (not inside): the name before the first '=' and
// everything after it.
struct PropertyAssignment
{
	NameString Name;
	std::string Value;
};
PropertyAssignment ParsePropertyAssignment(std::string& text);

// The text "(A=1,B=2)" as a map from name to value text; "", "None", "null" and "null struct" give an
// empty map. Values may be property lists themselves, (V=(X=1,Y=2),N=3), and may be quoted texts, whose
// commas and parentheses belong to the value: a quote closes a quoted run only where a ',' or ')' follows.
// The list ends at the ')' that matches its '('.
std::map<NameString, std::string> ParsePropertyList(const std::string& text);

inline void* PropertyData::FirstValuePtr(const UProperty* prop, size_t size) const
{
	if (prop->ArrayDim > 0 && Contains(prop->DataOffset, size)) [[likely]]
		return static_cast<uint8_t*>(Data) + prop->DataOffset;
	return ValuePtr(prop);
}
