/*
 * Walks through an opened text and turns it into pieces that scripts read from the last-piece
 * properties. OpenText sets the object and position, then each ProcessText call skips blanks,
 * handles one tag or one run of plain text, and moves TextPos past it. ReadTag recognises a tag by
 * table and fills the properties its fields belong to. LastTag ties the steps together: the info
 * getters and GetColor decide by it which stored values apply to the current piece.
 */
#include "UObject/Extension/UDXTextParser.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "Utils/GC.h"
#include "VM/RunningPackages.h"

#include <algorithm>

namespace
{
	bool IsBlank(char c)
	{
		return c == '\t' || c == '\n' || c == '\r' || c == ' ';
	}

	bool IsWordCharacter(char c)
	{
		// The slash belongs to the word, so a closing tag such as "/B" is looked up as an entry of
		// its own.
		return c == '/' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
	}

	bool IsDigit(char c)
	{
		return c >= '0' && c <= '9';
	}

	// Which fields must follow the word and its "=", and so which branch of ReadTag reads them.
	enum class Fields
	{
		None,
		Color,
		File,
		Email,
	};

	struct TagWord
	{
		const char* Word;
		uint8_t Value;
		Fields Takes;
	};

	const TagWord TagWords[] = {
		{ "FILE", 1, Fields::File }, { "EMAIL", 2, Fields::Email }, { "COMMENT", 7, Fields::None }, { "/COMMENT", 8, Fields::None },
		{ "PLAYERNAME", 9, Fields::None }, { "PLAYERFIRSTNAME", 10, Fields::None }, { "DC", 15, Fields::Color },
		{ "P", 18, Fields::None }, { "B", 19, Fields::None }, { "/B", 20, Fields::None }, { "U", 21, Fields::None },
		{ "/U", 22, Fields::None }, { "I", 23, Fields::None }, { "/I", 24, Fields::None }, { "JC", 30, Fields::None },
		{ "JR", 30, Fields::None },
	};

	// A run of digits at pos as a colour component: a number above 255 saturates there.
	bool ReadComponent(const std::string& text, size_t& pos, uint8_t& component)
	{
		if (pos >= text.size() || !IsDigit(text[pos]))
			return false;
		unsigned value = 0;
		// Capping at every digit keeps the value from overflowing however long the run is: "300"
		// goes 3, 30, 255. The whole run is consumed, so pos ends on the character after it.
		for (; pos < text.size() && IsDigit(text[pos]); pos++)
			value = std::min(255u, value * 10 + unsigned(text[pos] - '0'));
		component = uint8_t(value);
		return true;
	}

	// A field up to the delimiter (not consumed), filled while it is read; false at the end of the text.
	bool ReadField(const std::string& text, size_t& pos, char delimiter, std::string& field)
	{
		size_t end = text.find(delimiter, pos);
		// With no delimiter left the field still receives the rest of the text, and pos stays
		// where it was.
		field = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
		if (end == std::string::npos)
			return false;
		pos = end;
		return true;
	}

	bool Expect(const std::string& text, size_t& pos, char c)
	{
		if (pos >= text.size() || text[pos] != c)
			return false;
		pos++;
		return true;
	}
}

// Properties /////////////////////////////////////////////////////////////////

