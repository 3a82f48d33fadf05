#include "Utils/MappedFile.h"

#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
	// The mapped files the bus error handler knows: where each lies and from which page on it reads as zeros
	// (its file was cut short there; UINTPTR_MAX while it is whole). A slot is taken by its Used flag, and its
	// range is set before Begin makes it visible; the handler reads only atomics.
	struct MappedRange
	{
		std::atomic<bool> Used;
		std::atomic<uintptr_t> Begin;
		std::atomic<uintptr_t> End;
		std::atomic<uintptr_t> Cut;
	};
	constexpr int MaxMappedRanges = 4096;
	MappedRange MappedRanges[MaxMappedRanges];
	uintptr_t PageSize = 4096;
	struct sigaction PreviousBusAction;

	uintptr_t PageStart(uintptr_t address)
	{
		return address & ~(PageSize - 1);
	}

	// A read of a page that the mapped file no longer has: the pages from there to the mapping's end become
	// zero pages and the read goes on. Any other bus error goes to the handler there was before.
	void OnBusError(int signal, siginfo_t* info, void* context)
	{
		int savedErrno = errno;
		uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
		for (MappedRange& range : MappedRanges)
		{
			if (info->si_code <= 0)
				break; // sent by a process, not a fault
			uintptr_t begin = range.Begin.load(std::memory_order_acquire);
			if (begin == 0 || address < begin || address >= range.End.load(std::memory_order_acquire))
				continue;
			uintptr_t page = PageStart(address);
			uintptr_t end = PageStart(range.End.load(std::memory_order_relaxed) + PageSize - 1);
			// The system call itself: nothing in between that might take a lock in a signal handler.
			long zeros = syscall(SYS_mmap, page, end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
			if (zeros == -1)
				break;
			uintptr_t cut = range.Cut.load(std::memory_order_relaxed);
			while (page < cut && !range.Cut.compare_exchange_weak(cut, page, std::memory_order_release))
			{
			}
			errno = savedErrno;
			return;
		}
		if (PreviousBusAction.sa_flags & SA_SIGINFO)
		{
			if (PreviousBusAction.sa_sigaction)
				PreviousBusAction.sa_sigaction(signal, info, context);
			return;
		}
		if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN)
		{
			PreviousBusAction.sa_handler(signal);
			return;
		}
		// As without this handler: the fault happens again and ends the process.
		struct sigaction fallback = {};
		fallback.sa_handler = SIG_DFL;
		sigaction(SIGBUS, &fallback, nullptr);
		if (info->si_code <= 0)
			raise(signal);
	}

	void InstallBusHandler()
	{
		static const bool installed = [] {
			PageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
			struct sigaction action = {};
			action.sa_sigaction = OnBusError;
			action.sa_flags = SA_SIGINFO;
			sigemptyset(&action.sa_mask);
			return sigaction(SIGBUS, &action, &PreviousBusAction) == 0;
		}();
		(void)installed;
	}

	int RegisterRange(const uint8_t* bytes, int64_t length)
	{
		for (int i = 0; i < MaxMappedRanges; i++)
		{
			bool expected = false;
			MappedRange& range = MappedRanges[i];
			if (!range.Used.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
				continue;
			range.Cut.store(UINTPTR_MAX, std::memory_order_relaxed);
			range.End.store(reinterpret_cast<uintptr_t>(bytes) + static_cast<uintptr_t>(length), std::memory_order_relaxed);
			range.Begin.store(reinterpret_cast<uintptr_t>(bytes), std::memory_order_release);
			return i;
		}
		return -1;
	}

	void UnregisterRange(int slot)
	{
		MappedRange& range = MappedRanges[slot];
		range.Begin.store(0, std::memory_order_release);
		range.End.store(0, std::memory_order_relaxed);
		range.Used.store(false, std::memory_order_release);
	}
}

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
		InstallBusHandler();
		file->Slot = RegisterRange(file->Bytes, file->Length);
	}
	file->FilePath = path;
	descriptor = FileDescriptor(fd);
	return file;
}

MappedFile::~MappedFile()
{
	if (Slot >= 0)
		UnregisterRange(Slot);
	if (Bytes)
		munmap(const_cast<uint8_t*>(Bytes), static_cast<size_t>(Length));
}

bool MappedFile::Holds(const uint8_t* data, uint64_t count) const
{
	if (Slot < 0 || count == 0)
		return true;
	uintptr_t begin = reinterpret_cast<uintptr_t>(data);
	uintptr_t end = begin + count;
	for (uintptr_t at = begin; at < end; at = PageStart(at) + PageSize)
		(void)*reinterpret_cast<const volatile uint8_t*>(at);
	uintptr_t cut = MappedRanges[Slot].Cut.load(std::memory_order_acquire);
	if (end <= cut)
		return true;
	if (!Reported.exchange(true))
		LogMessage("Package file " + FilePath + " was cut short while in use: its bytes from offset " +
			std::to_string(cut - reinterpret_cast<uintptr_t>(Bytes)) + " on are gone");
	return false;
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
