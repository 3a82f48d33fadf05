#pragma once

#include "Utils/GameLaunchInfo.h"
#include "Support/PackageBuilder.h"
#include "Support/TestFiles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// A game installation in a temporary folder, built in the test: a System folder with the ini files of
// the game, the package files given to it, and Maps, Save and localisation folders. It starts with the
// files every game needs (the system ini named after the game, Default.ini, DefUser.ini and User.ini)
// whose search paths name System/*.u, Maps/*.<map extension> and Textures/*.utx and whose save folder
// is Save, and the packages Core (class Object), Engine, Fire and IpDrv (and those of Deus Ex and of
// Unreal 227 for those games) that the set-up reads; tests overwrite or remove what they want to differ.
class FakeGameFolder
{
public:
	explicit FakeGameFolder(const std::string& gameName = "UnrealTournament", int engineVersion = 436, int buildVersion = -1, int subVersion = 0);
	// The same in a folder of the caller's choice (created when missing), which is kept afterwards.
	FakeGameFolder(const std::filesystem::path& root, const std::string& gameName, int engineVersion, int buildVersion = -1, int subVersion = 0);
	// Games built on this folder (the mini game) are held and dropped as the folder they are.
	FakeGameFolder(const FakeGameFolder&) = default;
	FakeGameFolder& operator=(const FakeGameFolder&) = default;
	FakeGameFolder(FakeGameFolder&&) = default;
	FakeGameFolder& operator=(FakeGameFolder&&) = default;
	virtual ~FakeGameFolder() = default;

	// The launch information for this folder and game.
	GameLaunchInfo Info;
	std::filesystem::path Root;
	std::filesystem::path System;

	std::string Path(const std::string& relative) const { return (Root / relative).string(); }

	// Writes a file below the root (folders are created), or removes one.
	void Write(const std::string& relative, const std::string& bytes) const;
	void WritePackage(const std::string& relative, const BuiltPackage& package) const { Write(relative, std::string(package.Bytes.begin(), package.Bytes.end())); }
	void WritePackage(const std::string& relative, const PackageBuilder& builder) const { WritePackage(relative, builder.Build()); }
	void WriteIni(const std::string& fileName, const std::string& text) const { Write("System/" + fileName, text); }
	void MakeFolder(const std::string& relative) const;
	void Remove(const std::string& relative) const;

	// The system ini the folder starts with: search paths, save folder, URL and language settings.
	static std::string StandardSystemIni(const std::string& mapExtension = "unr", const std::string& language = "int");

	// Every regular file below the root with its bytes, by path relative to the root.
	std::map<std::string, std::string> Snapshot() const;

private:
	void Create(const std::string& gameName, int engineVersion, int buildVersion, int subVersion);

	std::unique_ptr<TempFolder> Folder; // null for a caller's folder

};
