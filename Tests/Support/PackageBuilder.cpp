/*
 * Writes package files byte by byte for tests. PackageBuilder collects names, imports and exports,
 * and Build turns them into a header, the tables and the export data, together with the byte range
 * of each part. ByteWriter supplies the basic encodings, and TaggedPropertyWriter uses it to make
 * property lists that can serve as an export's data. Those lists hold indexes into the name table,
 * so names must keep their order once an index has been handed out.
 */
#include "Support/PackageBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <tuple>

void ByteWriter::U8(uint8_t value)
{
	Bytes.push_back(value);
}

void ByteWriter::U16(uint16_t value)
{
	U8(value & 0xFF);
	U8(value >> 8);
}

void ByteWriter::U32(uint32_t value)
{
	for (int shift = 0; shift < 32; shift += 8)
		U8((value >> shift) & 0xFF);
}

void ByteWriter::U64(uint64_t value)
{
	for (int shift = 0; shift < 64; shift += 8)
		U8((value >> shift) & 0xFF);
}

void ByteWriter::Float(float value)
{
	uint32_t bits;
	// Copies the bits unchanged, so 1.0 is 0x3F800000 and is written as the bytes 00 00 80 3F.
	std::memcpy(&bits, &value, 4);
	U32(bits);
}

void ByteWriter::Append(const std::vector<uint8_t>& bytes)
{
	Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Append(const void* data, size_t size)
{
	const uint8_t* p = static_cast<const uint8_t*>(data);
	Bytes.insert(Bytes.end(), p, p + size);
}

// The first byte holds the sign in 0x80, a continuation flag in 0x40 and 6 bits of the magnitude;
// later bytes hold 7 bits and use 0x80 as the flag. 100 splits into 36 and 1 and becomes 64 01 in
// hex, -100 becomes E4 01.
std::vector<uint8_t> EncodeIndex(int32_t value)
{
	if (value == INT32_MIN)
		throw std::logic_error("EncodeIndex: -2^31 has no compact form");
	uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(value)) : static_cast<uint32_t>(value);

	// Split the magnitude into a 6-bit group followed by 7-bit groups, lowest first.
	std::vector<uint8_t> groups;
	groups.push_back(magnitude & 0x3F);
	for (uint64_t rest = magnitude >> 6; rest != 0; rest >>= 7)
		groups.push_back(rest & 0x7F);

	std::vector<uint8_t> bytes;
	for (size_t i = 0; i < groups.size(); i++)
	{
		bool more = i + 1 < groups.size();
		uint8_t byte = groups[i];
		if (i == 0)
		{
			if (value < 0)
				byte |= 0x80;
			if (more)
				byte |= 0x40;
		}
		else if (more)
		{
			byte |= 0x80;
		}
		bytes.push_back(byte);
	}
	return bytes;
}

void ByteWriter::Index(int32_t value)
{
	Append(EncodeIndex(value));
}

void ByteWriter::String(const std::string& text, int fileVersion)
{
	// The count includes the closing zero: "None" is written as 5, its four letters and 0. Older
	// versions have the zero alone to mark the end.
	if (fileVersion >= 64)
		Index(static_cast<int32_t>(text.size() + 1));
	Append(text.data(), text.size());
	U8(0);
}

void BuiltPackage::Save(const std::string& path) const
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
	if (!file)
		throw std::runtime_error("BuiltPackage::Save: could not write " + path);
}

PackageBuilder::PackageBuilder(int fileVersion, int licenseeVersion, uint32_t packageFlags)
	: FileVersion(fileVersion), LicenseeVersion(licenseeVersion), PackageFlags(packageFlags)
{
}

// Returns the first entry with exactly this text. The flags take effect only when the name is new;
// an existing entry keeps its own.
int32_t PackageBuilder::Name(const std::string& text, uint32_t flags)
{
	for (size_t i = 0; i < Names.size(); i++)
	{
		if (Names[i].Text == text)
			return static_cast<int32_t>(i);
	}
	return AddName(text, flags);
}

int32_t PackageBuilder::AddName(const std::string& text, uint32_t flags)
{
	Names.push_back({ text, flags });
	return static_cast<int32_t>(Names.size() - 1);
}

int32_t PackageBuilder::AddImport(const std::string& classPackage, const std::string& className, int32_t outer, const std::string& objectName)
{
	BuilderImportEntry entry;
	entry.ClassPackage = Name(classPackage);
	entry.ClassName = Name(className);
	entry.Outer = outer;
	entry.ObjectName = Name(objectName);
	Imports.push_back(entry);
	// References to imports count down from -1 and those to exports, returned by AddExport, count
	// up from 1, so 0 refers to neither.
	return -static_cast<int32_t>(Imports.size());
}

int32_t PackageBuilder::AddExport(int32_t classRef, int32_t superRef, int32_t outer, const std::string& objectName, uint32_t flags,
	std::vector<uint8_t> data)
{
	BuilderExportEntry entry;
	entry.Class = classRef;
	entry.Super = superRef;
	entry.Outer = outer;
	entry.ObjectName = Name(objectName);
	entry.Flags = flags;
	entry.Data = std::move(data);
	Exports.push_back(std::move(entry));
	return static_cast<int32_t>(Exports.size());
}

