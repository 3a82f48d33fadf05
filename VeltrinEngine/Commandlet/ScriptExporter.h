#pragma once

#include "Commandlet/ExportBuffer.h"

#include <string>

class UClass;
class UObject;

// The ".uc" file of a class: its stored script text, then a regenerated defaultproperties block.
class ScriptExporter
{
public:
	// Empty when the class has no script text.
	static ExportBuffer ExportClass(UClass* cls);
	// The lines of the class's defaults that differ from its parent class's, each indented by indentLevel tabs.
	static std::string GetDefaultPropertiesText(UClass* cls, int indentLevel);
	// The lines of object's values that differ from defaults (null: from zero), for the properties some
	// package stored a value of; with skipOwnNameTag, a Tag equal to the object's own name gets no line.
	static std::string GetPropertyLines(UObject* object, UObject* defaults, int indentLevel, bool skipOwnNameTag);
};
