#include "Utils/MappedFile.h"

#include "Utils/Exception.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path)
{
	FileDescriptor descriptor;
	return Open(path, descriptor);
}

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path, FileDescriptor& descriptor)
{
	int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		Exception::Throw("Could not open " + path);
	struct stat info {};
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
	{
		::close(fd);
		Exception::Throw("Could not open " + path);
	}
	std::shared_ptr<MappedFile> file(new MappedFile());
	if (info.st_size > 0)
	{
		void* bytes = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
		if (bytes == MAP_FAILED)
		{
			::close(fd);
			Exception::Throw("Could not open " + path);
		}
		file->Bytes = static_cast<const uint8_t*>(bytes);
		file->Length = info.st_size;
	}
	descriptor = FileDescriptor(fd);
	return file;
}

MappedFile::~MappedFile()
{
	if (Bytes)
		munmap(const_cast<uint8_t*>(Bytes), static_cast<size_t>(Length));
}

FileDescriptor::~FileDescriptor()
{
	if (Fd >= 0)
		::close(Fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
	if (this != &other)
	{
		if (Fd >= 0)
			::close(Fd);
		Fd = other.Fd;
		other.Fd = -1;
	}
	return *this;
}

int64_t FileDescriptor::ReadAt(int64_t offset, void* destination, int64_t count) const
{
	int64_t done = 0;
	while (done < count)
	{
		ssize_t got = ::pread(Fd, static_cast<uint8_t*>(destination) + done, static_cast<size_t>(count - done), offset + done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		done += got;
	}
	return done;
}
