// The script parser over any source: each production either builds a tree, which the formatter can
// render, or raises a compile error. The first byte chooses the production (and, for expressions,
// the stopping punctuation); the rest is the source.

#include "FuzzSupport.h"

#include "Compiler/AstFormat.h"
#include "Compiler/Parser.h"

#include <string_view>

namespace
{
	void ParseWith(uc::Parser& parser, uint8_t choice)
	{
		if (choice % 8 == 7)
		{
			auto unit = parser.ParseCompilationUnit();
			uc::FormatDeclaration(unit->Class);
			return;
		}
		auto unit = parser.BeginUnit();
		parser.ReadToken();
		switch (choice % 8)
		{
		case 0: uc::FormatExpression(parser.ParseExpression(static_cast<uc::ExpressionStop>((choice >> 3) & 0x7F))); break;
		case 1: uc::FormatType(parser.ParseType()); break;
		case 2: uc::FormatArrayInitializer(parser.ParseArrayInitializer()); break;
		case 3: uc::FormatType(parser.ParseQualifiedName()); break;
		case 4: uc::FormatStatement(parser.ParseStatement()); break;
		case 5: uc::FormatStatement(parser.ParseBlock((choice & 8) != 0)); break;
		case 6: uc::FormatDeclaration(parser.ParseClassMember()); break;
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	try
	{
		uc::Parser parser(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 0);
		ParseWith(parser, data[0]);
	}
	catch (const uc::CompilerException&)
	{
	}
	return 0;
}
