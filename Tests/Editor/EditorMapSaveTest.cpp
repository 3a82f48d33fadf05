// The editor's Save map: the map's file as it was opened, byte for byte, with only the deleted actors'
// export flags changed, whatever the file holds that the loaded classes do not know.

#include "Editor/EditorMapSave.h"
#include "Engine.h"
#include "Package/Package.h"
#include "Package/ObjectStream.h"
#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Package/PropertyHeader.h"
#include "Support/ErrorText.h"
#include "Support/MapPackageBuilder.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TagMeanings.h"
#include "Support/TestFiles.h"
#include "Utils/GC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
	namespace fs = std::filesystem;

	constexpr uint32_t HasStateFrame = 0x02000000;
	// The latent action the pawn's saved frame waits in, and its code offset.
	constexpr int32_t SavedLatentAction = 0x0C42;

	const std::map<std::string, std::string> Forms { { "Badge", "ni" } };

	// A map as a real one holds it: the level, actors in it whose values name properties their classes
	// lack (a name, an import nothing else uses, an export, a static array of objects, a struct holding a
	// name, a bool, a byte, a string), a pawn with a saved state frame, and objects outside the level.
	std::string WriteEditedMap(const TempFolder& folder, const std::string& name)
	{
		MapPackageBuilder map(68);
		int32_t sounds = map.B.AddImport("Core", "Package", 0, "FarSounds");
		int32_t boom = map.B.AddImport("Engine", "Sound", sounds, "Boom");
		int32_t hiss = map.B.AddImport("Engine", "Sound", sounds, "Hiss");
		int32_t texture = map.AddObject("Texture", "Stone");
		int32_t note = map.AddTagged("Engine.Note", "Note0", [](TaggedPropertyWriter& tags) { tags.Str("Text", "keep"); });
		int32_t light = map.AddTagged("Engine.Light", "Light0", [&](TaggedPropertyWriter& tags) {
			tags.NameValue("LostName", "BaseTag");
			tags.Object("LostImport", boom);
			tags.Object("LostExport", texture);
			tags.Object("LostSounds", hiss, 2);
			ByteWriter badge;
			badge.Index(map.B.Name("Sergeant"));
			badge.I32(3);
			tags.Struct("LostBadge", "Badge", badge.Bytes);
			tags.Bool("LostFlag", true);
			tags.Byte("LostByte", 9);
			tags.Str("LostText", "still here");
		});
		int32_t pawn = map.AddTagged("Engine.Pawn", "Pawn0", [](TaggedPropertyWriter& tags) { tags.Float("GroundSpeed", 400.0f); }, HasStateFrame);
		int32_t state = map.B.AddImport("Core", "State", map.ClassImport("Engine", "Pawn"), "Patrolling");
		ByteWriter frame;
		frame.Index(state);
		frame.Index(state);
		frame.U64(0);
		frame.I32(SavedLatentAction);
		frame.Index(17);
		frame.Append(map.B.Export(pawn).Data);
		map.B.Export(pawn).Data = frame.Bytes;
		int32_t first = map.AddTagged("Engine.Trigger", "Trigger0", {});
		int32_t second = map.AddTagged("Engine.Trigger", "Trigger1", {});
		int32_t level = map.AddLevel({ note, light, pawn, first, second }, name);
		for (int32_t actor : { note, light, pawn, first, second })
			map.B.Export(actor).Outer = level;
		std::string path = folder.Path(name + ".unr");
		map.B.Build().Save(path);
		return path;
	}

	struct ExportBytes
	{
		std::string Name;
		ExportTableEntry Entry;
		std::string Data;
	};

	std::vector<ExportBytes> ExportsOf(Package* file, const std::string& bytes)
	{
		std::vector<ExportBytes> exports;
		for (size_t i = 0; i < file->ExportTable.size(); i++)
		{
			const ExportTableEntry& entry = file->ExportTable[i];
			std::string data = entry.SerialSize > 0 ? bytes.substr(size_t(entry.SerialOffset), size_t(entry.SerialSize)) : std::string();
			exports.push_back({ file->GetNameEntry(entry.ObjectName).Name.ToString(), entry, data });
		}
		return exports;
	}

	std::vector<std::string> NamesOf(Package* file)
	{
		std::vector<std::string> names;
		for (const NameTableEntry& entry : file->NameTable)
			names.push_back(entry.Name.ToString() + " " + std::to_string(entry.Flags));
		return names;
	}

	std::vector<std::string> ImportsOf(Package* file)
	{
		std::vector<std::string> imports;
		for (const ImportTableEntry& entry : file->ImportTable)
			imports.push_back(std::to_string(entry.ClassPackage) + " " + std::to_string(entry.ClassName) + " " + std::to_string(entry.Outer) + " " +
				std::to_string(entry.ObjectName));
		return imports;
	}
}

