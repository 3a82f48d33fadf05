#include "Utils/MappedFile.h"

#include "Utils/Exception.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path)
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
	::close(fd);
	return file;
}

MappedFile::~MappedFile()
{
	if (Bytes)
		munmap(const_cast<uint8_t*>(Bytes), static_cast<size_t>(Length));
}
