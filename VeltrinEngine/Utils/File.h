#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// A binary file opened for reading or writing; errors are raised through Exception::Throw.
class File
{
public:
	virtual ~File() = default;

	virtual int64_t Size() = 0;
	virtual void Read(void* buffer, size_t count) = 0;
	virtual void Write(const void* data, size_t count) = 0;
	// origin 1 seeks from the current position, 2 from the end, anything else from the start.
	virtual void Seek(int64_t offset, int origin) = 0;
	virtual int64_t Tell() = 0;
	// Pushes buffered writes to the disk; a failure raises "fwrite failed".
	virtual void Flush() {}

	static std::shared_ptr<File> OpenExisting(const std::string& path);
	static std::shared_ptr<File> CreateAlways(const std::string& path);

	static Array<uint8_t> ReadAllBytes(const std::string& path);
	static std::string ReadAllText(const std::string& path);
	static Array<std::string> ReadAllLines(const std::string& path);

	// Writes a whole file. The bytes go to a temporary file beside it that replaces the target only once
	// complete, so a failed write leaves the old file as it was.
	static void WriteAllBytes(const std::string& path, const void* data, size_t size);
	static void WriteAllText(const std::string& path, const std::string& text);

	static bool TryRemove(const std::string& path);
	static void Remove(const std::string& path);
	static void Rename(const std::string& from, const std::string& to);
};

// File over a C standard I/O stream; created only by File::OpenExisting and File::CreateAlways.
class FileImpl : public File
{
public:
	explicit FileImpl(FILE* handle) : Handle(handle) {}
	~FileImpl() override;

	int64_t Size() override;
	void Read(void* buffer, size_t count) override;
	void Write(const void* data, size_t count) override;
	void Seek(int64_t offset, int origin) override;
	int64_t Tell() override;
	void Flush() override;

	FILE* Handle = nullptr;
};

class Directory
{
public:
	// Creates the folder and any missing parents; an existing entry of that name is accepted.
	static void Create(const std::string& path);
};

class OS
{
public:
	// $HOME/.config (not created here).
	static std::filesystem::path GetConfigFolder();

	// The first of the system font folders holding fileName, or the empty string.
	static std::string FindTrueTypeFont(const std::string& fileName);
	static std::string DefaultTrueTypeFontName();
};

// The folder of the running executable, with a trailing "/".
std::string get_exe_path();
