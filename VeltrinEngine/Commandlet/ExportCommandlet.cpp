/*
 * Turns the typed arguments of the export command into files. OnCommand picks the subcommand and
 * the output folder, then scripts and textures take the same two steps: CollectWork loads the
 * matching objects of the chosen packages into a work list, and ExportPackage converts them to
 * bytes and writes them below a folder for the package and the kind. OutputFolder and PackageNames
 * are members shared by these steps, so the folder must be set before an export starts. An
 * exception from loading or converting one object becomes a "Skipping" line and the export goes
 * on.
 */
#include "Commandlet/ExportCommandlet.h"
#include "Commandlet/ScriptExporter.h"
#include "Commandlet/TextureExporter.h"
#include "Commandlet/ConsoleText.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/GameLaunchInfo.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace
{
	enum class SubCommand
	{
		All,
		Scripts,
		Textures,
		Sounds,
		Music,
		Meshes,
		Level,
		None,
	};

	SubCommand FindSubCommand(const std::string& word)
	{
		static const std::pair<const char*, SubCommand> table[] = {
			{ "all", SubCommand::All },
			{ "scripts", SubCommand::Scripts },
			{ "textures", SubCommand::Textures },
			{ "sounds", SubCommand::Sounds },
			{ "music", SubCommand::Music },
			{ "meshes", SubCommand::Meshes },
			{ "level", SubCommand::Level },
		};
		for (const auto& entry : table)
		{
			if (word == entry.first)
				return entry.second;
		}
		return SubCommand::None;
	}

	std::string LowerBytes(std::string text)
	{
		for (char& c : text)
			c = char(std::tolower(static_cast<unsigned char>(c)));
		return text;
	}

	// The message of an error without the call stacks the engine's errors carry.
	std::string ErrorMessage(const std::exception& error)
	{
		if (auto engineError = dynamic_cast<const EngineError*>(&error))
			return engineError->Message();
		return error.what();
	}

	void WriteSkipped(DebuggerApp* app, const std::string& name, const std::string& reason)
	{
		DebuggerCommand::Write(app, "Skipping " + ConsoleSafeText(name) + ": " + ConsoleSafeText(reason) + NewLine());
	}

	// Compares whole path components, so /out2 is not inside /out, while a folder equal to root
	// counts as inside. Links and ".." are not resolved here; callers pass canonical paths.
	bool IsInside(const fs::path& folder, const fs::path& root)
	{
		auto [rootEnd, folderEnd] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
		return rootEnd == root.end();
	}

	// The folder root/components..., each component created when missing; every step, links resolved, must
	// stay inside root, so a link never leads a file out of it.
	fs::path MakeConfinedFolder(const fs::path& base, std::initializer_list<std::string> components)
	{
		Directory::Create(base.string());
		fs::path root = fs::canonical(base);
		fs::path folder = root;
		for (const std::string& component : components)
		{
			fs::path next = folder / component;
			std::error_code error;
			// Looks at the link itself, not its target: a link whose target is missing still
			// counts as existing and goes to the check below instead of being created through.
			fs::file_status status = fs::symlink_status(next, error);
			if (!fs::exists(status))
			{
				Directory::Create(next.string());
			}
			else
			{
				fs::path target = fs::weakly_canonical(next, error);
				if (error || !IsInside(target, root))
					Exception::Throw("The folder " + next.string() + " leads outside " + root.string());
			}
			// Resolved once more after the creation or check, and the next component is appended
			// to this result, so each step starts from a path without links.
			fs::path resolved = fs::canonical(next, error);
			if (error || !IsInside(resolved, root) || !fs::is_directory(resolved))
				Exception::Throw("The folder " + next.string() + " leads outside " + root.string() + " or is not a folder");
			folder = resolved;
		}
		return folder;
	}
}

void ExportCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (DebuggerCommand::LaunchInfoOf(app).RootFolderText.empty())
	{
		DebuggerCommand::Write(app, "Root Folder section of LaunchInfo is empty!" + NewLine());
		return;
	}

	PackageNames.clear();

	std::string text = args;
	// Trailing blanks go first; then "Scripts Core Engine" splits into the word "scripts" and the
	// rest "Core Engine". With no blank, find gives npos and substr takes the whole text as the
	// word.
	while (!text.empty() && text.back() == ' ')
		text.pop_back();
	size_t blank = text.find(' ');
	std::string word = LowerBytes(text.substr(0, blank));
	std::string rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);

	SubCommand command = FindSubCommand(word);
	if (command == SubCommand::None)
	{
		DebuggerCommand::Write(app, "Unknown command " + args + NewLine());
		return;
	}

	// Empty pieces between blanks are dropped; --out=DIR names the output folder.
	Array<std::string> names;
	// Set anew on each run, so a folder given with --out= does not carry over to the next command.
	// If the option is repeated, the last one wins.
	OutputFolder = DebuggerCommand::LaunchInfoOf(app).RootFolderText;
	for (const std::string& piece : SplitString(rest, ' '))
	{
		if (piece.rfind("--out=", 0) == 0)
		{
			// Six is the length of "--out=" itself, so a piece of that size names no folder. As
			// pieces are cut at blanks, a folder name given here cannot contain one.
			if (piece.size() == 6)
			{
				DebuggerCommand::Write(app, "No folder given after --out=" + NewLine());
				return;
			}
			OutputFolder = piece.substr(6);
		}
		else
		{
			names.push_back(piece);
		}
	}

	switch (command)
	{
	case SubCommand::Scripts: ExportScripts(app, names); break;
	case SubCommand::Textures: ExportTextures(app, names); break;
	default: PrintUnimplemented(app); break;
	}
	DebuggerCommand::Write(app, "Done." + NewLine() + NewLine());
}

void ExportCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: export <command> (packages)", "Commands: all scripts textures sounds music meshes level" });
}

void ExportCommandlet::PrintUnimplemented(DebuggerApp* app)
{
	DebuggerCommand::Write(app, "Unimplemented" + NewLine());
}

// Takes the given names, or the names of the running packages when none are given, and sorts them
// so that the output order does not depend on the order typed.
void ExportCommandlet::InitPackageNames(const Array<std::string>& names)
{
	PackageNames.clear();
	if (!names.empty())
	{
		PackageNames = names;
	}
	else
	{
		for (const NameString& name : RequireRunningPackages().GetPackageNames())
			PackageNames.push_back(name.ToString());
	}
	std::sort(PackageNames.begin(), PackageNames.end());
}

bool ExportCommandlet::IsPlainFileName(const std::string& name)
{
	if (name.empty() || name == "." || name == "..")
		return false;
	for (char c : name)
	{
		// Without the cast, bytes above 127 would be negative where char is signed and fail the
		// test for control bytes, which would refuse UTF-8 names.
		unsigned char byte = static_cast<unsigned char>(c);
		if (byte < 32 || byte == 127 || c == '/' || c == '\\')
			return false;
	}
	return true;
}

Array<UObject*> ExportCommandlet::GetPackageObjects(Package* package, const std::function<bool(UObject*)>& keep,
	const std::function<void(const std::string& name, const std::string& error)>& failed)
{
	Array<UObject*> objects;
	for (size_t i = 0; i < package->ExportTable.size(); i++)
	{
		// Object references count exports from 1, because 0 stands for no object: table index 0 is
		// reference 1.
		int32_t objref = int32_t(i + 1);
		std::string name;
		try
		{
			const ExportTableEntry& entry = package->ExportTable[i];
			name = package->GetNameEntry(entry.ObjectName).Name.ToString();
			// A positive class reference points into the export table and a negative one into the
			// import table; 0 has no entry to look up. The class name is read from the tables so
			// that package objects are passed over before anything is loaded.
			if (entry.Class != 0)
			{
				int32_t nameIndex = entry.Class > 0 ? package->GetExportEntry(entry.Class)->ObjectName : package->GetImportEntry(entry.Class)->ObjectName;
				if (package->GetNameEntry(nameIndex).Name.ToString() == "Package")
					continue;
			}
			UObject* object = package->GetObjectByRef(objref);
			if (object && keep(object))
				objects.push_back(object);
		}
		catch (const std::exception& error)
		{
			// The name is still empty when reading the table entry itself failed; the object is
			// then reported by its reference, such as "export 3".
			failed(name.empty() ? "export " + std::to_string(objref) : name, ErrorMessage(error));
		}
	}
	return objects;
}

// Objects that fail to load are left out without a message, as the failure callback does nothing.
// The static_cast relies on the filter having passed textures and nothing else.
Array<UTexture*> ExportCommandlet::GetPackageTextures(Package* package)
{
	Array<UTexture*> textures;
	auto isTexture = [](UObject* object) { return dynamic_cast<UTexture*>(object) != nullptr; };
	for (UObject* object : GetPackageObjects(package, isTexture, [](const std::string&, const std::string&) {}))
		textures.push_back(static_cast<UTexture*>(object));
	return textures;
}

// Loads the objects of all chosen packages before any file is written, so the callers can report
// an empty result, or ask for a format, first. Packages without a matching object get no work
// item.
Array<ExportCommandlet::WorkItem> ExportCommandlet::CollectWork(DebuggerApp* app, const Array<std::string>& packages, const std::function<bool(UObject*)>& keep)
{
	InitPackageNames(packages);
	if (packages.empty())
		DebuggerCommand::Write(app, "Checking all packages..." + NewLine());

	PackageManager& manager = RequireRunningPackages();
	Array<WorkItem> work;
	for (const std::string& name : PackageNames)
	{
		// Applies to a package named on the command line as well as to the full list.
		if (name == "Editor")
			continue;
		// Tested before the package is opened, because the name later becomes a folder below the
		// output folder.
		if (!IsPlainFileName(name))
		{
			WriteSkipped(app, name, "not a plain file name");
			continue;
		}
		Package* package = manager.GetPackage(NameString(name));
		WorkItem item;
		item.Name = name;
		item.Objects = GetPackageObjects(package, keep, [&](const std::string& object, const std::string& error) { WriteSkipped(app, name + "." + object, error); });
		if (!item.Objects.empty())
			work.push_back(std::move(item));
	}
	return work;
}

