#pragma once

#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

// The program's resource archive VeltrinEngine.pk3, a zip file: window icons, fonts and the theme.
// Members are found by their exact names and read whole into memory; nothing is ever extracted to disk.
class ResourceArchive
{
public:
	// Opens the archive; raises naming the file when it cannot be opened as a zip file. Members larger
	// than memberLimit bytes are refused.
	explicit ResourceArchive(const std::string& path, uint64_t memberLimit = MaxMemberSize);
	~ResourceArchive();
	ResourceArchive(const ResourceArchive&) = delete;
	ResourceArchive& operator=(const ResourceArchive&) = delete;

	// The archive holds fonts and pictures; a member larger than this is refused rather than read.
	static constexpr uint64_t MaxMemberSize = 64ull * 1024 * 1024;

	struct Member
	{
		std::string Name;
		uint64_t Size = 0;
	};
	// Every member in archive order, with its size as the archive states it.
	std::vector<Member> GetMembers() const;
	bool Contains(const std::string& name) const;
	// The bytes of the member of exactly that name; raises "Could not load NAME" when there is none,
	// when it is larger than MaxMemberSize, or when its data is damaged.
	std::vector<uint8_t> Read(const std::string& name) const;

	// The places searched, in order: beside the executable, /usr/share/veltrinengine/, and
	// $XDG_DATA_HOME/veltrinengine/ (~/.local/share/veltrinengine/ when that is unset or not absolute).
	static std::vector<std::string> SearchPaths();
	// The first archive of the search that exists; empty when there is none.
	static std::string Find();

	const std::string Path;
	const uint64_t MemberLimit;

private:
	zip* Archive = nullptr;
};

// The toolkit's resources from the archive: images and other files by member name, and for every font
// name the three Noto fonts the archive carries (under NotoFontResourceLoader's member names).
class ArchiveResourceLoader : public ResourceLoader
{
public:
	explicit ArchiveResourceLoader(std::shared_ptr<ResourceArchive> archive);
	// The loader over the archive found by the search; raises "Could not find VeltrinEngine.pk3" naming
	// the places searched when there is none.
	static std::unique_ptr<ArchiveResourceLoader> FromSearch();

	std::vector<SingleFontData> LoadFont(const std::string& name) override;
	std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) override;

	std::shared_ptr<ResourceArchive> Archive;
};
