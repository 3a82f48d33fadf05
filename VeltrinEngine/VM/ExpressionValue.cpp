/*
 * Implements the script's dynamically typed value, which either owns its data or refers to a
 * variable in memory held elsewhere. VariableProperty tells the two apart: when it is set,
 * ValuePtr aims at the variable and Storage holds nothing live; when it is null, the data sits in
 * Storage or, for Struct and Array, in a heap block that Storage names. Reading and Store go
 * through ValuePtr, or BoolRef for a Bool, and so work alike on both forms. Detach turns a
 * reference into an owned value. Struct and array blocks are built, copied and destroyed through
 * their properties, never as raw bytes.
 */
#include "VM/ExpressionValue.h"

#include "UObject/UArrayProperty.h"
#include "UObject/UObject.h"
#include "UObject/UStruct.h"
#include "UObject/UStructProperty.h"
#include "Utils/Exception.h"
#include "VM/ScriptMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>

static_assert(sizeof(ExpressionValue) == ExpressionValueSize, "native locals are laid out as rows of script values");

namespace
{
	// The owned heap value of a Struct or Array kind, kept in Storage: {layout, block}.
	using OwnedStruct = std::pair<UStruct*, void*>;
	using OwnedArray = std::pair<UArrayProperty*, void*>;
	// Each pair is just two raw pointers, so MoveResource can hand it over as bytes. CopyFrom must
	// not do that, because one block would then have two owners.
	static_assert(sizeof(OwnedStruct) <= 48 && sizeof(OwnedArray) <= 48);

	// Reaches the object that placement new built in the raw bytes; std::launder is needed because
	// a byte pointer does not itself point to that object. T must be what the value's Type says
	// was built there.
	template<typename T>
	T& InStorage(uint8_t* storage)
	{
		return *std::launder(reinterpret_cast<T*>(storage));
	}

	template<typename T>
	const T& InStorage(const uint8_t* storage)
	{
		return *std::launder(reinterpret_cast<const T*>(storage));
	}

	// Unchecked typed access: the caller must already have matched the value's Type to T.
	template<typename T>
	T& At(void* ptr)
	{
		return *static_cast<T*>(ptr);
	}

	template<typename T>
	const T& At(const void* ptr)
	{
		return *static_cast<const T*>(ptr);
	}

	// The bytes a plain (not string, struct or array) value of the kind occupies; 0 for the others.
	size_t PlainKindSize(ExpressionValueType type)
	{
		// Detach copies this many bytes out of a variable, and Variable takes it as the least size
		// a named struct kind may have.
		switch (type)
		{
		case ExpressionValueType::Byte: return sizeof(uint8_t);
		case ExpressionValueType::Int: return sizeof(int32_t);
		// A script bool is one bit picked from a 32-bit word by a mask, so the unit of access is
		// the whole word.
		case ExpressionValueType::Bool: return sizeof(uint32_t);
		case ExpressionValueType::Float: return sizeof(float);
		case ExpressionValueType::Object: return sizeof(UObject*);
		case ExpressionValueType::Vector: return sizeof(vec3T<float>);
		case ExpressionValueType::Rotator: return sizeof(Rotator);
		case ExpressionValueType::Name: return sizeof(NameString);
		case ExpressionValueType::Color: return sizeof(Color);
		case ExpressionValueType::Coords: return sizeof(Coords);
		case ExpressionValueType::Quat: return sizeof(quaternionT<float>);
		// String, Struct and Array own memory that a byte copy would share between two owners, so
		// they must not get a size here.
		default: return 0;
		}
	}

	// Vector, Rotator, Color, Coords and Quat variables are struct properties whose kind comes from the
	// struct's name; a damaged package can give such a name to a smaller struct.
	bool IsNamedStructKind(ExpressionValueType type)
	{
		switch (type)
		{
		case ExpressionValueType::Vector:
		case ExpressionValueType::Rotator:
		case ExpressionValueType::Color:
		case ExpressionValueType::Coords:
		case ExpressionValueType::Quat:
			return true;
		default:
			return false;
		}
	}

