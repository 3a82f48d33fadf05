#include "Package/PackageStream.h"

#include "Package/CompactIndex.h"
#include "Package/Package.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/NameString.h"

#include <cstring>

// Longest string accepted, as for the strings of object data.
static constexpr int32_t MaxStringLength = 0x100000;

PackageStream::PackageStream(Package* package, std::shared_ptr<File> file)
	: Pkg(package), Handle(std::move(file))
{
	FileSize = Handle->Size();
	Position = Handle->Tell();
	WindowStart = Position;
}

int PackageStream::GetVersion() const
{
	return Pkg->FileVersion;
}

void PackageStream::ThrowEndOfFile() const
{
	Exception::Throw("PackageStream: Unexpected end of file in " + Pkg->Name.ToString());
}

void PackageStream::Fill()
{
	int64_t length = std::min<int64_t>(WindowCapacity, FileSize - Position);
	if (length <= 0)
		ThrowEndOfFile();
	if (!Window)
		Window.reset(new uint8_t[WindowCapacity]);
	Handle->Seek(Position, 0);
	Handle->Read(Window.get(), static_cast<size_t>(length));
	WindowStart = Position;
	WindowLength = static_cast<uint32_t>(length);
}

void PackageStream::ReadBytes(void* data, uint32_t size)
{
	if (size > BytesLeft())
		ThrowEndOfFile();
	uint8_t* out = static_cast<uint8_t*>(data);
	while (size > 0)
	{
		int64_t offset = Position - WindowStart;
		if (offset < 0 || offset >= WindowLength)
		{
			// Only the byte reads of the tables fill the window; export data and values that cross the
			// window's end are read straight from the file, so loading a small object reads only its bytes.
			Handle->Seek(Position, 0);
			Handle->Read(out, size);
			Position += size;
			return;
		}
		uint32_t count = std::min<uint32_t>(size, WindowLength - static_cast<uint32_t>(offset));
		std::memcpy(out, Window.get() + offset, count);
		out += count;
		size -= count;
		Position += count;
	}
}

uint8_t PackageStream::ReadUInt8()
{
	int64_t offset = Position - WindowStart;
	if (offset < 0 || offset >= WindowLength)
	{
		Fill();
		offset = 0;
	}
	Position++;
	return Window[offset];
}

uint16_t PackageStream::ReadUInt16()
{
	uint8_t bytes[2];
	ReadBytes(bytes, 2);
	return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t PackageStream::ReadUInt32()
{
	uint8_t bytes[4];
	int64_t offset = Position - WindowStart;
	if (offset >= 0 && offset + 4 <= WindowLength)
	{
		std::memcpy(bytes, Window.get() + offset, 4);
		Position += 4;
	}
	else
	{
		ReadBytes(bytes, 4);
	}
	return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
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

int32_t PackageStream::ReadIndex()
{
	return CompactIndex::Decode([this]() { return ReadUInt8(); });
}

NameString PackageStream::ReadName()
{
	if (GetVersion() >= 64)
	{
		// The length is checked as ReadString checks it; anything else is read by ReadString.
		int64_t at = Position;
		int32_t length = ReadIndex();
		int64_t offset = Position - WindowStart;
		if (length >= 0 && length <= MaxStringLength && length <= BytesLeft() && offset >= 0 && offset + length <= WindowLength)
		{
			const char* text = reinterpret_cast<const char*>(Window.get() + offset);
			if (memchr(text, 0, static_cast<size_t>(length)))
			{
				Position += length;
				return NameString(text);
			}
		}
		Position = at;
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
			Exception::Throw("PackageStream::ReadString: Invalid size in " + Pkg->Name.ToString());
		text.resize(static_cast<size_t>(length));
		ReadBytes(text.data(), static_cast<uint32_t>(length));
		size_t end = text.find('\0');
		if (end != std::string::npos)
			text.resize(end);
	}
	else
	{
		// Each byte read checks the end of the file, so a missing NUL ends in an error, not a long walk.
		for (uint8_t c = ReadUInt8(); c != 0; c = ReadUInt8())
		{
			if (text.size() >= MaxStringLength)
				Exception::Throw("PackageStream::ReadString: Invalid size in " + Pkg->Name.ToString());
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
