#include "Probe.h"

#include "Compiler/AstFormat.h"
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
			unsigned char byte = static_cast<unsigned char>(c);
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
		parser.ReadToken();
		std::string tree = parser.IsOperator("{") ? uc::FormatArrayInitializer(parser.ParseArrayInitializer())
												  : uc::FormatExpression(parser.ParseExpression(uc::ExpressionStop::None));
		if (parser.CurrentToken.Kind != uc::TokenKind::EndOfFile)
			parser.ThrowParseException("end of text expected");
		return tree;
	}

	int PrintExpressions(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: uc-expr TEXT...");
		int status = 0;
		for (const std::string& text : args)
		{
			try
			{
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
		return message.substr(0, message.find('\n'));
	}

	int ParseSources(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: uc-parse FILE...");
		int status = 0;
		for (const std::string& path : args)
		{
			try
			{
				uc::Parser parser(File::ReadAllText(path), 0);
				parser.ParseCompilationUnit();
				std::cout << "ok " << path << "\n";
			}
			catch (const uc::ParseException& e)
			{
				std::cout << path << "(" << e.Line << "): error: " << e.Message << "\n";
				status = 1;
			}
			catch (const std::exception& e)
			{
				// An unreadable file is reported like a compile error; the other files still parse.
				std::cout << path << ": error: " << FirstLine(e.what()) << "\n";
				status = 1;
			}
		}
		return status;
	}

	int PrintClassTree(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: uc-tree FILE");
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

ProbeCommands GetCompilerProbeCommands()
{
	return {
		{ "uc-tokens", "FILE: prints the tokens of a script source, one a line (LINE:COLUMN KIND TEXT)", PrintTokens },
		{ "uc-expr", "TEXT...: prints the syntax tree of each expression, or its compile error (LINE:COLUMN: error: TEXT)",
			PrintExpressions },
		{ "uc-parse", "FILE...: parses each class source and prints \"ok FILE\" or FILE(LINE): error: TEXT", ParseSources },
		{ "uc-tree", "FILE: prints the syntax tree of a class source on one line, or its compile error", PrintClassTree },
	};
}
