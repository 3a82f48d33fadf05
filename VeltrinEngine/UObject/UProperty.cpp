/*
 * Reads, writes, prints and parses script variables through UProperty and its simple value kinds.
 * A declaration is loaded first, since ArrayDim, BitfieldMask and DataOffset decide which memory
 * the value operations touch. The Elements functions walk that memory by stride and call the
 * virtual operation of the kind for one element. Tagged values go through SaveHeader and SaveValue
 * and come back through LoadValue, while struct members are stored without a tag. Text goes out
 * through GetValueText and returns through SetValueFromString, and the parsers at the end split
 * property lists into such texts.
 */
#include "UObject/UProperty.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "UObject/UEnum.h"
#include "Utils/Exception.h"
#include "Utils/StrUtil.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

// The declaration flags that packages before version 62 used for something else.
static constexpr uint32_t PropertyFlagsUnusedBeforeVersion62 = 0x00000040 | 0x00080000;

void UProperty::CheckArrayDim(int32_t dim) const
{
	// Both ends are allowed: 1 and 65536 pass, while 0 and 65537 raise an error.
	if (dim < 1 || dim > MaxArrayDim)
		Exception::Throw("Property " + Name.ToString() + " has an invalid array dimension " + std::to_string(dim));
}

void UProperty::LoadDeclaration(ObjectStream& stream)
{
	int32_t dim = stream.ReadInt32();
	// The check comes before the store, so a rejected dimension never reaches ArrayDim, which
	// sizes every walk over the elements.
	CheckArrayDim(dim);
	ArrayDim = dim;
	PropertyFlags = stream.ReadUInt32();
	Category = stream.ReadName();
	// The replication offset is present by the flags as read, before the old-version bits are cleared.
	if (PropertyFlags & PropertyNet)
		ReplicationOffset = stream.ReadUInt16();
	// This must follow the replication offset test, which needs the flags exactly as the stream
	// gave them.
	if (stream.GetVersion() < 62)
		PropertyFlags &= ~PropertyFlagsUnusedBeforeVersion62;
}

// Writes the fields in the order LoadDeclaration reads them; the two must change together.
void UProperty::SaveDeclaration(ObjectStreamWriter& writer) const
{
	writer.WriteInt32(ArrayDim);
	writer.WriteUInt32(PropertyFlags);
	writer.WriteName(Category);
	// PropertyNet (0x20) is not among the bits cleared for old versions, so that clearing does not
	// affect whether the offset is written.
	if (PropertyFlags & PropertyNet)
		writer.WriteUInt16(ReplicationOffset);
}

// A kind that does not override this accepts only the none tag and consumes no bytes.
void UProperty::LoadValue(void*, ObjectStream&, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagNone);
}

// Raises for a kind without an override, such as UStringProperty: an untagged member has no header
// to give its size.
void UProperty::LoadStructMemberValue(void*, ObjectStream&) const
{
	Exception::Throw("Unsupported struct member type");
}

void UProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagNone;
}

void UProperty::SaveValue(const void*, ObjectStreamWriter&) const
{
}

// Works for kinds whose SaveValue writes the whole value. UBoolProperty overrides it because its
// SaveValue writes nothing.
void UProperty::SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const
{
	SaveValue(value, writer);
}

void UProperty::GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const
{
	if (index < 0 || index >= ArrayDim)
		Exception::Throw("UProperty::GetExportText index out of bounds");
	// The index was checked just before, as the address is computed from it.
	const void* value = obj->PropertyData.ValuePtr(this, static_cast<size_t>(index));

	// The defaults may belong to another class: their property of the same name is used only when it
	// holds values of the same kind and has this element, so the comparison reads a value of this type.
	const void* defaultValue = nullptr;
	if (defaults)
	{
		// A runtime error from the lookup only means that there is no default to compare with; the
		// export goes on and tests the value against zero instead.
		try
		{
			UProperty* other = defaults->FindProperty(Name);
			if (typeid(*other) == typeid(*this) && index < other->ArrayDim)
				defaultValue = defaults->PropertyData.ValuePtr(other, static_cast<size_t>(index));
		}
		catch (const std::runtime_error&)
		{
			defaultValue = nullptr;
		}
	}

	std::string line;
	GetExportTextLine(line, prefix, value, defaultValue, index);
	// A skipped element leaves the line empty and must not produce a blank line in the output.
	if (!line.empty())
		line += "\r\n";
	out += line;
}

