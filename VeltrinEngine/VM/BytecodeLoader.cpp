#include "VM/BytecodeLoader.h"

#include "Package/CompactIndex.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
	// The operands of a token, one letter each in stream order:
	// o object reference and n name (compact in the package, 4 bytes in memory), 1, 2 and 4 fixed bytes,
	// e one nested token, p nested tokens up to and including 0x16, s 8-bit string with its NUL, w 16-bit string
	// with its zero unit. The tokens whose form depends on the package or the game are handled in code.
	enum class Special
	{
		None,
		Unknown,    // no such token
		Return,     // a value from version 62 on
		Case,       // a value unless the offset is the default case's
		LabelTable, // entries up to a None name
		LetBool,    // two values from version 64 on, else byte pairs
		Construct   // by the running game
	};

	struct TokenLayout
	{
		const char* Operands = "";
		Special Form = Special::None;
	};

	std::array<TokenLayout, 256> BuildLayouts()
	{
		std::array<TokenLayout, 256> t;
		auto set = [&](int token, const char* operands) { t[token].Operands = operands; };
		set(0x00, "o"); set(0x01, "o"); set(0x02, "o");
		t[0x03].Form = Special::Unknown;
		t[0x04].Form = Special::Return;
		set(0x05, "1e"); set(0x06, "2"); set(0x07, "2e"); set(0x09, "2e");
		t[0x0A].Form = Special::Case;
		t[0x0C].Form = Special::LabelTable;
		set(0x0D, "e"); set(0x0E, "e"); set(0x0F, "ee"); set(0x10, "ee"); set(0x11, "eeee");
		set(0x12, "e21e"); set(0x13, "oe");
		t[0x14].Form = Special::LetBool;
		set(0x18, "2e"); set(0x19, "e21e"); set(0x1A, "ee"); set(0x1B, "np"); set(0x1C, "op");
		set(0x1D, "4"); set(0x1E, "4"); set(0x1F, "s"); set(0x20, "o"); set(0x21, "n"); set(0x22, "444");
		set(0x23, "444"); set(0x24, "1"); set(0x29, "o"); set(0x2B, "1e"); set(0x2C, "1"); set(0x2D, "e");
		set(0x2E, "oe"); set(0x2F, "e2"); set(0x32, "oee"); set(0x33, "oee"); set(0x34, "w");
		t[0x35].Form = Special::Unknown;
		set(0x36, "oe");
		t[0x37].Form = Special::Construct;
		set(0x38, "np");
		for (int token = 0x39; token < 0x60; token++)
			set(token, "e");
		// 0x60 is the first extended native call, as the reader takes it.
		for (int token = 0x60; token < 0x70; token++)
			set(token, "1p");
		for (int token = 0x70; token < 0x100; token++)
			set(token, "p");
		return t;
	}

	const std::array<TokenLayout, 256> Layouts = BuildLayouts();

	void AppendUInt16(Array<uint8_t>& script, uint16_t value)
	{
		script.push_back(static_cast<uint8_t>(value));
		script.push_back(static_cast<uint8_t>(value >> 8));
	}

	void AppendInt32(Array<uint8_t>& script, int32_t value)
	{
		uint32_t bits = static_cast<uint32_t>(value);
		for (int shift = 0; shift < 32; shift += 8)
			script.push_back(static_cast<uint8_t>(bits >> shift));
	}

	[[noreturn]] void ThrowUnknownToken()
	{
		Exception::Throw("Unknown script bytecode token encountered");
	}

	// The kinds of index a token holds: object references and names are renumbered when saving into
	// other tables, a count is a plain number.
	enum class IndexKind
	{
		Object,
		Name,
		Count
	};

	// Reads the package form: indices are compact.
	struct PackageSource
	{
		ObjectStream& Stream;
		uint8_t ReadUInt8() { return Stream.ReadUInt8(); }
		uint16_t ReadUInt16() { return Stream.ReadUInt16(); }
		int32_t ReadIndex() { return Stream.ReadIndex(); }
	};

	// Reads the in-memory form: indices are 4 bytes; the end of the bytes is an error.
	struct MemorySource
	{
		const Array<uint8_t>& Script;
		size_t Position = 0;
		uint8_t ReadUInt8()
		{
			if (Position >= Script.size())
				Exception::Throw("Unexpected end of script bytecode");
			return Script[Position++];
		}
		uint16_t ReadUInt16()
		{
			uint16_t low = ReadUInt8();
			return static_cast<uint16_t>(low | (ReadUInt8() << 8));
		}
		int32_t ReadIndex()
		{
			uint32_t bits = 0;
			for (int shift = 0; shift < 32; shift += 8)
				bits |= static_cast<uint32_t>(ReadUInt8()) << shift;
			return static_cast<int32_t>(bits);
		}
	};

	// Writes the in-memory form: every index widened to 4 bytes.
	struct MemorySink
	{
		Array<uint8_t>& Script;
		void WriteUInt8(uint8_t value) { Script.push_back(value); }
		void WriteUInt16(uint16_t value) { AppendUInt16(Script, value); }
		void WriteIndex(int32_t value, IndexKind) { AppendInt32(Script, value); }
	};

	// Writes the package form for the tables of the file being saved: each object and name of the source
	// package is entered in the writer's tables and written as their compact index.
	struct PackageSink
	{
		ObjectStreamWriter& Writer;
		Package* Source;
		void WriteUInt8(uint8_t value) { Writer.WriteUInt8(value); }
		void WriteUInt16(uint16_t value) { Writer.WriteUInt16(value); }
		void WriteIndex(int32_t value, IndexKind kind)
		{
			if (kind == IndexKind::Object)
				Writer.WriteObject(Source->GetObjectByRef(value));
			else if (kind == IndexKind::Name)
				Writer.WriteName(Source->GetNameEntry(value).Name);
			else
				Writer.WriteIndex(value);
		}
	};

	// Writes both forms at once for other tables: the in-memory form and the package form, each index
	// passed through the map.
	struct RenumberSink
	{
		Array<uint8_t>& Script;
		Array<uint8_t>& PackageScript;
		ScriptIndexMap& Map;
		void WriteUInt8(uint8_t value)
		{
			Script.push_back(value);
			PackageScript.push_back(value);
		}
		void WriteUInt16(uint16_t value)
		{
			AppendUInt16(Script, value);
			AppendUInt16(PackageScript, value);
		}
		void WriteIndex(int32_t value, IndexKind kind)
		{
			if (kind == IndexKind::Object)
				value = Map.MapObject(value);
			else if (kind == IndexKind::Name)
				value = Map.MapName(value);
			AppendInt32(Script, value);
			uint8_t bytes[5];
			int count = CompactIndex::Encode(value, bytes);
			for (int i = 0; i < count; i++)
				PackageScript.push_back(bytes[i]);
		}
	};

	// Copies one token with its operands and nested tokens from in to out; names are those of package.
	template<typename Source, typename Sink>
	uint8_t CopyToken(Source& in, Sink& out, int depth, const BytecodeFormat& format, const Package* package)
	{
		if (depth >= Bytecode::MaxDepth)
			Exception::Throw("Bytecode parsing error");

		uint8_t token = in.ReadUInt8();
		out.WriteUInt8(token);
		auto copyNested = [&]() { return CopyToken(in, out, depth + 1, format, package); };
		auto copyIndex = [&](IndexKind kind)
		{
			int32_t value = in.ReadIndex();
			out.WriteIndex(value, kind);
			return value;
		};
		auto copyBytes = [&](int count)
		{
			for (int i = 0; i < count; i++)
				out.WriteUInt8(in.ReadUInt8());
		};

		const TokenLayout& layout = Layouts[token];
		switch (layout.Form)
		{
		case Special::None:
			break;
		case Special::Unknown:
			ThrowUnknownToken();
		case Special::Return:
			if (format.ReturnHasValue())
				copyNested();
			return token;
		case Special::Case:
		{
			uint16_t next = in.ReadUInt16();
			out.WriteUInt16(next);
			if (next != 0xFFFF)
				copyNested();
			return token;
		}
		case Special::LabelTable:
			while (true)
			{
				int32_t name = copyIndex(IndexKind::Name);
				copyBytes(4);
				if (package->GetNameEntry(name).Name.IsNone())
					return token;
			}
		case Special::LetBool:
			if (format.HasLetBool())
			{
				copyNested();
				copyNested();
				return token;
			}
			// Byte pairs; a zero first byte ends the list alone.
			while (true)
			{
				uint8_t first = in.ReadUInt8();
				out.WriteUInt8(first);
				if (first == 0)
					return token;
				copyBytes(1);
			}
		case Special::Construct:
			if (format.Construct == ConstructTokenForm::DynArrayToInt)
			{
				copyNested();
				return token;
			}
			if (format.Construct != ConstructTokenForm::Construct)
				ThrowUnknownToken();
			{
				// The struct, the member count, then each member's property and value.
				copyIndex(IndexKind::Object);
				// The count only repeats reads that each consume bytes, so it needs no bound of its own.
				int32_t count = copyIndex(IndexKind::Count);
				for (int32_t i = 0; i < count; i++)
				{
					copyIndex(IndexKind::Object);
					copyNested();
				}
			}
			return token;
		}

		for (const char* operand = layout.Operands; *operand; operand++)
		{
			switch (*operand)
			{
			case 'o':
				copyIndex(IndexKind::Object);
				break;
			case 'n':
				copyIndex(IndexKind::Name);
				break;
			case '1':
				copyBytes(1);
				break;
			case '2':
				copyBytes(2);
				break;
			case '4':
				copyBytes(4);
				break;
			case 'e':
				copyNested();
				break;
			case 'p':
				while (copyNested() != 0x16)
				{
				}
				break;
			case 's':
				for (uint8_t c = in.ReadUInt8();; c = in.ReadUInt8())
				{
					out.WriteUInt8(c);
					if (c == 0)
						break;
				}
				break;
			case 'w':
				for (uint16_t unit = in.ReadUInt16();; unit = in.ReadUInt16())
				{
					out.WriteUInt16(unit);
					if (unit == 0)
						break;
				}
				break;
			}
		}
		return token;
	}

	// The operands of each token for the fast copy, in the letters of the layouts, for one package format:
	// the forms that depend on the format are spelled out ('c' is a case: two offset bytes, then a value
	// unless the offset is the default case's), and 'x' marks a token the fast copy does not take on (a label
	// table, a construction, old argument pairs, an unknown token).
	struct FastOperands
	{
		const char* Of[256];
	};

	FastOperands BuildFastOperands(bool returnHasValue, bool hasLetBool)
	{
		FastOperands t;
		for (int token = 0; token < 256; token++)
		{
			const TokenLayout& layout = Layouts[token];
			switch (layout.Form)
			{
			case Special::None: t.Of[token] = layout.Operands; break;
			case Special::Return: t.Of[token] = returnHasValue ? "e" : ""; break;
			case Special::Case: t.Of[token] = "c"; break;
			case Special::LetBool: t.Of[token] = hasLetBool ? "ee" : "x"; break;
			default: t.Of[token] = "x"; break;
			}
		}
		return t;
	}

	// By format: returns without a value, returns with one, and bool assignments too (from version 64 on,
	// which is past version 62).
	const FastOperands FastOperandTables[3] = { BuildFastOperands(false, false), BuildFastOperands(true, false), BuildFastOperands(true, true) };

	const FastOperands& FastOperandsFor(const BytecodeFormat& format)
	{
		return FastOperandTables[(format.ReturnHasValue() ? 1 : 0) + (format.HasLetBool() ? 1 : 0)];
	}

	// Copies whole statements from package bytes to the in-memory form between two raw ranges, for a script
	// whose package bytes all lie in the stream's window, until the in-memory bytes reach stop (at most
	// outEnd). It walks the tokens in one loop with the operands still to copy of each open token on a stack
	// of its own, so the positions stay in registers and only the ends of the two ranges are checked. A token
	// it does not take on, nesting too deep or either range running out fails the statement: in and out are
	// left at its start and the statement is copied the checked way from there, which gives the same bytes
	// and the same errors.
	void FastCopyStatements(const uint8_t*& inAt, const uint8_t* inEnd, uint8_t*& outAt, uint8_t* stop, uint8_t* outEnd, const FastOperands& operands)
	{
		const uint8_t* in = inAt;
		uint8_t* out = outAt;
		if (out >= stop)
			return;
		// The operands left of each enclosing token; the token being copied is at depth.
		const char* open[Bytecode::MaxDepth];
		int depth = 0;
		const char* op = nullptr;
		// Copies the token at in as one at depth and starts on its operands.
		auto enter = [&]() {
			if (depth >= Bytecode::MaxDepth || in == inEnd || out == outEnd)
				return false;
			uint8_t token = *in++;
			*out++ = token;
			op = operands.Of[token];
			return true;
		};
		auto copyBytes = [&](int64_t count) {
			if (inEnd - in < count || outEnd - out < count)
				return false;
			std::memcpy(out, in, static_cast<size_t>(count));
			in += count;
			out += count;
			return true;
		};

		if (!enter())
			return;
		while (true)
		{
			switch (*op)
			{
			case 0:
				// The token is complete: back to the operands left of the one around it, or at the root, the
				// statement is, and the next one starts.
				if (depth == 0)
				{
					inAt = in;
					outAt = out;
					if (out >= stop || !enter())
						return;
					continue;
				}
				op = open[--depth];
				continue;
			case 'e':
				open[depth++] = op + 1;
				if (!enter())
					return;
				continue;
			case 'p':
				// The 0x16 that ends the list is a token of its own one level down.
				if (in == inEnd)
					return;
				if (*in == 0x16)
				{
					if (depth + 1 >= Bytecode::MaxDepth || out == outEnd)
						return;
					*out++ = *in++;
					break;
				}
				open[depth++] = op;
				if (!enter())
					return;
				continue;
			case 'c':
				if (!copyBytes(2))
					return;
				if ((out[-2] | (out[-1] << 8)) == 0xFFFF)
					break;
				open[depth++] = op + 1;
				if (!enter())
					return;
				continue;
			case 'o':
			case 'n':
			{
				// An index cut off near the end is left to the checked copy.
				if (inEnd - in < 5 || outEnd - out < 4)
					return;
				const uint8_t* bytes = in;
				uint32_t bits = static_cast<uint32_t>(CompactIndex::Decode([&]() { return *bytes++; }));
				in = bytes;
				for (int shift = 0; shift < 32; shift += 8)
					*out++ = static_cast<uint8_t>(bits >> shift);
				break;
			}
			case '1':
				if (!copyBytes(1))
					return;
				break;
			case '2':
				if (!copyBytes(2))
					return;
				break;
			case '4':
				if (!copyBytes(4))
					return;
				break;
			case 's':
			{
				const void* nul = std::memchr(in, 0, static_cast<size_t>(inEnd - in));
				if (!nul || !copyBytes(static_cast<const uint8_t*>(nul) - in + 1))
					return;
				break;
			}
			case 'w':
				do
				{
					if (!copyBytes(2))
						return;
				} while (out[-2] != 0 || out[-1] != 0);
				break;
			default:
				return;
			}
			op++;
		}
	}
}

