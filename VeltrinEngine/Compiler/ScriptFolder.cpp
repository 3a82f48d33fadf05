#include "Compiler/ScriptFolder.h"
#include "Compiler/Compiler.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <algorithm>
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
					Target.AddSource(File::ReadAllText(path.string()), path.filename().string());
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