void UProperty::GetExportTextLine(std::string& out, const std::string& prefix, const void* value, const void* defaultValue, int index) const
{
	// An int of 0 is printed when its default is 5, because it differs, but is left out when there
	// is no default.
	if (defaultValue ? ValuesEqual(value, defaultValue) : IsZeroValue(value))
		return;
	out += prefix;
	out += Name.ToString();
	// Only arrays carry an index: element 2 prints as Name(2)=7, a single value as Name=7.
	if (ArrayDim > 1)
		out += "(" + std::to_string(index) + ")";
	out += "=";
	out += GetValueText(value);
}

// Kinds without a zero test count as non-zero, so without a default they are always printed.
// UPointerProperty is one of them, even when its pointer is null.
bool UProperty::IsZeroValue(const void*) const
{
	return false;
}

std::string UProperty::GetValueText(const void*) const
{
	return "?";
}

void UProperty::SetValueFromString(void*, const std::string&) const
{
}

// An element's size rounded up to its alignment.
static size_t ElementStride(size_t alignment, size_t size)
{
	// Avoids a division by zero below.
	if (alignment == 0)
		alignment = 1;
	// With alignment 4, a size of 5 gives (5 + 3) / 4 * 4 = 8, and a size of 8 stays 8.
	return (size + alignment - 1) / alignment * alignment;
}

size_t UProperty::GetElementStride() const
{
	size_t alignment = Alignment();
	return ElementStride(alignment, Size());
}

size_t UProperty::GetValueExtent() const
{
	size_t stride = 0;
	return GetValueExtent(stride);
}

size_t UProperty::GetValueExtent(size_t& stride) const
{
	if (ArrayDim <= 0)
		return 0;
	size_t alignment = Alignment();
	size_t size = Size();
	stride = ElementStride(alignment, size);
	// With stride 8, size 5 and three elements the extent is 8 * 2 + 5 = 21, not 24, since no
	// padding follows the last element.
	return stride * static_cast<size_t>(ArrayDim - 1) + size;
}

void UProperty::ConstructElements(void* value) const
{
	ConstructElements(value, GetElementStride());
}

// Expects raw memory of at least GetValueExtent bytes and the stride that GetElementStride would
// give.
void UProperty::ConstructElements(void* value, size_t stride) const
{
	for (int32_t i = 0; i < ArrayDim; i++)
		Construct(ElementAt(value, stride, i));
}

void UProperty::CopyConstructElements(void* dst, const void* src) const
{
	CopyConstructElements(dst, src, GetElementStride());
}

void UProperty::CopyConstructElements(void* dst, const void* src, size_t stride) const
{
	// Counts the finished copies. If the copy of element 2 throws, elements 1 and 0 are destroyed
	// in that order and element 2 is left alone.
	int32_t made = 0;
	try
	{
		for (; made < ArrayDim; made++)
			CopyConstruct(ElementAt(dst, stride, made), ElementAt(src, stride, made));
	}
	catch (...)
	{
		// Leaves dst as it was before: no element half built.
		while (made > 0)
			Destruct(ElementAt(dst, stride, --made));
		// The caller still gets the error, and must treat dst as raw memory that needs no
		// destruction.
		throw;
	}
}

// Assigns over existing values, so both sides must already be constructed; raw memory needs
// CopyConstructElements instead.
void UProperty::CopyElements(void* dst, const void* src) const
{
	size_t stride = GetElementStride();
	for (int32_t i = 0; i < ArrayDim; i++)
		CopyValue(ElementAt(dst, stride, i), ElementAt(src, stride, i));
}

// Leaves raw memory behind: the elements must be constructed again before any other operation
// reads them.
void UProperty::DestructElements(void* value) const
{
	size_t stride = GetElementStride();
	for (int32_t i = 0; i < ArrayDim; i++)
		Destruct(ElementAt(value, stride, i));
}