TEST(EditorMapSaveTest, DeletedActorsAreMarkedAndEverythingElseIsTheFilesBytes)
{
	TempFolder folder;
	std::string original = WriteEditedMap(folder, "Edited");
	const std::string bytes = ReadTestFile(original);
	PackageManager packages { GameLaunchInfo() };
	Package* file = GC::New<Package>(&packages, NameString("Edited"), original);
	GCRoot root(file);

	struct Case
	{
		const char* Label;
		std::set<NameString> Deleted;
	};
	for (const Case& c : {
			 Case { "no edit", {} },
			 Case { "two deleted", { NameString("Trigger0"), NameString("Note0") } },
			 Case { "the pawn with its frame deleted", { NameString("Pawn0") } },
		 })
	{
		SCOPED_TRACE(c.Label);
		std::string out = folder.Path("Saved.unr");
		SavedMapFile saved = SaveEditedMap(&packages, original, c.Deleted, out);
		EXPECT_EQ(saved.Path, out);
		EXPECT_EQ(saved.Exports, file->ExportTable.size());
		EXPECT_EQ(saved.ChangedExports.size(), c.Deleted.size());
		std::string written = ReadTestFile(out);
		if (c.Deleted.empty())
		{
			EXPECT_TRUE(written == bytes) << "a map saved with no edit is its file";
			continue;
		}
		// Every name and import at its index; every export's entry and data as they were, but for the
		// deleted actors' flags.
		Package* result = GC::New<Package>(&packages, NameString("Edited"), out);
		GCRoot resultRoot(result);
		EXPECT_EQ(NamesOf(result), NamesOf(file));
		EXPECT_EQ(ImportsOf(result), ImportsOf(file));
		std::vector<ExportBytes> before = ExportsOf(file, bytes);
		std::vector<ExportBytes> after = ExportsOf(result, written);
		ASSERT_EQ(after.size(), before.size());
		for (size_t i = 0; i < before.size(); i++)
		{
			SCOPED_TRACE(before[i].Name);
			bool deleted = c.Deleted.count(NameString(before[i].Name)) > 0;
			EXPECT_EQ(after[i].Entry.ObjectFlags, before[i].Entry.ObjectFlags | (deleted ? Engine::DeletedActorFlag : 0u));
			EXPECT_EQ(after[i].Entry.Class, before[i].Entry.Class);
			EXPECT_EQ(after[i].Entry.Outer, before[i].Entry.Outer);
			EXPECT_EQ(after[i].Entry.ObjectName, before[i].Entry.ObjectName);
			EXPECT_TRUE(after[i].Data == before[i].Data);
		}
		// What the light's unknown values name, and the pawn's saved latent action.
		EXPECT_EQ(TagMeaningsOf(result, "Light0", Forms), TagMeaningsOf(file, "Light0", Forms));
		int32_t pawn = ExportRefNamed(result, "Pawn0");
		ASSERT_GT(pawn, 0);
		std::unique_ptr<ObjectStream> frame = result->CreateObjectStream(pawn - 1);
		frame->ReadIndex();
		frame->ReadIndex();
		frame->ReadUInt64();
		EXPECT_EQ(frame->ReadInt32(), SavedLatentAction);
		EXPECT_EQ(frame->ReadIndex(), 17);
		// The file it replaced stays beside it.
		EXPECT_TRUE(fs::exists(out + ".old"));
	}
}

