/*
 * Serialises values into a package file as the little-endian numbers, compact indices and property
 * tags that ObjectStream reads back. Writes pass through WriteBytes, which sends them to the file
 * or, between BeginProperty and EndProperty, to a buffer, because a tag states its value's size
 * before the value. PropertyLength is the switch: negative means no property is open. Names and
 * object references become indices through the package writer's tables.
 */
#include "Package/ObjectStreamWriter.h"

#include "Package/CompactIndex.h"
#include "Package/PropertyHeader.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <cstring>

// The reader refuses longer strings, so writing one would make the saved file unreadable.
static constexpr size_t MaxStringLength = 0x100000;

ObjectStreamWriter::ObjectStreamWriter(PackageWriterTables* writer, std::shared_ptr<File> file, int fileVersion)
	: Writer(writer), Output(std::move(file)), FileVersion(fileVersion)
{
}

void ObjectStreamWriter::WriteBytes(const void* data, size_t size)
{
	if (size == 0)
		return;
	if (PropertyLength < 0)
	{
		Output->Write(data, size);
		return;
	}
	// The length is kept as an int32_t and written as one in the largest tag form, so the total
	// must not pass INT32_MAX.
	if (size > static_cast<size_t>(INT32_MAX - PropertyLength))
		Exception::Throw("ObjectStreamWriter: property value too large");
	const uint8_t* bytes = static_cast<const uint8_t*>(data);
	for (size_t i = 0; i < size; i++)
		PropertyBuffer.push_back(bytes[i]);
	PropertyLength += static_cast<int32_t>(size);
}

void ObjectStreamWriter::WriteUInt16(uint16_t value)
{
	// Shifts fix the byte order whatever the host uses: 0x1234 is written as 34 12.
	uint8_t bytes[2] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8) };
	WriteBytes(bytes, 2);
}

void ObjectStreamWriter::WriteUInt32(uint32_t value)
{
	uint8_t bytes[4] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
		static_cast<uint8_t>(value >> 24) };
	WriteBytes(bytes, 4);
}

void ObjectStreamWriter::WriteUInt64(uint64_t value)
{
	// The low half goes first, which makes all eight bytes little-endian.
	WriteUInt32(static_cast<uint32_t>(value));
	WriteUInt32(static_cast<uint32_t>(value >> 32));
}

void ObjectStreamWriter::WriteFloat(float value)
{
	uint32_t bits;
	std::memcpy(&bits, &value, 4);
	WriteUInt32(bits);
}

void ObjectStreamWriter::WriteIndex(int32_t value)
{
	// A compact index stores a sign and a magnitude, and the magnitude of this value does not fit
	// an int32_t.
	if (value == INT32_MIN)
		Exception::Throw("ObjectStreamWriter::WriteIndex: -2147483648 has no compact index form");
	uint8_t bytes[5];
	WriteBytes(bytes, CompactIndex::Encode(value, bytes));
}

void ObjectStreamWriter::WriteString(const std::string& text)
{
	// The terminating NUL counts towards the length, so a text of exactly MaxStringLength bytes is
	// already one too long.
	if (text.size() >= MaxStringLength)
		Exception::Throw("ObjectStreamWriter::WriteString: string too long");
	// From version 64 on, "abc" is written as index 4, three characters and a NUL; older files get
	// no length.
	if (FileVersion >= 64)
		WriteIndex(static_cast<int32_t>(text.size() + 1));
	WriteNullTerminatedString(text);
}

void ObjectStreamWriter::WriteNullTerminatedString(const std::string& text)
{
	WriteBytes(text.data(), text.size());
	WriteUInt8(0);
}

void ObjectStreamWriter::WriteUnicodeString(const std::wstring& text)
{
	for (wchar_t c : text)
		WriteUInt16(static_cast<uint16_t>(c));
	WriteUInt16(0);
}

void ObjectStreamWriter::WriteName(NameString name)
{
	WriteIndex(Writer->GetNameIndex(name));
}

void ObjectStreamWriter::WriteObject(UObject* object)
{
	WriteIndex(Writer->GetObjectRef(object));
}

void ObjectStreamWriter::WriteImportPath(const std::vector<ImportPathStep>& path)
{
	WriteIndex(Writer->GetImportRef(path));
}

void ObjectStreamWriter::BeginSkipOffset()
{
	// The placeholder is a file position, so it cannot stand inside a buffered property value.
	if (PropertyLength >= 0)
		Exception::Throw("BeginSkipOffset called inside BeginProperty");
	// One position is remembered, so a pair must be ended before the next begins.
	SkipPosition = static_cast<int32_t>(Tell());
	WriteInt32(-1);
}

