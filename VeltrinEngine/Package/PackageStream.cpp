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

PackageStreamRef PackageStream::Open(Package* package, const std::string& path)
{
	FileDescriptor descriptor;
	std::shared_ptr<const MappedFile> file = MappedFile::Open(path, descriptor);
	return PackageStreamRef(new PackageStream(package, std::move(file), std::move(descriptor)));
}

HeldChunk PackageStream::FindOrFillChunk(int64_t offset, int64_t count, int64_t readAhead, const ExportExtent& extent)
{
	if (FileChunk* other = Recent[1].get(); other && offset >= other->Offset && offset + count <= other->Offset + other->Length)
	{
		std::swap(Recent[0], Recent[1]);
		other->Holders++;
		return HeldChunk(this, other);
	}
	auto [begin, end] = ChunkRange(offset, count, readAhead, extent);
	int64_t length = end - begin;
	// The older chunk is filled again in place unless a load still reads from it: then it stays theirs until
	// the last one lets go.
	std::unique_ptr<FileChunk> chunk = std::move(Recent[1]);
	Recent[1] = std::move(Recent[0]);
	if (chunk && chunk->Holders > 0)
		HeldChunks.push_back(std::move(chunk));
	if (!chunk || chunk->Capacity < length)
	{
		chunk = std::make_unique<FileChunk>();
		chunk->Capacity = std::max(length, MaxReadAhead);
		chunk->Bytes.reset(new uint8_t[static_cast<size_t>(chunk->Capacity)]);
	}
	chunk->Offset = begin;
	chunk->Length = Descriptor.ReadAt(begin, chunk->Bytes.get(), length);
	if (begin > offset || begin + chunk->Length < offset + count)
		ThrowEndOfFile();
	chunk->Holders++;
	Recent.front() = std::move(chunk);
	return HeldChunk(this, Recent.front().get());
}

std::pair<int64_t, int64_t> PackageStream::ChunkRange(int64_t offset, int64_t count, int64_t readAhead, const ExportExtent& extent) const
{
	int64_t length = std::max(count, readAhead);
	int64_t begin = offset;
	int64_t end = std::min(offset + length, FileSize);
	// Loads often go back through a file (a class's members are loaded from the last to the first): an
	// export starting just before the chunk filled last is read with the bytes behind it, up to that chunk.
	const FileChunk* last = Recent.front().get();
	if (last && offset == extent.Begin && extent.End <= last->Offset && last->Offset - offset < length)
	{
		end = last->Offset;
		begin = std::max<int64_t>(0, end - length);
	}
	else
		end = ReadAheadEnd(extent, end);
	// Bytes another kept chunk holds are not read again.
	for (const std::unique_ptr<FileChunk>& kept : Recent)
	{
		if (!kept)
			continue;
		int64_t keptEnd = kept->Offset + kept->Length;
		if (keptEnd > begin && keptEnd <= offset)
			begin = keptEnd;
		if (kept->Offset >= offset + count && kept->Offset < end)
			end = kept->Offset;
	}
	return { begin, end };
}

int64_t PackageStream::ReadAheadEnd(const ExportExtent& extent, int64_t limit) const
{
	// Walks the exports after this one while they follow each other in the file as in the table (as saved
	// packages have them); elsewhere, and past the first few (a run of small exports holds no bulk runs),
	// the read goes as far as asked.
	const Array<ExportTableEntry>& table = Pkg->ExportTable;
	if (extent.Index < 0)
		return limit;
	int64_t end = extent.End;
	size_t last = std::min(table.size(), static_cast<size_t>(extent.Index) + 1 + ReadAheadExports);
	for (size_t i = static_cast<size_t>(extent.Index) + 1; end < limit && i < last; i++)
	{
		const ExportTableEntry& next = table[i];
		if (next.SerialSize <= 0 || next.SerialOffset != end)
			return limit;
		if (next.SerialSize > BulkExportSize)
			return std::min(limit, end + HeaderReadAhead);
		end += next.SerialSize;
	}
	return limit;
}

void PackageStream::DropHeldChunk(const FileChunk* chunk)
{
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

void PackageStream::ThrowSeekPastEnd() const
{
	Exception::Throw("PackageStream: Seek past the end of file in " + Pkg->Name.ToString());
}

void PackageStream::Seek(uint32_t position)
{
	if (position > FileSize)
		ThrowSeekPastEnd();
	Position = position;
}

