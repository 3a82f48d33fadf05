#include "Compiler/Compiler.h"
#include "Compiler/Parser.h"

namespace uc
{
	std::string FormatDiagnostic(const CompilerDiagnostic& diagnostic)
	{
		std::string text = diagnostic.File;
		if (diagnostic.Line != 0)
			text += "(" + std::to_string(diagnostic.Line) + ")";
		if (!text.empty())
			text += ": ";
		if (diagnostic.Kind == DiagnosticError)
			text += "error: ";
		else if (diagnostic.Kind == DiagnosticWarning)
			text += "warning: ";
		return text + diagnostic.Message;
	}

	void Compiler::AddSource(std::string text, const std::string& name)
	{
		Sources.emplace_back(std::move(text), name);
	}

	// Each tree gives its records as soon as it is parsed, while it is still in the cache, and is
	// released then; the records become the debug information once every source parsed.
	bool Compiler::Compile()
	{
		std::vector<ClassDebugRecords> classes;
		classes.reserve(Sources.size());
		bool failed = false;
		for (size_t i = 0; i < Sources.size(); i++)
		{
			const auto& [text, name] = Sources[i];
			std::shared_ptr<AstCompilationUnit> unit;
			try
			{
				Parser parser(text, static_cast<uint32_t>(i));
				unit = parser.ParseCompilationUnit();
			}
			catch (const ParseException& e)
			{
				AddDiagnostic(DiagnosticError, e.Message, name, e.Line);
				failed = true;
			}
			catch (const CompilerException& e)
			{
				// Any other compile error has no line, but it still belongs to this source, and the
				// sources after it are still checked.
				AddDiagnostic(DiagnosticError, e.Message, name, 0);
				failed = true;
			}
			if (!failed)
				classes.push_back(CollectClassDebugRecords(*unit));
		}
		if (failed)
			return false;

		auto debugInfo = std::make_unique<DebugInfoSet>();
		debugInfo->Classes.reserve(classes.size());
		for (ClassDebugRecords& records : classes)
			debugInfo->Classes.push_back(records.Store());
		DebugInfo = std::move(debugInfo);
		return true;
	}

	std::unique_ptr<ClassDebugInfo> Compiler::TakeClassDebugInfo(int index)
	{
		if (!DebugInfo || index < 0 || static_cast<size_t>(index) >= DebugInfo->Classes.size())
			return nullptr;
		return std::move(DebugInfo->Classes[index]);
	}

	void Compiler::AddDiagnostic(int32_t kind, const std::string& message, const std::string& file, int32_t line)
	{
		Diagnostics.push_back({ kind, message, file, line });
	}
}
