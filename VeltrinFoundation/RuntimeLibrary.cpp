#include "VeltrinFoundation/RuntimeLibrary.h"

#include "RuntimeSonames.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace
{
	bool IsFile(const std::string& path)
	{
		struct stat status = {};
		return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
	}

	// The class and machine of an ELF file (bytes 4 and 18-19 of its header); empty when it is none.
	std::string ElfKind(const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		char header[20] = {};
		if (!file.read(header, sizeof(header)) || std::memcmp(header, "\x7f" "ELF", 4) != 0)
			return {};
		return std::string(header + 4, 1) + std::string(header + 18, 2);
	}

	// The libraries of this program's own kind: a 32-bit library of the same soname does not count.
	bool IsUsable(const std::string& path)
	{
		static const std::string own = ElfKind("/proc/self/exe");
		return IsFile(path) && (own.empty() || ElfKind(path) == own);
	}

	std::string InFolders(const std::string& folders, const std::string& soname)
	{
		std::istringstream list(folders);
		std::string folder;
		while (std::getline(list, folder, ':'))
		{
			std::string path = (folder.empty() ? std::string(".") : folder) + "/" + soname;
			if (IsUsable(path))
				return path;
		}
		return {};
	}

	uint32_t ReadWord(const std::string& data, size_t offset)
	{
		uint32_t value = 0;
		std::memcpy(&value, data.data() + offset, sizeof(value));
		return value;
	}

	// The loader's cache, in the form that glibc's ldconfig writes ("glibc-ld.so.cache1.1", alone or behind
	// the old form's table): 48 bytes of header, then 24-byte entries whose soname and path are offsets of
	// texts counted from the header's start. A damaged cache finds nothing.
	std::string InLoaderCache(const std::string& soname)
	{
		static const std::string cache = [] {
			std::ifstream file("/etc/ld.so.cache", std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		}();
		const std::string magic = "glibc-ld.so.cache1.1";
		size_t start = cache.find(magic);
		constexpr size_t HeaderSize = 48, EntrySize = 24;
		if (start == std::string::npos || cache.size() - start < HeaderSize)
			return {};
		uint64_t count = ReadWord(cache, start + 20);
		if (count > (cache.size() - start - HeaderSize) / EntrySize)
			return {};
		auto text = [&](uint32_t offset) -> std::string {
			if (offset >= cache.size() - start)
				return {};
			const char* begin = cache.data() + start + offset;
			return std::string(begin, strnlen(begin, cache.size() - start - offset));
		};
		for (uint64_t i = 0; i < count; i++)
		{
			size_t entry = start + HeaderSize + i * EntrySize;
			if (text(ReadWord(cache, entry + 4)) != soname)
				continue;
			std::string path = text(ReadWord(cache, entry + 8));
			if (IsUsable(path))
				return path;
		}
		return {};
	}
}

std::string FindRuntimeLibraryFile(const std::string& soname)
{
	if (soname.find('/') != std::string::npos)
		return IsUsable(soname) ? soname : std::string();
	const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
	std::string found = libraryPath ? InFolders(libraryPath, soname) : std::string();
	if (found.empty())
		found = InLoaderCache(soname);
	if (found.empty())
		found = InFolders(VELTRIN_RUNTIME_LIBRARY_FOLDERS ":/lib64:/usr/lib64:/lib:/usr/lib", soname);
	return found;
}
