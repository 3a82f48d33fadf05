#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/NameString.h"
#include "Utils/Quaternion.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

class UArrayProperty;
class UObject;
class UProperty;
class UStruct;

// How a script value is held: the kind codes shared by script values and by a property's ValueType.
enum class ExpressionValueType : int32_t
{
	Nothing = 0,
	Byte = 1,
	Int = 2,
	Bool = 3,
	Float = 4,
	Object = 5,
	Vector = 6,
	Rotator = 7,
	String = 8,
	Name = 9,
	Color = 10,
	Struct = 11,
	Coords = 12,
	Quat = 13,
	Array = 14 // a dynamic array
};

// The kinds whose values are plain bytes: a variable of one is built as zero bytes, copied as its bytes and
// destroyed by doing nothing. Only their own property classes give these kinds.
constexpr bool IsPlainKind(ExpressionValueType kind)
{
	switch (kind)
	{
	case ExpressionValueType::Byte:
	case ExpressionValueType::Int:
	case ExpressionValueType::Bool:
	case ExpressionValueType::Float:
	case ExpressionValueType::Object:
	case ExpressionValueType::Name:
		return true;
	default:
		return false;
	}
}

// The one value type of the script virtual machine: a tagged value that either owns a value of one of
// the kinds above in its inline storage (structs and dynamic arrays in a heap block), or refers to a script
// variable that lives elsewhere (object property data, frame locals, a struct member, an array element),
// so that storing through it changes that variable.
class ExpressionValue
{
public:
	// The Nothing value.
	ExpressionValue() = default;
	ExpressionValue(const ExpressionValue& other);
	ExpressionValue(ExpressionValue&& other) noexcept { MoveFrom(other); }
	~ExpressionValue()
	{
		if (!VariableProperty && OwnsResource())
			ReleaseResource();
	}

	// A reference stops being one (the variable is untouched), an owned value is released, then the
	// source is copied in as by copy construction. Assignment to itself does nothing.
	ExpressionValue& operator=(const ExpressionValue& other);
	ExpressionValue& operator=(ExpressionValue&& other) noexcept
	{
		if (this != &other)
		{
			Release();
			MoveFrom(other);
		}
		return *this;
	}

	// Owned values.
	static ExpressionValue NothingValue() { return {}; }
	static ExpressionValue ByteValue(uint8_t value) { return InPlace(ExpressionValueType::Byte, value); }
	static ExpressionValue IntValue(int32_t value) { return InPlace(ExpressionValueType::Int, value); }
	static ExpressionValue BoolValue(bool value) { return InPlace<uint32_t>(ExpressionValueType::Bool, value ? 1 : 0); }
	static ExpressionValue FloatValue(float value) { return InPlace(ExpressionValueType::Float, value); }
	static ExpressionValue ObjectValue(UObject* value) { return InPlace(ExpressionValueType::Object, value); }
	static ExpressionValue VectorValue(const vec3T<float>& value) { return InPlace(ExpressionValueType::Vector, value); }
	static ExpressionValue RotatorValue(const Rotator& value) { return InPlace(ExpressionValueType::Rotator, value); }
	static ExpressionValue StringValue(const std::string& value) { return InPlace(ExpressionValueType::String, value); }
	static ExpressionValue NameValue(NameString value) { return InPlace(ExpressionValueType::Name, value); }
	static ExpressionValue ColorValue(const Color& value) { return InPlace(ExpressionValueType::Color, value); }
	static ExpressionValue CoordsValue(const Coords& value) { return InPlace(ExpressionValueType::Coords, value); }
	static ExpressionValue QuatValue(const quaternionT<float>& value) { return InPlace(ExpressionValueType::Quat, value); }
	// A vector or rotator from its text "x,y,z", as the string conversions of scripts read it (zero without
	// two commas).
	static ExpressionValue VectorFromText(const std::string& text);
	static ExpressionValue RotatorFromText(const std::string& text);

