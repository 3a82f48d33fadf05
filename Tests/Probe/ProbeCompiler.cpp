/*
 * Runs script source through the lexer, parser or compiler and prints the outcome as plain text
 * lines. The table at the end binds each command name to a handler, which checks its argument
 * count first and reports a wrong one with the command's usage line. Handlers return 0 when the
 * input was accepted and 1 when an error was printed, except the token listing, which returns 0
 * even after an error token. The class commands that compile share one loading step, which turns
 * an unreadable file into a diagnostic, and one diagnostic printer.
 */
#include "Probe.h"

#include "Compiler/AstFormat.h"
#include "Compiler/Compiler.h"
#include "Compiler/ScriptFolder.h"
#include "Compiler/Lexer.h"
#include "Compiler/Parser.h"
#include "Utils/File.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace
{
	// Keeps a token on one line: backslashes and control characters are escaped.
	std::string EscapeTokenText(const std::string& text)
	{
		std::string result;
		for (char c : text)
		{
			// Where char is signed, a byte of 0x80 or above is negative and would pass the test
			// for control characters. As unsigned it is left alone, so UTF-8 text prints unchanged
			// while a tab becomes \x09.
			unsigned char byte = static_cast<unsigned char>(c);
			// Doubling the backslash keeps a literal \x09 in the source distinct from an escaped
			// tab.
			if (c == '\\')
				result += "\\\\";
			else if (byte < 0x20 || byte == 0x7F)
			{
				char escape[8];
				std::snprintf(escape, sizeof(escape), "\\x%02X", byte);
				result += escape;
			}
			else
				result += c;
		}
		return result;
	}

	// Prints the tokens of a source up to the end of the text or the first error token, after
	// which the lexer would not move on.
	int PrintTokens(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: uc-tokens FILE");
		// The lines below rely on ProbeUsageError not returning, since args[0] needs an argument.
		// A read error is not caught here and leaves the handler.
		uc::Lexer lexer(File::ReadAllText(args[0]), 0);
		for (;;)
		{
			uc::Token token = lexer.NextToken();
			std::cout << token.Line << ":" << token.Column << " " << uc::GetTokenKindName(token.Kind);
			if (!token.Text.empty())
				std::cout << " " << EscapeTokenText(token.Text);
			std::cout << "\n";
			if (token.Kind == uc::TokenKind::EndOfFile || token.Kind == uc::TokenKind::Error)
				return 0;
		}
	}

	// Parses one expression, or a brace list when the text starts with "{", that must fill the text.
	std::string FormatParsedExpression(const std::string& text)
	{
		uc::Parser parser(text, 0);
		auto unit = parser.BeginUnit();
		// The first token has to be current before the test for "{" picks the kind of parse.
		parser.ReadToken();
		std::string tree = parser.IsOperator("{") ? uc::FormatArrayInitializer(parser.ParseArrayInitializer())
												  : uc::FormatExpression(parser.ParseExpression(uc::ExpressionStop::None));
		// Checked after the tree is built, so text left over after a complete expression gives
		// only the error and no tree.
		if (parser.CurrentToken.Kind != uc::TokenKind::EndOfFile)
			parser.ThrowParseException("end of text expected");
		return tree;
	}

	int PrintExpressions(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: uc-expr TEXT...");
		// One bad expression sets the status for the whole run but does not stop the ones after
		// it.
		int status = 0;
		for (const std::string& text : args)
		{
			try
			{
				// The tree is a finished string before anything is printed, so a parse error
				// leaves no half line behind.
				std::cout << FormatParsedExpression(text) << "\n";
			}
			catch (const uc::ParseException& e)
			{
				std::cout << e.Line << ":" << e.Column << ": error: " << e.Message << "\n";
				status = 1;
			}
		}
		return status;
	}

	// The message of an engine error without the call stacks that follow it.
	std::string FirstLine(const char* text)
	{
		std::string message = text;
		// Without a newline find gives npos, and substr then returns the whole message.
		return message.substr(0, message.find('\n'));
	}

	// A compiler over one file, the source named by the path as given. An unreadable file gives
	// the compiler no source and its error is returned instead.
	std::string LoadSource(uc::Compiler& compiler, const std::string& path)
	{
		// Callers take an empty string as success. Only std::runtime_error and types derived from
		// it become a diagnostic; other exceptions pass through.
		try
		{
			compiler.AddSource(File::ReadAllText(path), path);
			return "";
		}
		catch (const std::runtime_error& e)
		{
			return uc::FormatDiagnostic({ uc::DiagnosticError, FirstLine(e.what()), path, 0 });
		}
	}

	int PrintDiagnostics(const std::vector<uc::CompilerDiagnostic>& diagnostics)
	{
		for (const uc::CompilerDiagnostic& diagnostic : diagnostics)
			std::cout << uc::FormatDiagnostic(diagnostic) << "\n";
		// Any entry gives 1, whatever its severity.
		return diagnostics.empty() ? 0 : 1;
	}

	int ParseSources(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: uc-parse FILE...");
		int status = 0;
		for (const std::string& path : args)
		{
			// A new compiler for each file keeps the sources and diagnostics of one file out of
			// the next.
			uc::Compiler compiler;
			std::string readError = LoadSource(compiler, path);
			if (!readError.empty())
			{
				std::cout << readError << "\n";
				status = 1;
			}
			else if (compiler.Compile())
				std::cout << "ok " << path << "\n";
			else
				status = PrintDiagnostics(compiler.Diagnostics);
		}
		return status;
	}

	int CompileFolder(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: uc-compile DIR");
		return PrintDiagnostics(uc::CompileScriptFolder(args[0]));
	}

	int PrintDebugInfo(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: uc-debuginfo FILE");
		uc::Compiler compiler;
		std::string readError = LoadSource(compiler, args[0]);
		if (!readError.empty())
		{
			std::cout << readError << "\n";
			return 1;
		}
		if (!compiler.Compile())
			return PrintDiagnostics(compiler.Diagnostics);
		// Index 0 is the single source added above. The debug info is taken only after a
		// successful compile and is owned here from then on.
		std::unique_ptr<uc::ClassDebugInfo> info = compiler.TakeClassDebugInfo(0);
		for (const auto& [key, records] : info->Functions)
		{
			for (const uc::StatementDebugInfo& record : records)
				std::cout << key.ToString() << " " << uc::GetStatementKindName(record.Kind) << " " << record.Line << "\n";
		}
		return 0;
	}

	int PrintClassTree(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: uc-tree FILE");
		// The file is read outside the try block, so a read error leaves the handler, while a
		// syntax error is printed with its line.
		uc::Parser parser(File::ReadAllText(args[0]), 0);
		try
		{
			auto unit = parser.ParseCompilationUnit();
			std::cout << uc::FormatDeclaration(unit->Class) << "\n";
			return 0;
		}
		catch (const uc::ParseException& e)
		{
			std::cout << args[0] << "(" << e.Line << "): error: " << e.Message << "\n";
			return 1;
		}
	}
}

// Each entry holds the command name, its help text and its handler. Handlers expect args to start
// after the command name, as args[0] is already the first operand.
ProbeCommands GetCompilerProbeCommands()
{
	return {
		{ "uc-tokens", "FILE: prints the tokens of a script source, one a line (LINE:COLUMN KIND TEXT)", PrintTokens },
		{ "uc-expr", "TEXT...: prints the syntax tree of each expression, or its compile error (LINE:COLUMN: error: TEXT)",
			PrintExpressions },
		{ "uc-parse", "FILE...: parses each class source and prints \"ok FILE\" or FILE(LINE): error: TEXT", ParseSources },
		{ "uc-compile", "DIR: compiles every .uc file below DIR and prints the diagnostics, nothing when all parse", CompileFolder },
		{ "uc-debuginfo", "FILE: prints the statement records of each function and state of a class source (KEY KIND LINE)",
			PrintDebugInfo },
		{ "uc-tree", "FILE: prints the syntax tree of a class source on one line, or its compile error", PrintClassTree },
	};
}
