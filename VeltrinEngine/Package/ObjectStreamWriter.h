#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;
class UObject;
struct ImportPathStep;
struct PropertyHeader;

// The tables of the file being saved: the package writer hands out the indices that name and object
// references are written as, adding entries as the saved objects use them.
class PackageWriterTables
{
public:
	virtual ~PackageWriterTables() = default;
	virtual int32_t GetNameIndex(NameString name) = 0;
	virtual int32_t GetObjectRef(UObject* object) = 0;
	// The reference of an object of another package known only by its path (from its package inwards),
	// entering the imports of the path as needed. Tables that keep no imports write None.
	virtual int32_t GetImportRef(const std::vector<ImportPathStep>&) { return 0; }
};

// The output stream every object's Save writes into. While a tagged property is open (BeginProperty to
// EndProperty) writes are collected in the property buffer, so the tag can carry the value's size.
class ObjectStreamWriter
{
public:
	ObjectStreamWriter(PackageWriterTables* writer, std::shared_ptr<File> file, int fileVersion);

	void WriteBytes(const void* data, size_t size);
	void WriteUInt8(uint8_t value) { WriteBytes(&value, 1); }
	void WriteInt8(int8_t value) { WriteUInt8(static_cast<uint8_t>(value)); }
	void WriteUInt16(uint16_t value);
	void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
	void WriteUInt32(uint32_t value);
	void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
	void WriteUInt64(uint64_t value);
	void WriteInt64(int64_t value) { WriteUInt64(static_cast<uint64_t>(value)); }
	void WriteFloat(float value);
	// Compact index; -2147483648 has no encoding and raises an error.
	void WriteIndex(int32_t value);
	// Version 64 and later: compact length + 1, the bytes, a NUL. Earlier: the bytes and a NUL.
	void WriteString(const std::string& text);
	// Text without a length: the bytes and a NUL.
	void WriteNullTerminatedString(const std::string& text);
	// 16-bit units and a 0 unit.
	void WriteUnicodeString(const std::wstring& text);
	void WriteName(NameString name);
	void WriteObject(UObject* object);
	// An object of another package by its path (PackageWriterTables::GetImportRef).
	void WriteImportPath(const std::vector<ImportPathStep>& path);

	// A placeholder for the file position after data that a reader may skip; EndSkipOffset fills it in.
	void BeginSkipOffset();
	void EndSkipOffset();

	void BeginProperty(NameString name);
	void EndProperty(const PropertyHeader& header);

	void Seek(int64_t position);
	int64_t Tell();
	// Pushes the written bytes to the disk.
	void Flush();

	int GetVersion() const { return FileVersion; }
	PackageWriterTables* GetPackageWriter() const { return Writer; }

private:
	void WriteArrayIndex(int32_t index);
	static int SizeCode(int32_t size);

	PackageWriterTables* Writer = nullptr;
	std::shared_ptr<File> Output;
	int FileVersion = 0;
	int32_t SkipPosition = -1;
	// Length of the open property's value; -1 while no property is open.
	int32_t PropertyLength = -1;
	Array<uint8_t> PropertyBuffer;
};