	// A reference to the variable of prop inside the data block (Nothing for a null block).
	static ExpressionValue Variable(void* data, UProperty* prop);
	// The owned default value of the property's value type; value type 0 raises
	// "Unsupported expression value property type".
	static ExpressionValue FromProperty(UProperty* prop);

	// Releases an owned value (a reference is left unchanged); the value becomes Nothing.
	void ResetValue()
	{
		if (VariableProperty)
			return;
		if (OwnsResource())
			ReleaseResource();
		// What Storage still holds is never read: every kind writes its value there first.
		Type = ExpressionValueType::Nothing;
		ValuePtr = nullptr;
		BoolRef.Word = nullptr;
		BoolRef.Mask = 1;
	}
	// Drops a reference (the variable is untouched) or releases an owned value: the value becomes Nothing.
	void Clear() noexcept { Release(); }
	// Replaces a reference by an owned copy of the variable's current content.
	void Detach();

	bool IsVariable() const { return VariableProperty != nullptr; }
	ExpressionValueType GetType() const { return Type; }

	// Conversions for reading; Nothing reads as the kind's default, a wrong kind raises the kind's message.
	uint8_t ToByte() const;
	// The kinds' own values are read here; the others convert out of line.
	int32_t ToInt() const { return Type == ExpressionValueType::Int ? *static_cast<const int32_t*>(ValuePtr) : ConvertToInt(); }
	bool ToBool() const { return Type == ExpressionValueType::Bool ? (*BoolRef.Word & BoolRef.Mask) != 0 : ConvertToBool(); }
	float ToFloat() const { return Type == ExpressionValueType::Float ? *static_cast<const float*>(ValuePtr) : ConvertToFloat(); }
	UObject* ToObject() const;
	const vec3T<float>& ToVector() const;
	const Rotator& ToRotator() const;
	const std::string& ToString() const;
	const NameString& ToName() const;
	const Color& ToColor() const;
	const Coords& ToCoords() const;
	const quaternionT<float>& ToQuat() const;

	// Writes the source, converted to this value's kind, through ValuePtr (normally into a variable).
	void Store(const ExpressionValue& source);

	// The comparison of switch cases and struct comparisons, by this value's kind.
	bool Equals(const ExpressionValue& other) const;

	// The evaluator's value stack (ExpressionEvaluator::ValueStack): removes count values from the top,
	// top first, releasing owned ones; or moves the top value out and releases the emptied slot.
	static void PopValues(size_t count);
	static ExpressionValue PopValue();

	// The struct of a Struct value (the referencing struct property's struct, else the owned struct) and
	// the array property of an Array value (the referencing property, else the owned one); null otherwise.
	UStruct* GetStruct() const;
	UArrayProperty* GetArrayProperty() const;

	// The owned value in place; for Struct {UStruct*, block}, for Array {UArrayProperty*, block}.
	alignas(void*) uint8_t Storage[48] = {};
	ExpressionValueType Type = ExpressionValueType::Nothing;
	// For a reference into a fixed array: the index of the referenced element (0 for the array itself),
	// so that a native can tell how many elements follow it.
	int32_t ElementIndex = 0;
	// Where the value is: Storage, the heap block of an owned Struct or Array, the referenced variable, or
	// null for Nothing.
	void* ValuePtr = nullptr;
	// Null: the value is owned; else the value refers to a variable of this property at ValuePtr.
	UProperty* VariableProperty = nullptr;
	// The bit view of Bool values: the word is ValuePtr; the mask is 1 for owned values and the property's
	// BitfieldMask for a referenced bool variable.
	BitfieldBool BoolRef { nullptr, 1 };

private:
	int32_t ConvertToInt() const;
	bool ConvertToBool() const;
	float ConvertToFloat() const;

	// The evaluator keeps its values in place on the value stack: it moves into and out of the slots itself.
	friend class Evaluation;
	friend class ExpressionEvaluator;
	friend class Frame;

