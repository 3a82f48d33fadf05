#pragma once

#include "Compiler/AstFormat.h"
#include "Compiler/Parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace uc::test
{
	struct TextCase
	{
		const char* Source;
		const char* Expected;
	};

	// Checks a table of cases: run turns each source into the text expected.
	template<size_t N>
	void ExpectCases(const TextCase (&cases)[N], const std::function<std::string(const std::string&)>& run)
	{
		for (const TextCase& c : cases)
		{
			SCOPED_TRACE(c.Source);
			EXPECT_EQ(run(c.Source), c.Expected);
		}
	}

	// A parser over a text, with its unit begun and the first token read.
	struct ParseFixture
	{
		explicit ParseFixture(const std::string& source) : Parse(source, 0)
		{
			Unit = Parse.BeginUnit();
			Parse.ReadToken();
		}

		Parser Parse;
		std::shared_ptr<AstCompilationUnit> Unit;
	};

	inline std::string DescribeError(const ParseException& e)
	{
		return "error: " + e.Message + " at " + std::to_string(e.Line) + ":" + std::to_string(e.Column);
	}

	// Runs one production over the text and renders its result, or the compile error with its
	// position; text left after the production is shown after " | ".
	inline std::string ParseWith(const std::string& source, const std::function<std::string(Parser&)>& production)
	{
		try
		{
			ParseFixture fixture(source);
			std::string result = production(fixture.Parse);
			if (fixture.Parse.CurrentToken.Kind != TokenKind::EndOfFile)
				result += " | " + fixture.Parse.CurrentToken.Text;
			return result;
		}
		catch (const ParseException& e)
		{
			return DescribeError(e);
		}
	}

	inline std::string ParseExpressionText(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatExpression(p.ParseExpression(ExpressionStop::None)); });
	}

	inline std::string ParseTypeText(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatType(p.ParseType()); });
	}

	inline std::string ParseStatementText(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatStatement(p.ParseStatement()); });
	}

	// A block read as a state body, where declarations and state code mix.
	inline std::string ParseStateBodyText(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatStatement(p.ParseBlock(true)); });
	}

	inline std::string ParseMemberText(const std::string& source)
	{
		return ParseWith(source, [](Parser& p) { return FormatDeclaration(p.ParseClassMember()); });
	}

	// A whole class source, rendered, or its compile error.
	inline std::string ParseClassText(const std::string& source)
	{
		try
		{
			Parser parser(source, 0);
			return FormatDeclaration(parser.ParseCompilationUnit()->Class);
		}
		catch (const ParseException& e)
		{
			return DescribeError(e);
		}
	}
}
