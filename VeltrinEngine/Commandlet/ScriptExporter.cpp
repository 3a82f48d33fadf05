/*
 * Rebuilds a class's source as text by appending to its stored script a defaultproperties block,
 * made by walking the property list and asking properties for their lines against the parent
 * class. The same walk serves other objects, compared with whatever defaults the caller gives.
 */
#include "Commandlet/ScriptExporter.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "UObject/UTextBuffer.h"

ExportBuffer ScriptExporter::ExportClass(UClass* cls)
{
	ExportBuffer buffer(64);
	if (!cls->ScriptText)
		return buffer;
	buffer.Write(cls->ScriptText->Text);
	buffer.Write(std::string("\r\ndefaultproperties\r\n{\r\n"));
	buffer.Write(GetDefaultPropertiesText(cls, 1));
	buffer.Write(std::string("}\r\n"));
	return buffer;
}

std::string ScriptExporter::GetDefaultPropertiesText(UClass* cls, int indentLevel)
{
	// The class Object has no base struct and is compared with nothing.
	UObject* parent = dynamic_cast<UClass*>(cls->BaseStruct);
	return GetPropertyLines(cls, parent, indentLevel, true);
}

std::string ScriptExporter::GetPropertyLines(UObject* object, UObject* defaults, int indentLevel, bool skipOwnNameTag)
{
	// A class carries its own default values, so it serves as its own layout; another object takes
	// the property list of its class.
	UClass* layout = dynamic_cast<UClass*>(object);
	if (!layout)
		layout = object->Class;
	std::string indent(size_t(std::max(indentLevel, 0)), '\t');
	std::string text;
	for (UProperty* property : layout->Properties)
	{
		if (!HasAnyFlags(property->Flags, ObjectFlags::ValueLoaded))
			continue;
		if (skipOwnNameTag && property->Name == NameString("Tag") && object->GetPropertyAsString(property->Name) == object->Name.ToString())
			continue;
		for (int index = 0; index < property->ArrayDim; index++)
			property->GetExportText(text, indent, object, defaults, index);
	}
	return text;
}
