/*
 * Opens a zip archive through the libzip functions found at run time and serves its members as
 * resources to the widget toolkit. A ResourceArchive holds one open handle from constructor to
 * destructor, and its methods look up and read members through it. ArchiveResourceLoader shares
 * ownership of such an archive and forwards font and file requests to its Read. When no path is
 * given, the search list is walked in order and the first regular file wins. Failures are raised
 * as exceptions whose text names the archive or the member.
 */
#include "Launcher/ResourceArchive.h"

#include "Utils/Exception.h"
#include "Utils/File.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include "Launcher/ZipLibrary.h"

#include <cstdlib>
#include <filesystem>

// The other methods call libzip without testing Loaded again: they need a constructed object, and
// construction ends here when the library is absent.
ResourceArchive::ResourceArchive(const std::string& path, uint64_t memberLimit) : Path(path), MemberLimit(memberLimit)
{
	if (!Zip().Loaded)
		Exception::Throw("Could not open the resource archive " + path + ": " + ZipLibrary::Sonames[0] + " could not be opened");
	int error = 0;
	// A failed open returns no handle to ask for the reason, only the code in error, which has to
	// be turned into text through a zip_error_t.
	Archive = Zip().zip_open(path.c_str(), ZIP_RDONLY, &error);
	if (!Archive)
	{
		zip_error_t details;
		Zip().zip_error_init_with_code(&details, error);
		// The text belongs to details, so it is copied into a string before zip_error_fini
		// releases it.
		std::string reason = Zip().zip_error_strerror(&details);
		Zip().zip_error_fini(&details);
		Exception::Throw("Could not open the resource archive " + path + ": " + reason);
	}
}

ResourceArchive::~ResourceArchive()
{
	// Discarding closes the handle without writing anything back. A constructor that raised never
	// gets here, so the handle is not null.
	Zip().zip_discard(Archive);
}

std::vector<ResourceArchive::Member> ResourceArchive::GetMembers() const
{
	std::vector<Member> members;
	zip_int64_t count = Zip().zip_get_num_entries(Archive, 0);
	for (zip_int64_t i = 0; i < count; i++)
	{
		zip_stat_t stat;
		// An entry whose name cannot be read is left out, so the list can be shorter than count.
		// An unknown size is reported as 0, the same as for an empty member.
		if (Zip().zip_stat_index(Archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_NAME))
			members.push_back({ stat.name, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0 });
	}
	return members;
}

bool ResourceArchive::Contains(const std::string& name) const
{
	// libzip gives -1 for a name it does not find, and 0 is a valid index, hence the comparison
	// with >= 0.
	return Zip().zip_name_locate(Archive, name.c_str(), 0) >= 0;
}

std::vector<uint8_t> ResourceArchive::Read(const std::string& name) const
{
	// Exact names only: no case folding, no directory stripping.
	zip_int64_t index = Zip().zip_name_locate(Archive, name.c_str(), 0);
	zip_stat_t stat;
	if (index < 0 || Zip().zip_stat_index(Archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
		Exception::Throw("Could not load " + name);
	// This comes before the buffer is allocated, so an oversized stated size costs no memory. A
	// member of exactly MemberLimit bytes is still accepted.
	if (stat.size > MemberLimit)
		Exception::Throw("Could not load " + name + ": it is larger than " + std::to_string(MemberLimit) + " bytes");

	zip_file_t* file = Zip().zip_fopen_index(Archive, static_cast<zip_uint64_t>(index), 0);
	if (!file)
		Exception::Throw("Could not load " + name + ": " + Zip().zip_strerror(Archive));
	// The stated size is only trusted as far as the bound. Reading goes on until the member's end, where
	// its checksum is tested; data running longer than stated is refused.
	std::vector<uint8_t> bytes(static_cast<size_t>(stat.size) + 1);
	// The buffer is one byte longer than stated. With a stated size of 10, ten bytes of data end
	// with total 10 and pass, while twelve bytes fill all 11 places and fail the comparison below.
	zip_uint64_t total = 0;
	zip_int64_t read = 0;
	do
	{
		read = Zip().zip_fread(file, bytes.data() + total, bytes.size() - total);
		if (read > 0)
			total += static_cast<zip_uint64_t>(read);
	} while (read > 0 && total < bytes.size());
	// The error text belongs to the open member, so it is copied before the close. Closing before
	// the checks below keeps the handle from leaking when they raise.
	std::string reason = read < 0 ? Zip().zip_file_strerror(file) : std::string();
	Zip().zip_fclose(file);
	if (read < 0)
		Exception::Throw("Could not load " + name + ": " + reason);
	if (total != stat.size)
		Exception::Throw("Could not load " + name + ": its data does not match its stated size");
	// Drops the spare byte, so an empty member gives an empty vector.
	bytes.resize(static_cast<size_t>(total));
	return bytes;
}

std::vector<std::string> ResourceArchive::SearchPaths()
{
	// The file name is appended directly to the executable's folder, which therefore has to end
	// with a separator.
	std::vector<std::string> paths = { get_exe_path() + "VeltrinEngine.pk3", "/usr/share/veltrinengine/VeltrinEngine.pk3" };
	// A relative data folder is not a valid setting; the default serves then.
	const char* dataHome = std::getenv("XDG_DATA_HOME");
	if (dataHome && std::filesystem::path(dataHome).is_absolute())
		paths.push_back((std::filesystem::path(dataHome) / "veltrinengine" / "VeltrinEngine.pk3").string());
	else if (const char* home = std::getenv("HOME"))
		paths.push_back((std::filesystem::path(home) / ".local" / "share" / "veltrinengine" / "VeltrinEngine.pk3").string());
	return paths;
}

std::string ResourceArchive::Find()
{
	for (const std::string& path : SearchPaths())
	{
		// With the error_code overload, a place that cannot be examined counts as having no
		// archive instead of ending the search with an exception.
		std::error_code error;
		if (std::filesystem::is_regular_file(path, error))
			return path;
	}
	return {};
}

ArchiveResourceLoader::ArchiveResourceLoader(std::shared_ptr<ResourceArchive> archive) : Archive(std::move(archive))
{
}

std::unique_ptr<ArchiveResourceLoader> ArchiveResourceLoader::FromSearch()
{
	// The search runs again for the message only when nothing was found.
	std::string path = ResourceArchive::Find();
	if (path.empty())
	{
		std::string searched;
		for (const std::string& place : ResourceArchive::SearchPaths())
			searched += (searched.empty() ? "" : ", ") + place;
		Exception::Throw("Could not find VeltrinEngine.pk3 (searched " + searched + ")");
	}
	return std::make_unique<ArchiveResourceLoader>(std::make_shared<ResourceArchive>(path));
}

// The requested name is ignored. The fonts are read from the archive again on every call, and one
// that cannot be read makes the whole call raise.
std::vector<SingleFontData> ArchiveResourceLoader::LoadFont(const std::string&)
{
	std::vector<SingleFontData> fonts;
	for (const NotoFontResourceLoader::FontFile& font : NotoFontResourceLoader::FontFiles)
		fonts.push_back({ Archive->Read(font.ArchiveName), std::string() });
	return fonts;
}

std::vector<uint8_t> ArchiveResourceLoader::ReadAllBytes(const std::string& resourceName)
{
	return Archive->Read(resourceName);
}
