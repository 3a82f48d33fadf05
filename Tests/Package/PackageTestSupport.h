#pragma once

#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Support/PackageBuilder.h"
#include "Support/TestFiles.h"
#include "Utils/GC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

inline std::string FirstLine(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}

// The first line of the error that f raises, or "" when it raises nothing.
template<typename F>
std::string ErrorOf(F&& f)
{
	try
	{
		f();
	}
	catch (const std::runtime_error& e)
	{
		return FirstLine(e.what());
	}
	return "";
}

// The names of the files in a folder, to see that a save left nothing behind (temporary files).
inline std::set<std::string> FilesIn(const TempFolder& folder)
{
	std::set<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder.Root))
		names.insert(entry.path().filename().string());
	return names;
}

inline Package* OpenPackageFile(const std::string& path, const std::string& name = "TestPkg")
{
	return GC::New<Package>(nullptr, NameString(name), path);
}

inline Package* OpenPackageBytes(const TempFolder& folder, const std::vector<uint8_t>& bytes, const std::string& name = "TestPkg")
{
	BuiltPackage file;
	file.Bytes = bytes;
	std::string path = folder.Path(name + ".u");
	file.Save(path);
	return OpenPackageFile(path, name);
}

// A package without a file, with a name table, for streams built in memory.
inline Package* MakeMemoryPackage(int fileVersion, const std::vector<std::string>& names = { "None" })
{
	Package* package = GC::New<Package>(nullptr, NameString("MemPkg"), std::string());
	package->FileVersion = fileVersion;
	for (const std::string& name : names)
		package->NameTable.push_back({ NameString(name), 0 });
	return package;
}

inline std::unique_ptr<ObjectStream> StreamOver(Package* package, const std::vector<uint8_t>& bytes, int64_t serialOffset = 0)
{
	std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes.size()]);
	if (!bytes.empty())
		std::memcpy(buffer.get(), bytes.data(), bytes.size());
	return std::make_unique<ObjectStream>(package, std::move(buffer), serialOffset, static_cast<int64_t>(bytes.size()));
}