	// Heap blocks of owned Struct and Array values: aligned to at least 8, sizes a multiple of the alignment.
	size_t BlockAlignment(size_t alignment)
	{
		size_t result = std::max<size_t>(alignment, 8);
		// A power of two has a single bit set, so clearing the lowest one leaves zero. 16 & 15 is
		// 0 and passes; 12 & 11 is 8 and throws.
		if ((result & (result - 1)) != 0)
			Exception::Throw("Script value block alignment " + std::to_string(result) + " is not a power of two");
		return result;
	}

	void* AllocateBlock(size_t size, size_t alignment)
	{
		// Rounds up to whole alignment units: size 20 at alignment 8 gives 27 / 8 * 8 = 24. Size 0
		// counts as 1 and gives 8.
		size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
		void* block = ::operator new(rounded, std::align_val_t(alignment));
		// Bool members clear only their own bit, so the words they share start out zero.
		std::memset(block, 0, rounded);
		return block;
	}

	// The alignment must equal the one given to AllocateBlock, as aligned operator delete
	// requires. Callers work it out again from the layout, so a layout's alignment must not change
	// while blocks made from it exist.
	void FreeBlock(void* block, size_t alignment)
	{
		::operator delete(block, std::align_val_t(alignment));
	}

	void* MemberAt(void* block, const UProperty* member)
	{
		return static_cast<uint8_t*>(block) + member->DataOffset;
	}

	const void* MemberAt(const void* block, const UProperty* member)
	{
		return static_cast<const uint8_t*>(block) + member->DataOffset;
	}

	// A block laid out by the struct, each member default-constructed (source null) or copy-constructed
	// from the source block. On failure the members built so far are destroyed and the block is freed.
	void* NewStructBlock(const UStruct* structType, const void* source)
	{
		size_t alignment = BlockAlignment(structType->Alignment);
		void* block = AllocateBlock(structType->StructSize, alignment);
		// Counts the members that are complete. If member 2 throws, made is still 2, so the
		// rollback destroys members 1 and 0 and does not touch the one that failed.
		size_t made = 0;
		try
		{
			for (; made < structType->Properties.size(); made++)
			{
				UProperty* member = structType->Properties[made];
				// The same member offsets are applied to both blocks, so the source must be laid
				// out by this struct or by one that begins with its members.
				if (source)
					member->CopyConstructElements(MemberAt(block, member), MemberAt(source, member));
				else
					member->ConstructElements(MemberAt(block, member));
			}
		}
		catch (...)
		{
			while (made > 0)
			{
				made--;
				structType->Properties[made]->DestructElements(MemberAt(block, structType->Properties[made]));
			}
			FreeBlock(block, alignment);
			throw;
		}
		return block;
	}

	void FreeStructBlock(const UStruct* structType, void* block)
	{
		// Destroys in the reverse of construction order. The index runs from size down to 1 and is
		// used less one, because an unsigned counter can't drop below zero to end the loop.
		for (size_t i = structType->Properties.size(); i > 0; i--)
			structType->Properties[i - 1]->DestructElements(MemberAt(block, structType->Properties[i - 1]));
		FreeBlock(block, BlockAlignment(structType->Alignment));
	}

	// A block holding the array property's whole value (all ArrayDim arrays), empty or copied from source.
	void* NewArrayBlock(const UArrayProperty* prop, const void* source)
	{
		size_t alignment = BlockAlignment(prop->Alignment());
		void* block = AllocateBlock(prop->GetValueExtent(), alignment);
		try
		{
			// The block begins with the array value itself, so the property's DataOffset is not
			// added here, unlike for struct members reached with MemberAt.
			if (source)
				prop->CopyConstructElements(block, source);
			else
				prop->ConstructElements(block);
		}
		catch (...)
		{
			// Only the memory is released: the value was never completely built, so
			// DestructElements must not run on it.
			FreeBlock(block, alignment);
			throw;
		}
		return block;
	}

	void FreeArrayBlock(const UArrayProperty* prop, void* block)
	{
		prop->DestructElements(block);
		FreeBlock(block, BlockAlignment(prop->Alignment()));
	}

