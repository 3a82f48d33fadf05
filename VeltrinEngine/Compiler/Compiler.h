#pragma once

#include "Compiler/ClassDebugInfo.h"
#include "Compiler/CompilerDiagnostic.h"
#include "Compiler/TypeTable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uc
{
	// Compiles class sources into their debug information; it makes no bytecode. Add the
	// sources, call Compile once, then take each source's debug information or read the
	// diagnostics that explain why there is none.
	class Compiler
	{
	public:
		Compiler() = default;
		Compiler(const Compiler&) = delete;
		Compiler& operator=(const Compiler&) = delete;

		void AddSource(std::string text, const std::string& name);

		// True when every source parsed and the debug information was built. Errors in the sources
		// never escape: each costs its own source only and becomes a diagnostic naming it.
		bool Compile();

		// The debug information of one source, moved out to the caller; null when there is none
		// (no successful compilation, an index out of range, or taken before).
		std::unique_ptr<ClassDebugInfo> TakeClassDebugInfo(int index);

		// The sources as (text, name), in the order added; the position is the source index.
		std::vector<std::pair<std::string, std::string>> Sources;
		TypeTable Types;
		std::unique_ptr<DebugInfoSet> DebugInfo;
		// Every diagnostic of every Compile call, in order.
		std::vector<CompilerDiagnostic> Diagnostics;

	private:
		void AddDiagnostic(int32_t kind, const std::string& message, const std::string& file, int32_t line);
	};
}
