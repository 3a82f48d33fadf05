#pragma once

// Test-only encoder of package files. It is written from the file format alone and shares no code
// with the engine's reader or writer, so tests built on it catch faults that the two would share.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Little-endian byte encoder with the package primitives.
class ByteWriter
{
public:
	std::vector<uint8_t> Bytes;

	void U8(uint8_t value);
	void U16(uint16_t value);
	void U32(uint32_t value);
	void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
	void U64(uint64_t value);
	void Float(float value);
	void Append(const std::vector<uint8_t>& bytes);
	void Append(const void* data, size_t size);

	// Compact index: sign and six bits in the first byte, then seven bits per byte.
	void Index(int32_t value);

	// Version 64 and later: compact length including the NUL, the text, the NUL. Earlier: text and NUL.
	void String(const std::string& text, int fileVersion);

	size_t Size() const { return Bytes.size(); }
};

std::vector<uint8_t> EncodeIndex(int32_t value);

struct BuilderNameEntry
{
	std::string Text;
	uint32_t Flags = 0;
};

struct BuilderImportEntry
{
	int32_t ClassPackage = 0;
	int32_t ClassName = 0;
	int32_t Outer = 0;
	int32_t ObjectName = 0;
};

struct BuilderExportEntry
{
	int32_t Class = 0;
	int32_t Super = 0;
	int32_t Outer = 0;
	int32_t ObjectName = 0;
	uint32_t Flags = 0;
	std::vector<uint8_t> Data;
	// Set to write a table entry that disagrees with the data (damaged files).
	std::optional<int32_t> SerialSizeOverride;
	std::optional<int32_t> SerialOffsetOverride;
};

// Byte ranges [Begin, End) of the parts of a built file.
struct ByteRange
{
	size_t Begin = 0;
	size_t End = 0;
};

struct BuiltPackage
{
	std::vector<uint8_t> Bytes;
	ByteRange Header;
	ByteRange Names;
	ByteRange Imports;
	ByteRange Exports;
	std::vector<ByteRange> ExportData;

	void Save(const std::string& path) const;
};

class PackageBuilder
{
public:
	enum class Layout
	{
		TablesFirst, // header, names, imports, exports, export data
		DataFirst    // header, export data, names, exports, imports
	};

	explicit PackageBuilder(int fileVersion = 69, int licenseeVersion = 0, uint32_t packageFlags = 0);

	int FileVersion;
	int LicenseeVersion;
	uint32_t PackageFlags;
	uint8_t Guid[16] = {};
	// Generation records (export count, name count) of version 68 and later; empty means one
	// record with the final counts.
	std::vector<std::pair<int32_t, int32_t>> Generations;
	Layout TableLayout = Layout::TablesFirst;

	std::vector<BuilderNameEntry> Names;
	std::vector<BuilderImportEntry> Imports;
	std::vector<BuilderExportEntry> Exports;

	// The index of a name, added (with the flags) when no entry of that exact text exists.
	int32_t Name(const std::string& text, uint32_t flags = 0x00070010);
	// Always appends a new entry, also for a text already present.
	int32_t AddName(const std::string& text, uint32_t flags = 0x00070010);

	// Returns the import's object reference (negative).
	int32_t AddImport(const std::string& classPackage, const std::string& className, int32_t outer, const std::string& objectName);
	// Returns the export's object reference (positive).
	int32_t AddExport(int32_t classRef, int32_t superRef, int32_t outer, const std::string& objectName, uint32_t flags = 0,
		std::vector<uint8_t> data = {});

	BuilderExportEntry& Export(int32_t ref) { return Exports.at(ref - 1); }

	BuiltPackage Build() const;

private:
	void WriteHeader(ByteWriter& out, int32_t nameOffset, int32_t exportOffset, int32_t importOffset) const;
	void WriteNames(ByteWriter& out) const;
	void WriteImports(ByteWriter& out) const;
	void WriteExports(ByteWriter& out, const std::vector<int32_t>& dataOffsets) const;
};

// A tagged property list, encoded tag by tag. Names go into the builder's name table.
class TaggedPropertyWriter
{
public:
	explicit TaggedPropertyWriter(PackageBuilder& builder) : Builder(builder) {}

	// A tag with explicit parts. sizeCode -1 picks the smallest code for the value's length.
	void Tag(const std::string& name, int type, const std::vector<uint8_t>& value, int arrayIndex = 0,
		const std::string& structName = "", int sizeCode = -1);
	// A bool tag; withSizeField false writes the short form (size code 0, no size byte).
	void Bool(const std::string& name, bool value, bool withSizeField = true);

	void Byte(const std::string& name, uint8_t value, int arrayIndex = 0);
	void Int(const std::string& name, int32_t value, int arrayIndex = 0);
	void Float(const std::string& name, float value, int arrayIndex = 0);
	void NameValue(const std::string& name, const std::string& value, int arrayIndex = 0);
	void Object(const std::string& name, int32_t ref, int arrayIndex = 0);
	// A string with length (type 13): compact length including the NUL, the text, the NUL.
	void Str(const std::string& name, const std::string& value, int arrayIndex = 0);
	void Struct(const std::string& name, const std::string& structName, const std::vector<uint8_t>& value, int arrayIndex = 0);

	// The list so far, ended with None.
	std::vector<uint8_t> Finish();

	// The array index in its 1, 2 or 4 byte big-endian form.
	static std::vector<uint8_t> EncodeArrayIndex(int index);

private:
	PackageBuilder& Builder;
	ByteWriter Out;
};
