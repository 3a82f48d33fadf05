#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Support/ProbeRun.h"
#include "UObject/UClass.h"
#include "UObject/UTextBuffer.h"

#include <filesystem>

namespace
{
	constexpr uint32_t EditorOnly = 0x00100000 | 0x00200000;

	// Engine with the script class Palette (no tagged values; its colours follow in native form), and
	// TexPkg with a palette in a group, whose colours are followed by three bytes no palette reads.
	struct SavingUnreadDataTest : testing::Test
	{
		SavingUnreadDataTest()
		{
			BuildMiniCore().Save(In.Path("Core.u"));
			ScriptPackageBuilder engine;
			engine.AddClass("Palette", engine.ClassImport("Core", "Object"), {});
			engine.Save(In.Path("Engine.u"));

			ScriptPackageBuilder textures;
			int32_t palette = textures.ClassImport("Engine", "Palette");
			int32_t group = textures.AddObject(textures.ClassImport("Core", "Package"), "Fonts");
			ByteWriter data;
			data.Index(textures.B.Name("None"));
			data.Index(256);
			for (int i = 0; i < 256; i++)
				data.U32(0xFF000000u | static_cast<uint32_t>(i));
			data.Append(std::vector<uint8_t>{ 0xAB, 0xCD, 0xEF });
			textures.B.AddExport(palette, 0, group, "Pal0", 0, data.Bytes);
			textures.Save(In.Path("TexPkg.u"));
		}

		Package* Open(const std::string& name)
		{
			if (!Packages)
			{
				Packages = std::make_unique<PackageManager>(GameLaunchInfo());
				Packages->ScanFolder(In.Root.string(), "*.u");
			}
			return Packages->GetPackage(NameString(name));
		}

		TempFolder In;
		TempFolder Out;
		std::unique_ptr<PackageManager> Packages;
	};
}

// Bytes after the tagged properties that the class does not read are data the save would drop: the save
// names the export and leaves the file at the path byte for byte, with no ".old" and no temporary file.
TEST_F(SavingUnreadDataTest, ExportWithUnreadBytesIsRefusedAndTheOldFileStays)
{
	const std::string refusal = "Cannot save TexPkg: the data of Fonts.Pal0 (Palette) is not fully understood";
	std::string out = Out.Path("TexPkg.u");
	WriteTestFile(out, "old contents");
	ProbeResult saved = RunProbe(VE_PROBE_PATH, { "package-roundtrip", In.Path("TexPkg.u"), out });
	EXPECT_EQ(saved.ExitCode, 1);
	EXPECT_EQ(saved.Out, "");
	EXPECT_EQ(saved.Err.substr(saved.Err.rfind('\n', saved.Err.size() - 2) + 1), refusal + "\n") << saved.Err;
	EXPECT_EQ(ReadTestFile(out), "old contents");
	EXPECT_FALSE(std::filesystem::exists(out + ".old"));
	EXPECT_EQ(FilesIn(Out), std::set<std::string>{ "TexPkg.u" });

	// Over its own file, through the package.
	Package* package = Open("TexPkg");
	std::string path = In.Path("TexPkg.u");
	std::string original = ReadTestFile(path);
	UObject* palette = package->GetUObject(NameString("Palette"), NameString("Pal0"));
	ASSERT_NE(palette, nullptr);
	EXPECT_EQ(palette->UnreadBytes, 3); // the bytes after the colours
	EXPECT_EQ(ErrorOf([&] { PackageWriter(package).WriteAll(""); }), refusal);
	EXPECT_EQ(ErrorOf([&] { package->Save(palette, ""); }), refusal);
	EXPECT_EQ(ReadTestFile(path), original);
	EXPECT_FALSE(std::filesystem::exists(path + ".old"));
	EXPECT_EQ(FilesIn(In), (std::set<std::string>{ "Core.u", "Engine.u", "TexPkg.u" }));

	// A save that does not write the palette is not concerned by it.
	EXPECT_EQ(ErrorOf([&] { package->Save(package->GetUObject(NameString("Package"), NameString("Fonts")), Out.Path("Group.u")); }), "");
}

