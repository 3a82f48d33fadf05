#pragma once

#include "Utils/Array.h"

#include <map>
#include <string>

class UObject;
class UPlayerPawn;

// One travelling object inside a travel text: its class path, its handle in the text ("player" for the
// pawn, "item<N>" for what it carries) and the text of each of its travel properties by key. A travel
// text is the records' "Class#handle:key=value;key=value?" forms in a row, values escaped.
//
// Collect writes the text of a player when the map is left; Accept creates the carried objects again
// on the new level and restores every travelling property on them and on the new pawn.
class ActorTravelInfo
{
public:
	ActorTravelInfo() = default;
	// The record of a live object under its handle; references are written as the handles that
	// handles gives to the objects they refer to, references to objects without a handle are left out.
	ActorTravelInfo(UObject* object, const std::string& discriminator, const std::map<UObject*, std::string>& handles);

	// The travel text of one player: the pawn, and with includeItems everything its travel references
	// reach. The empty text for a null pawn.
	static std::string Collect(UPlayerPawn* pawn, bool includeItems);
	// Restores the objects of a travel text for the pawn on the current level; the accepted objects in
	// record order (the pawn for the player record). A malformed text raises before anything changes.
	static Array<UObject*> Accept(UPlayerPawn* pawn, const std::string& text);

	static std::string ToText(const Array<ActorTravelInfo>& records);
	static Array<ActorTravelInfo> ParseList(const std::string& text);
	static ActorTravelInfo Parse(const std::string& piece);

	// Values travel with letters, digits, '-', '.' and '_' as they are, a space as '+' and every other
	// byte as '%' and two lower-case hex digits.
	static std::string EscapeText(const std::string& text);
	static std::string UnescapeText(const std::string& text);

	std::string ClassName;
	std::string Discriminator;
	std::map<std::string, std::string> Properties;
};