	// Whether values of a and b have the same memory form, so that one can be read through the other.
	bool SameElementLayout(const UProperty* a, const UProperty* b, int depth = 0)
	{
		if (a == b)
			return true;
		// Arrays of arrays recurse through Inner. Past 64 levels the answer is no, which refuses
		// the read instead of recursing without end.
		if (!a || !b || depth > 64)
			return false;
		// The exact type match is also what makes the static_casts of b below valid.
		if (typeid(*a) != typeid(*b) || a->ArrayDim != b->ArrayDim || a->Size() != b->Size() || a->Alignment() != b->Alignment())
			return false;
		// Equal size and alignment are not enough for structs, since their members may differ;
		// both must name the same UStruct.
		if (auto structA = dynamic_cast<const UStructProperty*>(a))
			return structA->Struct == static_cast<const UStructProperty*>(b)->Struct;
		if (auto arrayA = dynamic_cast<const UArrayProperty*>(a))
			return SameElementLayout(arrayA->Inner, static_cast<const UArrayProperty*>(b)->Inner, depth + 1);
		return true;
	}

	bool StructIsOrDerivesFrom(const UStruct* structType, const UStruct* base)
	{
		// Bounded: a damaged base chain may run into itself.
		for (int depth = 0; structType && depth < 1024; depth++, structType = structType->BaseStruct)
		{
			if (structType == base)
				return true;
		}
		return false;
	}

	[[noreturn]] void ThrowNotStruct()
	{
		Exception::Throw("Not a struct value");
	}

	[[noreturn]] void ThrowNotArray()
	{
		Exception::Throw("Not an array value");
	}

	// The block of a source read through the struct's layout: it must be a Struct value whose block was
	// laid out by that struct or one derived from it (base members come first), else it is not read.
	const void* RequireStructBlock(const ExpressionValue& source, const UStruct* structType)
	{
		// A value of a derived struct can be read as its base, but not the reverse, because a base
		// block has no room for the derived members.
		if (source.Type != ExpressionValueType::Struct || !source.ValuePtr || !StructIsOrDerivesFrom(source.GetStruct(), structType))
			ThrowNotStruct();
		return source.ValuePtr;
	}

	// The same for an Array value read through the array property's layout.
	const void* RequireArrayBlock(const ExpressionValue& source, const UArrayProperty* prop)
	{
		if (source.Type != ExpressionValueType::Array || !source.ValuePtr)
			ThrowNotArray();
		const UArrayProperty* sourceProp = source.GetArrayProperty();
		// Another property's array will do if it has at least as many fixed elements and the same
		// element form: a source with ArrayDim 4 can be read by a property with ArrayDim 2, but
		// not the other way round.
		if (sourceProp != prop && (!sourceProp || sourceProp->ArrayDim < prop->ArrayDim || !SameElementLayout(sourceProp->Inner, prop->Inner)))
			ThrowNotArray();
		return source.ValuePtr;
	}

	// A Struct value read as one of the engine's own struct types, when its block is large enough.
	template<typename T>
	const T* StructAs(const ExpressionValue& value)
	{
		// GetStruct finds the layout for owned values and references alike. A null result sends
		// ToVector and ToRotator on to their throw.
		const UStruct* structType = value.GetStruct();
		if (!structType || !value.ValuePtr || structType->StructSize < sizeof(T))
			return nullptr;
		return static_cast<const T*>(value.ValuePtr);
	}
}


/////////////////////////////////////////////////////////////////////////////
// Construction and lifetime

void ExpressionValue::CopyFrom(const ExpressionValue& other)
{
	// On entry this is an owned Nothing; on failure it stays one.
	if (other.VariableProperty)
	{
		// References leave before the switch, because the cases below read the other value's
		// Storage, where a reference has nothing built.
		CopyReference(other);
		return;
	}
	switch (other.Type)
	{
	case ExpressionValueType::Nothing:
		break;
	case ExpressionValueType::String:
		new (Storage) std::string(InStorage<std::string>(other.Storage));
		PointAtStorage();
		break;
	case ExpressionValueType::Struct:
	{
		const OwnedStruct& source = InStorage<OwnedStruct>(other.Storage);
		// The new block gets an owner before this value is touched. If copying a member throws,
		// nothing here has changed yet.
		ExpressionValue copy = OwnedBlock(ExpressionValueType::Struct, source.first, source.first && source.second ? NewStructBlock(source.first, source.second) : nullptr);
		MoveFrom(copy);
		return;
	}
	case ExpressionValueType::Array:
	{
		const OwnedArray& source = InStorage<OwnedArray>(other.Storage);
		ExpressionValue copy = OwnedBlock(ExpressionValueType::Array, source.first, source.first && source.second ? NewArrayBlock(source.first, source.second) : nullptr);
		MoveFrom(copy);
		return;
	}
	default:
		// Only the bytes are copied, not ValuePtr: the other value's pointer aims into its own
		// Storage and would dangle once that value is gone.
		std::memcpy(Storage, other.Storage, sizeof(Storage));
		PointAtStorage();
		break;
	}
	BoolRef.Mask = other.BoolRef.Mask;
	// Set after the string copy, which can throw. Were it set earlier, a failed copy would leave a
	// String kind with no string built, and ReleaseResource would destroy garbage.
	Type = other.Type;
}

