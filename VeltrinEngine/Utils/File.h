#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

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
	// Pushes buffered writes to the disk. A failed write or flush raises "Could not write <path>: <reason>".
	virtual void Flush() {}

	static std::shared_ptr<File> OpenExisting(const std::string& path);
	static std::shared_ptr<File> CreateAlways(const std::string& path);
	// A new file in path's folder, under a name of its own (temporaryPath) that no other writer of this
	// process or another one uses: created exclusively, so no file already there is touched. It is for a
	// write that replaces path once complete, and its write errors name path. "Could not create <path>"
	// when no such file can be made. It has the permissions (and, where the process may set them, the owner
	// and group) of the file at path. Temporary files of path that a process no longer running left (one
	// killed during a save) are removed first.
	static std::shared_ptr<File> CreateTemporaryBeside(const std::string& path, std::string& temporaryPath);

	static Array<uint8_t> ReadAllBytes(const std::string& path);
	static std::string ReadAllText(const std::string& path);
	static Array<std::string> ReadAllLines(const std::string& path);

	// Writes a whole file. The bytes go to a temporary file beside it that replaces the target only once
	// complete, so a failed write leaves the old file as it was.
	static void WriteAllBytes(const std::string& path, const void* data, size_t size);
	static void WriteAllText(const std::string& path, const std::string& text);

	// The file a write to path replaces: path itself, or, where path is a symbolic link (of a link), the
	// file the links lead to, so that a save through a link writes its target and leaves the link. A
	// relative target is taken from the link's folder; "Too many symbolic links at <path>" past 40 links.
	static std::string FollowLinks(const std::string& path);

	static bool TryRemove(const std::string& path);
	static void Remove(const std::string& path);
	static void Rename(const std::string& from, const std::string& to);
};

// File over a C standard I/O stream; created only by File::OpenExisting and File::CreateAlways.
class FileImpl : public File
{
public:
	// name: the file that write errors name.
	FileImpl(FILE* handle, std::string name) : Handle(handle), Name(std::move(name)) {}
	~FileImpl() override;

	int64_t Size() override;
	void Read(void* buffer, size_t count) override;
	void Write(const void* data, size_t count) override;
	void Seek(int64_t offset, int origin) override;
	int64_t Tell() override;
	void Flush() override;

	FILE* Handle = nullptr;
	std::string Name;

private:
	// "Could not write <name>: <reason>", the reason from errno.
	[[noreturn]] void ThrowWriteError();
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