uint8_t BytecodeLoader::ReadToken(ObjectStream& stream, Array<uint8_t>& script, int depth, const BytecodeFormat& format)
{
	PackageSource in { stream };
	MemorySink out { script };
	return CopyToken(in, out, depth, format, stream.GetPackage());
}

void BytecodeLoader::ReadScript(ObjectStream& stream, int64_t scriptSize, Array<uint8_t>& script, Array<uint8_t>& packageScript)
{
	BytecodeFormat format = BytecodeFormat::ForPackage(stream.GetPackage());
	int64_t start = stream.Tell();
	// No package byte becomes more than four in memory, which bounds what the untrusted size may reserve.
	if (scriptSize > 0)
		script.reserve(static_cast<uint64_t>(std::min(scriptSize, 4 * stream.BytesLeft())));
	while (static_cast<int64_t>(script.size()) < scriptSize)
	{
		// Whole statements through the fast copy while it takes them on; the next one, if any, the checked way.
		// It writes into the room the array already has (the code's size was reserved); a script that
		// outgrows it goes on the checked way, which grows the array.
		int64_t count = 0;
		const uint8_t* bytes = stream.BytesToEnd(count);
		uint64_t at = script.size();
		uint64_t room = script.capacity() - at;
		if (bytes && room >= 16)
		{
			uint8_t* first = script.AppendUnset(room);
			const uint8_t* in = bytes;
			uint8_t* out = first;
			uint8_t* stop = first + static_cast<uint64_t>(std::min<int64_t>(scriptSize - static_cast<int64_t>(at), static_cast<int64_t>(room)));
			FastCopyStatements(in, bytes + count, out, stop, first + room, FastOperandsFor(format));
			script.resize(at + static_cast<uint64_t>(out - first));
			stream.Skip(in - bytes);
			if (static_cast<int64_t>(script.size()) >= scriptSize)
				break;
		}
		ReadToken(stream, script, 0, format);
	}

	int64_t end = stream.Tell();
	packageScript.resize(static_cast<uint64_t>(end - start));
	stream.Seek(start);
	stream.ReadBytes(packageScript.data(), end - start);
}

void BytecodeLoader::WriteScript(const Array<uint8_t>& script, Package* package, ObjectStreamWriter& writer)
{
	if (script.empty())
		return;
	if (!package)
		Exception::Throw("Script code without a package cannot be saved");
	BytecodeFormat format = BytecodeFormat::ForPackage(package);
	MemorySource in { script };
	PackageSink out { writer, package };
	while (in.Position < script.size())
		CopyToken(in, out, 0, format, package);
}

void BytecodeLoader::RenumberScript(const Array<uint8_t>& script, const ::Package* package, ScriptIndexMap& map,
	Array<uint8_t>& renumbered, Array<uint8_t>& packageForm)
{
	renumbered.clear();
	packageForm.clear();
	if (script.empty())
		return;
	if (!package)
		Exception::Throw("Script code without a package cannot be renumbered");
	BytecodeFormat format = BytecodeFormat::ForPackage(package);
	renumbered.reserve(script.size());
	MemorySource in { script };
	RenumberSink out { renumbered, packageForm, map };
	while (in.Position < script.size())
		CopyToken(in, out, 0, format, package);
}
