// Package files: the header and the three tables, the names of the objects and their outer chains, and
// each export's bytes read as a tagged property list. Any file opens or raises a clear error.

#include "FuzzPackage.h"
#include "FuzzSupport.h"

#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PropertyHeader.h"
#include "Utils/GC.h"

#include <stdexcept>
#include <string>

namespace
{
	template<typename F>
	void Try(F&& f)
	{
		try
		{
			f();
		}
		catch (const std::runtime_error&)
		{
		}
	}

	void ReadPackage(const std::string& path)
	{
		Package* package = GC::New<Package>(nullptr, NameString("FuzzPkg"), path);
		for (size_t i = 0; i < package->ImportTable.size(); i++)
		{
			const ImportTableEntry& entry = package->ImportTable[i];
			int32_t objref = -static_cast<int32_t>(i) - 1;
			Try([&] { package->ForEachOuter(objref, [](int32_t) {}); });
			Try([&] { package->GetNameEntry(entry.ClassPackage); });
			Try([&] { package->GetNameEntry(entry.ClassName); });
			Try([&] { package->GetNameEntry(entry.ObjectName); });
		}
		for (size_t i = 0; i < package->ExportTable.size() && i < 256; i++)
		{
			int32_t objref = static_cast<int32_t>(i) + 1;
			Try([&] { package->GetExportFullName(objref); });
			Try([&] { package->GetExportEntry(package->ExportTable[i].Class); });
			Try([&] { package->GetImportEntry(package->ExportTable[i].Class); });
			Try([&] {
				std::unique_ptr<ObjectStream> stream = package->CreateObjectStream(static_cast<int32_t>(i));
				SkipPropertyList(*stream);
			});
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string path = fuzz::ScratchFolder::Get().Write("fuzz.u", std::string(reinterpret_cast<const char*>(data), size));
	Try([&] { ReadPackage(path); });
	// Nothing holds the package: the collection gives it back before the next input.
	GC::Collect();
	return 0;
}