// An export whose load failed, or whose object could not be created, is refused the same way.
TEST_F(SavingUnreadDataTest, ExportsThatDidNotLoadAreRefused)
{
	ScriptPackageBuilder broken;
	int32_t object = broken.ClassImport("Core", "Object");
	broken.AddObject(object, "Good");
	// A tag whose name index lies outside the name table.
	broken.B.AddExport(object, 0, 0, "Bad", 0, { 0x3F });
	broken.Save(In.Path("Broken.u"));
	ScriptPackageBuilder orphan;
	// An object of a class that no package holds.
	orphan.AddObject(orphan.ClassImport("Nowhere", "Thing"), "Lost");
	orphan.Save(In.Path("Orphan.u"));

	EXPECT_EQ(ErrorOf([&] { PackageWriter(Open("Broken")).WriteAll(Out.Path("Broken.u")); }),
		"Cannot save Broken: the data of Bad (Object) is not fully understood");
	EXPECT_EQ(ErrorOf([&] { PackageWriter(Open("Orphan")).WriteAll(Out.Path("Orphan.u")); }),
		"Cannot save Orphan: the data of Lost (Thing) is not fully understood");
	EXPECT_FALSE(std::filesystem::exists(Out.Path("Broken.u")));
	EXPECT_FALSE(std::filesystem::exists(Out.Path("Orphan.u")));
}

// A rewrite of the whole package keeps every export: the text buffer holding a class's source carries the
// editor-only flags that keep an object out of a saved game, and a class that reads all its data passes.
TEST_F(SavingUnreadDataTest, WholePackageRewriteKeepsEditorOnlyTextBuffers)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t cls = pkg.AddClass("Holder", object, { { "IntProperty", "Count" } });
	ByteWriter text;
	text.Index(pkg.B.Name("None"));
	text.I32(3);
	text.I32(4);
	const std::string source = "class Holder extends Object;\r\nvar int Count;\r\n";
	text.Index(static_cast<int32_t>(source.size() + 1));
	text.Append(source.data(), source.size());
	text.U8(0);
	int32_t buffer = pkg.B.AddExport(pkg.ClassImport("Core", "TextBuffer"), 0, cls, "ScriptText", EditorOnly, text.Bytes);
	// The class's ScriptText follows its SuperField and Next (one byte each here).
	pkg.B.Export(cls).Data[2] = static_cast<uint8_t>(buffer);
	pkg.Save(In.Path("Src.u"));

	Package* package = Open("Src");
	UClass* holder = package->GetClass(NameString("Holder"));
	ASSERT_NE(holder, nullptr);
	ASSERT_NE(holder->ScriptText, nullptr);
	PackageWriter writer(package);
	writer.WriteAll(Out.Path("Src.u"));
	EXPECT_EQ(writer.ExportTable.size(), package->ExportTable.size());

	BuildMiniCore().Save(Out.Path("Core.u"));
	PackageManager saved{ GameLaunchInfo() };
	saved.ScanFolder(Out.Root.string(), "*.u");
	UClass* reloaded = saved.GetPackage(NameString("Src"))->GetClass(NameString("Holder"));
	ASSERT_NE(reloaded, nullptr);
	ASSERT_NE(reloaded->ScriptText, nullptr);
	EXPECT_EQ(reloaded->ScriptText->Text, source);
	EXPECT_EQ(reloaded->ScriptText->Pos, 3);
	EXPECT_EQ(static_cast<uint32_t>(reloaded->ScriptText->Flags) & EditorOnly, EditorOnly);

	// A save of chosen objects still leaves editor-only objects out.
	PackageWriter chosen(package);
	chosen.Write(holder, Out.Path("Chosen.u"));
	for (UObject* exported : chosen.ExportObjects)
		EXPECT_NE(exported, holder->ScriptText);
}
