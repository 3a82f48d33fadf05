#pragma once

#include "Package/ObjectStreamWriter.h"
#include "Utils/File.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class UObject;

// A file in memory, so the writer's output can be compared byte for byte.
class MemoryFile : public File
{
public:
	int64_t Size() override { return static_cast<int64_t>(Bytes.size()); }
	void Read(void*, size_t) override { throw std::logic_error("MemoryFile is write-only"); }
	void Write(const void* data, size_t count) override
	{
		const uint8_t* bytes = static_cast<const uint8_t*>(data);
		if (Bytes.size() < Position + count)
			Bytes.resize(Position + count);
		std::memcpy(Bytes.data() + Position, bytes, count);
		Position += count;
	}
	void Seek(int64_t offset, int origin) override
	{
		Position = static_cast<size_t>(origin == 1 ? Position + offset : origin == 2 ? Bytes.size() + offset : offset);
	}
	int64_t Tell() override { return static_cast<int64_t>(Position); }

	std::vector<uint8_t> Bytes;
	size_t Position = 0;
};

// Writer tables for tests: names numbered in order of first use, None first; no objects.
class FakeTables : public PackageWriterTables
{
public:
	FakeTables() { GetNameIndex(NameString()); }
	int32_t GetNameIndex(NameString name) override
	{
		for (size_t i = 0; i < Names.size(); i++)
		{
			if (NameString(Names[i]) == name)
				return static_cast<int32_t>(i);
		}
		Names.push_back(name.ToString());
		return static_cast<int32_t>(Names.size() - 1);
	}
	int32_t GetObjectRef(UObject* object) override { return object ? throw std::logic_error("no objects") : 0; }

	std::vector<std::string> Names;
};

// A writer over a memory file, for comparing what a Save writes byte for byte.
struct WriterFixture
{
	explicit WriterFixture(int version = 69) : Output(std::make_shared<MemoryFile>()), Writer(&Tables, Output, version) {}

	// The bytes written since the last call.
	std::vector<uint8_t> Take()
	{
		std::vector<uint8_t> bytes(Output->Bytes.begin() + static_cast<std::ptrdiff_t>(Taken), Output->Bytes.end());
		Taken = Output->Bytes.size();
		return bytes;
	}

	FakeTables Tables;
	std::shared_ptr<MemoryFile> Output;
	ObjectStreamWriter Writer;
	size_t Taken = 0;
};
