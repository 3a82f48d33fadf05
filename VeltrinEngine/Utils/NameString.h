#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// An interned, case-insensitive name: two indices into one process-wide table of texts.
// UpperIndex (the text folded to ASCII upper case) is the name's identity: equality, order and hashing use it
// alone. ExactIndex (the text as it was first written) is only for display. Index 0 is "None".
class NameString
{
public:
	NameString() = default;
	NameString(const std::string& text);
	NameString(const char* text);

	// The exact text this name was built from; the reference holds for the life of the process.
	const std::string& ToString() const;

	bool IsNone() const { return UpperIndex == 0; }

	bool operator==(const NameString& other) const { return UpperIndex == other.UpperIndex; }
	bool operator<(const NameString& other) const { return UpperIndex < other.UpperIndex; }

	// Comparing with a text interns the text.
	bool operator==(const std::string& text) const;
	bool operator==(const char* text) const;

	int32_t UpperIndex = 0;
	int32_t ExactIndex = 0;
};

// The process-wide table behind NameString; it only grows, no text it holds ever moves, and it is used from
// the game thread alone.
class NameStringTable
{
public:
	static NameString Intern(std::string_view text);
	static const std::string& GetText(int32_t index);
	static size_t Count();
};

template<>
struct std::hash<NameString>
{
	size_t operator()(const NameString& name) const noexcept { return std::hash<int32_t>()(name.UpperIndex); }
};