void ExpressionValue::MoveResource(ExpressionValue& other) noexcept
{
	if (other.Type == ExpressionValueType::String)
	{
		// A string may point into its own bytes, so it is move-constructed rather than copied as
		// raw memory. The other value still holds a live, emptied-out string that needs its
		// destructor.
		new (Storage) std::string(std::move(InStorage<std::string>(other.Storage)));
		PointAtStorage();
		return;
	}
	// Takes the {layout, block} pair of a Struct or Array; the source keeps its kind and releases nothing.
	std::memcpy(Storage, other.Storage, sizeof(Storage));
	// ReleaseResource skips a pair of null pointers, so clearing it prevents the block from being
	// freed twice.
	std::memset(other.Storage, 0, sizeof(other.Storage));
	// For these kinds ValuePtr aims at the heap block and not into Storage, so it stays right
	// after the move.
	ValuePtr = other.ValuePtr;
	BoolRef.Word = other.BoolRef.Word;
	other.ValuePtr = nullptr;
	other.BoolRef.Word = nullptr;
}

ExpressionValue::ExpressionValue(const ExpressionValue& other)
{
	CopyFrom(other);
}

// Replaces this value itself, whatever it held. Writing into the variable that a reference points
// at is the work of Store.
ExpressionValue& ExpressionValue::operator=(const ExpressionValue& other)
{
	if (this == &other)
		return *this;
	// Copied first, so that a failed copy leaves this value as it was.
	ExpressionValue copy(other);
	return *this = std::move(copy);
}

// Looks only at Type, not at VariableProperty, so it must run on owned values only: a reference of
// the same kind has no string or pair in Storage to release.
void ExpressionValue::ReleaseResource() noexcept
{
	switch (Type)
	{
	case ExpressionValueType::String:
		// Storage is raw bytes, so the string's destructor has to be called by hand.
		InStorage<std::string>(Storage).~basic_string();
		break;
	case ExpressionValueType::Struct:
	{
		OwnedStruct& owned = InStorage<OwnedStruct>(Storage);
		// The pointers are null for a struct property that names no struct, and after MoveResource
		// has taken the block.
		if (owned.first && owned.second)
			FreeStructBlock(owned.first, owned.second);
		break;
	}
	case ExpressionValueType::Array:
	{
		OwnedArray& owned = InStorage<OwnedArray>(Storage);
		if (owned.first && owned.second)
			FreeArrayBlock(owned.first, owned.second);
		break;
	}
	default:
		break;
	}
}

// Takes ownership of the block: releasing the returned value frees it through the layout, which
// must therefore outlive the value. ValuePtr repeats the block pointer so that readers need not
// look into Storage.
template<typename T>
ExpressionValue ExpressionValue::OwnedBlock(ExpressionValueType type, T* layout, void* block)
{
	ExpressionValue v;
	new (v.Storage) std::pair<T*, void*>(layout, block);
	v.Type = type;
	v.ValuePtr = block;
	v.BoolRef.Word = static_cast<uint32_t*>(block);
	return v;
}

// Refers to a variable without copying it. The data pointer is the start of the memory that
// contains the property, to which DataOffset is added, and that memory must outlive the returned
// value.
ExpressionValue ExpressionValue::Variable(void* data, UProperty* prop)
{
	// A missing container or property gives an empty value, not an error.
	if (!data || !prop)
		return {};
	// Later reads take a whole vector, rotator or the like through ValuePtr. Refusing a smaller
	// property once, here, spares every reader the check.
	if (IsNamedStructKind(prop->ValueType) && prop->Size() < PlainKindSize(prop->ValueType))
		Exception::Throw("Property " + prop->Name.ToString() + " is too small for its value kind");
	ExpressionValue v;
	v.Type = prop->ValueType;
	v.ValuePtr = static_cast<uint8_t*>(data) + prop->DataOffset;
	v.VariableProperty = prop;
	v.BoolRef.Word = static_cast<uint32_t*>(v.ValuePtr);
	v.BoolRef.Mask = prop->BitfieldMask;
	return v;
}