// Stops at the first differing element. With no elements the answer is true.
bool UProperty::ElementsEqual(const void* a, const void* b) const
{
	size_t stride = GetElementStride();
	for (int32_t i = 0; i < ArrayDim; i++)
	{
		if (!ValuesEqual(ElementAt(a, stride, i), ElementAt(b, stride, i)))
			return false;
	}
	return true;
}

bool UProperty::ElementsLess(const void* a, const void* b) const
{
	size_t stride = GetElementStride();
	for (int32_t i = 0; i < ArrayDim; i++)
	{
		if (ValueLess(ElementAt(a, stride, i), ElementAt(b, stride, i)))
			return true;
	}
	return false;
}

GCHeader* UProperty::MarkElements(GCHeader* markList, const void* value) const
{
	// Relies on the ValueType set by the constructors. A new kind that holds references must use
	// one of these three types, or its objects are not reported from here.
	if (ValueType != ExpressionValueType::Object && ValueType != ExpressionValueType::Struct && ValueType != ExpressionValueType::Array)
		return markList;
	size_t stride = GetElementStride();
	for (int32_t i = 0; i < ArrayDim; i++)
		markList = MarkValueReferences(markList, ElementAt(value, stride, i));
	return markList;
}

/////////////////////////////////////////////////////////////////////////////

UByteProperty::UByteProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<uint8_t>(name, cls, flags)
{
	ValueType = ExpressionValueType::Byte;
}

void UByteProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	// The type is checked before anything is read, so a tag of another type raises with the old
	// value still in place.
	header.ExpectType(PropertyTagByte);
	Get(value) = stream.ReadUInt8();
}

void UByteProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = stream.ReadUInt8();
}

void UByteProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagByte;
}

void UByteProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteUInt8(Get(value));
}

bool UByteProperty::IsZeroValue(const void* value) const
{
	return Get(value) == 0;
}

std::string UByteProperty::GetValueText(const void* value) const
{
	uint8_t byte = Get(value);
	// With three names, byte 1 prints the second name and byte 3 prints as the number 3, so a
	// value beyond the enumeration still has a text.
	if (Enum && byte < Enum->ElementNames.size())
		return Enum->ElementNames[byte].ToString();
	return std::to_string(byte);
}

void UByteProperty::SetValueFromString(void* value, const std::string& text) const
{
	// A leading digit selects the numeric form, the one GetValueText uses for bytes without a
	// name. Other text is looked up in the enumeration.
	if (!text.empty() && text[0] >= '0' && text[0] <= '9')
	{
		Get(value) = static_cast<uint8_t>(ParseInt(text));
		return;
	}
	if (!Enum)
		return;
	NameString name(text);
	// The limit of 256 keeps the index within a byte. A name that is not found leaves the value
	// unchanged.
	for (size_t i = 0; i < Enum->ElementNames.size() && i < 256; i++)
	{
		if (Enum->ElementNames[i] == name)
		{
			Get(value) = static_cast<uint8_t>(i);
			return;
		}
	}
}

/////////////////////////////////////////////////////////////////////////////

UIntProperty::UIntProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<int32_t>(name, cls, flags)
{
	ValueType = ExpressionValueType::Int;
}

void UIntProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagInt);
	Get(value) = stream.ReadInt32();
}

void UIntProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = stream.ReadInt32();
}

void UIntProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagInt;
}

void UIntProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteInt32(Get(value));
}

bool UIntProperty::IsZeroValue(const void* value) const
{
	return Get(value) == 0;
}

std::string UIntProperty::GetValueText(const void* value) const
{
	return std::to_string(Get(value));
}

void UIntProperty::SetValueFromString(void* value, const std::string& text) const
{
	Get(value) = ParseInt(text);
}

/////////////////////////////////////////////////////////////////////////////

UBoolProperty::UBoolProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags)
{
	ValueType = ExpressionValueType::Bool;
}

