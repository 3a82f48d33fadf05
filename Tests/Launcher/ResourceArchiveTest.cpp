/*
 * Checks the resource archive from two sides. The first tests write small zip files into a
 * temporary folder, or choose the places to search, and call ResourceArchive in this process. The
 * last one starts the probe program, takes the listing it prints for the built archive, and
 * compares sizes and decoded pictures with what the engine needs. Errors are compared by their
 * first line, often only by its beginning, so the detail after that may differ.
 */
#include "Launcher/ResourceArchive.h"

#include "Support/ErrorText.h"
#include "Support/HomeScope.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Utils/File.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sstream>

namespace
{
	// Writes a zip file with the given members (name, bytes), stored without compression.
	void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
	{
		int error = 0;
		zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
		ASSERT_NE(archive, nullptr);
		for (const auto& [name, bytes] : members)
		{
			// The last argument 0 leaves the bytes with the caller: libzip keeps only the pointer
			// and reads through it in zip_close. The members must therefore outlive that call,
			// which is why the loop binds references and not copies.
			zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
			zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
			ASSERT_GE(index, 0);
			// Stored members appear in the file byte for byte, so DamagedArchivesRaiseErrors can
			// find and change a word of the text in the finished zip.
			zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
		}
		// The file is written here, so an error in reading the sources or writing to disk shows up
		// only in this result.
		ASSERT_EQ(zip_close(archive), 0);
	}

	std::string Text(const std::vector<uint8_t>& bytes)
	{
		return std::string(bytes.begin(), bytes.end());
	}
}

TEST(ResourceArchiveTest, MembersAreReadByExactNameIntoMemory)
{
	TempFolder folder;
	std::string path = folder.Path("test.pk3");
	WriteZip(path, { { "theme/Theme.css", "body { }" }, { "icon.png", std::string(40, 'x') } });
	// The second argument bounds the size of a member that may be read: the 8 bytes of the style
	// sheet fit into 32, the 40 bytes of the icon do not. The bound does not keep the icon out of
	// GetMembers.
	ResourceArchive archive(path, 32);

	std::vector<ResourceArchive::Member> members = archive.GetMembers();
	ASSERT_EQ(members.size(), 2u);
	EXPECT_EQ(members[0].Name, "theme/Theme.css");
	EXPECT_EQ(members[0].Size, 8u);
	EXPECT_EQ(members[1].Size, 40u);

	EXPECT_EQ(Text(archive.Read("theme/Theme.css")), "body { }");
	// Near misses: another case, the file name without its folder, a leading slash, and the folder
	// alone. None of them may be matched to the stored name.
	for (const char* name : { "theme/theme.css", "Theme.css", "/theme/Theme.css", "theme", "" })
	{
		SCOPED_TRACE(name);
		EXPECT_EQ(FirstErrorLine([&] { archive.Read(name); }), std::string("Could not load ") + name);
	}
	// Larger than the archive's bound: refused before anything is read.
	EXPECT_EQ(FirstErrorLine([&] { archive.Read("icon.png"); }).rfind("Could not load icon.png: it is larger than 32 bytes", 0), 0u);
	// Nothing was written beside the archive.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root), std::filesystem::directory_iterator()), 1);
}

TEST(ResourceArchiveTest, DamagedArchivesRaiseErrors)
{
	TempFolder folder;
	WriteTestFile(folder.Path("notzip.pk3"), "this is not a zip file at all");
	EXPECT_EQ(FirstErrorLine([&] { ResourceArchive archive(folder.Path("notzip.pk3")); }).rfind("Could not open the resource archive", 0), 0u);
	EXPECT_EQ(FirstErrorLine([&] { ResourceArchive archive(folder.Path("missing.pk3")); }).rfind("Could not open the resource archive", 0), 0u);

	// A member whose stored bytes were changed after the archive was written: its checksum fails.
	std::string path = folder.Path("damaged.pk3");
	WriteZip(path, { { "a.txt", "The quick brown fox" } });
	std::string bytes = ReadTestFile(path);
	ASSERT_NE(bytes.find("quick"), std::string::npos);
	// One byte is replaced by one byte, so the sizes and offsets in the zip stay right and only
	// the checksum of the member no longer agrees.
	bytes[bytes.find("quick")] = 'Q';
	WriteTestFile(path, bytes);
	// Opening must still succeed, as this line stands outside FirstErrorLine; the damage comes to
	// light only when the member is read.
	ResourceArchive archive(path);
	EXPECT_EQ(FirstErrorLine([&] { archive.Read("a.txt"); }).rfind("Could not load a.txt: ", 0), 0u);
}