// Makes an owned value holding the default for the property's kind, independent of any variable.
ExpressionValue ExpressionValue::FromProperty(UProperty* prop)
{
	// A null property counts as Nothing, which has no case of its own and so ends in the throw.
	switch (prop ? prop->ValueType : ExpressionValueType::Nothing)
	{
	case ExpressionValueType::Byte: return ByteValue(0);
	case ExpressionValueType::Int: return IntValue(0);
	case ExpressionValueType::Bool: return BoolValue(false);
	case ExpressionValueType::Float: return FloatValue(0.0f);
	case ExpressionValueType::Object: return ObjectValue(nullptr);
	case ExpressionValueType::Vector: return VectorValue(vec3T<float>());
	case ExpressionValueType::Rotator: return RotatorValue(Rotator());
	case ExpressionValueType::String: return StringValue(std::string());
	case ExpressionValueType::Name: return NameValue(NameString());
	case ExpressionValueType::Color: return ColorValue(Color());
	case ExpressionValueType::Coords: return CoordsValue(Coords());
	case ExpressionValueType::Quat: return QuatValue(quaternionT<float>());
	case ExpressionValueType::Struct:
	{
		UStruct* structType = UObject::Cast<UStructProperty>(prop)->Struct;
		// Without a struct the value keeps the kind Struct but has no block; Store then ignores it
		// and Equals throws.
		return OwnedBlock(ExpressionValueType::Struct, structType, structType ? NewStructBlock(structType, nullptr) : nullptr);
	}
	case ExpressionValueType::Array:
	{
		// An empty array of the property's element type (every element of a fixed-size array of them).
		UArrayProperty* arrayProp = UObject::Cast<UArrayProperty>(prop);
		return OwnedBlock(ExpressionValueType::Array, arrayProp, NewArrayBlock(arrayProp, nullptr));
	}
	default:
		Exception::Throw("Unsupported expression value property type");
	}
}

// Gives a reference its own copy of the variable's present contents, so later writes to the
// variable no longer show through. Values that are already owned stay as they are.
void ExpressionValue::Detach()
{
	if (!VariableProperty)
		return;
	if (Type == ExpressionValueType::String)
	{
		// The copy is built in place: a reference holds nothing in Storage (a failed copy leaves it a reference).
		new (Storage) std::string(At<std::string>(ValuePtr));
		VariableProperty = nullptr;
		ElementIndex = 0;
		PointAtStorage();
		BoolRef.Mask = 1;
		return;
	}
	// The other kinds are built in a separate value first, so an exception while copying a block
	// leaves this reference intact.
	ExpressionValue owned;
	switch (Type)
	{
	case ExpressionValueType::Nothing:
		break;
	case ExpressionValueType::Bool:
		// Reads the single bit instead of copying the word, which may also hold the bits of
		// neighbouring bools and would need the variable's mask.
		owned = BoolValue(ToBool());
		break;
	case ExpressionValueType::Struct:
	{
		UStruct* structType = UObject::Cast<UStructProperty>(VariableProperty)->Struct;
		owned = OwnedBlock(ExpressionValueType::Struct, structType, structType ? NewStructBlock(structType, ValuePtr) : nullptr);
		break;
	}
	case ExpressionValueType::Array:
	{
		UArrayProperty* arrayProp = UObject::Cast<UArrayProperty>(VariableProperty);
		owned = OwnedBlock(ExpressionValueType::Array, arrayProp, NewArrayBlock(arrayProp, ValuePtr));
		break;
	}
	default:
		// Only the variable's own bytes are read; a code outside the table leaves nothing to copy.
		if (size_t size = PlainKindSize(Type))
		{
			std::memcpy(owned.Storage, ValuePtr, size);
			owned.Type = Type;
			owned.PointAtStorage();
		}
		break;
	}
	*this = std::move(owned);
}

