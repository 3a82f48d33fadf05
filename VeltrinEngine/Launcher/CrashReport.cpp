/*
 * Gathers a run's log and error text and writes them as a zip. FromError takes them from the
 * running program and FromFiles from disk; Save builds the archive under a temporary name and
 * renames it over the target as its last step, so a failure on the way leaves an earlier file
 * alone.
 */
#include "Launcher/CrashReport.h"

#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/Logger.h"

#include "Launcher/ZipLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace
{
	void AddMember(zip_t* archive, const char* name, const std::string& bytes, const std::string& path)
	{
		// The buffer is read when the archive is closed; the caller's text outlives that.
		zip_source_t* source = Zip().zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
		if (!source)
			throw std::runtime_error("Could not write " + path + ": " + Zip().zip_strerror(archive));
		// Once added, the source belongs to the archive. When adding fails it still belongs to
		// this function, which has to free it.
		if (Zip().zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0)
		{
			Zip().zip_source_free(source);
			throw std::runtime_error("Could not write " + path + ": " + Zip().zip_strerror(archive));
		}
	}
}

CrashReport CrashReport::FromError(const std::string& errorText)
{
	CrashReport report;
	for (const LogMessageLine& line : Logger::Get().Lines)
		report.LogText += Logger::FormatLine(line) + "\n";
	report.DumpText = errorText;
	// A text that already carries a native stack keeps it, as that one is nearer to the error than
	// the stack at this point.
	if (errorText.find("Native call stack") == std::string::npos)
	{
		std::ostringstream stack;
		Exception::WriteNativeCallstack(stack, 32);
		report.DumpText += "\nNative call stack where the error was caught:\n" + stack.str();
	}
	return report;
}

CrashReport CrashReport::FromFiles(const std::string& logFile, const std::string& dumpFile)
{
	CrashReport report;
	report.LogText = File::ReadAllText(logFile);
	report.DumpText = File::ReadAllText(dumpFile);
	return report;
}

void CrashReport::Save(const std::string& path) const
{
	std::filesystem::path target(path);
	std::filesystem::path temporary = target;
	// For "a.zip" and process 42 this is "a.zip.tmp42": in the target's folder, so the rename
	// stays within one file system, and distinct for each running process.
	temporary += ".tmp" + std::to_string(getpid());
	std::error_code ignored;
	// A file left under this name would make the exclusive open below fail.
	std::filesystem::remove(temporary, ignored);

	if (!Zip().Loaded)
		throw std::runtime_error("Could not write " + path + ": " + ZipLibrary::Sonames[0] + " could not be opened");
	int error = 0;
	zip_t* archive = Zip().zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
	if (!archive)
	{
		zip_error_t zipError;
		Zip().zip_error_init_with_code(&zipError, error);
		std::string message = "Could not write " + path + ": " + Zip().zip_error_strerror(&zipError);
		Zip().zip_error_fini(&zipError);
		throw std::runtime_error(message);
	}
	try
	{
		AddMember(archive, "log.txt", LogText, path);
		AddMember(archive, "minidump.dmp", DumpText, path);
	}
	catch (...)
	{
		// Discarding frees the archive without writing its changes to disk.
		Zip().zip_discard(archive);
		throw;
	}
	// The zip is written here, so a full disk shows up at this call. A failed close leaves the
	// archive open, hence the discard.
	if (Zip().zip_close(archive) != 0)
	{
		std::string message = "Could not write " + path + ": " + Zip().zip_strerror(archive);
		Zip().zip_discard(archive);
		std::filesystem::remove(temporary, ignored);
		throw std::runtime_error(message);
	}
	std::error_code renameError;
	// Replaces a file already at the target in one step.
	std::filesystem::rename(temporary, target, renameError);
	if (renameError)
	{
		std::filesystem::remove(temporary, ignored);
		throw std::runtime_error("Could not write " + path + ": " + renameError.message());
	}
}
