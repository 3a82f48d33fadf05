#pragma once

#include <cstddef>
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