/////////////////////////////////////////////////////////////////////////////
// Reading

template<typename T>
const T& ExpressionValue::ReadPlain(ExpressionValueType kind, const T& nothing, const char* message) const
{
	// The result refers straight into the variable or Storage, so it lasts no longer than they do
	// and shows later writes.
	if (Type == kind)
		return At<T>(ValuePtr);
	// The fallback is returned by reference too, so callers must pass an object that outlives the
	// call; they use function statics.
	if (Type == ExpressionValueType::Nothing)
		return nothing;
	Exception::Throw(message);
}

uint8_t ExpressionValue::ToByte() const
{
	switch (Type)
	{
	case ExpressionValueType::Byte: return At<uint8_t>(ValuePtr);
	// Keeps the low 8 bits: 300 gives 44 and -1 gives 255.
	case ExpressionValueType::Int: return static_cast<uint8_t>(At<int32_t>(ValuePtr));
	// Casting a float that is out of range straight to uint8_t is undefined in C++, so it goes
	// through an integer first.
	case ExpressionValueType::Float: return static_cast<uint8_t>(TruncateToScriptInt(At<float>(ValuePtr)));
	// Nothing stands for an omitted argument, so the readers give a default for it instead of
	// throwing.
	case ExpressionValueType::Nothing: return 0;
	default: Exception::Throw("Not a byte compatible value");
	}
}

int32_t ExpressionValue::ConvertToInt() const
{
	switch (Type)
	{
	case ExpressionValueType::Byte: return At<uint8_t>(ValuePtr);
	case ExpressionValueType::Int: return At<int32_t>(ValuePtr);
	case ExpressionValueType::Float: return TruncateToScriptInt(At<float>(ValuePtr));
	case ExpressionValueType::Nothing: return 0;
	// Bool is refused as well: only Byte, Int and Float convert among themselves.
	default: Exception::Throw("Not an int compatible value");
	}
}

bool ExpressionValue::ConvertToBool() const
{
	switch (Type)
	{
	// Bools may share a word, so the mask selects this one: with word 6 and mask 4 the result is
	// 4, hence true; with mask 1 it is 0, hence false.
	case ExpressionValueType::Bool: return (*BoolRef.Word & BoolRef.Mask) != 0;
	case ExpressionValueType::Nothing: return false;
	default: Exception::Throw("Not a bool value");
	}
}

float ExpressionValue::ConvertToFloat() const
{
	switch (Type)
	{
	case ExpressionValueType::Byte: return static_cast<float>(At<uint8_t>(ValuePtr));
	// Above 16777216 a float can't hold every integer, so 16777217 comes out as 16777216.
	case ExpressionValueType::Int: return static_cast<float>(At<int32_t>(ValuePtr));
	case ExpressionValueType::Float: return At<float>(ValuePtr);
	case ExpressionValueType::Nothing: return 0.0f;
	default: Exception::Throw("Not a float compatible value");
	}
}

UObject* ExpressionValue::ToObject() const
{
	static UObject* const none = nullptr;
	return ReadPlain(ExpressionValueType::Object, none, "Not an object value");
}

const vec3T<float>& ExpressionValue::ToVector() const
{
	// Static because the function returns a reference, and a local zero would be gone on return.
	static const vec3T<float> zero;
	switch (Type)
	{
	case ExpressionValueType::Vector: return At<vec3T<float>>(ValuePtr);
	case ExpressionValueType::Nothing: return zero;
	case ExpressionValueType::Struct:
		if (const vec3T<float>* value = StructAs<vec3T<float>>(*this))
			return *value;
		// A struct with no block, or one too small for a vector, ends in the same error as a wrong
		// kind.
		[[fallthrough]];
	default: Exception::Throw("Not a vector value");
	}
}

const Rotator& ExpressionValue::ToRotator() const
{
	static const Rotator zero;
	switch (Type)
	{
	case ExpressionValueType::Rotator: return At<Rotator>(ValuePtr);
	case ExpressionValueType::Nothing: return zero;
	case ExpressionValueType::Struct:
		if (const Rotator* value = StructAs<Rotator>(*this))
			return *value;
		[[fallthrough]];
	default: Exception::Throw("Not a rotator value");
	}
}

