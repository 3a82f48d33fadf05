/*
 * Checks the text GetInputKeyName gives for key codes: first a table of sample codes, then a sweep
 * showing that the names of 0 to 254 all differ.
 */
#include "VeltrinWidgets/Core/InputKey.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(InputKeyTest, NamesFollowTheKeyBindingTexts)
{
	struct Case
	{
		uint32_t Value;
		const char* Name;
	};
	// Codes 238 and 239 are 0xEE and 0xEF, so their names are not the printed value, as the other
	// Unknown names here are.
	const Case cases[] = {
		{ 0, "None" }, { 1, "LeftMouse" }, { 2, "RightMouse" }, { 4, "MiddleMouse" }, { 5, "Unknown05" }, { 13, "Enter" },
		{ 18, "Alt" }, { 48, "0" }, { 57, "9" }, { 65, "A" }, { 90, "Z" }, { 96, "NumPad0" }, { 105, "NumPad9" },
		{ 106, "GreyStar" }, { 112, "F1" }, { 135, "F24" }, { 136, "Unknown88" }, { 192, "Tilde" }, { 200, "Joy1" },
		{ 215, "Joy16" }, { 216, "UnknownD8" }, { 223, "UnknownDF" }, { 236, "MouseWheelUp" }, { 237, "MouseWheelDown" },
		{ 238, "Unknown10E" }, { 239, "Unknown10F" }, { 244, "UnknownF4" }, { 254, "OEMClear" }, { 255, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Value);
		EXPECT_EQ(GetInputKeyName(InputKey(c.Value)), c.Name);
	}
}

TEST(InputKeyTest, EveryNamedCodeHasItsOwnNameAndCodesAbove255HaveNone)
{
	std::set<std::string> names;
	for (uint32_t value = 0; value < 255; value++)
		EXPECT_TRUE(names.insert(std::string(GetInputKeyName(InputKey(value)))).second) << value;
	// The low byte of both codes is 0, so cutting them to 8 bits would give "None".
	EXPECT_EQ(GetInputKeyName(InputKey(256)), "");
	EXPECT_EQ(GetInputKeyName(InputKey(0xFFE9u << 8)), "");
}