void PackageBuilder::WriteHeader(ByteWriter& out, int32_t nameOffset, int32_t exportOffset, int32_t importOffset) const
{
	out.U32(0x9E2A83C1);
	out.U16(static_cast<uint16_t>(FileVersion));
	out.U16(static_cast<uint16_t>(LicenseeVersion));
	out.U32(PackageFlags);
	out.I32(static_cast<int32_t>(Names.size()));
	out.I32(nameOffset);
	out.I32(static_cast<int32_t>(Exports.size()));
	out.I32(exportOffset);
	out.I32(static_cast<int32_t>(Imports.size()));
	out.I32(importOffset);
	if (FileVersion >= 68)
	{
		out.Append(Guid, sizeof(Guid));
		// Works on a copy because the default entry, made from the current table sizes, belongs in
		// the output and not in the builder.
		std::vector<std::pair<int32_t, int32_t>> generations = Generations;
		if (generations.empty())
			generations.push_back({ static_cast<int32_t>(Exports.size()), static_cast<int32_t>(Names.size()) });
		out.I32(static_cast<int32_t>(generations.size()));
		for (const auto& [exportCount, nameCount] : generations)
		{
			out.I32(exportCount);
			out.I32(nameCount);
		}
	}
	else
	{
		out.I32(0);
		out.I32(0);
	}
}

void PackageBuilder::WriteNames(ByteWriter& out) const
{
	for (const BuilderNameEntry& entry : Names)
	{
		out.String(entry.Text, FileVersion);
		out.U32(entry.Flags);
	}
}

void PackageBuilder::WriteImports(ByteWriter& out) const
{
	for (const BuilderImportEntry& entry : Imports)
	{
		out.Index(entry.ClassPackage);
		out.Index(entry.ClassName);
		out.I32(entry.Outer);
		out.Index(entry.ObjectName);
	}
}

void PackageBuilder::WriteExports(ByteWriter& out, const std::vector<int32_t>& dataOffsets) const
{
	for (size_t i = 0; i < Exports.size(); i++)
	{
		const BuilderExportEntry& entry = Exports[i];
		out.Index(entry.Class);
		out.Index(entry.Super);
		out.I32(entry.Outer);
		out.Index(entry.ObjectName);
		out.U32(entry.Flags);
		// The overrides change just the numbers in the table; Build still writes all of the
		// entry's data. A size of zero or less leaves the offset field out, and an offset override
		// then has no effect.
		int32_t size = entry.SerialSizeOverride.value_or(static_cast<int32_t>(entry.Data.size()));
		out.Index(size);
		if (size > 0)
			out.Index(entry.SerialOffsetOverride.value_or(dataOffsets[i]));
	}
}

BuiltPackage PackageBuilder::Build() const
{
	// The tables hold the data offsets and the header the table offsets, and compact offsets change the
	// tables' length: lay the file out until every position stays where the previous pass put it.
	BuiltPackage result;
	int32_t nameOffset = 0, exportOffset = 0, importOffset = 0;
	std::vector<int32_t> dataOffsets(Exports.size(), 0);
	for (bool settled = false; !settled;)
	{
		const auto previous = std::make_tuple(nameOffset, exportOffset, importOffset, dataOffsets);
		ByteWriter out;
		WriteHeader(out, nameOffset, exportOffset, importOffset);
		result.Header = { 0, out.Size() };
		result.ExportData.assign(Exports.size(), {});

		auto writeData = [&]() {
			for (size_t i = 0; i < Exports.size(); i++)
			{
				dataOffsets[i] = static_cast<int32_t>(out.Size());
				out.Append(Exports[i].Data);
				result.ExportData[i] = { static_cast<size_t>(dataOffsets[i]), out.Size() };
			}
		};
		auto writeNames = [&]() {
			nameOffset = static_cast<int32_t>(out.Size());
			WriteNames(out);
			result.Names = { static_cast<size_t>(nameOffset), out.Size() };
		};
		auto writeImports = [&]() {
			importOffset = static_cast<int32_t>(out.Size());
			WriteImports(out);
			result.Imports = { static_cast<size_t>(importOffset), out.Size() };
		};
		auto writeExports = [&]() {
			exportOffset = static_cast<int32_t>(out.Size());
			WriteExports(out, dataOffsets);
			result.Exports = { static_cast<size_t>(exportOffset), out.Size() };
		};

		if (TableLayout == Layout::TablesFirst)
		{
			// The export table comes before the data here, so it uses the offsets of the previous
			// pass. The first pass writes them as 0 in one byte each; an offset such as 5000 takes
			// two, which moves the data and calls for another pass.
			writeNames();
			writeImports();
			writeExports();
			writeData();
		}
		else
		{
			// The data offsets are known before the export table here, but the header still has
			// the table positions of the previous pass, so a second pass is needed.
			writeData();
			writeNames();
			writeExports();
			writeImports();
		}
		result.Bytes = std::move(out.Bytes);
		// Equal positions mean that the bytes just written already contain the right offsets;
		// stopping earlier would leave old ones in the header or the tables.
		settled = previous == std::make_tuple(nameOffset, exportOffset, importOffset, dataOffsets);
	}
	return result;
}

