#pragma once

#include <string>

// What a crash report holds: the log of the run and, in place of a minidump, the native call stack as text.
struct CrashReport
{
	std::string LogText;
	std::string DumpText;

	// The report of the run so far: the log's lines and the error's text, with the native call stack of
	// the caller when the text has none of its own.
	static CrashReport FromError(const std::string& errorText);
	// The report of two files written before (--showcrashreport); raises when either cannot be read.
	static CrashReport FromFiles(const std::string& logFile, const std::string& dumpFile);

	// Writes a zip file holding "log.txt" and "minidump.dmp". The file appears complete or not at all: the
	// zip is written beside it under another name and then moved into place. Raises when it cannot be
	// written; a file that was at the path before is then kept.
	void Save(const std::string& path) const;

	static constexpr const char* DefaultFileName = "CrashReport.zip";
};
