/*
 * Gives the display name of an input key code. The first call to GetInputKeyName builds a table of
 * 256 strings from the two lists of names, and later calls only index it. The table starts out
 * filled with placeholders that the lists then overwrite, so a code in neither list still has a
 * name.
 */
#include "VeltrinWidgets/Core/InputKey.h"

#include <array>
#include <cstdio>
#include <string>

namespace
{
	struct NamedKey
	{
		uint32_t Value;
		const char* Name;
	};

	// Runs of codes named by a prefix and a running number ("F1" to "F24"); without a prefix the codes
	// are named by their own character (the digits and letters).
	struct NumberedKeys
	{
		uint32_t First;
		uint32_t Last;
		const char* Prefix;
		uint32_t FirstNumber;
	};

	// First and Last are both inclusive, so the last run gives Joy1 to Joy16.
	const NumberedKeys NumberedKeyNames[] = {
		{ 48, 57, nullptr, 0 }, { 65, 90, nullptr, 0 }, { 96, 105, "NumPad", 0 }, { 112, 135, "F", 1 }, { 200, 215, "Joy", 1 },
	};

	// Each value is used unchecked as an index into the 256-entry table, so it must stay below
	// 256.
	const NamedKey KeyNames[] = {
		{ 0, "None" }, { 1, "LeftMouse" }, { 2, "RightMouse" }, { 3, "Cancel" }, { 4, "MiddleMouse" },
		{ 8, "Backspace" }, { 9, "Tab" }, { 13, "Enter" }, { 16, "Shift" }, { 17, "Ctrl" },
		{ 18, "Alt" }, { 19, "Pause" }, { 20, "CapsLock" }, { 27, "Escape" }, { 32, "Space" },
		{ 33, "PageUp" }, { 34, "PageDown" }, { 35, "End" }, { 36, "Home" }, { 37, "Left" },
		{ 38, "Up" }, { 39, "Right" }, { 40, "Down" }, { 41, "Select" }, { 42, "Print" },
		{ 43, "Execute" }, { 44, "PrintScrn" }, { 45, "Insert" }, { 46, "Delete" }, { 47, "Help" },
		{ 106, "GreyStar" }, { 107, "GreyPlus" }, { 108, "Separator" }, { 109, "GreyMinus" },
		{ 110, "NumPadPeriod" }, { 111, "GreySlash" }, { 144, "NumLock" },
		{ 145, "ScrollLock" }, { 160, "LShift" }, { 161, "RShift" }, { 162, "LControl" },
		{ 163, "RControl" }, { 186, "Semicolon" }, { 187, "Equals" }, { 188, "Comma" },
		{ 189, "Minus" }, { 190, "Period" }, { 191, "Slash" }, { 192, "Tilde" },
		{ 219, "LeftBracket" }, { 220, "Backslash" }, { 221, "RightBracket" },
		{ 222, "SingleQuote" }, { 224, "JoyX" }, { 225, "JoyY" }, { 226, "JoyZ" }, { 227, "JoyR" },
		{ 228, "MouseX" }, { 229, "MouseY" }, { 230, "MouseZ" }, { 231, "MouseW" },
		{ 232, "JoyU" }, { 233, "JoyV" }, { 236, "MouseWheelUp" }, { 237, "MouseWheelDown" },
		// The two codes after the wheel keep the three-digit names the key bindings have always used.
		{ 238, "Unknown10E" }, { 239, "Unknown10F" },
		{ 240, "JoyPovUp" }, { 241, "JoyPovDown" }, { 242, "JoyPovLeft" }, { 243, "JoyPovRight" },
		{ 246, "Attn" }, { 247, "CrSel" }, { 248, "ExSel" }, { 249, "ErEof" }, { 250, "Play" },
		{ 251, "Zoom" }, { 252, "NoName" }, { 253, "PA1" }, { 254, "OEMClear" }, { 255, "" },
	};

	std::array<std::string, 256> BuildNameTable()
	{
		std::array<std::string, 256> names;
		// This pass must come first, because the later ones overwrite its placeholders. Code 5 is
		// in neither list and stays "Unknown05".
		for (uint32_t value = 0; value < 256; value++)
		{
			char text[16];
			snprintf(text, sizeof(text), "Unknown%02X", value);
			names[value] = text;
		}
		for (const NumberedKeys& keys : NumberedKeyNames)
		{
			// Code 113 in the run from 112 gives 113 - 112 + 1, so "F2"; code 65 has no prefix and
			// becomes "A".
			for (uint32_t value = keys.First; value <= keys.Last; value++)
				names[value] = keys.Prefix ? keys.Prefix + std::to_string(value - keys.First + keys.FirstNumber) : std::string(1, char(value));
		}
		for (const NamedKey& key : KeyNames)
			names[key.Value] = key.Name;
		return names;
	}
}

std::string_view GetInputKeyName(InputKey key)
{
	// Built once and kept until the program ends, so the returned views into its strings stay
	// valid and callers need not copy them.
	static const std::array<std::string, 256> names = BuildNameTable();
	uint32_t value = uint32_t(key);
	// A code of 256 or more gives an empty view instead of reading past the table.
	return value < names.size() ? std::string_view(names[value]) : std::string_view();
}