std::vector<uint8_t> TaggedPropertyWriter::EncodeArrayIndex(int index)
{
	// High byte first, unlike the other numbers here, with the length in the top bits: 300 is
	// 0x12C and becomes 81 2C in hex.
	uint32_t value = static_cast<uint32_t>(index);
	if (value < 0x80)
		return { static_cast<uint8_t>(value) };
	if (value < 0x4000)
		return { static_cast<uint8_t>(0x80 | (value >> 8)), static_cast<uint8_t>(value) };
	return { static_cast<uint8_t>(0xC0 | (value >> 24)), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
		static_cast<uint8_t>(value) };
}

void TaggedPropertyWriter::Tag(const std::string& name, int type, const std::vector<uint8_t>& value, int arrayIndex,
	const std::string& structName, int sizeCode)
{
	static const std::map<size_t, int> fixedCodes = { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 12, 3 }, { 16, 4 } };
	size_t size = value.size();
	// Sizes 1, 2, 4, 12 and 16 have a code of their own and need no size field; the rest take the
	// narrowest field that fits. A caller can pass 5 to spell out a size of 4 instead.
	if (sizeCode < 0)
	{
		auto fixed = fixedCodes.find(size);
		if (fixed != fixedCodes.end())
			sizeCode = fixed->second;
		else if (size <= 0xFF)
			sizeCode = 5;
		else if (size <= 0xFFFF)
			sizeCode = 6;
		else
			sizeCode = 7;
	}

	Out.Index(Builder.Name(name));
	// Type in the low four bits, size code in the next three, array flag on top: an int has type 2
	// and size code 2, so 0x22, or 0xA2 with an array index.
	Out.U8(static_cast<uint8_t>((type & 0x0F) | (sizeCode << 4) | (arrayIndex > 0 ? 0x80 : 0)));
	if (type == 10)
		Out.Index(Builder.Name(structName));
	if (sizeCode == 5)
		Out.U8(static_cast<uint8_t>(size));
	else if (sizeCode == 6)
		Out.U16(static_cast<uint16_t>(size));
	else if (sizeCode == 7)
		Out.U32(static_cast<uint32_t>(size));
	if (arrayIndex > 0)
		Out.Append(EncodeArrayIndex(arrayIndex));
	Out.Append(value);
}

void TaggedPropertyWriter::Bool(const std::string& name, bool value, bool withSizeField)
{
	Out.Index(Builder.Name(name));
	// The value sits in the bit that marks an array index in other types. True gives 0x83, or 0xD3
	// with size code 5, whose size byte is 0 as no value bytes follow.
	uint8_t info = 3 | (value ? 0x80 : 0) | (withSizeField ? 0x50 : 0x00);
	Out.U8(info);
	if (withSizeField)
		Out.U8(0);
}

static std::vector<uint8_t> Encoded(void (ByteWriter::*write)(uint32_t), uint32_t value)
{
	ByteWriter out;
	(out.*write)(value);
	return out.Bytes;
}

void TaggedPropertyWriter::Byte(const std::string& name, uint8_t value, int arrayIndex)
{
	Tag(name, 1, { value }, arrayIndex);
}

void TaggedPropertyWriter::Int(const std::string& name, int32_t value, int arrayIndex)
{
	Tag(name, 2, Encoded(&ByteWriter::U32, static_cast<uint32_t>(value)), arrayIndex);
}

void TaggedPropertyWriter::Float(const std::string& name, float value, int arrayIndex)
{
	ByteWriter out;
	out.Float(value);
	Tag(name, 4, out.Bytes, arrayIndex);
}

void TaggedPropertyWriter::NameValue(const std::string& name, const std::string& value, int arrayIndex)
{
	// The size depends on the index: 5 takes one byte and 100 takes two. The value's name is
	// looked up before Tag looks up the property's, so when both are new it gets the lower index.
	Tag(name, 6, EncodeIndex(Builder.Name(value)), arrayIndex);
}

void TaggedPropertyWriter::Object(const std::string& name, int32_t ref, int arrayIndex)
{
	Tag(name, 5, EncodeIndex(ref), arrayIndex);
}

void TaggedPropertyWriter::Str(const std::string& name, const std::string& value, int arrayIndex)
{
	ByteWriter out;
	out.String(value, Builder.FileVersion);
	Tag(name, 13, out.Bytes, arrayIndex);
}

void TaggedPropertyWriter::Struct(const std::string& name, const std::string& structName, const std::vector<uint8_t>& value, int arrayIndex)
{
	Tag(name, 10, value, arrayIndex, structName);
}

std::vector<uint8_t> TaggedPropertyWriter::Finish()
{
	// Ends a copy, so Out stays open for more properties and Finish can be called again.
	ByteWriter out = Out;
	out.Index(Builder.Name("None"));
	return out.Bytes;
}