int32_t& UDXTextParser::TextOpen() { return Value<int32_t>(PropOffsets_DeusExTextParser.Text); }
// Byte index at which the next ProcessText call starts; it moves only when a piece is read or
// trailing blanks are skipped, and returns to 0 on closing.
int32_t& UDXTextParser::TextPos() { return Value<int32_t>(PropOffsets_DeusExTextParser.textPos); }
int32_t& UDXTextParser::TagEndPos() { return Value<int32_t>(PropOffsets_DeusExTextParser.tagEndPos); }
uint8_t& UDXTextParser::LastTag() { return Value<uint8_t>(PropOffsets_DeusExTextParser.lastTag); }
std::string& UDXTextParser::LastText() { return Value<std::string>(PropOffsets_DeusExTextParser.lastText); }
Color& UDXTextParser::DefaultColor() { return Value<Color>(PropOffsets_DeusExTextParser.DefaultColor); }
Color& UDXTextParser::LastColor() { return Value<Color>(PropOffsets_DeusExTextParser.lastColor); }
NameString& UDXTextParser::LastName() { return Value<NameString>(PropOffsets_DeusExTextParser.lastName); }
std::string& UDXTextParser::LastFileName() { return Value<std::string>(PropOffsets_DeusExTextParser.lastFileName); }
std::string& UDXTextParser::LastFileDescription() { return Value<std::string>(PropOffsets_DeusExTextParser.lastFileDescription); }
std::string& UDXTextParser::LastEmailName() { return Value<std::string>(PropOffsets_DeusExTextParser.lastEmailName); }
std::string& UDXTextParser::LastEmailSubject() { return Value<std::string>(PropOffsets_DeusExTextParser.lastEmailSubject); }
std::string& UDXTextParser::LastEmailFrom() { return Value<std::string>(PropOffsets_DeusExTextParser.lastEmailFrom); }
std::string& UDXTextParser::LastEmailTo() { return Value<std::string>(PropOffsets_DeusExTextParser.lastEmailTo); }
std::string& UDXTextParser::LastEmailCC() { return Value<std::string>(PropOffsets_DeusExTextParser.lastEmailCC); }
std::string& UDXTextParser::PlayerName() { return Value<std::string>(PropOffsets_DeusExTextParser.PlayerName); }
std::string& UDXTextParser::PlayerFirstName() { return Value<std::string>(PropOffsets_DeusExTextParser.playerFirstName); }

GCHeader* UDXTextParser::MarkReferences(GCHeader* markList)
{
	// The base class marks its references first, and the list it returns is extended with the open
	// text.
	return GC::Mark(OpenTextObject, UObject::MarkReferences(markList));
}

// Opening and closing /////////////////////////////////////////////////////////

bool UDXTextParser::OpenText(const NameString& textName, const std::string& packageName)
{
	// Closing first resets the position, so the new text is read from its beginning, and a name
	// that is not found leaves the parser closed.
	CloseText();
	NameString name = textName.IsNone() ? NameString("DeusExQuotes") : textName;
	::Package* package = RequireRunningPackages().GetPackage(NameString(packageName.empty() ? std::string("DeusExText") : packageName));
	OpenTextObject = UObject::Cast<UDXExtString>(package->GetUObject(NameString("ExtString"), name));
	TextOpen() = OpenTextObject ? 1 : 0;
	return OpenTextObject != nullptr;
}

void UDXTextParser::CloseText()
{
	OpenTextObject = nullptr;
	TextOpen() = 0;
	TextPos() = 0;
	TagEndPos() = 0;
}

bool UDXTextParser::IsEOF()
{
	// With no text open this reports the end, so a script loop that runs until the end stops at
	// once.
	if (!OpenTextObject)
		return true;
	int32_t pos = TextPos();
	return pos >= 0 && size_t(pos) == OpenTextObject->Text().size();
}

// Reading /////////////////////////////////////////////////////////////////////

bool UDXTextParser::ProcessText()
{
	if (!OpenTextObject)
		return false;
	const std::string& text = OpenTextObject->Text();
	size_t n = text.size();
	int32_t pos = TextPos();
	if (pos < 0 || size_t(pos) >= n)
		return false;

	size_t start = size_t(pos);
	while (start < n && IsBlank(text[start]))
		start++;
	if (start == n)
	{
		// Blanks alone make no piece, but the position still moves to the end so that IsEOF
		// becomes true.
		TextPos() = int32_t(n);
		return false;
	}

	if (text[start] == '<')
	{
		// On failure control falls through to the bottom, where the piece begins with the "<"
		// itself and later tags are not looked for: "<X>one<P>" becomes a single plain piece.
		if (ReadTag(text, start + 1))
			return true;
	}
	else if (size_t next = text.find('<', start); next != std::string::npos)
	{
		// Blanks before the tag are trimmed, except tabs. "  Hi \n<P>" has start 2 and next 6; end
		// moves back to 4, LastText becomes "Hi" and TextPos 6, where the next call finds the tag.
		// The character at start is not blank, so the piece cannot become empty.
		size_t end = next;
		while (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' '))
			end--;
		LastText() = text.substr(start, end - start);
		LastTag() = PlainText;
		TextPos() = int32_t(next);
		return true;
	}

	// What is not a tag, and text that no tag follows, is the rest of the text as one piece.
	LastTag() = PlainText;
	LastText() = text.substr(start);
	TextPos() = int32_t(n);
	return true;
}

