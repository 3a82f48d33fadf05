#pragma once

#include "UObject/UObject.h"

#include <string>

// A script object holding one long text (script class ExtString). A package stores the text after the
// object's tagged properties, not among them; lengths and positions count bytes.
class UDXExtString : public UObject
{
public:
	using UObject::UObject;

	// The tagged properties, then the trailing text into Text; bytes left after it are damage.
	void Load(ObjectStream& stream) override;
	// The mirror of Load: the tagged properties without Text, then Text.
	void Save(ObjectStreamWriter& writer) override;

	// The script operations; all but the first-part and next-part reads log a usage line first.
	void SetText(const std::string& text);
	void AppendText(const std::string& text);
	std::string& GetText();
	int GetTextLength();
	// At most count bytes from start (both taken as unsigned sizes); a start beyond the end raises the
	// standard out-of-range error before part is written. Returns the part's length.
	int GetTextPart(int start, int count, std::string& part);
	// The first min(length, 239) bytes; speechPage becomes 0. Returns 0.
	int GetFirstTextPart(std::string& part);
	// Not implemented: reports itself once, gives the empty part and 0.
	int GetNextTextPart(std::string& part);

	// The script properties.
	std::string& Text();
	int32_t& SpeechPage();

	// The longest first part of a text.
	static constexpr size_t FirstPartLength = 239;
};
