// Object data read through ObjectStream over an in-memory package: a tagged property list, then the
// stream's primitives in an order the input chooses. Every read stays inside the data or raises a
// clear error.
//
// Input: the file version byte (60 + value % 40), the number of names (value % 8, from a fixed list),
// then the object's bytes.

#include "FuzzPackage.h"
#include "FuzzSupport.h"

#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PropertyHeader.h"
#include "Utils/GC.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace
{
	const char* const Names[] = { "None", "Location", "Rotation", "Vector", "Tag", "bHidden", "DrawScale", "Texture" };

	// One primitive read chosen by the next byte.
	void ReadOne(ObjectStream& stream, uint8_t choice)
	{
		switch (choice % 12)
		{
		case 0: stream.ReadUInt8(); break;
		case 1: stream.ReadUInt16(); break;
		case 2: stream.ReadUInt32(); break;
		case 3: stream.ReadUInt64(); break;
		case 4: stream.ReadFloat(); break;
		case 5: stream.ReadIndex(); break;
		case 6: stream.ReadString(); break;
		case 7: stream.ReadUnicodeString(); break;
		case 8: stream.ReadName(); break;
		case 9: stream.Skip(stream.ReadIndex()); break;
		case 10: stream.Seek(stream.Tell() - stream.ReadUInt8()); break;
		case 11: { NameString name; PropertyHeader header; stream.ReadPropertyTag(name, header); break; }
		}
	}

	void ReadObject(Package* package, const uint8_t* data, size_t size)
	{
		std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
		if (size > 0)
			std::memcpy(buffer.get(), data, size);
		ObjectStream stream(package, std::move(buffer), 1000, static_cast<int64_t>(size));
		try
		{
			SkipPropertyList(stream);
		}
		catch (const std::runtime_error&)
		{
		}

		// Loaders give up at the first error, and so does this: raising carries call stacks and is slow.
		try
		{
			while (stream.BytesLeft() > 0)
			{
				int64_t before = stream.Tell();
				ReadOne(stream, stream.ReadUInt8());
				fuzz::Check(stream.BytesLeft() >= 0 && stream.Tell() >= 1000, "the position stays inside the data");
				if (stream.Tell() <= before)
					break;
			}
		}
		catch (const std::runtime_error&)
		{
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 2)
		return 0;
	Package* package = GC::New<Package>(nullptr, NameString("FuzzPkg"), std::string());
	package->FileVersion = 60 + data[0] % 40;
	for (int i = 0; i < data[1] % 8; i++)
		package->NameTable.push_back({ NameString(Names[i]), 0 });
	ReadObject(package, data + 2, size - 2);
	GC::Collect();
	return 0;
}
