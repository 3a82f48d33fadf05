// Script code read into expression trees over a fixed in-memory package whose exports are a property, a
// function, a struct and a class: either the in-memory form straight through the reader, or the form a
// package stores through the loader, which widens its references, and then through the reader. Every
// script reads or raises a clear error.
//
// Input: one byte choosing the running game (value % 3: one without token 0x37, Unreal 227's construct,
// HP's dynamic array length), the file version (value / 3 % 3: 61, 63 or 69) and the form (value / 9 % 2:
// in memory, stored); for the stored form two bytes of script size (little-endian); then the script.

#include "FuzzSupport.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "Utils/GC.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeLoader.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace
{
	const char* const Names[] = { "None", "A", "Begin", "Fire" };
	const int32_t Versions[] = { 61, 63, 69 };

	GameLaunchInfo Game(int choice)
	{
		static const struct
		{
			const char* Name;
			int32_t Build;
		} games[] = { { "UnrealTournament", 436 }, { "Unreal", 227 }, { "HP", 0 } };
		GameLaunchInfo info;
		info.GameName = games[choice].Name;
		info.EngineVersion = games[choice].Build;
		info.BuildVersion = games[choice].Build;
		return info;
	}

	template<typename T>
	void AddExport(Package* package, const char* name)
	{
		T* object = GC::New<T>(NameString(name), nullptr, ObjectFlags::NoFlags);
		package->ExportTable.push_back(ExportTableEntry());
		package->ExportObjects.push_back(object);
		object->Package = package;
	}

	// The packages live for the whole run, one per file version, each kept by a root.
	Package* FixedPackage(int32_t version)
	{
		static PackageManager manager { GameLaunchInfo() };
		static GCRoot roots[std::size(Versions)];
		for (size_t i = 0; i < std::size(Versions); i++)
		{
			if (Versions[i] != version)
				continue;
			if (!roots[i].Object)
			{
				Package* package = GC::New<Package>(nullptr, NameString("FuzzPkg"), std::string());
				package->Packages = &manager;
				package->FileVersion = version;
				for (const char* name : Names)
					package->NameTable.push_back({ NameString(name), 0 });
				AddExport<UIntProperty>(package, "P");
				AddExport<UFunction>(package, "F");
				AddExport<UStruct>(package, "S");
				AddExport<UClass>(package, "C");
				roots[i].Object = package;
			}
			return static_cast<Package*>(roots[i].Object);
		}
		std::abort();
	}

	Array<uint8_t> ToArray(const uint8_t* data, size_t size)
	{
		Array<uint8_t> bytes;
		bytes.reserve(size);
		for (size_t i = 0; i < size; i++)
			bytes.push_back(data[i]);
		return bytes;
	}

	void ReadStored(Package* package, const uint8_t* data, size_t size, int64_t scriptSize)
	{
		std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
		if (size > 0)
			std::memcpy(buffer.get(), data, size);
		ObjectStream stream(package, std::move(buffer), 0, static_cast<int64_t>(size));
		Array<uint8_t> script, packageScript;
		BytecodeLoader::ReadScript(stream, scriptSize, script, packageScript);
		fuzz::Check(script.size() <= 4 * size + 4, "a stored byte widens to at most four");
		fuzz::Check(packageScript.size() == static_cast<size_t>(stream.Tell()), "the stored form is the bytes read");
		fuzz::Check(packageScript.empty() || std::memcmp(packageScript.data(), data, packageScript.size()) == 0,
			"the stored form is the bytes read");
		Bytecode code(script, package);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	int choice = data[0];
	GameLaunchInfo::SetRunning(Game(choice % 3));
	Package* package = FixedPackage(Versions[choice / 3 % 3]);
	bool stored = choice / 9 % 2 == 1;
	try
	{
		if (!stored)
		{
			Bytecode code(ToArray(data + 1, size - 1), package);
			fuzz::Check(code.Statements.size() <= size, "every statement takes a byte");
		}
		else if (size >= 3)
		{
			ReadStored(package, data + 3, size - 3, data[1] | (data[2] << 8));
		}
	}
	catch (const std::runtime_error&)
	{
	}
	return 0;
}
