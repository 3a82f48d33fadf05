/*
 * Walks the export tables of the packages a manager knows, in two ways. LoadAllPackages creates
 * and loads the objects and turns each failure into a line of text, so one bad export or package
 * does not stop the rest. CountExportClasses only adds up table entries by class name and lets an
 * exception from opening a package reach its caller.
 */
#include "Support/LoadAllPackages.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UObject.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <exception>

namespace
{
	// The class name of an export as its table gives it: "Class" for a class export.
	std::string ExportClassName(const Package& package, const ExportTableEntry& entry)
	{
		if (entry.Class == 0)
			return "Class";
		// A positive reference points into the export table and a negative one into the import
		// table; 0 was handled above.
		int32_t nameIndex = entry.Class > 0 ? package.GetExportEntry(entry.Class)->ObjectName : package.GetImportEntry(entry.Class)->ObjectName;
		return package.GetNameEntry(nameIndex).Name.ToString();
	}

	// Each export counts as either loaded or failed, so the two add up to Exports.
	void LoadExports(Package& package, PackageLoadFigures& figures)
	{
		figures.Exports = package.ExportTable.size();
		for (size_t i = 0; i < figures.Exports; i++)
		{
			// Object references count from 1, as 0 means none: table entry 0 is reference 1.
			int32_t objref = static_cast<int32_t>(i + 1);
			auto fail = [&](const std::string& message) {
				figures.Failed++;
				figures.Failures.push_back("failed " + package.GetExportFullName(objref) + " (" + ExportClassName(package, package.ExportTable[i]) +
					"): " + Exception::FirstLine(message));
			};
			try
			{
				// An export whose class lies in a package the folder lacks (many, in real folders) fails
				// without raising.
				std::string missing;
				UObject* object = package.TryGetObjectByRef(objref, missing);
				if (!missing.empty())
				{
					fail(missing);
					continue;
				}
				if (object)
					object->LoadNow();
				// Reached only if LoadNow did not throw. A null object with nothing reported
				// missing counts as loaded too.
				figures.Loaded++;
				if (object && object->UnreadBytes > 0)
					figures.Unread.push_back("unread " + package.GetExportFullName(objref) + " (" + ExportClassName(package, package.ExportTable[i]) +
						"): " + std::to_string(object->UnreadBytes) + " bytes");
			}
			catch (const std::exception& e)
			{
				fail(Exception::FirstLine(e));
			}
		}
	}
}

std::vector<PackageLoadFigures> LoadAllPackages(PackageManager& packages)
{
	// Every failure is caught here and only its first line kept.
	Exception::CallstackUnread unread;
	std::vector<PackageLoadFigures> result;
	for (NameString name : packages.GetPackageNames())
	{
		// The reference holds until the next emplace_back, so it is used only within this turn of
		// the loop.
		PackageLoadFigures& figures = result.emplace_back();
		figures.Name = name.ToString();
		Package* package = nullptr;
		try
		{
			package = packages.GetPackage(name);
		}
		catch (const std::exception& e)
		{
			figures.Failed++;
			figures.Failures.push_back("failed " + figures.Name + " (Package): " + Exception::FirstLine(e));
			// The package stays in the result with no exports and one failure.
			continue;
		}
		LoadExports(*package, figures);
	}
	return result;
}

std::map<std::string, ExportClassFigures> CountExportClasses(PackageManager& packages, const std::string& extension)
{
	constexpr uint32_t hasStateFrame = static_cast<uint32_t>(ObjectFlags::HasStateFrame);
	std::map<std::string, ExportClassFigures> figures;
	for (const auto& [name, file] : packages.PackageFiles)
	{
		if (!file.ends_with(extension))
			continue;
		const Package& package = *packages.GetPackage(name);
		for (const ExportTableEntry& entry : package.ExportTable)
		{
			ExportClassFigures& counted = figures[ExportClassName(package, entry)];
			counted.Exports++;
			// A negative size counts as 0; cast directly, -1 would add 2^64 - 1.
			counted.Bytes += static_cast<uint64_t>(std::max(entry.SerialSize, 0));
			counted.StateFrames += (entry.ObjectFlags & hasStateFrame) != 0;
		}
	}
	return figures;
}