TEST(EditorMapSaveTest, AFileThatLostADeletedActorOrIsAFileOfAnotherTableIsRefusedAndTheTargetKept)
{
	TempFolder folder;
	std::string original = WriteEditedMap(folder, "Edited");
	PackageManager packages { GameLaunchInfo() };
	std::string target = folder.Path("Target.unr");
	WriteTestFile(target, "kept");
	EXPECT_EQ(FirstErrorLine([&] { SaveEditedMap(&packages, original, { NameString("Ghost") }, target); }),
		"The map's file " + original + " holds no actor Ghost");
	EXPECT_EQ(ReadTestFile(target), "kept");
	EXPECT_FALSE(fs::exists(target + ".old"));

	// The tables read, then the file replaced by another map: its bytes are not given the flags.
	Package* file = GC::New<Package>(&packages, NameString("Edited"), original);
	GCRoot root(file);
	TempFolder other;
	std::string replacement = WriteEditedMap(other, "Other");
	fs::rename(replacement, original);
	file->ExportTable[0].ObjectFlags |= Engine::DeletedActorFlag;
	EXPECT_EQ(FirstErrorLine([&] { PackageWriter(file).WriteFileWithFlags(target); }),
		"The file of package Edited changed since it was read: " + original);
	EXPECT_EQ(ReadTestFile(target), "kept");
}

// Saving through a symbolic link writes the file it leads to, and keeps that file's ".old" beside it;
// the link stays a link.
TEST(EditorMapSaveTest, ASaveThroughALinkWritesItsTarget)
{
	TempFolder folder;
	std::string original = WriteEditedMap(folder, "Edited");
	fs::create_directories(folder.Root / "Real");
	std::string real = folder.Path("Real/Map.unr");
	WriteTestFile(real, "old map");
	std::string link = folder.Path("Link.unr");
	fs::create_symlink(fs::path("Real") / "Map.unr", link);
	PackageManager packages { GameLaunchInfo() };

	SavedMapFile saved = SaveEditedMap(&packages, original, { NameString("Trigger1") }, link);
	EXPECT_EQ(saved.Path, (folder.Root / "Real" / "Map.unr").string());
	EXPECT_TRUE(fs::is_symlink(link));
	EXPECT_EQ(ReadTestFile(real + ".old"), "old map");
	EXPECT_EQ(ReadTestFile(real).size(), ReadTestFile(original).size());
	EXPECT_FALSE(fs::exists(link + ".old"));
}

// The probe runs the same save on a game folder's map and says what it wrote.
TEST(EditorMapSaveTest, TheProbeSavesAMapWithTheNamedActorsDeleted)
{
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	TempFolder folder;
	std::string map = WriteEditedMap(folder, "Edited");
	std::string out = folder.Path("Out.unr");
	std::vector<std::string> args = { "editor-save", game.Root.string(), "--game", game.Options.Game, "--engine",
		std::to_string(game.Options.EngineVersion), "--build", std::to_string(game.Info.BuildVersion), map, out, "--delete", "Trigger0",
		"--delete", "Light0" };
	ProbeResult result = RunProbe(VE_PROBE_PATH, args);
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	PackageManager packages { GameLaunchInfo() };
	Package* file = GC::New<Package>(&packages, NameString("Edited"), map);
	GCRoot root(file);
	size_t exports = file->ExportTable.size();
	std::string expected = "saved " + out + "\nbytes " + std::to_string(fs::file_size(map)) + "\nexports " + std::to_string(exports) +
		"\nchanged exports 2\n";
	for (size_t i = 0; i < exports; i++)
	{
		std::string name = file->GetNameEntry(file->ExportTable[i].ObjectName).Name.ToString();
		if (name == "Light0" || name == "Trigger0")
			expected += "changed export " + std::to_string(i) + " Edited.MyLevel." + name + " flags deleted\n";
	}
	expected += "unchanged exports " + std::to_string(exports - 2) + "\n";
	EXPECT_EQ(result.Out, expected);

	args.pop_back();
	args.pop_back();
	args.push_back("--delete");
	ProbeResult usage = RunProbe(VE_PROBE_PATH, args);
	EXPECT_EQ(usage.ExitCode, 1);
	EXPECT_EQ(usage.Err.rfind("usage: editor-save", 0), 0u) << usage.Err;
}
