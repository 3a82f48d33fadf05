/*
 * Checks the name given to each of the 256 byte values a token can take, against a table for the
 * low values and a generated name for the rest.
 */
#include "VM/Bytecode.h"

#include <gtest/gtest.h>

#include <cstdio>

// The debug-information listing names each record's kind by its bytecode token.
TEST(TokenNameTest, NamesEveryTokenOfTheListing)
{
	// The position is the token value, so an entry added or dropped shifts every later name.
	// Values without a name of their own show as lower-case hex, such as "0x35" at index 53.
	const char* const fixed[96] = { "LocalVariable", "InstanceVariable", "DefaultVariable", "0x03", "Return", "Switch", "Jump",
		"JumpIfNot", "Stop", "Assert", "Case", "Nothing", "LabelTable", "GotoLabel", "EatString", "Let", "DynArrayElement", "New",
		"ClassContext", "MetaCast", "LetBool", "Unknown0x15", "EndFunctionParms", "Self", "Skip", "Context", "ArrayElement",
		"VirtualFunction", "FinalFunction", "IntConst", "FloatConst", "StringConst", "ObjectConst", "NameConst", "RotationConst",
		"VectorConst", "ByteConst", "IntZero", "IntOne", "True", "False", "NativeParm", "NoObject", "Unknown0x2b", "IntConstByte",
		"BoolVariable", "DynamicCast", "Iterator", "IteratorPop", "IteratorNext", "StructCmpEq", "StructCmpNe", "UnicodeStringConst",
		"0x35", "StructMember", "Construct", "GlobalFunction", "RotatorToVector", "ByteToInt", "ByteToBool", "ByteToFloat",
		"IntToByte", "IntToBool", "IntToFloat", "BoolToByte", "BoolToInt", "BoolToFloat", "FloatToByte", "FloatToInt", "FloatToBool",
		"Unknown0x46", "ObjectToBool", "NameToBool", "StringToByte", "StringToInt", "StringToBool", "StringToFloat", "StringToVector",
		"StringToRotator", "VectorToBool", "VectorToRotator", "RotatorToBool", "ByteToString", "IntToString", "BoolToString",
		"FloatToString", "ObjectToString", "NameToString", "VectorToString", "RotatorToString", "StringToName", "0x5b", "0x5c",
		"0x5d", "0x5e", "0x5f" };
	// An int counter, since a uint8_t would wrap from 255 to 0 and never end the loop.
	for (int token = 0; token < 256; token++)
	{
		// From 96 on, names carry two upper-case hex digits: 0x6F gives "ExtendedNative6F", 0x70
		// gives "Native70".
		char expected[32];
		if (token < 96)
			std::snprintf(expected, sizeof(expected), "%s", fixed[token]);
		else
			std::snprintf(expected, sizeof(expected), token < 0x70 ? "ExtendedNative%02X" : "Native%02X", token);
		// Compares characters, not pointers; a mismatch prints the token in decimal and the loop
		// goes on.
		EXPECT_STREQ(GetBytecodeTokenName(uint8_t(token)), expected) << token;
	}
}