	// An owned value of a plain kind or a string, kept in Storage.
	template<typename T>
	static ExpressionValue InPlace(ExpressionValueType type, const T& value)
	{
		ExpressionValue v;
		v.SetInPlace(type, value);
		return v;
	}
	// Makes an owned Nothing that owned value, without a temporary.
	template<typename T>
	void SetInPlace(ExpressionValueType type, const T& value)
	{
		new (Storage) T(value);
		Type = type;
		PointAtStorage();
	}
	// Makes an owned Nothing an owned String of the text, without a temporary.
	void SetTextInPlace(std::string_view text)
	{
		new (Storage) std::string(text);
		Type = ExpressionValueType::String;
		PointAtStorage();
	}
	// An owned Struct or Array value over its heap block (null: none).
	template<typename T>
	static ExpressionValue OwnedBlock(ExpressionValueType type, T* layout, void* block);
	// The value at ValuePtr when it is of the kind, the default for Nothing; else raises the message.
	template<typename T>
	const T& ReadPlain(ExpressionValueType kind, const T& nothing, const char* message) const;
	// Points ValuePtr and the bool word at Storage, for owned values kept in place.
	void PointAtStorage()
	{
		ValuePtr = Storage;
		BoolRef.Word = reinterpret_cast<uint32_t*>(Storage);
	}
	// Copy and move into a value that is an owned Nothing; a failed copy leaves it one.
	void CopyFrom(const ExpressionValue& other);
	void CopyReference(const ExpressionValue& other) noexcept
	{
		Type = other.Type;
		ValuePtr = other.ValuePtr;
		VariableProperty = other.VariableProperty;
		ElementIndex = other.ElementIndex;
		// The view itself is copied; assigning the BitfieldBool would write the bit instead.
		BoolRef.Word = other.BoolRef.Word;
		BoolRef.Mask = other.BoolRef.Mask;
	}
	void MoveFrom(ExpressionValue& other) noexcept
	{
		// On entry this is an owned Nothing.
		if (other.VariableProperty)
		{
			CopyReference(other);
			return;
		}
		if (other.OwnsResource())
		{
			MoveResource(other);
		}
		else if (other.Type != ExpressionValueType::Nothing)
		{
			// Only Coords values are larger than 16 bytes.
			std::memcpy(Storage, other.Storage, 16);
			if (other.Type == ExpressionValueType::Coords)
				std::memcpy(Storage + 16, other.Storage + 16, sizeof(Storage) - 16);
			PointAtStorage();
		}
		BoolRef.Mask = other.BoolRef.Mask;
		Type = other.Type;
	}
	// Drops a reference or releases an owned value, leaving an owned Nothing.
	void Release() noexcept
	{
		// A reference stops being one; the variable is untouched.
		if (!VariableProperty && OwnsResource())
			ReleaseResource();
		VariableProperty = nullptr;
		ElementIndex = 0;
		Type = ExpressionValueType::Nothing;
		ValuePtr = nullptr;
		BoolRef.Word = nullptr;
		BoolRef.Mask = 1;
	}
	// Owned strings, structs and arrays hold memory of their own; the other kinds are plain bytes.
	bool OwnsResource() const
	{
		constexpr uint32_t resourceKinds = (1u << uint32_t(ExpressionValueType::String)) | (1u << uint32_t(ExpressionValueType::Struct)) |
			(1u << uint32_t(ExpressionValueType::Array));
		return uint32_t(Type) < 32 && ((1u << uint32_t(Type)) & resourceKinds) != 0;
	}
	// Frees the string, struct or array this owned value holds; the fields are left as they were.
	void ReleaseResource() noexcept;
	// The move of an owned string, struct or array, but for the mask and kind.
	void MoveResource(ExpressionValue& other) noexcept;
};

// The size of one script value record. Native functions hold their locals as a row of these.
constexpr size_t ExpressionValueSize = 88;
