#pragma once

#include <cstdint>
#include <string>

namespace uc
{
	constexpr int32_t DiagnosticError = 0;
	constexpr int32_t DiagnosticWarning = 1;

	// One compile error: File is the name of the source it stands in (empty when it belongs to
	// none), Line its 1-based line (0 when it has none).
	struct CompilerDiagnostic
	{
		int32_t Kind = DiagnosticError;
		std::string Message;
		std::string File;
		int32_t Line = 0;
	};

	// One line: File(Line): error: Message, without the parts that are empty or 0.
	std::string FormatDiagnostic(const CompilerDiagnostic& diagnostic);
}
