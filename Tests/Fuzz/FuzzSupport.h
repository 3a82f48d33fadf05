#pragma once

// Helpers shared by the fuzz targets. Header-only, so that a target builds from its one source against
// libFuzzer or against the replay main alike.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz
{
	// Splits an input made of several texts (an ini file and the file it is merged into, a base and a
	// travel URL) at each line "%%"; the last part takes the rest, separators included.
	inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts)
	{
		static const std::string separator = "\n%%\n";
		std::string text(reinterpret_cast<const char*>(data), size);
		std::vector<std::string> parts;
		size_t start = 0;
		while (parts.size() + 1 < maxParts)
		{
			size_t found = text.find(separator, start);
			if (found == std::string::npos)
				break;
			parts.push_back(text.substr(start, found - start));
			start = found + separator.size();
		}
		parts.push_back(text.substr(start));
		parts.resize(maxParts);
		return parts;
	}

	// A folder of the process for the files a target writes, removed when the process ends.
	class ScratchFolder
	{
	public:
		static ScratchFolder& Get()
		{
			static ScratchFolder folder;
			return folder;
		}

		std::string Path(const std::string& name) const { return (Root / name).string(); }

		// Writes bytes to a file of the folder with the C library and returns its path.
		std::string Write(const std::string& name, const std::string& bytes) const
		{
			std::string path = Path(name);
			FILE* file = std::fopen(path.c_str(), "wb");
			if (!file)
				Fail("cannot create " + path);
			size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
			if (std::fclose(file) != 0 || written != bytes.size())
				Fail("cannot write " + path);
			return path;
		}

		ScratchFolder(const ScratchFolder&) = delete;
		ScratchFolder& operator=(const ScratchFolder&) = delete;

	private:
		// In memory where the system offers it: the engine syncs every file it writes, which on a disk
		// would cost more than the code under test.
		ScratchFolder()
		{
			std::error_code error;
			std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
			std::string pattern = (base / "ve_fuzz_XXXXXX").string();
			if (!mkdtemp(pattern.data()))
				Fail("mkdtemp failed");
			Root = pattern;
		}

		~ScratchFolder()
		{
			std::error_code ignored;
			std::filesystem::remove_all(Root, ignored);
		}

		// A failure of the harness itself, not of the code under test.
		[[noreturn]] static void Fail(const std::string& message)
		{
			std::fprintf(stderr, "fuzz harness: %s\n", message.c_str());
			std::abort();
		}

		std::filesystem::path Root;
	};

	// Stops the run when a property that must hold for every input does not: libFuzzer saves the input.
	inline void Check(bool condition, const char* what)
	{
		if (!condition)
		{
			std::fprintf(stderr, "fuzz check failed: %s\n", what);
			std::abort();
		}
	}
}
