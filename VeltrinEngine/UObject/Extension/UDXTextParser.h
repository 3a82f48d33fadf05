#pragma once

#include "UObject/Extension/UDXExtString.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <string>

// Reads the long text of an ExtString for scripts, piece by piece: plain text, and tags in angle
// brackets (paragraphs, styles, justification, a colour, the player's name, comments, and the header of
// a file or an e-mail). Tag words are matched exactly, letter case included.
class UDXTextParser : public UObject
{
public:
	using UObject::UObject;

	// The open text belongs to its package; the parser keeps it alive while it reads it.
	GCHeader* MarkReferences(GCHeader* markList) override;

	// Closes any open text, then opens the ExtString of that name (None: "DeusExQuotes") in the package
	// (empty: "DeusExText"); whether it was found.
	bool OpenText(const NameString& textName, const std::string& packageName);
	void CloseText();
	// Reads the next piece into the last-piece properties; false when there is none.
	bool ProcessText();
	bool IsEOF();
	void GetFileInfo(std::string& name, std::string& description);
	void GetEmailInfo(std::string& name, std::string& subject, std::string& from, std::string& to, std::string& cc);
	// The colour the last tag chooses.
	Color GetColor();
	NameString GetName();

	// The tag values of the pieces.
	static constexpr uint8_t PlainText = 0, FileTag = 1, EmailTag = 2, PlayerNameTag = 9, PlayerFirstNameTag = 10, ColorTag = 15;

	// The script properties.
	int32_t& TextOpen();
	int32_t& TextPos();
	int32_t& TagEndPos();
	uint8_t& LastTag();
	std::string& LastText();
	Color& DefaultColor();
	Color& LastColor();
	NameString& LastName();
	std::string& LastFileName();
	std::string& LastFileDescription();
	std::string& LastEmailName();
	std::string& LastEmailSubject();
	std::string& LastEmailFrom();
	std::string& LastEmailTo();
	std::string& LastEmailCC();
	std::string& PlayerName();
	std::string& PlayerFirstName();

	// The text opened by OpenText; null once it is closed.
	UDXExtString* OpenTextObject = nullptr;

private:
	// A tag whose word starts at pos; false (nothing of the piece stored but the fields read so far)
	// when it is not one.
	bool ReadTag(const std::string& text, size_t pos);
};
