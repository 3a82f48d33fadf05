// The script parser over any source: each production either builds a tree, which the formatter can
// render, or raises a compile error. The first byte chooses the production (and, for expressions,
// the stopping punctuation); the rest is the source.

#include "FuzzSupport.h"

#include "Compiler/AstFormat.h"
#include "Compiler/Parser.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	uint8_t choice = data[0];
	std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
	try
	{
		uc::Parser parser(source, 0);
		auto unit = parser.BeginUnit();
		parser.ReadToken();
		switch (choice % 4)
		{
		case 0: uc::FormatExpression(parser.ParseExpression(static_cast<uc::ExpressionStop>((choice >> 2) & 0x7F))); break;
		case 1: uc::FormatType(parser.ParseType()); break;
		case 2: uc::FormatArrayInitializer(parser.ParseArrayInitializer()); break;
		case 3: uc::FormatType(parser.ParseQualifiedName()); break;
		}
	}
	catch (const uc::CompilerException&)
	{
	}
	return 0;
}
