#include "Package/ObjectStream.h"

#include "Package/CompactIndex.h"
#include "Package/Package.h"
#include "Package/PackageStream.h"
#include "Package/PropertyHeader.h"
#include "Utils/Exception.h"
#include "Utils/MappedBytes.h"
#include "Utils/MappedFile.h"

#include <cstring>

static constexpr int32_t MaxStringLength = 0x100000;

ObjectStream::ObjectStream(Package* package) : Pkg(package)
{
}

ObjectStream::ObjectStream(Package* package, std::unique_ptr<uint8_t[]> buffer, int64_t serialOffset, int64_t size)
	: Pkg(package), Window(buffer.get()), Buffer(std::move(buffer)), SerialOffset(serialOffset), Size(size), End(size), Avail(size)
{
}

ObjectStream::ObjectStream(Package* package, PackageStreamRef file, int32_t exportIndex, int64_t serialOffset, int64_t size)
	: Pkg(package), File(std::move(file)), SerialOffset(serialOffset), Size(size), Extent { exportIndex, serialOffset, serialOffset + size }, End(size)
{
	Mapping = File->File().get();
	if (!File->ReadsByCopy())
	{
		Window = Mapping->Data() + serialOffset;
		Avail = End;
	}
	// A small export is read with its neighbours; a large one may be mostly runs read in place.
	ReadAhead = size <= SmallExport ? PackageStream::MaxReadAhead : MinReadAhead;
}

ObjectStream::~ObjectStream() = default;

int ObjectStream::GetVersion() const
{
	return Pkg->FileVersion;
}

const std::string& ObjectStream::PackageName() const
{
	return Pkg->Name.ToString();
}

// A failed stream raises its failure in place of any other read error.
void ObjectStream::ThrowReadError(const std::string& message) const
{
	Exception::Throw(Failed() ? Failure : message);
}

void ObjectStream::ThrowReadError(const char* message) const
{
	ThrowReadError(std::string(message));
}

uint64_t ObjectStream::ReadUInt64()
{
	const uint8_t* b = Take(8);
	uint64_t value = 0;
	for (int i = 7; i >= 0; i--)
		value = (value << 8) | b[i];
	return value;
}

const uint8_t* ObjectStream::TakeBeyondWindow(int64_t count)
{
	if (count < 0 || count > End - Position)
		ThrowReadError("Unexpected end of file");
	MoveWindow(count);
	const uint8_t* bytes = WindowAt();
	Position += count;
	return bytes;
}

int32_t ObjectStream::ReadIndexBeyondWindow()
{
	// Most streams start with an index: where the window is used up and the data goes on, it is moved first
	// (as reading the first byte would), so that the index is mostly decoded in place.
	if (Position >= Avail && Position < End)
	{
		MoveWindow(1);
		if (Avail - Position >= 5)
			return DecodeIndexInWindow();
	}
	return CompactIndex::Decode([this]() { return ReadUInt8(); });
}

void ObjectStream::MoveWindow(int64_t count)
{
	// Only a stream copying out of its file has bytes outside its window. Reading on through the bytes
	// reads further ahead each time; a run passed over in place starts again small. The chunk held so far
	// is let go first, so that the package stream can fill it again rather than make another.
	Chunk.Release();
	Window = nullptr;
	WindowStart = Position;
	Avail = Position;
	Chunk = File->ChunkAt(SerialOffset + Position, count, ReadAhead, Extent);
	ReadAhead = std::min(ReadAhead * 2, PackageStream::MaxReadAhead);
	Window = Chunk->Bytes.get();
	WindowStart = Chunk->Offset - SerialOffset;
	SetAvail(WindowStart + Chunk->Length);
}

void ObjectStream::CopyOut(void* data, int64_t size)
{
	if (size < 0 || size > End - Position)
		ThrowReadError("Unexpected end of file");
	// A run larger than a chunk goes straight from the file to its place.
	if (size > PackageStream::MaxReadAhead)
		File->CopyAt(SerialOffset + Position, data, size);
	else
	{
		MoveWindow(size);
		std::memcpy(data, WindowAt(), static_cast<size_t>(size));
	}
	Position += size;
}

void ObjectStream::ReadBytes(Array<uint8_t>& out, int64_t size)
{
	if (size >= 0 && size <= Avail - Position)
	{
		out.AssignValues(Take(size), static_cast<uint64_t>(size));
		return;
	}
	if (size < 0 || size > End - Position)
		ThrowReadError("Unexpected end of file");
	out.clear();
	out.resize(static_cast<uint64_t>(size));
	CopyOut(out.data(), size);
}