// fileOf gives the name, the extension and a function for the bytes. The bytes are made only after
// the name has passed the check, and inside the same try block, so a failing conversion skips one
// object.
void ExportCommandlet::ExportPackage(DebuggerApp* app, const WorkItem& item, const std::string& kind, const std::string& kindFolder,
	const std::function<ExportedFile(UObject*)>& fileOf)
{
	DebuggerCommand::Write(app, "Exporting " + kind + " from " + SetColor(ConsoleColor::Cyan) + ConsoleSafeText(item.Name) + ResetColor() + NewLine());
	fs::path folder;
	bool hasFolder = false;
	for (UObject* object : item.Objects)
	{
		std::string name = object->Name.ToString();
		ExportBuffer bytes(64);
		ExportedFile file;
		try
		{
			file = fileOf(object);
			name = file.Name;
			if (!IsPlainFileName(file.Name))
			{
				WriteSkipped(app, file.Name, "not a plain file name");
				continue;
			}
			bytes = file.Bytes();
		}
		catch (const std::exception& error)
		{
			WriteSkipped(app, name, ErrorMessage(error));
			continue;
		}
		// An object that yields no bytes gets no file, and a package with nothing but such objects
		// gets no folder.
		if (bytes.Size() == 0)
			continue;

		// The folders are made before the package's first file; a folder that cannot be made, or that leads
		// outside the output folder, ends the package.
		try
		{
			// The folder is resolved once per package and kept for its later files.
			if (!hasFolder)
			{
				folder = MakeConfinedFolder(OutputFolder, { item.Name, kindFolder });
				hasFolder = true;
			}
		}
		catch (const std::exception& error)
		{
			WriteSkipped(app, item.Name, ErrorMessage(error));
			return;
		}
		File::WriteAllBytes((folder / (file.Name + "." + file.Extension)).string(), bytes.Data(), bytes.Size());
	}
}

void ExportCommandlet::ExportScripts(DebuggerApp* app, const Array<std::string>& packages)
{
	auto isClass = [](UObject* object) { return dynamic_cast<UClass*>(object) != nullptr; };
	Array<WorkItem> work = CollectWork(app, packages, isClass);
	if (work.empty())
	{
		DebuggerCommand::Write(app, "No scripts found" + NewLine());
		return;
	}
	for (const WorkItem& item : work)
	{
		// The inner lambda copies the class pointer because it runs after the outer one has
		// returned. The file is named after FriendlyName, while the skip line falls back to the
		// object's Name if fileOf itself fails.
		ExportPackage(app, item, "scripts", "Classes", [](UObject* object) {
			UClass* cls = static_cast<UClass*>(object);
			return ExportedFile{ cls->FriendlyName.ToString(), "uc", [cls]() { return ScriptExporter::ExportClass(cls); } };
		});
	}
}

void ExportCommandlet::ExportTextures(DebuggerApp* app, const Array<std::string>& packages)
{
	auto isTexture = [](UObject* object) { return dynamic_cast<UTexture*>(object) != nullptr; };
	Array<WorkItem> work = CollectWork(app, packages, isTexture);
	if (work.empty())
	{
		DebuggerCommand::Write(app, "No textures found" + NewLine());
		return;
	}

	static const char* const formats[] = { "bmp", "png" };
	DebuggerCommand::Write(app, "Input desired texture format:" + NewLine());
	for (const char* format : formats)
		DebuggerCommand::Write(app, "\t" + std::string(format) + NewLine());
	// Lowered before the comparison, so "PNG" is accepted, and the lowered text also serves as the
	// file extension. The question comes after the work list is known to be non-empty.
	std::string answer = LowerBytes(DebuggerCommand::ReadLine(app));
	if (std::find(std::begin(formats), std::end(formats), answer) == std::end(formats))
	{
		DebuggerCommand::Write(app, "Unknown format " + ConsoleSafeText(answer) + NewLine());
		return;
	}

	for (const WorkItem& item : work)
	{
		ExportPackage(app, item, "textures", "Textures", [&answer](UObject* object) {
			UTexture* texture = static_cast<UTexture*>(object);
			// A FractalTexture is exported as "fx" whatever format was typed; the extension also
			// tells the exporter which format to produce.
			std::string extension = texture->IsA("FractalTexture") ? "fx" : answer;
			return ExportedFile{ texture->Name.ToString(), extension, [texture, extension]() { return TextureExporter::Export(texture, extension); } };
		});
	}
}
