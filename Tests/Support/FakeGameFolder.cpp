/*
 * Builds a small game installation on disk and fills the launch information that describes it.
 * Both constructors settle Root and then run Create, which sets Info, makes the folders, and
 * writes the ini files and packages. All file writes go through Write, which takes paths relative
 * to Root. Tests can then change the folder with the same methods and compare its contents through
 * Snapshot.
 */
#include "Support/FakeGameFolder.h"

#include "Package/PackageManager.h"

#include "Support/ScriptPackageBuilder.h"

FakeGameFolder::FakeGameFolder(const std::string& gameName, int engineVersion, int buildVersion, int subVersion)
	: Folder(std::make_unique<TempFolder>())
{
	Root = Folder->Root;
	Create(gameName, engineVersion, buildVersion, subVersion);
}

FakeGameFolder::FakeGameFolder(const std::filesystem::path& root, const std::string& gameName, int engineVersion, int buildVersion, int subVersion)
{
	// Made absolute so that a later change of working directory does not move the folder.
	Root = std::filesystem::absolute(root);
	std::filesystem::create_directories(Root);
	Create(gameName, engineVersion, buildVersion, subVersion);
}

void FakeGameFolder::Create(const std::string& gameName, int engineVersion, int buildVersion, int subVersion)
{
	System = Root / "System";
	Info.EngineVersion = engineVersion;
	// A negative build version means the engine version: 436 with -1 gives build 436.
	Info.BuildVersion = buildVersion < 0 ? engineVersion : buildVersion;
	Info.SubVersion = subVersion;
	Info.Title = gameName;
	Info.RootFolderText = Root.string();
	Info.GameName = gameName;

	MakeFolder("System");
	MakeFolder("Maps");
	MakeFolder("Save");
	MakeFolder("Textures");
	// The file name is derived from Info, so the fields above must be set first.
	WriteIni(GameConfig::SystemIniBaseName(Info) + ".ini", StandardSystemIni());
	WriteIni("Default.ini", StandardSystemIni());
	WriteIni("DefUser.ini", "[DefaultPlayer]\nName=Player\n");
	WriteIni("User.ini", "[DefaultPlayer]\nName=Player\n");

	// The packages whose classes the engine reaches into at set-up: Core with class Object, the others
	// without exports of their own.
	WritePackage("System/Core.u", BuildMiniCore().B);
	std::vector<std::string> packages = { "Engine", "Fire", "IpDrv" };
	if (gameName == "DeusEx")
		packages.insert(packages.end(), { "ConSys", "DeusEx", "DeusExText", "Extension" });
	if (IsUnreal227(Info))
		packages.push_back("Emitter");
	for (const std::string& package : packages)
		WritePackage("System/" + package + ".u", ScriptPackageBuilder().B);
}

std::string FakeGameFolder::StandardSystemIni(const std::string& mapExtension, const std::string& language)
{
	return "[URL]\nMapExt=" + mapExtension + "\nSaveExt=usa\n"
		"[Engine.Engine]\nLanguage=" + language + "\n"
		"[Core.System]\nSavePath=../Save\nCachePath=../Cache\n"
		"Paths=../System/*.u\nPaths=../Maps/*." + mapExtension + "\nPaths=../Textures/*.utx\n"
		"Paths[0]=../System/*.u\nPaths[1]=../Maps/*." + mapExtension + "\nPaths[2]=../Textures/*.utx\n";
}

void FakeGameFolder::Write(const std::string& relative, const std::string& bytes) const
{
	std::filesystem::path path = Root / relative;
	std::filesystem::create_directories(path.parent_path());
	WriteTestFile(path.string(), bytes);
}

void FakeGameFolder::MakeFolder(const std::string& relative) const
{
	std::filesystem::create_directories(Root / relative);
}

void FakeGameFolder::Remove(const std::string& relative) const
{
	// Removes a folder with everything in it; a path that does not exist is no error.
	std::filesystem::remove_all(Root / relative);
}

std::map<std::string, std::string> FakeGameFolder::Snapshot() const
{
	std::map<std::string, std::string> files;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(Root))
	{
		// Directories are skipped, so an empty folder leaves no trace in the result. Keys look
		// like "System/Core.u".
		if (entry.is_regular_file())
			files[entry.path().lexically_relative(Root).string()] = ReadTestFile(entry.path().string());
	}
	return files;
}
