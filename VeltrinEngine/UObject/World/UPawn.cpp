// The player's personal settings: section Engine.PlayerPawn of the user ini, read into a player pawn at
// login and written back when the pawn's configuration is saved.

#include "UObject/World/UPawn.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "Utils/Exception.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/SettingValue.h"

namespace
{
	enum class SettingKind
	{
		Bool,
		Float,
		String
	};

	// Which games read and write a setting.
	enum class SettingGate
	{
		Always,
		ReadUnlessRune, // Rune keeps its own handedness; it is still written
		From220
	};

	struct PlayerSetting
	{
		const char* Key;
		SettingKind Kind;
		const PropertyDataOffset& Property;
		float Default; // a bool's default as 0 or 1; the string's default is empty
		SettingGate Gate;
	};

	// In the order of reading and of writing. MainFOV fills DefaultFOV; every other key names its property.
	const PlayerSetting PlayerSettings[] = {
		{ "bInvertMouse", SettingKind::Bool, PropOffsets_PlayerPawn.bInvertMouse, 1, SettingGate::Always },
		{ "MouseSensitivity", SettingKind::Float, PropOffsets_PlayerPawn.MouseSensitivity, 5.0f, SettingGate::Always },
		{ "DodgeClickTime", SettingKind::Float, PropOffsets_PlayerPawn.DodgeClickTime, 0.25f, SettingGate::Always },
		{ "Bob", SettingKind::Float, PropOffsets_PlayerPawn.Bob, 0.016f, SettingGate::Always },
		{ "MyAutoAim", SettingKind::Float, PropOffsets_PlayerPawn.MyAutoAim, 1.0f, SettingGate::Always },
		{ "Handedness", SettingKind::Float, PropOffsets_PlayerPawn.Handedness, -1.0f, SettingGate::ReadUnlessRune },
		{ "bLookUpStairs", SettingKind::Bool, PropOffsets_PlayerPawn.bLookUpStairs, 0, SettingGate::Always },
		{ "bSnapToLevel", SettingKind::Bool, PropOffsets_PlayerPawn.bSnapToLevel, 0, SettingGate::Always },
		{ "bAlwaysMouseLook", SettingKind::Bool, PropOffsets_PlayerPawn.bAlwaysMouseLook, 1, SettingGate::Always },
		{ "bKeyboardLook", SettingKind::Bool, PropOffsets_PlayerPawn.bKeyboardLook, 0, SettingGate::Always },
		{ "bMaxMouseSmoothing", SettingKind::Bool, PropOffsets_PlayerPawn.bMaxMouseSmoothing, 0, SettingGate::From220 },
		{ "bNoFlash", SettingKind::Bool, PropOffsets_PlayerPawn.bNoFlash, 0, SettingGate::From220 },
		{ "bNoVoices", SettingKind::Bool, PropOffsets_PlayerPawn.bNoVoices, 0, SettingGate::From220 },
		{ "bMessageBeep", SettingKind::Bool, PropOffsets_PlayerPawn.bMessageBeep, 1, SettingGate::From220 },
		{ "MouseSmoothThreshold", SettingKind::Float, PropOffsets_PlayerPawn.MouseSmoothThreshold, 0.16f, SettingGate::From220 },
		{ "ngWorldSecret", SettingKind::String, PropOffsets_PlayerPawn.ngWorldSecret, 0, SettingGate::From220 },
		{ "MainFOV", SettingKind::Float, PropOffsets_PlayerPawn.DefaultFOV, 90.0f, SettingGate::From220 },
	};

	const NameString& Section()
	{
		static const NameString section("Engine.PlayerPawn");
		return section;
	}

	bool Applies(const PlayerSetting& setting, bool reading)
	{
		const GameLaunchInfo& game = GameLaunchInfo::Running();
		switch (setting.Gate)
		{
		case SettingGate::ReadUnlessRune:
			return !reading || !IsRune(game);
		case SettingGate::From220:
			return game.EngineVersion >= 220;
		default:
			return true;
		}
	}