void ObjectStreamWriter::EndSkipOffset()
{
	if (PropertyLength >= 0)
		Exception::Throw("EndSkipOffset called inside BeginProperty");
	if (SkipPosition < 0)
		Exception::Throw("EndSkipOffset called without BeginSkipOffset");
	int64_t end = Tell();
	// Patches the placeholder with the absolute position after the skipped data, then returns
	// there to write on. With the placeholder at 100 and data from 104 to 150, the value 150 is
	// stored at 100.
	Seek(SkipPosition);
	WriteUInt32(static_cast<uint32_t>(end));
	Seek(end);
	SkipPosition = -1;
}

void ObjectStreamWriter::Seek(int64_t position)
{
	Output->Seek(position, 0);
}

// This is the file's position; bytes buffered for an open property are not counted.
int64_t ObjectStreamWriter::Tell()
{
	return Output->Tell();
}

void ObjectStreamWriter::Flush()
{
	Output->Flush();
}

void ObjectStreamWriter::BeginProperty(NameString name)
{
	if (PropertyLength >= 0)
		Exception::Throw("BeginProperty called inside BeginProperty");
	// The name must be written before PropertyLength becomes 0, or it would land in the value
	// buffer.
	WriteName(name);
	PropertyBuffer.clear();
	PropertyLength = 0;
}

int ObjectStreamWriter::SizeCode(int32_t size)
{
	switch (size)
	{
	case 1: return 0;
	case 2: return 1;
	case 4: return 2;
	case 12: return 3;
	case 16: return 4;
	default: break;
	}
	// Code 5 also covers an empty value and odd small sizes such as 3. Size 300 gives code 6 with
	// two size bytes, and 65536 gives code 7 with four.
	if (size <= 255)
		return 5;
	return size < 65536 ? 6 : 7;
}

void ObjectStreamWriter::WriteArrayIndex(int32_t index)
{
	if (index < 128)
	{
		WriteUInt8(static_cast<uint8_t>(index));
	}
	else if (index < 16384)
	{
		// Big-endian, unlike the other numbers, with the form in the top two bits: 300 is written
		// as 0x81 0x2C, which ReadArrayIndex turns back into (1 << 8) | 44.
		WriteUInt8(static_cast<uint8_t>(0x80 + (index >> 8)));
		WriteUInt8(static_cast<uint8_t>(index & 0xFF));
	}
	else
	{
		WriteUInt8(static_cast<uint8_t>(0xC0 + (index >> 24)));
		WriteUInt8(static_cast<uint8_t>((index >> 16) & 0xFF));
		WriteUInt8(static_cast<uint8_t>((index >> 8) & 0xFF));
		WriteUInt8(static_cast<uint8_t>(index & 0xFF));
	}
}

void ObjectStreamWriter::EndProperty(const PropertyHeader& header)
{
	if (PropertyLength < 0)
		Exception::Throw("EndProperty called without BeginProperty");
	int32_t length = PropertyLength;
	// Closing the property first sends the tag and the value below to the file instead of back
	// into the buffer.
	PropertyLength = -1;

	if (header.Type == PropertyTagBool)
	{
		// The value travels in bit 7 of the info byte; a bool has no value bytes and no array index.
		if (length != 0)
			Exception::Throw("EndProperty: a bool property value has no bytes");
		// Both bytes carry size code 5, so the reader expects a size byte next; the zero that
		// follows is that size.
		WriteUInt8(header.BoolValue ? 0xD3 : 0x53);
		WriteUInt8(0);
		return;
	}

	if (header.Type < 1 || header.Type > 15)
		Exception::Throw("EndProperty: invalid property type");
	// The four-byte array index form holds 30 bits.
	if (header.ArrayIndex > 0x3FFFFFFF)
		Exception::Throw("EndProperty: array index too large for a property tag");
	int sizeCode = SizeCode(length);
	// A set top bit tells the reader that an array index follows. Element 0 is written without
	// one, and the order here must match ReadPropertyTag: info, struct name, size, array index,
	// value.
	WriteUInt8(static_cast<uint8_t>(header.Type | (sizeCode << 4) | (header.ArrayIndex > 0 ? 0x80 : 0)));
	if (header.Type == PropertyTagStruct)
		WriteName(header.StructName);
	if (sizeCode == 5)
		WriteUInt8(static_cast<uint8_t>(length));
	else if (sizeCode == 6)
		WriteUInt16(static_cast<uint16_t>(length));
	else if (sizeCode == 7)
		WriteInt32(length);
	if (header.ArrayIndex > 0)
		WriteArrayIndex(header.ArrayIndex);
	WriteBytes(PropertyBuffer.data(), static_cast<size_t>(length));
	PropertyBuffer.clear();
}
