#include "Compiler/ScriptFolder.h"
#include "Compiler/Compiler.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace uc
{
	namespace
	{
		// One entry of the walk, in walk order: a source file to read, or a folder that could not be
		// listed (Error set, nothing to read).
		struct WalkEntry
		{
			fs::path Path;
			bool IsFile = false;
			// Filled when the file is read: its text, else the message of why not. A file that is no
			// regular file (any more) is left to the general way of reading.
			std::string Text;
			std::string Error;
			bool ReadGenerally = false;
		};

		// Closes a handle when it goes.
		struct HandleCloser
		{
			explicit HandleCloser(int handle) : Handle(handle) {}
			HandleCloser(const HandleCloser&) = delete;
			HandleCloser& operator=(const HandleCloser&) = delete;
			~HandleCloser() { close(Handle); }

			int Handle;
		};

		// A class source read whole: one open, one status and reads straight into the text. It raises
		// nothing (but for want of memory), so that it can run beside the compiler's thread.
		void ReadSourceFile(WalkEntry& entry)
		{
			std::string path = entry.Path.string();
			int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
			if (handle < 0)
			{
				entry.Error = "Could not open " + path;
				return;
			}
			HandleCloser closer(handle);
			struct stat info;
			if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode))
			{
				entry.Error = "Could not open " + path;
				return;
			}
			if (!S_ISREG(info.st_mode))
			{
				entry.ReadGenerally = true;
				return;
			}

			std::string text(static_cast<size_t>(info.st_size), '\0');
			size_t done = 0;
			while (done < text.size())
			{
				ssize_t count = read(handle, text.data() + done, text.size() - done);
				if (count < 0 && errno == EINTR)
					continue;
				if (count <= 0)
				{
					entry.Error = "fread failed";
					return;
				}
				done += static_cast<size_t>(count);
			}
			entry.Text = std::move(text);
		}

		// Reads every file of the walk. Nearly all the time of reading a folder of sources goes to the
		// system's work of opening and reading each file, which runs side by side: a large folder is
		// read by a few threads at once, each taking the next file not yet taken.
		void ReadSourceFiles(std::vector<WalkEntry>& entries)
		{
			constexpr size_t FilesPerThread = 64;
			constexpr size_t MostThreads = 4;
			std::atomic<size_t> next = 0;
			auto work = [&] {
				for (size_t i = next++; i < entries.size(); i = next++)
				{
					if (entries[i].IsFile)
						ReadSourceFile(entries[i]);
				}
			};

			size_t helpers = std::min(MostThreads, entries.size() / FilesPerThread + 1) - 1;
			std::vector<std::thread> threads;
			std::vector<std::exception_ptr> failures(helpers);
			for (size_t i = 0; i < helpers; i++)
			{
				try
				{
					threads.emplace_back([&, i] {
						try
						{
							work();
						}
						catch (...)
						{
							failures[i] = std::current_exception();
						}
					});
				}
				catch (const std::system_error&)
				{
					// No thread to be had: those already started and this one do the work.
					break;
				}
			}
			std::exception_ptr failure;
			try
			{
				work();
			}
			catch (...)
			{
				failure = std::current_exception();
			}
			for (std::thread& thread : threads)
				thread.join();
			for (const std::exception_ptr& helperFailure : failures)
				failure = failure ? failure : helperFailure;
			if (failure)
				std::rethrow_exception(failure);
		}

		// Lists the files and unreadable folders below a folder in walk order. Each entry is sorted by its
		// name and judged by the kind the listing gave (a status is asked only where it gave none).
		void Walk(const fs::path& folder, std::vector<WalkEntry>& walk)
		{
			struct Listed
			{
				fs::directory_entry Entry;
				std::string Name;
			};
			std::error_code error;
			std::vector<Listed> entries;
			for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
				entries.push_back({ *it, it->path().filename().native() });
			if (error)
			{
				WalkEntry& unlisted = walk.emplace_back();
				unlisted.Path = folder;
				unlisted.Error = "Could not open folder " + folder.string();
				return;
			}
			// A file name is one element of a path: the names compare as their paths do.
			std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.Name < b.Name; });

			for (const Listed& listed : entries)
			{
				const fs::directory_entry& entry = listed.Entry;
				bool link = entry.is_symlink(error);
				if (entry.is_directory(error))
				{
					if (!link)
						Walk(entry.path(), walk);
				}
				// The extension of a name is from its last dot, unless that dot is its first character.
				else if (listed.Name.size() > 3 && listed.Name.ends_with(".uc") &&
					(entry.is_regular_file(error) || (link && !entry.exists(error))))
				{
					// A link whose target is missing is read too, so that it is reported.
					WalkEntry& file = walk.emplace_back();
					file.Path = entry.path();
					file.IsFile = true;
				}
			}
		}
	}

	std::vector<CompilerDiagnostic> CompileScriptFolder(const std::string& folder)
	{
		std::error_code error;
		if (!fs::is_directory(folder, error))
			Exception::Throw("Could not open folder " + folder);

		std::vector<WalkEntry> walk;
		Walk(folder, walk);
		ReadSourceFiles(walk);

		// The sources and the diagnostics of what could not be read, both in walk order.
		Compiler compiler;
		std::vector<CompilerDiagnostic> diagnostics;
		for (WalkEntry& entry : walk)
		{
			std::string name = entry.Path.filename().string();
			if (entry.ReadGenerally)
			{
				try
				{
					entry.Text = File::ReadAllText(entry.Path.string());
				}
				catch (const std::runtime_error& failure)
				{
					entry.Error = Exception::FirstLine(failure);
				}
			}
			if (!entry.Error.empty())
				diagnostics.push_back({ DiagnosticError, entry.Error, name, 0 });
			else
				compiler.AddSource(std::move(entry.Text), name);
		}
		compiler.Compile();

		diagnostics.insert(diagnostics.end(), compiler.Diagnostics.begin(), compiler.Diagnostics.end());
		return diagnostics;
	}
}