void ObjectStream::ReadBytes(MappedBytes& out, int64_t size)
{
	if (Mapping)
	{
		// In place: the bytes are not read now, so their pages are not brought in.
		if (size < 0 || size > End - Position)
			ThrowReadError("Unexpected end of file");
		out = MappedBytes(File->File(), Mapping->Data() + SerialOffset + Position, static_cast<uint64_t>(size));
		Position += size;
		// Past the window: with much of the export left, what comes next is most likely the short record
		// before another run read in place (the next mip of a texture), so the next chunk starts small; near
		// the export's end it reads on into the exports that follow.
		if (Position > Avail)
			ReadAhead = Size - Position > MinReadAhead ? RecordReadAhead : MinReadAhead;
		return;
	}
	Array<uint8_t> copy;
	ReadBytes(copy, size);
	out = MappedBytes(std::move(copy));
}

MappedBytes ObjectStream::ReadRemainingBytes()
{
	MappedBytes bytes;
	int64_t count = BytesLeft();
	if (count > 0)
		ReadBytes(bytes, count);
	return bytes;
}

std::string ObjectStream::ReadString()
{
	std::string text;
	if (GetVersion() < 64)
	{
		for (uint8_t c = ReadUInt8(); c != 0; c = ReadUInt8())
			text.push_back(static_cast<char>(c));
		return text;
	}

	int32_t length = ReadIndex();
	if (length < 0 || length > MaxStringLength)
		Exception::Throw("ObjectStream::ReadString: Invalid size in " + PackageName());
	const char* bytes = reinterpret_cast<const char*>(Take(length));
	if (length == 0)
		return text;
	text.assign(bytes, strnlen(bytes, static_cast<size_t>(length)));
	return text;
}

std::wstring ObjectStream::ReadUnicodeString()
{
	std::wstring text;
	for (uint16_t unit = ReadUInt16(); unit != 0; unit = ReadUInt16())
		text.push_back(static_cast<wchar_t>(unit));
	return text;
}

NameString ObjectStream::ReadName()
{
	// Every property tag starts with a name, and nearly every name index takes one or two bytes: those are
	// decoded here when the window holds them (the None that ends a tag list is often an export's last
	// byte), any other form by ReadIndex.
	int64_t left = Avail - Position;
	if (left >= 1) [[likely]]
	{
		const uint8_t* bytes = WindowAt();
		if (bytes[0] < 0x40)
		{
			Position += 1;
			return Pkg->GetNameEntry(bytes[0]).Name;
		}
		if (bytes[0] < 0x80 && left >= 2 && bytes[1] < 0x80)
		{
			Position += 2;
			return Pkg->GetNameEntry((bytes[0] & 0x3F) | (bytes[1] << 6)).Name;
		}
	}
	return Pkg->GetNameEntry(ReadIndex()).Name;
}

UObject* ObjectStream::ReadObject()
{
	return Pkg->GetObjectByRef(ReadIndex());
}

NameString ObjectStream::NameOf(int32_t index) const
{
	return Pkg->GetNameEntry(index).Name;
}

UObject* ObjectStream::ObjectOf(int32_t objref)
{
	return Pkg->GetObjectByRef(objref);
}

UObject* ObjectStream::ReadObjectValue()
{
	int32_t objref = ReadIndex();
	if (!Soft)
		return Pkg->GetObjectByRef(objref);
	UObject* object = Pkg->TryGetObjectByRef(objref, Failure);
	if (!Failure.empty())
	{
		End = -1;
		Avail = -1;
	}
	return object;
}

int32_t ObjectStream::ReadArrayIndex()
{
	// The first byte's top bits give the form; the bytes are big-endian.
	uint8_t first = ReadUInt8();
	if (first < 0x80)
		return first;
	if (first < 0xC0)
		return ((first & 0x3F) << 8) | ReadUInt8();
	const uint8_t* rest = Take(3);
	return ((first & 0x3F) << 24) | (rest[0] << 16) | (rest[1] << 8) | rest[2];
}

int32_t ObjectStream::ReadTagSize(int sizeCode)
{
	int32_t size = sizeCode == 5 ? ReadUInt8() : sizeCode == 6 ? ReadUInt16() : ReadInt32();
	if (size < 0)
		Exception::Throw("Invalid property size in " + PackageName());
	return size;
}

void ObjectStream::Skip(int64_t count)
{
	if (count < 0 || count > End - Position)
		ThrowReadError("ObjectStream::Skip: Unexpected end of file in " + PackageName());
	Position += count;
}

void ObjectStream::Seek(int64_t position)
{
	if (position < SerialOffset)
		ThrowReadError("ObjectStream::Seek: Seeking outside object in" + PackageName());
	if (position - SerialOffset > End)
		ThrowReadError("ObjectStream::Seek: Unexpected end of file in " + PackageName());
	Position = position - SerialOffset;
	// Back before the window: the next read moves it.
	if (Position < WindowStart)
	{
		Window = nullptr;
		WindowStart = Position;
		Avail = Position;
	}
}
