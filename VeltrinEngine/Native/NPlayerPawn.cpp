/*
 * Connects script calls on a player to the running host, the user ini and the URL of the player's
 * level. RegisterFunctions picks the signatures that fit the running game's engine version.
 * Travel, console and key queries go to NativeHost, the clipboard to GameHost, and each is skipped
 * or answered with an empty value when no host is current. Both UpdateURL forms check the option
 * text before it reaches the level's URL, and the longer form can also save it where GetDefaultURL
 * reads.
 */
#include "Native/NPlayerPawn.h"

#include "NativeHost.h"
#include "UObject/GameHost.h"
#include "Utils/GameLaunchInfo.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

#include <cstdio>

void NPlayerPawn::RegisterFunctions()
{
	const GameLaunchInfo& game = GameLaunchInfo::Running();
	// Splits the games by script signature: version 219 counts as old, version 220 does not.
	const bool old = game.EngineVersion < 220;
	using Str = const std::string&;

	RegisterVMNativeFunc_3("PlayerPawn", "ClientTravel", &NPlayerPawn::ClientTravel, 0);
	if (old)
	{
		RegisterVMNativeFunc_1("PlayerPawn", "ClientMessage", &NPlayerPawn::ClientMessage, 0);
		// ConsoleCommand is overloaded, so the explicit template argument selects the form without
		// a reply; the bare function address would be ambiguous.
		RegisterVMNativeFunc_1<Str>("PlayerPawn", "ConsoleCommand", &NPlayerPawn::ConsoleCommand, 537);
		RegisterVMNativeFunc_2("PlayerPawn", "ConsoleCommandResult", &NPlayerPawn::ConsoleCommandResult, 542);
	}
	else
	{
		RegisterVMNativeFunc_2<Str, std::string&>("PlayerPawn", "ConsoleCommand", &NPlayerPawn::ConsoleCommand, 0);
	}
	RegisterVMNativeFunc_1("PlayerPawn", "CopyToClipboard", &NPlayerPawn::CopyToClipboard, 0);
	RegisterVMNativeFunc_2("PlayerPawn", "GetDefaultURL", &NPlayerPawn::GetDefaultURL, 0);
	RegisterVMNativeFunc_1("PlayerPawn", "GetEntryLevel", &NPlayerPawn::GetEntryLevel, 0);
	RegisterVMNativeFunc_1("PlayerPawn", "GetPlayerNetworkAddress", &NPlayerPawn::GetPlayerNetworkAddress, 0);
	RegisterVMNativeFunc_1("PlayerPawn", "PasteFromClipboard", &NPlayerPawn::PasteFromClipboard, 0);
	RegisterVMNativeFunc_0("PlayerPawn", "ResetKeyboard", &NPlayerPawn::ResetKeyboard, 544);
	// The same native number serves both forms, so exactly one of them may be registered for a
	// game.
	if (old)
		RegisterVMNativeFunc_1<Str>("PlayerPawn", "UpdateURL", &NPlayerPawn::UpdateURL, 546);
	else
		RegisterVMNativeFunc_3<Str, Str, bool>("PlayerPawn", "UpdateURL", &NPlayerPawn::UpdateURL, 546);
	if (IsUnreal227(game))
		RegisterVMNativeFunc_2("PlayerPawn", "IsPressing", &NPlayerPawn::IsPressing, 549);
}

namespace
{
	// Gives self as a player pawn or throws, so callers can use the pointer without a null check.
	UPlayerPawn* SelfPlayer(UObject* self)
	{
		UPlayerPawn* pawn = UObject::Cast<UPlayerPawn>(self);
		if (!pawn)
			Exception::Throw("Accessed None");
		return pawn;
	}

	bool IsControl(char c)
	{
		// The cast to unsigned matters where char is signed: byte 0xE9 would otherwise be -23,
		// fall below 0x20 and be taken for a control character.
		return uint8_t(c) < 0x20 || c == 0x7f;
	}

	// Script text becomes a URL option and a key of the user ini: a name must be a plain key, and neither
	// may hold what would start another option, a portal, or break the line.
	bool IsPlainOptionName(const std::string& name)
	{
		// An empty name has to be refused here, because the loop below would let it pass.
		if (name.empty())
			return false;
		for (char c : name)
		{
			if (c == '?' || c == '#' || c == '=' || c == ' ' || IsControl(c))
				return false;
		}
		return true;
	}

	// Looser than the name check: a value may be empty and may contain spaces or '='. From
	// "Name=A=B" the value is "A=B", which passes.
	bool IsPlainOptionValue(const std::string& value)
	{
		for (char c : value)
		{
			if (c == '?' || c == '#' || IsControl(c))
				return false;
		}
		return true;
	}

	// Control characters shown as \xNN, so that the log line stays one line.
	std::string Printable(const std::string& text)
	{
		std::string shown;
		for (char c : text)
		{
			if (IsControl(c))
			{
				// The longest text written is four characters plus the terminator, so eight bytes
				// suffice. A newline becomes \x0a.
				char code[8];
				std::snprintf(code, sizeof(code), "\\x%02x", unsigned(uint8_t(c)));
				shown += code;
			}
			else
			{
				shown += c;
			}
		}
		return shown;
	}