// Touches only this property's bit, because other bools share the word. With mask 4, setting turns
// 3 into 7 and clearing turns 7 back into 3.
void UBoolProperty::SetValue(void* word, bool value) const
{
	uint32_t& bits = *static_cast<uint32_t*>(word);
	if (value)
		bits |= BitfieldMask;
	else
		bits &= ~BitfieldMask;
}

void UBoolProperty::LoadValue(void* value, ObjectStream&, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagBool);
	// The value of a tagged bool lies in the header itself, so nothing is read from the stream.
	SetValue(value, header.BoolValue);
}

void UBoolProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	// Only the byte 1 means true; 0 and all other bytes read as false.
	SetValue(value, stream.ReadUInt8() == 1);
}

void UBoolProperty::SaveHeader(const void* value, PropertyHeader& header) const
{
	header.Type = PropertyTagBool;
	header.BoolValue = GetValue(value);
}

// Writes nothing because SaveHeader has already put the value into the header. Writing a byte here
// would break the match with LoadValue, which reads none.
void UBoolProperty::SaveValue(const void*, ObjectStreamWriter&) const
{
}

void UBoolProperty::SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const
{
	// A struct member has no header to carry the bool, so it takes one byte, in the form
	// LoadStructMemberValue expects.
	writer.WriteUInt8(GetValue(value) ? 1 : 0);
}

std::string UBoolProperty::GetValueText(const void* value) const
{
	return GetValue(value) ? "True" : "False";
}

void UBoolProperty::SetValueFromString(void* value, const std::string& text) const
{
	// Comparing as names ignores case, so the True and False printed by GetValueText are accepted
	// too. Any text outside the four forms raises an error.
	NameString name(text);
	if (name == NameString("true") || name == NameString("1"))
		SetValue(value, true);
	else if (name == NameString("false") || name == NameString("0"))
		SetValue(value, false);
	else
		Exception::Throw("Invalid bool value given to SetValueFromString(): " + text);
}

/////////////////////////////////////////////////////////////////////////////

UFloatProperty::UFloatProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<float>(name, cls, flags)
{
	ValueType = ExpressionValueType::Float;
}

void UFloatProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagFloat);
	Get(value) = stream.ReadFloat();
}

void UFloatProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = stream.ReadFloat();
}

void UFloatProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagFloat;
}

void UFloatProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteFloat(Get(value));
}

bool UFloatProperty::IsZeroValue(const void* value) const
{
	// Negative zero compares equal to 0.0f and counts as zero; a NaN does not.
	return Get(value) == 0.0f;
}

std::string UFloatProperty::GetValueText(const void* value) const
{
	// "%f" of the largest float needs 39 digits before the point.
	char buffer[64];
	// Prints six decimals: 0.5 becomes 0.500000, and a value as small as 0.0000001 becomes
	// 0.000000.
	std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(Get(value)));
	return buffer;
}

void UFloatProperty::SetValueFromString(void* value, const std::string& text) const
{
	Get(value) = ParseFloat(text);
}

/////////////////////////////////////////////////////////////////////////////

UNameProperty::UNameProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<NameString>(name, cls, flags)
{
	ValueType = ExpressionValueType::Name;
}

void UNameProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagName);
	Get(value) = stream.ReadName();
}

void UNameProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = stream.ReadName();
}

void UNameProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagName;
}

void UNameProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteName(Get(value));
}

bool UNameProperty::IsZeroValue(const void* value) const
{
	// The none name plays the part of zero, so it is not exported when there is no default.
	return Get(value).IsNone();
}

std::string UNameProperty::GetValueText(const void* value) const
{
	return Get(value).ToString();
}

void UNameProperty::SetValueFromString(void* value, const std::string& text) const
{
	Get(value) = NameString(text);
}

/////////////////////////////////////////////////////////////////////////////

UPointerProperty::UPointerProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<void*>(name, cls, flags)
{
}

// Replaces the low half of the word and keeps the rest: 0x1122334455667788 with low 0xAABBCCDD
// becomes 0x11223344AABBCCDD. The value must therefore be constructed before a load.
void UPointerProperty::SetLow32(void* value, uint32_t low)
{
	uintptr_t word = reinterpret_cast<uintptr_t>(Get(value));
	word = (word & ~uintptr_t(0xFFFFFFFFu)) | low;
	Get(value) = reinterpret_cast<void*>(word);
}

void UPointerProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	// Pointers travel under the int tag, as SaveHeader writes them, with four bytes of data.
	header.ExpectType(PropertyTagInt);
	SetLow32(value, stream.ReadUInt32());
}

void UPointerProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	SetLow32(value, stream.ReadUInt32());
}

void UPointerProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagInt;
}

void UPointerProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	// The cast drops the bits above the low 32, which a later load does not restore.
	writer.WriteUInt32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Get(value))));
}

// Prints a fixed word instead of the address. Reading it back changes nothing, as
// SetValueFromString of this kind is empty.
std::string UPointerProperty::GetValueText(const void*) const
{
	return "pointer";
}

/////////////////////////////////////////////////////////////////////////////

// The fixed form: exactly the tag's size in bytes, the text ending at the first zero byte among them.
static void LoadFixedString(std::string& value, ObjectStream& stream, const PropertyHeader& header)
{
	// Must come before the allocation: a negative size would turn into a huge size_t, and a size
	// beyond the stream's end would reserve memory for bytes that are not there.
	if (header.Size < 0 || header.Size > stream.BytesLeft())
		Exception::Throw("Unexpected end of file");
	std::string bytes(static_cast<size_t>(header.Size), '\0');
	stream.ReadBytes(bytes.data(), header.Size);
	// With size 6 and the bytes a, b, c, 0, x, y the text becomes abc, though all six bytes are
	// consumed. Without a zero byte the full size is kept.
	bytes.resize(strnlen(bytes.data(), bytes.size()));
	// The value is replaced only after the whole read succeeded.
	value = std::move(bytes);
}

// Quotes inside the text are not escaped; UnquotedText removes just the outer pair, so they
// survive the round trip.
static std::string QuotedText(const std::string& text)
{
	return "\"" + text + "\"";
}

// The value text of a string is the text between quotes: setting a string from it removes that one pair,
// so a value printed and read back (travel data, struct texts) stays the same text.
static std::string UnquotedText(const std::string& text)
{
	// The length test keeps a lone quote, which is both first and last character, from being taken
	// for a pair.
	if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
		return text.substr(1, text.size() - 2);
	return text;
}

UStrProperty::UStrProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<std::string>(name, cls, flags)
{
	ValueType = ExpressionValueType::String;
}

void UStrProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	// The fixed form is accepted on load only. SaveHeader always gives the other tag type, so such
	// a value changes form when it is saved again.
	if (header.Type == PropertyTagString)
	{
		LoadFixedString(Get(value), stream, header);
		return;
	}
	header.ExpectType(PropertyTagStr);
	Get(value) = stream.ReadString();
}

void UStrProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = stream.ReadString();
}

void UStrProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagStr;
}

void UStrProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteString(Get(value));
}

bool UStrProperty::IsZeroValue(const void* value) const
{
	return Get(value).empty();
}

std::string UStrProperty::GetValueText(const void* value) const
{
	return QuotedText(Get(value));
}

void UStrProperty::SetValueFromString(void* value, const std::string& text) const
{
	Get(value) = UnquotedText(text);
}

UStringProperty::UStringProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<std::string>(name, cls, flags)
{
	ValueType = ExpressionValueType::String;
}

void UStringProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagString);
	LoadFixedString(Get(value), stream, header);
}

void UStringProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagString;
}

void UStringProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	// The zero byte is where LoadFixedString ends the text when the value is read back.
	writer.WriteNullTerminatedString(Get(value));
}

bool UStringProperty::IsZeroValue(const void* value) const
{
	return Get(value).empty();
}

std::string UStringProperty::GetValueText(const void* value) const
{
	return QuotedText(Get(value));
}

void UStringProperty::SetValueFromString(void* value, const std::string& text) const
{
	Get(value) = UnquotedText(text);
}

/////////////////////////////////////////////////////////////////////////////

