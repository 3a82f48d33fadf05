#pragma once

// The listing of a game's folders that the package manager and its ini and localisation files share.

#include "Utils/Array.h"

#include <filesystem>
#include <system_error>

namespace GameFolderListing
{
	// The entries of a folder, in listing order; a missing folder has none. Entries whose type the listing
	// leaves open, and links, are judged by their status.
	inline Array<std::filesystem::directory_entry> ListFolder(const std::filesystem::path& folder)
	{
		Array<std::filesystem::directory_entry> entries;
		std::error_code ec;
		if (!std::filesystem::is_directory(folder, ec))
			return entries;
		for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
			entries.push_back(entry);
		return entries;
	}

	inline bool IsRegularFile(const std::filesystem::directory_entry& entry)
	{
		std::error_code ec;
		return entry.is_regular_file(ec);
	}
}
