#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PackageManager;

// The outcome of loading every export of one package.
struct PackageLoadFigures
{
	std::string Name;
	size_t Exports = 0;
	size_t Loaded = 0;
	size_t Failed = 0;
	// One "failed PACKAGE.OBJECT (CLASS): MESSAGE" line per failure; a package that cannot be opened at
	// all counts one failure, "failed PACKAGE (Package): MESSAGE".
	std::vector<std::string> Failures;
	// One "unread PACKAGE.OBJECT (CLASS): N bytes" line per loaded export whose bytes were not all read.
	std::vector<std::string> Unread;
};

// Opens every package the manager's scan found, creates and loads every export of each, and reports
// the figures per package in the order of the manager's package names.
std::vector<PackageLoadFigures> LoadAllPackages(PackageManager& packages);

// The exports of one class among the packages counted: how many, their bytes in the files, and how many
// begin with a saved state frame.
struct ExportClassFigures
{
	size_t Exports = 0;
	uint64_t Bytes = 0;
	size_t StateFrames = 0;
};

// The exports of the packages the manager's scan found in files ending with extension (".unr": the maps), by
// class name, from the packages' tables alone (no export is created or loaded).
std::map<std::string, ExportClassFigures> CountExportClasses(PackageManager& packages, const std::string& extension);