const std::string& ExpressionValue::ToString() const
{
	static const std::string empty;
	switch (Type)
	{
	case ExpressionValueType::String: return At<std::string>(ValuePtr);
	// A name can be read as text, but not the reverse: ToName refuses a String value.
	case ExpressionValueType::Name: return At<NameString>(ValuePtr).ToString();
	case ExpressionValueType::Nothing: return empty;
	default: Exception::Throw("Not a string value");
	}
}

const NameString& ExpressionValue::ToName() const
{
	static const NameString none = NameString();
	return ReadPlain(ExpressionValueType::Name, none, "Not a name value");
}

const Color& ExpressionValue::ToColor() const
{
	static const Color zero = Color();
	return ReadPlain(ExpressionValueType::Color, zero, "Not a color value");
}

const Coords& ExpressionValue::ToCoords() const
{
	static const Coords zero = Coords();
	return ReadPlain(ExpressionValueType::Coords, zero, "Not a Coords value");
}

const quaternionT<float>& ExpressionValue::ToQuat() const
{
	// An omitted rotation reads as the identity, which turns nothing, and not as four zeros.
	static const quaternionT<float> identity = quaternionT<float>(0, 0, 0, 1);
	return ReadPlain(ExpressionValueType::Quat, identity, "Not a quaternion value");
}

UStruct* ExpressionValue::GetStruct() const
{
	if (Type != ExpressionValueType::Struct)
		return nullptr;
	// A reference keeps its layout in the property, an owned value in the pair in Storage. The
	// pair may be read only once VariableProperty is known to be null.
	if (VariableProperty)
	{
		UStructProperty* prop = UObject::TryCast<UStructProperty>(VariableProperty);
		return prop ? prop->Struct : nullptr;
	}
	return InStorage<OwnedStruct>(Storage).first;
}

UArrayProperty* ExpressionValue::GetArrayProperty() const
{
	if (Type != ExpressionValueType::Array)
		return nullptr;
	if (VariableProperty)
		return UObject::TryCast<UArrayProperty>(VariableProperty);
	return InStorage<OwnedArray>(Storage).first;
}

/////////////////////////////////////////////////////////////////////////////
// Storing and comparing

void ExpressionValue::Store(const ExpressionValue& source)
{
	// Writes to the place this value stands for and keeps its own kind, converting the source to
	// it: Int 300 stored in a Byte becomes 44. A source of an unsuitable kind throws before the
	// target is changed.
	switch (Type)
	{
	case ExpressionValueType::Byte: At<uint8_t>(ValuePtr) = source.ToByte(); break;
	case ExpressionValueType::Int: At<int32_t>(ValuePtr) = source.ToInt(); break;
	// The write goes through BoolRef, which carries the mask, because ValuePtr alone addresses the
	// whole shared word.
	case ExpressionValueType::Bool: BoolRef = source.ToBool(); break;
	case ExpressionValueType::Float: At<float>(ValuePtr) = source.ToFloat(); break;
	case ExpressionValueType::Object: At<UObject*>(ValuePtr) = source.ToObject(); break;
	case ExpressionValueType::Vector: At<vec3T<float>>(ValuePtr) = source.ToVector(); break;
	case ExpressionValueType::Rotator: At<Rotator>(ValuePtr) = source.ToRotator(); break;
	// The target already holds a live string, so it is assigned to; constructing a new one over it
	// would leak the old text.
	case ExpressionValueType::String: At<std::string>(ValuePtr) = source.ToString(); break;
	case ExpressionValueType::Name: At<NameString>(ValuePtr) = source.ToName(); break;
	case ExpressionValueType::Color: At<Color>(ValuePtr) = source.ToColor(); break;
	case ExpressionValueType::Coords: At<Coords>(ValuePtr) = source.ToCoords(); break;
	case ExpressionValueType::Quat: At<quaternionT<float>>(ValuePtr) = source.ToQuat(); break;
	case ExpressionValueType::Struct:
	{
		UStruct* structType = GetStruct();
		// With no layout or no memory there is nothing to write to, and the store is quietly
		// dropped.
		if (!structType || !ValuePtr)
			return;
		// Nothing (an omitted argument) stores the struct's default value.
		ExpressionValue defaults;
		if (source.Type == ExpressionValueType::Nothing)
			defaults = OwnedBlock(ExpressionValueType::Struct, structType, NewStructBlock(structType, nullptr));
		// The defaults have a block only when the source was Nothing, so that pointer picks the
		// side to read. They live until the end of the case, which keeps the block valid during
		// the copy.
		const void* from = RequireStructBlock(defaults.ValuePtr ? defaults : source, structType);
		// Storing a struct into itself needs no work.
		if (from == ValuePtr)
			return;
		// Goes by the target's members, so extra members of a derived source are left out. Each
		// property copies its own kind, because strings and arrays own memory.
		for (UProperty* member : structType->Properties)
			member->CopyElements(MemberAt(ValuePtr, member), MemberAt(from, member));
		break;
	}
	case ExpressionValueType::Array:
	{
		UArrayProperty* prop = GetArrayProperty();
		if (!prop || !ValuePtr)
			return;
		// Nothing stores empty arrays.
		ExpressionValue defaults;
		if (source.Type == ExpressionValueType::Nothing)
			defaults = OwnedBlock(ExpressionValueType::Array, prop, NewArrayBlock(prop, nullptr));
		const void* from = RequireArrayBlock(defaults.ValuePtr ? defaults : source, prop);
		if (from != ValuePtr)
			prop->CopyElements(ValuePtr, from);
		break;
	}
	// A target of kind Nothing has no place to write to, so the store has no effect.
	default:
		break;
	}
}

