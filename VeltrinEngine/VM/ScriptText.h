#pragma once

#include "Utils/BitfieldBool.h"

#include <optional>
#include <string>

// The string natives of the scripts' Object class that the virtual machine also runs inline, without a call
// of the native: byte strings, positions and counts from 0; comparisons are byte-wise and case-sensitive
// except ComplementEqual_StrStr (~=), which folds ASCII letters. The object natives (NObject) take them over
// as their own. A result may be one of the arguments: each writes it in place.
struct ScriptText
{
	static void Len(const std::string& s, int& result);
	static void InStr(const std::string& s, const std::string& t, int& result);
	static void InStr(const std::string& s, const std::string& t, std::optional<int> position, int& result);
	static void Mid(const std::string& s, int start, std::optional<int> count, std::string& result);
	static void Left(const std::string& s, int count, std::string& result);
	static void Right(const std::string& s, int count, std::string& result);
	static void Caps(const std::string& s, std::string& result);
	static void Concat_StrStr(const std::string& a, const std::string& b, std::string& result);
	static void At_StrStr(const std::string& a, const std::string& b, std::string& result);
	static void Less_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void LessEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void Greater_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void GreaterEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void EqualEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void NotEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
	static void ComplementEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result);
};
