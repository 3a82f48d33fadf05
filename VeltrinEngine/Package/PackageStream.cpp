#include "Package/PackageStream.h"

#include "Package/CompactIndex.h"
#include "Package/Package.h"
#include "Utils/Exception.h"
#include "Utils/MappedFile.h"
#include "Utils/NameString.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// Longest string accepted, as for the strings of object data.
static constexpr int32_t MaxStringLength = 0x100000;

PackageStream::PackageStream(Package* package, std::shared_ptr<const MappedFile> file)
	: Pkg(package), Mapping(std::move(file))
{
	Bytes = Mapping->Data();
	FileSize = Mapping->Size();
}

PackageStream::PackageStream(Package* package, std::shared_ptr<const MappedFile> file, FileDescriptor descriptor)
	: PackageStream(package, std::move(file))
{
	Descriptor = std::move(descriptor);
}

std::shared_ptr<PackageStream> PackageStream::Open(Package* package, const std::string& path)
{
	FileDescriptor descriptor;
	std::shared_ptr<const MappedFile> file = MappedFile::Open(path, descriptor);
	return std::make_shared<PackageStream>(package, std::move(file), std::move(descriptor));
}

HeldChunk PackageStream::ChunkAt(int64_t offset, int64_t count, int64_t readAhead)
{
	if (Chunk && offset >= Chunk->Offset && offset + count <= Chunk->Offset + Chunk->Length)
	{
		Chunk->Holders++;
		return HeldChunk(this, Chunk.get());
	}
	int64_t length = std::min(std::max(count, readAhead), FileSize - offset);
	if (!Chunk || Chunk->Holders > 0 || Chunk->Capacity < length)
	{
		// A chunk that loads still read from stays theirs until the last one lets go.
		if (Chunk && Chunk->Holders > 0)
			HeldChunks.push_back(std::move(Chunk));
		Chunk = std::make_unique<FileChunk>();
		Chunk->Capacity = std::max(length, MaxReadAhead);
		Chunk->Bytes.reset(new uint8_t[static_cast<size_t>(Chunk->Capacity)]);
	}
	Chunk->Offset = offset;
	Chunk->Length = Descriptor.ReadAt(offset, Chunk->Bytes.get(), length);
	if (Chunk->Length < count)
	{
		Chunk.reset();
		ThrowEndOfFile();
	}
	Chunk->Holders++;
	return HeldChunk(this, Chunk.get());
}

void PackageStream::ReleaseChunk(const FileChunk* chunk)
{
	if (--chunk->Holders > 0 || chunk == Chunk.get())
		return;
	for (auto it = HeldChunks.begin(); it != HeldChunks.end(); ++it)
	{
		if (it->get() == chunk)
		{
			HeldChunks.erase(it);
			return;
		}
	}
}

void PackageStream::CopyAt(int64_t offset, void* destination, int64_t count)
{
	if (Descriptor.ReadAt(offset, destination, count) < count)
		ThrowEndOfFile();
}

int PackageStream::GetVersion() const
{
	return Pkg->FileVersion;
}

void PackageStream::ThrowEndOfFile() const
{
	Exception::Throw("PackageStream: Unexpected end of file in " + Pkg->Name.ToString());
}

void PackageStream::ThrowInvalidSize() const
{
	Exception::Throw("PackageStream::ReadString: Invalid size in " + Pkg->Name.ToString());
}

const uint8_t* PackageStream::Take(uint32_t size)
{
	if (size > BytesLeft())
		ThrowEndOfFile();
	const uint8_t* bytes = Bytes + Position;
	Position += size;
	return bytes;
}

void PackageStream::ReadBytes(void* data, uint32_t size)
{
	const uint8_t* bytes = Take(size);
	if (size > 0)
		std::memcpy(data, bytes, size);
}

uint16_t PackageStream::ReadUInt16()
{
	const uint8_t* b = Take(2);
	return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t PackageStream::ReadUInt32()
{
	const uint8_t* b = Take(4);
	return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint64_t PackageStream::ReadUInt64()
{
	uint64_t low = ReadUInt32();
	uint64_t high = ReadUInt32();
	return low | (high << 32);
}

float PackageStream::ReadFloat()
{
	uint32_t bits = ReadUInt32();
	float value;
	std::memcpy(&value, &bits, 4);
	return value;
}

NameString PackageStream::ReadName()
{
	if (GetVersion() >= 64)
	{
		int32_t length = ReadIndex();
		if (length < 0 || length > MaxStringLength || length > BytesLeft())
			ThrowInvalidSize();
		const char* text = reinterpret_cast<const char*>(Take(static_cast<uint32_t>(length)));
		const void* nul = std::memchr(text, 0, static_cast<size_t>(length));
		size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : static_cast<size_t>(length);
		return NameStringTable::Intern(std::string_view(text, end));
	}
	return NameString(ReadString());
}

std::string PackageStream::ReadString()
{
	std::string text;
	if (GetVersion() >= 64)
	{
		int32_t length = ReadIndex();
		if (length < 0 || length > MaxStringLength || length > BytesLeft())
			ThrowInvalidSize();
		const char* bytes = reinterpret_cast<const char*>(Take(static_cast<uint32_t>(length)));
		const void* nul = std::memchr(bytes, 0, static_cast<size_t>(length));
		text.assign(bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : static_cast<size_t>(length));
	}
	else
	{
		// Each byte read checks the end of the file, so a missing NUL ends in an error, not a long walk.
		for (uint8_t c = ReadUInt8(); c != 0; c = ReadUInt8())
		{
			if (text.size() >= MaxStringLength)
				ThrowInvalidSize();
			text.push_back(static_cast<char>(c));
		}
	}
	return text;
}

void PackageStream::Seek(uint32_t position)
{
	if (position > FileSize)
		Exception::Throw("PackageStream: Seek past the end of file in " + Pkg->Name.ToString());
	Position = position;
}

void PackageStream::Skip(uint32_t count)
{
	if (count > BytesLeft())
		ThrowEndOfFile();
	Position += count;
}