bool ExpressionValue::Equals(const ExpressionValue& other) const
{
	// The kind on the left decides how both sides are read. A String on the left accepts a Name on
	// the right, while a Name on the left throws for a String.
	switch (Type)
	{
	case ExpressionValueType::Byte:
	case ExpressionValueType::Int:
		// Bytes are widened to int, so Byte 200 differs from Int 456; narrowing the right side
		// instead would turn 456 into 200 and make them equal.
		return ToInt() == other.ToInt();
	case ExpressionValueType::Bool:
		return ToBool() == other.ToBool();
	case ExpressionValueType::Float:
		// The comparison is exact, with no tolerance, and NaN differs even from itself.
		return ToFloat() == other.ToFloat();
	case ExpressionValueType::Object:
		return ToObject() == other.ToObject();
	case ExpressionValueType::Vector:
		return ToVector() == other.ToVector();
	case ExpressionValueType::Rotator:
	{
		// Angles compare modulo one turn.
		const Rotator& a = ToRotator();
		const Rotator& b = other.ToRotator();
		// XOR leaves the differing bits and the mask drops whole turns of 65536: 65546 ^ 10 is
		// 0x10000, whose low 16 bits are zero, so the two angles are equal.
		return ((a.Pitch ^ b.Pitch) & 0xFFFF) == 0 && ((a.Yaw ^ b.Yaw) & 0xFFFF) == 0 && ((a.Roll ^ b.Roll) & 0xFFFF) == 0;
	}
	case ExpressionValueType::String:
		return ToString() == other.ToString();
	case ExpressionValueType::Name:
		return ToName() == other.ToName();
	case ExpressionValueType::Color:
		return ToColor() == other.ToColor();
	case ExpressionValueType::Coords:
		return ToCoords() == other.ToCoords();
	case ExpressionValueType::Quat:
		return ToQuat() == other.ToQuat();
	case ExpressionValueType::Struct:
	{
		UStruct* structType = GetStruct();
		// Unlike Store, a struct without layout or block is an error here, since there is no
		// answer to give.
		if (!structType || !ValuePtr)
			ThrowNotStruct();
		// Nothing reads as the struct's default value.
		ExpressionValue defaults;
		if (other.Type == ExpressionValueType::Nothing)
			defaults = OwnedBlock(ExpressionValueType::Struct, structType, NewStructBlock(structType, nullptr));
		// The left side's struct does the comparing, so the right side may be of a derived struct
		// but not of a base one.
		return structType->CompareValues(ValuePtr, RequireStructBlock(defaults.ValuePtr ? defaults : other, structType));
	}
	// A null object on the right counts as empty. The Object case reads Nothing as null, so the
	// two are equal from either side.
	default:
		// Nothing and Array values equal only the empty values.
		return other.Type == ExpressionValueType::Nothing || (other.Type == ExpressionValueType::Object && other.ToObject() == nullptr);
	}
}
