#include "Utils/File.h"

#include "Utils/Exception.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <libgen.h>
#include <sstream>
#include <stdexcept>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	std::shared_ptr<File> Open(const std::string& path, const char* mode)
	{
		FILE* handle = fopen(path.c_str(), mode);
		if (!handle)
			return nullptr;
		// A folder opens as a stream on Linux but reports a nonsense size; it is not a file to read.
		struct stat info;
		if (fstat(fileno(handle), &info) != 0 || S_ISDIR(info.st_mode))
		{
			fclose(handle);
			return nullptr;
		}
		return std::make_shared<FileImpl>(handle, path);
	}

	// A file name beside path that no other writer of this process or another one uses at the same time.
	std::string TemporaryNameBeside(const std::string& path)
	{
		static std::atomic<unsigned> counter;
		return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
	}

	// The process id of a temporary file name of path's (path, ".tmp", the id, "-", a count), else 0.
	pid_t WriterOfTemporary(const std::string& name, const std::string& target)
	{
		const std::string prefix = target + ".tmp";
		if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
			return 0;
		const char* at = name.c_str() + prefix.size();
		const char* end = name.c_str() + name.size();
		long long pid = 0;
		const char* digits = at;
		for (; at < end && *at >= '0' && *at <= '9' && pid <= INT32_MAX; at++)
			pid = pid * 10 + (*at - '0');
		if (at == digits || pid <= 0 || pid > INT32_MAX || at == end || *at != '-' || ++at == end)
			return 0;
		for (; at < end; at++)
		{
			if (*at < '0' || *at > '9')
				return 0;
		}
		return static_cast<pid_t>(pid);
	}

	// Removes the temporary files of saves of path that a process left which no longer runs (one killed in
	// the middle of a save). Those of a running process (a save going on) and every other file stay.
	void RemoveStaleTemporaries(const std::string& path)
	{
		std::filesystem::path target(path);
		std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
		std::string stem = target.filename().string();
		std::error_code ec;
		std::filesystem::directory_iterator entries(folder, ec);
		if (ec)
			return;
		for (std::filesystem::directory_iterator end; entries != end; entries.increment(ec))
		{
			if (ec)
				return;
			const std::filesystem::directory_entry& entry = *entries;
			pid_t writer = WriterOfTemporary(entry.path().filename().string(), stem);
			std::error_code typeError;
			if (writer == 0 || !entry.is_regular_file(typeError) || entry.is_symlink(typeError))
				continue;
			// Only a process that is certainly gone: one of another user's answers EPERM and counts as running.
			if (kill(writer, 0) != 0 && errno == ESRCH)
				std::filesystem::remove(entry.path(), typeError);
		}
	}

	// A replacement takes the permissions and, where the process may give them, the owner and group of the
	// file it replaces.
	void TakeOverAttributes(FILE* handle, const std::string& path)
	{
		struct stat old;
		if (stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
			return;
		int fd = fileno(handle);
		struct stat made;
		if (fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
		{
			// The owner as well only where the process may give it away; else the group, where it is one of
			// the user's; else the file stays the saving user's, as a new file would.
			bool given = fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
			static_cast<void>(given);
		}
		// After the owner: a change of owner drops the set-id bits.
		fchmod(fd, old.st_mode & 07777);
	}
}

FileImpl::~FileImpl()
{
	if (Handle)
		fclose(Handle);
}

int64_t FileImpl::Size()
{
	int64_t position = ftello(Handle);
	fseeko(Handle, 0, SEEK_END);
	int64_t size = ftello(Handle);
	fseeko(Handle, position, SEEK_SET);
	return size;
}

void FileImpl::ThrowWriteError()
{
	int error = errno;
	Exception::Throw("Could not write " + Name + ": " + (error ? std::strerror(error) : "the write was cut short"));
}

void FileImpl::Flush()
{
	errno = 0;
	if (fflush(Handle) != 0 || fsync(fileno(Handle)) != 0)
		ThrowWriteError();
}

void FileImpl::Read(void* buffer, size_t count)
{
	if (count == 0)
		return;
	if (fread(buffer, count, 1, Handle) != 1)
		Exception::Throw("fread failed");
}

void FileImpl::Write(const void* data, size_t count)
{
	if (count == 0)
		return;
	errno = 0;
	if (fwrite(data, count, 1, Handle) != 1)
		ThrowWriteError();
}

void FileImpl::Seek(int64_t offset, int origin)
{
	int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
	errno = 0;
	if (fseeko(Handle, offset, whence) != 0)
	{
		// A seek first writes out what is buffered: a failure there is a failed write.
		if (ferror(Handle))
			ThrowWriteError();
		Exception::Throw("fseek failed");
	}
}

int64_t FileImpl::Tell()
{
	int64_t position = ftello(Handle);
	if (position == -1)
		Exception::Throw("ftell failed");
	return position;
}

std::shared_ptr<File> File::OpenExisting(const std::string& path)
{
	std::shared_ptr<File> file = Open(path, "rb");
	if (!file)
		Exception::Throw("Could not open " + path);
	return file;
}

std::shared_ptr<File> File::CreateAlways(const std::string& path)
{
	std::shared_ptr<File> file = Open(path, "wb");
	if (!file)
		Exception::Throw("Could not create " + path);
	return file;
}

namespace
{
	// The size of an opened file, refusing what cannot be a file length (an unseekable stream reports -1).
	size_t CheckedSize(File& file)
	{
		int64_t size = file.Size();
		if (size < 0)
			Exception::Throw("ftell failed");
		return (size_t)size;
	}
}

Array<uint8_t> File::ReadAllBytes(const std::string& path)
{
	std::shared_ptr<File> file = OpenExisting(path);
	size_t size = CheckedSize(*file);
	Array<uint8_t> bytes;
	if (size == 0)
		return bytes;
	bytes.reserve(size);
	bytes.resize(size);
	file->Read(bytes.data(), size);
	return bytes;
}

std::string File::ReadAllText(const std::string& path)
{
	std::shared_ptr<File> file = OpenExisting(path);
	size_t size = CheckedSize(*file);
	std::string text(size, '\0');
	file->Read(text.data(), size);
	return text;
}

Array<std::string> File::ReadAllLines(const std::string& path)
{
	Array<std::string> lines;
	std::string text = ReadAllText(path);
	if (text.empty())
		return lines;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}

std::shared_ptr<File> File::CreateTemporaryBeside(const std::string& path, std::string& temporaryPath)
{
	RemoveStaleTemporaries(path);
	// Created exclusively: a file of the name left by anyone else is never written over, only passed by.
	for (int attempt = 0; attempt < 100; attempt++)
	{
		std::string candidate = TemporaryNameBeside(path);
		FILE* handle = fopen(candidate.c_str(), "wbx");
		if (handle)
		{
			temporaryPath = candidate;
			TakeOverAttributes(handle, path);
			return std::make_shared<FileImpl>(handle, path);
		}
		if (errno != EEXIST)
			break;
	}
	Exception::Throw("Could not create " + path);
}

std::string File::FollowLinks(const std::string& path)
{
	std::filesystem::path current(path);
	for (int links = 0; links <= 40; links++)
	{
		std::error_code ec;
		if (!std::filesystem::is_symlink(current, ec))
			return current.string();
		std::filesystem::path target = std::filesystem::read_symlink(current, ec);
		if (ec)
			return current.string();
		current = target.is_absolute() ? target : current.parent_path() / target;
	}
	Exception::Throw("Too many symbolic links at " + path);
}

void File::WriteAllBytes(const std::string& requestedPath, const void* data, size_t size)
{
	const std::string path = FollowLinks(requestedPath);
	std::string temporary;
	std::shared_ptr<File> file = CreateTemporaryBeside(path, temporary);

	try
	{
		file->Write(data, size);
		file->Flush();
	}
	catch (const std::runtime_error&)
	{
		file.reset();
		TryRemove(temporary);
		throw;
	}
	file.reset();

	if (rename(temporary.c_str(), path.c_str()) != 0)
	{
		TryRemove(temporary);
		Exception::Throw("Could not create " + path);
	}
}

void File::WriteAllText(const std::string& path, const std::string& text)
{
	WriteAllBytes(path, text.data(), text.size());
}

bool File::TryRemove(const std::string& path)
{
	return remove(path.c_str()) == 0;
}

void File::Remove(const std::string& path)
{
	if (!TryRemove(path))
		throw std::runtime_error("Could not delete " + path);
}

void File::Rename(const std::string& from, const std::string& to)
{
	std::filesystem::rename(from, to);
}

void Directory::Create(const std::string& path)
{
	if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
		return;

	if (errno == ENOENT)
	{
		std::string parent = std::filesystem::path(path).parent_path().string();
		if (!parent.empty() && parent != path)
		{
			try
			{
				// A path with a trailing separator names its own parent, which now exists.
				Create(parent);
				if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
					return;
			}
			catch (const std::runtime_error&)
			{
				// Reported below as the failure of the folder asked for.
			}
		}
	}
	Exception::Throw("Could not create directory " + path);
}

std::filesystem::path OS::GetConfigFolder()
{
	const char* home = getenv("HOME");
	if (!home)
		throw std::runtime_error("HOME environment variable is not set... somehow.");
	return std::filesystem::path(home) / ".config";
}

std::string OS::FindTrueTypeFont(const std::string& fileName)
{
	static const char* folders[] = { "/usr/share/fonts", "/usr/share/fonts/truetype", "/usr/share/fonts/TTF" };
	for (const char* folder : folders)
	{
		std::string candidate = (std::filesystem::path(folder) / fileName).string();
		FILE* handle = fopen(candidate.c_str(), "rb");
		if (handle)
		{
			fclose(handle);
			return candidate;
		}
	}
	return {};
}

std::string OS::DefaultTrueTypeFontName()
{
	return "DejaVuSans.ttf";
}

std::string get_exe_path()
{
	struct stat info;
	if (lstat("/proc/self/exe", &info) != 0)
		Exception::Throw("get_exe_path: proc file system not accesible");

	// One byte more than readlink may fill, so the terminator always fits.
	char target[4097];
	ssize_t length = readlink("/proc/self/exe", target, 4096);
	if (length < 0)
		Exception::Throw(strerror(errno));
	target[length] = 0;
	return std::string(dirname(target)) + "/";
}