static void TrimSpaces(std::string& text)
{
	size_t end = text.find_last_not_of(' ');
	// A text of blanks only becomes empty. Past this point a non-blank character exists, so both
	// erase calls below get valid positions.
	if (end == std::string::npos)
	{
		text.clear();
		return;
	}
	text.erase(end + 1);
	text.erase(0, text.find_first_not_of(' '));
}

// Trims the caller's string in place, then splits at the first equals sign: V=(X=1) gives the name
// V and the value (X=1). Blanks next to that sign stay in the name or value.
PropertyAssignment ParsePropertyAssignment(std::string& text)
{
	TrimSpaces(text);
	size_t equals = text.find('=');
	if (equals == std::string::npos)
		Exception::Throw("No = found in the property string: " + text);
	return { NameString(text.substr(0, equals)), text.substr(equals + 1) };
}

// Whether the quote at position quote ends a quoted value: only a ',' or ')' may follow it (after blanks).
static bool ClosesQuotedValue(const std::string& text, size_t quote)
{
	// In (S="a"b",N=1) the quote after a is followed by b and belongs to the text, while the one
	// after b is followed by a comma and closes it. The end of the text closes it as well.
	size_t next = text.find_first_not_of(' ', quote + 1);
	return next == std::string::npos || text[next] == ',' || text[next] == ')';
}

// Whether the quote at position quote starts a value: it follows the '=' of an assignment.
static bool OpensQuotedValue(const std::string& text, size_t quote)
{
	// Position 0 is handled apart because quote - 1 would wrap around. A quote that does not
	// follow an equals sign is an ordinary character.
	size_t previous = quote == 0 ? std::string::npos : text.find_last_not_of(' ', quote - 1);
	return previous != std::string::npos && text[previous] == '=';
}

// The position of the ')' that closes the list opened at position 0 (npos when it is not closed), and
// the commas that separate the list's own assignments.
static size_t ScanPropertyList(const std::string& text, std::vector<size_t>& commas)
{
	// For (V=(X=1,Y=2),N=3) the comma at 7 is at depth 2 and is passed over, the one at 12 is at
	// depth 1 and is recorded, and the bracket at 16 brings the depth to 0 and is returned.
	int depth = 0;
	bool quoted = false;
	for (size_t i = 0; i < text.size(); i++)
	{
		char c = text[i];
		// The quoted state is tested first, so brackets and commas inside a quoted value neither
		// change the depth nor separate assignments.
		if (quoted)
			quoted = !(c == '"' && ClosesQuotedValue(text, i));
		else if (c == '"')
			quoted = OpensQuotedValue(text, i);
		else if (c == '(')
			depth++;
		else if (c == ')' && --depth == 0)
			return i;
		else if (c == ',' && depth == 1)
			commas.push_back(i);
	}
	return std::string::npos;
}

std::map<NameString, std::string> ParsePropertyList(const std::string& text)
{
	std::map<NameString, std::string> pairs;
	if (text.empty() || text == "null" || text == "null struct" || text == "None")
		return pairs;
	if (text.front() != '(')
		Exception::Throw("( not found in the property string: " + text);
	std::vector<size_t> commas;
	// The text must end in a closing bracket, without trailing blanks, before the scan is tried.
	size_t close = text.back() == ')' ? ScanPropertyList(text, commas) : std::string::npos;
	if (close == std::string::npos)
		Exception::Throw(") not found in the property string: " + text);

	// One assignment between each pair of separators; a comma before the ')' adds nothing.
	commas.push_back(close);
	// Skips the opening bracket.
	size_t start = 1;
	for (size_t i = 0; i < commas.size(); i++)
	{
		// In (A=1,) the separators are 4 and 5; after the first piece start is 5, equal to close,
		// and the loop ends. The list () is not covered, since i is 0 there: its empty piece has
		// no equals sign and raises an error.
		if (i > 0 && i + 1 == commas.size() && start == close)
			break;
		std::string piece = text.substr(start, commas[i] - start);
		PropertyAssignment assignment = ParsePropertyAssignment(piece);
		// When a name occurs twice, the later value replaces the earlier one.
		pairs[assignment.Name] = std::move(assignment.Value);
		start = commas[i] + 1;
	}
	return pairs;
}
