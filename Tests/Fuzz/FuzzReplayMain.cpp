// Runs files through a fuzz target without libFuzzer: each argument is a file or a folder of files
// (the target's corpus). A crash, a sanitizer report or an escaping exception fails the run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
	void RunFile(const std::filesystem::path& path)
	{
		std::ifstream file(path, std::ios::binary);
		std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		if (!file.good() && !file.eof())
		{
			std::fprintf(stderr, "cannot read %s\n", path.c_str());
			std::exit(2);
		}
		// A buffer of exactly the input's size, so that the address sanitizer sees any read past its end.
		std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
		std::copy(bytes.begin(), bytes.end(), exact.get());
		LLVMFuzzerTestOneInput(exact.get(), bytes.size());
	}
}

int main(int argc, char** argv)
{
	std::vector<std::filesystem::path> files;
	for (int i = 1; i < argc; i++)
	{
		std::filesystem::path path = argv[i];
		if (std::filesystem::is_directory(path))
		{
			for (const auto& entry : std::filesystem::directory_iterator(path))
			{
				if (entry.is_regular_file())
					files.push_back(entry.path());
			}
		}
		else
		{
			files.push_back(path);
		}
	}
	std::sort(files.begin(), files.end());
	if (files.empty())
	{
		std::fprintf(stderr, "no inputs to replay\n");
		return 1;
	}
	for (const auto& path : files)
		RunFile(path);
	std::printf("replayed %zu inputs\n", files.size());
	return 0;
}