	// Says once per text that an option was not taken.
	void RefuseOption(const std::string& option)
	{
		Logger::Get().LogOnce("UpdateURL refused the player option \"" + Printable(option) + "\"");
	}

	// The URL of the level the pawn is in; null when its Level is None.
	URL* LevelURLOf(UPlayerPawn* pawn)
	{
		// The returned pointer leads into the level object itself, so an option added through it
		// changes that level's URL. The caller does not own it.
		ULevelInfo* level = UObject::TryCast<ULevelInfo>(pawn->Value<UObject*>(PropOffsets_Actor.Level));
		return level ? &level->LevelURL : nullptr;
	}
}

void NPlayerPawn::ClientTravel(UObject* self, const std::string& url, uint8_t travelType, bool items)
{
	// Deus Ex saves what the player carries before the travel is even recorded.
	if (IsDeusEx(GameLaunchInfo::Running()))
		CallEventByName(self, NameString("PreTravel"));
	if (NativeHost* host = NativeHost::Current())
		host->ClientTravel(url, travelType, items);
}

void NPlayerPawn::ClientMessage(UObject*, const std::string&)
{
	LogUnimplemented("Playerawn.ClientMessage");
}

void NPlayerPawn::ConsoleCommand(UObject* self, const std::string& command, std::string& result)
{
	// Cleared before the host test, so that without a host the script gets an empty reply and not
	// old text.
	result.clear();
	NativeHost* host = NativeHost::Current();
	if (!host)
		return;
	// Whether the engine knew the line is not the script's concern here.
	uint32_t handledWord = 0;
	// The flag argument needs storage to write to, so it is built over the local word, which is
	// then dropped.
	result = host->ConsoleCommand(self, command, BitfieldBool(&handledWord, 1));
}

void NPlayerPawn::ConsoleCommand(UObject* self, const std::string& command)
{
	std::string reply;
	ConsoleCommand(self, command, reply);
}

void NPlayerPawn::ConsoleCommandResult(UObject* self, const std::string& command, std::string& result)
{
	ConsoleCommand(self, command, result);
}

void NPlayerPawn::IsPressing(UObject* self, uint8_t& key, BitfieldBool& result)
{
	// Called only for its check: a self that is not a player pawn throws before the key is looked
	// up.
	SelfPlayer(self);
	// Without a host the && stops early and the answer is false.
	result = NativeHost::Current() && NativeHost::Current()->IsKeyHeld(key);
}

void NPlayerPawn::CopyToClipboard(UObject*, const std::string& text)
{
	if (GameHost* host = GameHost::Current())
		host->SetClipboardText(text);
}

void NPlayerPawn::PasteFromClipboard(UObject*, std::string& result)
{
	GameHost* host = GameHost::Current();
	result = host ? host->GetClipboardText() : std::string();
}

void NPlayerPawn::GetDefaultURL(UObject*, const std::string& option, std::string& result)
{
	// Reads the same ini, section and key that UpdateURL writes when saveAsDefault is set.
	result = RequireRunningPackages().Config().GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString(option), {}, 0);
}

void NPlayerPawn::GetEntryLevel(UObject*, UObject*& result)
{
	result = NativeHost::Current() ? NativeHost::Current()->GetEntryLevelInfo() : nullptr;
}

void NPlayerPawn::GetPlayerNetworkAddress(UObject*, std::string& result)
{
	result.clear();
	LogUnimplemented("PlayerPawn.GetPlayerNetworkAddress");
}

void NPlayerPawn::ResetKeyboard(UObject*)
{
	LogUnimplemented("PlayerPawn.ResetKeyboard");
}

void NPlayerPawn::UpdateURL(UObject* self, const std::string& option)
{
	// The self check comes first and may throw. A pawn without a level then returns quietly,
	// before the option is checked or any refusal is logged.
	URL* url = LevelURLOf(SelfPlayer(self));
	if (!url)
		return;
	// "Team=1" gives equals 4, name "Team" and value "1". A bare "Team" gives npos, so substr
	// keeps the whole text as the name and the value stays empty.
	size_t equals = option.find('=');
	std::string name = option.substr(0, equals);
	std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
	if (!IsPlainOptionName(name) || !IsPlainOptionValue(value))
	{
		RefuseOption(option);
		return;
	}
	// Passed on as written, so a bare key goes in without an added '='.
	url->AddOrReplaceOption(option);
}

void NPlayerPawn::UpdateURL(UObject* self, const std::string& option, const std::string& value, bool saveAsDefault)
{
	URL* url = LevelURLOf(SelfPlayer(self));
	if (!url)
		return;
	// The name may not contain '=': "A=B" with value "C" would join to "A=B=C" and read back as
	// key "A".
	if (!IsPlainOptionName(option) || !IsPlainOptionValue(value))
	{
		RefuseOption(option + "=" + value);
		return;
	}
	url->AddOrReplaceOption(option + "=" + value);
	// Reached only after the level and text checks, so a refused option, or one set without a
	// level, is never saved as a default.
	if (saveAsDefault)
		RequireRunningPackages().Config().SetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString(option), value, 0);
}
