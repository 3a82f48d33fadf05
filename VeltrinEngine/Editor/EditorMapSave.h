#pragma once

#include "Utils/NameString.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class PackageManager;

// What a save of an edited map wrote.
struct SavedMapFile
{
	// The file written: the target of the path where the path is a symbolic link.
	std::string Path;
	// The exports of the file, and those of them whose entries the save changed (the deleted actors).
	size_t Exports = 0;
	std::vector<size_t> ChangedExports;
	// Their paths (package, outers and name), in the same order.
	std::vector<std::string> ChangedNames;
	uint64_t Bytes = 0;
};

// Saves the map the editor opened from sourcePath, with the actors named in deletedActors (exports of the
// level, or of the map where its actors have no outer) deleted, to path
// (the map's own file or another). The file is written as it was read, byte for byte, with only the export
// flags of the deleted actors changed: they carry the deleted mark the map loader drops an actor by. Every
// name, import and export so keeps its index and every export its data, and a map saved with no deletion
// is its file again. The file at path is kept beside it as path + ".old".
//
// Raises, leaving the file at path as it was, where the file no longer holds one of the deleted actors or
// the export table it was read with, or where it cannot be read or written.
SavedMapFile SaveEditedMap(PackageManager* packages, const std::string& sourcePath, const std::set<NameString>& deletedActors,
	const std::string& path);