	// The user ini belongs to the package manager of the pawn's class; a class made in memory has none.
	PackageManager* PackagesOf(UObject* object)
	{
		return object->Class && object->Class->Package ? object->Class->Package->Packages : nullptr;
	}

	// A hand-edited user ini must not keep the player out of the game: a value that does not convert is
	// logged and the key keeps its default.
	template<typename T, typename Read>
	T ReadOrDefault(const PlayerSetting& setting, T fallback, Read read)
	{
		try
		{
			return read();
		}
		catch (const EngineError& error)
		{
			LogMessage("Player setting " + std::string(setting.Key) + " in " + Section().ToString() + " of the user ini: " + error.Message() +
				"; the default is used");
			return fallback;
		}
	}

	void Store(UObject* pawn, const PlayerSetting& setting, IniFile& ini)
	{
		NameString key(setting.Key);
		switch (setting.Kind)
		{
		case SettingKind::Bool:
		{
			bool fallback = setting.Default != 0;
			bool value = ReadOrDefault(setting, fallback, [&] { return GetBoolSetting(ini, Section(), key, fallback); });
			pawn->BoolValue(setting.Property) = value;
			break;
		}
		case SettingKind::Float:
		{
			float value = ReadOrDefault(setting, setting.Default, [&] { return GetFloatSetting(ini, Section(), key, setting.Default); });
			pawn->Value<float>(setting.Property) = value;
			break;
		}
		case SettingKind::String:
			pawn->Value<std::string>(setting.Property) = GetStringSetting(ini, Section(), key, {});
			break;
		}
	}

	std::string Text(UObject* pawn, const PlayerSetting& setting)
	{
		switch (setting.Kind)
		{
		case SettingKind::Bool:
			return BoolSettingToString(pawn->BoolValue(setting.Property));
		case SettingKind::Float:
			return FloatSettingToString(pawn->Value<float>(setting.Property));
		default:
			return pawn->Value<std::string>(setting.Property);
		}
	}
}

void UPlayerPawn::LoadConfig()
{
	PackageManager* packages = PackagesOf(this);
	if (!packages)
		return;
	// Nothing changes the user ini between the reads, so one copy serves them all.
	std::unique_ptr<IniFile> ini = packages->Config().CloneIniFile(NameString("user"));
	for (const PlayerSetting& setting : PlayerSettings)
	{
		if (!Applies(setting, true))
			continue;
		Store(this, setting, *ini);
	}
}

void UPlayerPawn::SaveConfig()
{
	UObject::SaveConfig();
	PackageManager* packages = PackagesOf(this);
	if (!packages)
		return;
	for (const PlayerSetting& setting : PlayerSettings)
	{
		if (Applies(setting, false))
			packages->Config().SetIniValue(NameString("user"), Section(), NameString(setting.Key), Text(this, setting));
	}
}

std::vector<std::pair<std::string, std::string>> UPlayerPawn::GetPlayerSettings()
{
	std::vector<std::pair<std::string, std::string>> settings;
	for (const PlayerSetting& setting : PlayerSettings)
	{
		if (Applies(setting, true))
			settings.emplace_back(setting.Key, Text(this, setting));
	}
	return settings;
}

bool UPlayerPawn::SetPlayerSetting(const std::string& key, const std::string& text)
{
	for (const PlayerSetting& setting : PlayerSettings)
	{
		if (NameString(setting.Key) != NameString(key))
			continue;
		if (setting.Kind == SettingKind::Bool)
			BoolValue(setting.Property) = ParseBoolSetting(text);
		else if (setting.Kind == SettingKind::Float)
			Value<float>(setting.Property) = ParseFloatSetting(text);
		else
			Value<std::string>(setting.Property) = text;
		return true;
	}
	return false;
}