bool UDXTextParser::ReadTag(const std::string& text, size_t pos)
{
	size_t end = pos;
	while (end < text.size() && IsWordCharacter(text[end]))
		end++;
	// An empty word, or one that runs to the end of the text with no character after it, is no
	// tag. The second test also makes reading text[end] below valid.
	if (end == pos || end >= text.size())
		return false;
	std::string word = text.substr(pos, end - pos);
	bool withFields = text[end] == '=';
	if (withFields)
		end++;

	const TagWord* tag = nullptr;
	for (const TagWord& candidate : TagWords)
	{
		if (word == candidate.Word)
			tag = &candidate;
	}
	// A word that needs fields is refused without "=". One that takes none may carry a bare "=",
	// as in "<P=>", but anything between that and ">" fails the final check.
	if (!tag || (tag->Takes != Fields::None && !withFields))
		return false;

	switch (tag->Takes)
	{
	case Fields::None:
		break;
	case Fields::Color:
	{
		// Components are written straight into DefaultColor, so "<DC=10,20,x>" changes R and G
		// before it is refused; LastColor changes only once the whole tag is accepted.
		Color& color = DefaultColor();
		if (!ReadComponent(text, end, color.R) || !Expect(text, end, ',') || !ReadComponent(text, end, color.G) ||
			!Expect(text, end, ',') || !ReadComponent(text, end, color.B))
			return false;
		color.A = 255;
		break;
	}
	case Fields::File:
		if (!ReadField(text, end, ',', LastFileName()) || !Expect(text, end, ',') || !ReadField(text, end, '>', LastFileDescription()))
			return false;
		break;
	case Fields::Email:
	{
		// The first four fields end at a comma and the last at ">", so a comma inside the copy
		// list is kept as part of it.
		std::string* fields[] = { &LastEmailName(), &LastEmailSubject(), &LastEmailFrom(), &LastEmailTo() };
		for (std::string* field : fields)
		{
			if (!ReadField(text, end, ',', *field) || !Expect(text, end, ','))
				return false;
		}
		if (!ReadField(text, end, '>', LastEmailCC()))
			return false;
		break;
	}
	}
	if (!Expect(text, end, '>'))
		return false;

	// Reached only for a complete tag, so a refused one leaves LastTag and TextPos to ProcessText.
	// For tags other than the two player names, LastText keeps the previous piece.
	LastTag() = tag->Value;
	if (tag->Value == PlayerNameTag)
		LastText() = PlayerName();
	else if (tag->Value == PlayerFirstNameTag)
		LastText() = PlayerFirstName();
	else if (tag->Value == ColorTag)
		LastColor() = DefaultColor();
	TextPos() = int32_t(end);
	return true;
}

// The last piece //////////////////////////////////////////////////////////////

void UDXTextParser::GetFileInfo(std::string& name, std::string& description)
{
	// Outputs are cleared before the tag is checked, so a caller does not get file data left over
	// from an earlier piece.
	name.clear();
	description.clear();
	if (LastTag() != FileTag)
		return;
	name = LastFileName();
	description = LastFileDescription();
}

void UDXTextParser::GetEmailInfo(std::string& name, std::string& subject, std::string& from, std::string& to, std::string& cc)
{
	// The outputs are emptied up front here too, and stay empty unless the last piece was an
	// e-mail header.
	std::string* outputs[] = { &name, &subject, &from, &to, &cc };
	for (std::string* output : outputs)
		output->clear();
	if (LastTag() != EmailTag)
		return;
	name = LastEmailName();
	subject = LastEmailSubject();
	from = LastEmailFrom();
	to = LastEmailTo();
	cc = LastEmailCC();
}

Color UDXTextParser::GetColor()
{
	// The choice goes by ranges of the tag value: plain text (0) gets the first fixed colour, a DC
	// tag (15) the colour just read, and a P tag (18) the fixed colour at the end.
	uint8_t tag = LastTag();
	if (tag <= 14)
		return Color(255, 127, 127, 255);
	if (tag <= 16)
		return LastColor();
	if (tag == 17)
		return DefaultColor();
	return Color(127, 127, 255, 255);
}

NameString UDXTextParser::GetName()
{
	return LastTag() == 26 ? NameString() : LastName();
}
