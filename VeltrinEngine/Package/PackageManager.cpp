#include "Package/PackageManager.h"

#include "Package/Package.h"
#include "Package/PackageStream.h"
#include "UObject/UClass.h"
#include "UObject/UConst.h"
#include "UObject/UEnum.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UTextBuffer.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <filesystem>
#include <system_error>

PackageManager::PackageManager(const GameLaunchInfo& launchInfo) : LaunchInfo(launchInfo)
{
	RegisterNativeClasses();
	CreateTransientPackage();
}

PackageManager::~PackageManager() = default;

void PackageManager::RegisterNativeClasses()
{
	// The classes of the object model itself; the engine's classes join them through the same path.
	RegisterNativeClass<UObject>(NameString("Core"), NameString("Object"), NameString());
	RegisterNativeClass<UField>(NameString("Core"), NameString("Field"), NameString("Object"));
	RegisterNativeClass<UConst>(NameString("Core"), NameString("Const"), NameString("Field"));
	RegisterNativeClass<UEnum>(NameString("Core"), NameString("Enum"), NameString("Field"));
	RegisterNativeClass<UStruct>(NameString("Core"), NameString("Struct"), NameString("Field"));
	RegisterNativeClass<UFunction>(NameString("Core"), NameString("Function"), NameString("Struct"));
	RegisterNativeClass<UState>(NameString("Core"), NameString("State"), NameString("Struct"));
	RegisterNativeClass<UClass>(NameString("Core"), NameString("Class"), NameString("State"));
	RegisterNativeClass<UPropertyT<int>>(NameString("Core"), NameString("Property"), NameString("Field"));
	RegisterNativeClass<UPointerProperty>(NameString("Core"), NameString("PointerProperty"), NameString("Property"));
	RegisterNativeClass<UByteProperty>(NameString("Core"), NameString("ByteProperty"), NameString("Property"));
	RegisterNativeClass<UObjectProperty>(NameString("Core"), NameString("ObjectProperty"), NameString("Property"));
	RegisterNativeClass<UClassProperty>(NameString("Core"), NameString("ClassProperty"), NameString("ObjectProperty"));
	RegisterNativeClass<UIntProperty>(NameString("Core"), NameString("IntProperty"), NameString("Property"));
	RegisterNativeClass<UBoolProperty>(NameString("Core"), NameString("BoolProperty"), NameString("Property"));
	RegisterNativeClass<UFloatProperty>(NameString("Core"), NameString("FloatProperty"), NameString("Property"));
	RegisterNativeClass<UNameProperty>(NameString("Core"), NameString("NameProperty"), NameString("Property"));
	RegisterNativeClass<UStrProperty>(NameString("Core"), NameString("StrProperty"), NameString("Property"));
	RegisterNativeClass<UStringProperty>(NameString("Core"), NameString("StringProperty"), NameString("Property"));
	RegisterNativeClass<UTextBuffer>(NameString("Core"), NameString("TextBuffer"), NameString("Object"));
	if (IsUnreal227(LaunchInfo))
		RegisterNativeClass<UAnyProperty>(NameString("Core"), NameString("AnyProperty"), NameString("Property"));
}

void PackageManager::CreateTransientPackage()
{
	std::unique_ptr<GCRoot>& root = LoadedPackages[NameString("Transient")];
	if (!root)
		root = std::make_unique<GCRoot>();
	root->Object = GC::New<Package>(this, NameString("Transient"), std::string());
}

void PackageManager::LoadDelayedObjects()
{
	while (!DelayedLoads.empty())
	{
		UObject* object = DelayedLoads.back();
		DelayedLoads.pop_back();
		DelayedLoadDepth++;
		try
		{
			object->LoadNow();
		}
		catch (...)
		{
			DelayedLoadDepth--;
			throw;
		}
		DelayedLoadDepth--;
	}
}

void PackageManager::ScanFolder(const std::string& folder, const std::string& pattern)
{
	namespace fs = std::filesystem;
	fs::path dir(folder);
	std::error_code ec;
	if (!fs::exists(dir, ec))
		return;

	std::string wanted = fs::path(pattern).extension().string();
	std::string localized = "." + Language + "_" + (!wanted.empty() && wanted[0] == '.' ? wanted.substr(1) : wanted);
	for (const fs::directory_entry& entry : fs::directory_iterator(dir))
	{
		if (!entry.is_regular_file())
			continue;
		const fs::path& file = entry.path();
		if (file.extension().string() != wanted)
			continue;
		NameString name(file.stem().string());
		if (PackageFiles.find(name) != PackageFiles.end())
			continue;
		fs::path localizedFile = dir / (file.stem().string() + localized);
		PackageFiles[name] = fs::is_regular_file(localizedFile, ec) ? localizedFile.string() : (dir / file.filename()).string();
	}
}

Package* PackageManager::GetPackage(NameString name)
{
	std::unique_ptr<GCRoot>& root = LoadedPackages[name];
	if (!root)
		root = std::make_unique<GCRoot>();
	if (root->Object)
		return static_cast<Package*>(root->Object);

	auto file = PackageFiles.find(name);
	if (file == PackageFiles.end())
		Exception::Throw("Could not find package " + name.ToString());
	Package* package = GC::New<Package>(this, name, file->second);
	root->Object = package;
	return package;
}

UClass* PackageManager::FindClass(NameString fullName)
{
	const std::string& text = fullName.ToString();
	size_t dot = text.find('.');
	if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
		return nullptr;
	try
	{
		Package* package = GetPackage(NameString(text.substr(0, dot)));
		return UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString(text.substr(dot + 1))));
	}
	catch (const std::exception&)
	{
		return nullptr;
	}
}

Array<NameString> PackageManager::GetPackageNames() const
{
	Array<NameString> names;
	for (const auto& file : PackageFiles)
		names.push_back(file.first);
	return names;
}

std::shared_ptr<PackageStream> PackageManager::GetStream(Package* package)
{
	for (auto it = OpenStreams.begin(); it != OpenStreams.end(); ++it)
	{
		if (it->Pkg == package)
		{
			if (it != OpenStreams.begin())
				OpenStreams.splice(OpenStreams.begin(), OpenStreams, it);
			return OpenStreams.front().Stream;
		}
	}

	auto stream = std::make_shared<PackageStream>(package, File::OpenExisting(package->Path));
	if (OpenStreams.size() >= MaxOpenStreams)
		OpenStreams.pop_back();
	OpenStreams.push_front({ package, stream });
	return stream;
}

void PackageManager::UnloadMap(Package* package)
{
	OpenStreams.remove_if([package](const OpenStream& open) { return open.Pkg == package; });
}

void PackageManager::CloseAllStreams()
{
	OpenStreams.clear();
}
