/*
 * Keeps a script object's long text in its Text property and carries it through packages as a
 * string that follows the tagged properties. Load and Save must agree on that order, since the
 * string has no tag of its own to be found by. The script operations that touch the text go
 * through Text(), so an edit is seen by the next read and the next save.
 */
#include "UObject/Extension/UDXExtString.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>

std::string& UDXExtString::Text()
{
	return Value<std::string>(PropOffsets_ExtString.Text);
}

int32_t& UDXExtString::SpeechPage()
{
	return Value<int32_t>(PropOffsets_ExtString.speechPage);
}

void UDXExtString::Load(ObjectStream& stream)
{
	// The base load comes first because it consumes the tagged properties in front of the string.
	// If it fails, no string is read and Text keeps what it held.
	UObject::Load(stream);
	if (stream.Failed())
		return;
	std::string text = stream.ReadString();
	std::string& held = Text();
	if (!held.empty())
		LogMessage("ExtString already has text content in its Text property!");
	held = std::move(text);
	if (stream.BytesLeft() != 0)
		Exception::Throw("Unexpected bytes at end of object stream");
}

void UDXExtString::Save(ObjectStreamWriter& writer)
{
	// The text goes where Load reads it; a tag of it as well would only make the load complain.
	const std::string& text = Text();
	SaveLeavingOut(writer, Class ? Class->FindLayoutProperty(NameString("Text")) : nullptr);
	writer.WriteString(text);
}

void UDXExtString::SetText(const std::string& text)
{
	LogMessage("Usage check: ExtString.SetText");
	Text() = text;
}

void UDXExtString::AppendText(const std::string& text)
{
	LogMessage("Usage check: ExtString.AppendText");
	Text() += text;
}

std::string& UDXExtString::GetText()
{
	LogMessage("Usage check: ExtString.GetText");
	return Text();
}

int UDXExtString::GetTextLength()
{
	LogMessage("Usage check: ExtString.GetTextLength");
	return int(Text().size());
}

int UDXExtString::GetTextPart(int start, int count, std::string& part)
{
	LogMessage("Usage check: ExtString.GetTextPart");
	// A negative count turns into a huge unsigned size, which substr cuts at the end of the text:
	// on "abcdef", start 2 and count -1 give "cdef" and return 4.
	part = Text().substr(size_t(unsigned(start)), size_t(unsigned(count)));
	return int(part.size());
}

int UDXExtString::GetFirstTextPart(std::string& part)
{
	const std::string& text = Text();
	part = text.substr(0, std::min(text.size(), FirstPartLength));
	SpeechPage() = 0;
	return 0;
}

int UDXExtString::GetNextTextPart(std::string& part)
{
	LogUnimplemented("ExtString.GetNextTextPart");
	part.clear();
	return 0;
}
