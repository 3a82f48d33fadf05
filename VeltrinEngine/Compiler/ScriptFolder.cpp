#include "Compiler/ScriptFolder.h"
#include "Compiler/Compiler.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace uc
{
	namespace
	{
		// An engine error's text without the call stacks that follow its first line.
		std::string MessageOf(const std::exception& error)
		{
			std::string text = error.what();
			return text.substr(0, text.find('\n'));
		}

		// A class source read whole: one open, one status and reads straight into the text. Anything
		// but a regular file goes the general way, which knows the streams that have no length.
		std::string ReadSourceFile(const std::string& path)
		{
			int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
			if (handle < 0)
				Exception::Throw("Could not open " + path);
			struct Closer
			{
				int Handle;
				~Closer() { close(Handle); }
			} closer{ handle };
			struct stat info;
			if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode))
				Exception::Throw("Could not open " + path);
			if (!S_ISREG(info.st_mode))
				return File::ReadAllText(path);

			std::string text(static_cast<size_t>(info.st_size), '\0');
			size_t done = 0;
			while (done < text.size())
			{
				ssize_t count = read(handle, text.data() + done, text.size() - done);
				if (count < 0 && errno == EINTR)
					continue;
				if (count <= 0)
					Exception::Throw("fread failed");
				done += static_cast<size_t>(count);
			}
			return text;
		}

		class SourceCollector
		{
		public:
			explicit SourceCollector(Compiler& target) : Target(target) {}

			void Collect(const fs::path& folder)
			{
				std::error_code error;
				std::vector<fs::directory_entry> entries;
				for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
					entries.push_back(*it);
				if (error)
				{
					Unreadable(folder, "Could not open folder " + folder.string());
					return;
				}
				std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b)
					{ return a.path().filename() < b.path().filename(); });

				for (const fs::directory_entry& entry : entries)
				{
					bool link = entry.is_symlink(error);
					if (entry.is_directory(error))
					{
						if (!link)
							Collect(entry.path());
					}
					else if (entry.path().extension() == ".uc" && (entry.is_regular_file(error) || (link && !entry.exists(error))))
					{
						// A link whose target is missing is read too, so that it is reported.
						AddFile(entry.path());
					}
				}
			}

			std::vector<CompilerDiagnostic> Unreadables;

		private:
			void AddFile(const fs::path& path)
			{
				try
				{
					Target.AddSource(ReadSourceFile(path.string()), path.filename().string());
				}
				catch (const std::runtime_error& error)
				{
					Unreadable(path, MessageOf(error));
				}
			}

			void Unreadable(const fs::path& path, const std::string& message)
			{
				Unreadables.push_back({ DiagnosticError, message, path.filename().string(), 0 });
			}

			Compiler& Target;
		};
	}

	std::vector<CompilerDiagnostic> CompileScriptFolder(const std::string& folder)
	{
		std::error_code error;
		if (!fs::is_directory(folder, error))
			Exception::Throw("Could not open folder " + folder);

		Compiler compiler;
		SourceCollector collector(compiler);
		collector.Collect(folder);
		compiler.Compile();

		std::vector<CompilerDiagnostic> diagnostics = std::move(collector.Unreadables);
		diagnostics.insert(diagnostics.end(), compiler.Diagnostics.begin(), compiler.Diagnostics.end());
		return diagnostics;
	}
}
