/*
 * Gives scripts their basic object operations: comparing references and names, testing classes,
 * loading by name, reading and changing states, and reaching properties, configuration and the
 * log. Results travel back through a trailing reference parameter, since the functions themselves
 * return nothing. Natives that act on an object first pass its pointer through Self, which throws
 * on null, so the code after it can use a reference. Loading and the configuration string natives
 * go through the running packages instead.
 */
#include "Native/NObject.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UEnum.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

namespace
{
	// The object a native is called on; the virtual machine always supplies one.
	UObject& Self(UObject* self)
	{
		if (!self)
			Exception::Throw("Accessed None");
		return *self;
	}

	// The object part.name of a dotted name, matched by its class name and name in any group; null when
	// the name has no package part or anything on the way fails.
	UObject* LoadByDottedName(const std::string& name, UObject* cls)
	{
		size_t dot = name.find('.');
		// A leading dot leaves an empty package name and is refused. "Pkg.Group.Item" splits at
		// position 3, so the whole rest, "Group.Item", is the name looked up.
		if (!cls || dot == std::string::npos || dot == 0)
			return nullptr;
		try
		{
			Package* package = RequireRunningPackages().GetPackage(NameString(name.substr(0, dot)));
			return package->GetUObject(cls->Name, NameString(name.substr(dot + 1)), NameString(), true);
		}
		catch (const std::exception&)
		{
			// A missing package or object is the None result the script tests for.
			return nullptr;
		}
	}

	void LogLoadFailure(const std::string& name)
	{
		LogMessage("Object.DynamicLoadObject: could not load '" + name + "'");
	}

	// An ini file given to the configuration natives by file name: the text before its first '.'.
	NameString IniNameOfFile(const std::string& fileName)
	{
		// "User.ini" gives "User". Without a dot, find returns npos and substr keeps the whole
		// text, so "User" also gives "User".
		return NameString(fileName.substr(0, fileName.find('.')));
	}
}

void NObject::EqualEqual_ObjectObject(UObject* a, UObject* b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_ObjectObject(UObject* a, UObject* b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::EqualEqual_NameName(const NameString& a, const NameString& b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_NameName(const NameString& a, const NameString& b, BitfieldBool& result)
{
	result = !(a == b);
}

void NObject::IsA(UObject* self, const NameString& className, BitfieldBool& result)
{
	result = Self(self).IsA(className);
}

void NObject::ClassIsChildOf(UObject* testClass, UObject* parentClass, BitfieldBool& result)
{
	result = false;
	// The walk starts at testClass itself, so a class counts as its own child. A null parentClass
	// is never matched, because the loop ends before s becomes null.
	for (UStruct* s = UObject::Cast<UClass>(testClass); s; s = s->BaseStruct)
	{
		if (s == parentClass)
		{
			result = true;
			return;
		}
	}
}

void NObject::GetEnum(UObject* enumObject, int index, NameString& result)
{
	// Position 0 is an enumeration's first name, like every other position of its list.
	UEnum* e = UObject::Cast<UEnum>(enumObject);
	// A list of three names accepts 0 to 2; another index, or an object that is no enumeration,
	// gives a default name instead of an error.
	if (!e || index < 0 || static_cast<size_t>(index) >= e->ElementNames.size())
		result = NameString();
	else
		result = e->ElementNames[static_cast<size_t>(index)];
}

void NObject::DynamicLoadObject(const std::string& name, UObject* cls, std::optional<bool> quiet, UObject*& result)
{
	result = LoadByDottedName(name, cls);
	// Leaving quiet out counts as false, so a failed load is logged unless the script asked for
	// silence.
	if (!result && !quiet.value_or(false))
		LogLoadFailure(name);
}

void NObject::DynamicLoadObject(const std::string& name, UObject* cls, UObject*& result)
{
	DynamicLoadObject(name, cls, std::nullopt, result);
}

void NObject::CriticalDelete(UObject*, UObject*)
{
}

void NObject::GetStateName(UObject* self, NameString& result)
{
	result = Self(self).GetStateName();
}

void NObject::IsInState(UObject* self, const NameString& stateName, BitfieldBool& result)
{
	// Compares with the current state's own name alone; states it may extend are not looked at.
	result = Self(self).GetStateName() == stateName;
}

void NObject::GotoState(UObject* self, std::optional<NameString> stateName, std::optional<NameString> label)
{
	UObject& object = Self(self);
	// Without a state name the object goes to the state it is already in, which lets a script jump
	// to a label of its current state.
	object.GotoState(stateName ? *stateName : object.GetStateName(), label.value_or(NameString()));
}

void NObject::Disable(UObject* self, const NameString& name)
{
	UObject& object = Self(self);
	// Disabled events are kept under the name of the current state, so a name added in one state
	// does not enter another state's set.
	object.DisabledEvents[object.GetStateName()].insert(name);
}

void NObject::Enable(UObject* self, const NameString& name)
{
	UObject& object = Self(self);
	// Removes the name from the current state's set alone; the same event disabled under another
	// state stays disabled there.
	object.DisabledEvents[object.GetStateName()].erase(name);
}

void NObject::GetPropertyText(UObject* self, const std::string& propertyName, std::string& result)
{
	UObject& object = Self(self);
	NameString name(propertyName);
	result = object.HasProperty(name) ? object.GetPropertyAsString(name) : std::string();
}

void NObject::SetPropertyText(UObject* self, const std::string& propertyName, const std::string& value)
{
	Self(self).SetPropertyFromString(NameString(propertyName), value);
}

void NObject::SaveConfig(UObject* self)
{
	Self(self).SaveConfig();
}

void NObject::SaveConfig(UObject* self, std::optional<bool>)
{
	LogUnimplemented("Object.SaveConfig() [U227k - bNoWriteINI parameter not implemented]");
	SaveConfig(self);
}

void NObject::StaticSaveConfig(UObject* self)
{
	Self(self).SaveConfig();
}

void NObject::ResetConfig()
{
	LogUnimplemented("Object.ResetConfig");
}

void NObject::Localize(const std::string& section, const std::string& key, const std::string& packageName, std::string& result)
{
	// Scripts pass section, key, package; the configuration wants the package first.
	result = RequireRunningPackages().Config().Localize(NameString(packageName), NameString(section), NameString(key), 0);
}

void NObject::GetConfigString(const std::string& section, const std::string& key, const std::string& fileName, std::string& result)
{
	result = RequireRunningPackages().Config().GetIniValue(IniNameOfFile(fileName), NameString(section), NameString(key), {}, 0);
}

void NObject::SetConfigString(const std::string& section, const std::string& key, const std::string& value, const std::string& fileName)
{
	RequireRunningPackages().Config().SetIniValue(IniNameOfFile(fileName), NameString(section), NameString(key), value, 0);
}

void NObject::Log(const std::string& text, std::optional<NameString> tag)
{
	// Tag "Init" with text "ready" logs "[Init] ready"; without a tag the text is logged
	// unchanged.
	LogMessage(tag ? "[" + tag->ToString() + "] " + text : text);
}

void NObject::Warn(const std::string& text)
{
	LogMessage("Warning: " + text);
}
