#include "Editor/EditorMapSave.h"

#include "Engine.h"
#include "Package/Package.h"
#include "Package/PackageWriter.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/GC.h"

#include <filesystem>

SavedMapFile SaveEditedMap(PackageManager* packages, const std::string& sourcePath, const std::set<NameString>& deletedActors,
	const std::string& path)
{
	namespace fs = std::filesystem;
	// A second reading of the file's tables: the level the views show has begun to play and is no picture
	// of the file. Nothing of its exports is loaded; their bytes are copied.
	Package* source = GC::New<Package>(packages, NameString(fs::path(sourcePath).stem().string()), sourcePath);
	GCRoot root(source);

	// An actor is an export of the map's level (its outer an export of class Level), or of the map itself
	// where the file gives its actors no outer; an object inside another has a name of its own outer.
	std::set<NameString> found;
	for (size_t i = 0; i < source->ExportTable.size(); i++)
	{
		ExportTableEntry& entry = source->ExportTable[i];
		bool inLevel = entry.Outer == 0 || (entry.Outer > 0 && source->GetExportClassName(entry.Outer) == "Level");
		if (source->EngineExports.Holds(i) || !inLevel)
			continue;
		NameString name = source->GetNameEntry(entry.ObjectName).Name;
		if (!deletedActors.count(name))
			continue;
		entry.ObjectFlags |= Engine::DeletedActorFlag;
		found.insert(name);
	}
	for (const NameString& name : deletedActors)
	{
		if (!found.count(name))
			Exception::Throw("The map's file " + sourcePath + " holds no actor " + name.ToString());
	}

	SavedMapFile saved;
	// The writer writes over the source when no other path is given.
	saved.Path = File::FollowLinks(path.empty() ? sourcePath : path);
	saved.Exports = source->ExportTable.size();
	PackageWriter writer(source);
	saved.ChangedExports = writer.WriteFileWithFlags(path);
	for (size_t position : saved.ChangedExports)
		saved.ChangedNames.push_back(source->GetExportFullName(static_cast<int32_t>(position + 1)));
	std::error_code ec;
	saved.Bytes = fs::file_size(saved.Path, ec);
	return saved;
}