TEST(ResourceArchiveTest, SearchPlacesInOrder)
{
	HomeScope home;
	// The path is joined to the file name without a slash below, so it has to end in one.
	std::string exe = get_exe_path();
	struct Case
	{
		const char* DataHome; // null: unset
		std::string Third;
	};
	// Only the absolute path replaces the default below the home folder; a relative value counts
	// as if the variable were unset.
	const Case cases[] = {
		{ nullptr, home.Folder.Path(".local/share/veltrinengine/VeltrinEngine.pk3") },
		{ "/data/home", "/data/home/veltrinengine/VeltrinEngine.pk3" },
		{ "relative/data", home.Folder.Path(".local/share/veltrinengine/VeltrinEngine.pk3") },
		{ "", home.Folder.Path(".local/share/veltrinengine/VeltrinEngine.pk3") },
	};
	const char* old = std::getenv("XDG_DATA_HOME");
	// Copied because setenv and unsetenv may invalidate the pointer that getenv returned.
	std::string saved = old ? old : "";
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.DataHome ? c.DataHome : "(unset)");
		if (c.DataHome)
			setenv("XDG_DATA_HOME", c.DataHome, 1);
		else
			unsetenv("XDG_DATA_HOME");
		EXPECT_EQ(ResourceArchive::SearchPaths(),
			(std::vector<std::string>{ exe + "VeltrinEngine.pk3", "/usr/share/veltrinengine/VeltrinEngine.pk3", c.Third }));
	}
	// The environment belongs to the whole process, so later tests would see the last case if it
	// were not put back.
	if (old)
		setenv("XDG_DATA_HOME", saved.c_str(), 1);
	else
		unsetenv("XDG_DATA_HOME");
}

TEST(ResourceArchiveTest, TheBuiltArchiveHoldsTheIconsFontsBannerAndEditorIcons)
{
	ProbeResult resources = RunProbe(VE_PROBE_PATH, { "resources" });
	ASSERT_EQ(resources.ExitCode, 0) << resources.Err;
	std::istringstream lines(resources.Out);
	std::string first;
	std::getline(lines, first);
	EXPECT_EQ(first, "archive " + std::filesystem::path(VE_PROBE_PATH).parent_path().string() + "/VeltrinEngine.pk3");
	std::map<std::string, uint64_t> sizes;
	std::string name;
	uint64_t size = 0;
	// Each line is a name and a size parted by a blank; reading ends at the first pair that does
	// not parse, so a member name with a blank in it would cut the list short.
	while (lines >> name >> size)
		sizes[name] = size;
	for (const NotoFontResourceLoader::FontFile& font : NotoFontResourceLoader::FontFiles)
	{
		std::string system = std::string(NotoFontResourceLoader::DefaultFolder) + "/" + font.FileName;
		// A name that is not in the archive gives 0 through operator[], so the comparison fails
		// with the font's name. The other side needs the font installed on this machine, as
		// file_size throws for a missing file.
		EXPECT_EQ(sizes[font.ArchiveName], std::filesystem::file_size(system)) << font.ArchiveName;
	}
	for (int pixels : { 16, 24, 32, 48, 64, 128, 256 })
	{
		std::string icon = "veltrin-engine-icon-" + std::to_string(pixels) + ".png";
		SCOPED_TRACE(icon);
		EXPECT_GT(sizes[icon], 0u);
		// The listing only proves that bytes are there; this call has the probe decode them and
		// report width and height.
		ProbeResult image = RunProbe(VE_PROBE_PATH, { "resource-image", icon });
		EXPECT_EQ(image.Out, "size " + std::to_string(pixels) + " " + std::to_string(pixels) + "\n") << image.Err;
	}
	// The launcher banner and the editor's tool icons.
	struct Picture
	{
		const char* Name;
		int Width, Height;
	};
	const Picture pictures[] = {
		{ "veltrin-engine-banner.png", 1024, 128 },
		{ "editor/new.png", 24, 24 },
		{ "editor/open.png", 24, 24 },
		{ "editor/save.png", 24, 24 },
		{ "editor/select.png", 24, 24 },
		{ "editor/view3d.png", 24, 24 },
		{ "editor/viewtop.png", 24, 24 },
		{ "editor/viewfront.png", 24, 24 },
		{ "editor/viewside.png", 24, 24 },
	};
	for (const Picture& picture : pictures)
	{
		SCOPED_TRACE(picture.Name);
		EXPECT_GT(sizes[picture.Name], 0u);
		ProbeResult image = RunProbe(VE_PROBE_PATH, { "resource-image", picture.Name });
		EXPECT_EQ(image.Out, "size " + std::to_string(picture.Width) + " " + std::to_string(picture.Height) + "\n") << image.Err;
	}
	size_t banners = 0, editorIcons = 0;
	// Counts over the whole listing, so a second banner or a ninth editor icon fails too. The
	// eight are the editor pictures of the table above; a new one needs a row there and a higher
	// count here.
	for (const auto& [member, bytes] : sizes)
	{
		banners += member.find("banner") != std::string::npos ? 1 : 0;
		editorIcons += member.rfind("editor/", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(banners, 1u);
	EXPECT_EQ(editorIcons, 8u);
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "resource-image", "missing.png" }).ExitCode, 1);
}
