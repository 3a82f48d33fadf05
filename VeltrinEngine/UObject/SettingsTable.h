#pragma once

#include "Package/PackageManager.h"
#include "Utils/Array.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/NameString.h"
#include "Utils/SettingValue.h"
#include "VM/RunningPackages.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// What every set by name ends with, known name or not: the text as written goes to the object's section
// of the system ini.
inline void WriteSettingText(NameString section, NameString name, const std::string& text)
{
	RequireRunningPackages().Config().SetIniValue(NameString("System"), section, name, text);
}

// One setting of a settings object: its ini key (also its name for get and set), the member that holds
// it, and whether a set by name may change it.
template<typename T>
struct SettingField
{
	const char* Key;
	std::variant<bool T::*, int32_t T::*, uint8_t T::*, float T::*, std::string T::*> Member;
	bool Settable = true;
};

// The settings objects (client, render and audio devices) keep their settings as plain members listed
// in a table; loading, saving and the by-name get and set walk the table in order, with the text forms
// of the ini files (True/False, decimal integers, "%f" floats, strings unchanged). The ini is the
// running game's system ini.
template<typename T>
class SettingsTable
{
public:
	explicit SettingsTable(std::vector<SettingField<T>> fields) : Fields(std::move(fields)) {}

	// The settings' keys in table order.
	Array<std::string> Keys() const
	{
		Array<std::string> keys;
		for (const SettingField<T>& field : Fields)
			keys.push_back(field.Key);
		return keys;
	}

	// Reads every setting from the section; a missing key keeps the member. A malformed value raises
	// the conversion's error with the earlier members already read.
	void Load(T& object, NameString section) const
	{
		IniFile& ini = RequireRunningPackages().Config().GetIniFile(NameString("System"));
		for (const SettingField<T>& field : Fields)
		{
			NameString key(field.Key);
			std::visit([&](auto member) { Read(ini, section, key, object.*member); }, field.Member);
		}
	}

	// Writes every setting to the section in its text form.
	void Save(const T& object, NameString section) const
	{
		PackageManager& packages = RequireRunningPackages();
		for (const SettingField<T>& field : Fields)
			packages.Config().SetIniValue(NameString("System"), section, NameString(field.Key), Text(object, field));
	}

	// The by-name query of a settings object whose ini section is section: "Class" gives "class'" +
	// section + "'", a setting its text form; any other name is logged as a query of logName's unknown
	// property and gives the empty text.
	std::string GetByName(const T& object, NameString name, const std::string& section, const std::string& logName) const
	{
		if (name == NameString("Class"))
			return "class'" + section + "'";
		std::string text;
		if (!Get(object, name, text))
			LogMessage("Queried unknown property for " + logName + ": " + name.ToString());
		return text;
	}

	// The by-name set of a settings object: a settable setting takes the text, any other name is logged;
	// then the text as written goes to the section, known name or not.
	void SetByName(T& object, NameString name, const std::string& text, const std::string& section, const std::string& logName) const
	{
		if (!Set(object, name, text))
			LogMessage("Setting unknown property for " + logName + ": " + name.ToString());
		WriteSettingText(NameString(section), name, text);
	}

	// The text form of the named setting; false when the table has no such setting.
	bool Get(const T& object, NameString name, std::string& text) const
	{
		const SettingField<T>* field = Find(name);
		if (!field)
			return false;
		text = Text(object, *field);
		return true;
	}

	// Sets the named setting from text when it is settable; false (nothing changed) otherwise. A text
	// that does not convert raises the conversion's error and changes nothing.
	bool Set(T& object, NameString name, const std::string& text) const
	{
		const SettingField<T>* field = Find(name);
		if (!field || !field->Settable)
			return false;
		std::visit([&](auto member) { Parse(text, object.*member); }, field->Member);
		return true;
	}

private:
	const SettingField<T>* Find(NameString name) const
	{
		for (const SettingField<T>& field : Fields)
		{
			if (NameString(field.Key) == name)
				return &field;
		}
		return nullptr;
	}

	static std::string Text(const T& object, const SettingField<T>& field)
	{
		return std::visit([&](auto member) { return ToText(object.*member); }, field.Member);
	}

	static std::string ToText(bool value) { return BoolSettingToString(value); }
	static std::string ToText(int32_t value) { return IntSettingToString(value); }
	static std::string ToText(uint8_t value) { return ByteSettingToString(value); }
	static std::string ToText(float value) { return FloatSettingToString(value); }
	static std::string ToText(const std::string& value) { return value; }

	// Each parse converts completely before it stores, so a failed one leaves the member as it was.
	static void Parse(const std::string& text, bool& value) { value = ParseBoolSetting(text); }
	static void Parse(const std::string& text, int32_t& value) { value = ParseIntSetting(text); }
	static void Parse(const std::string& text, uint8_t& value) { value = ParseByteSetting(text); }
	static void Parse(const std::string& text, float& value) { value = ParseFloatSetting(text); }
	static void Parse(const std::string& text, std::string& value) { value = text; }

	static void Read(IniFile& ini, NameString section, NameString key, bool& value) { value = GetBoolSetting(ini, section, key, value); }
	static void Read(IniFile& ini, NameString section, NameString key, int32_t& value) { value = GetIntSetting(ini, section, key, value); }
	static void Read(IniFile& ini, NameString section, NameString key, uint8_t& value) { value = GetByteSetting(ini, section, key, value); }
	static void Read(IniFile& ini, NameString section, NameString key, float& value) { value = GetFloatSetting(ini, section, key, value); }
	static void Read(IniFile& ini, NameString section, NameString key, std::string& value) { value = GetStringSetting(ini, section, key, value); }

	std::vector<SettingField<T>> Fields;
};
