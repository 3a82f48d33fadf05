/*
 * Renders the tagged values of one export as text, so that packages with differently ordered
 * tables can be compared. TagMeaningsOf finds the export by name, opens a stream on its data and
 * reads tag after tag, replacing table references by names and paths and showing the rest in hex.
 */
#include "Support/TagMeanings.h"

#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PropertyHeader.h"

#include <cstdio>

namespace
{
	std::string ObjectPath(Package* file, int32_t ref)
	{
		if (ref == 0)
			return "None";
		if (ref > 0)
			return file->GetExportClassName(ref) + " " + file->GetExportFullName(ref);
		const ImportTableEntry* entry = file->GetImportEntry(ref);
		std::string path = file->GetNameEntry(entry->ObjectName).Name.ToString();
		// Walks outwards while the outer is an import, putting each name in front: Vector in
		// Object in Core becomes "Struct Core.Object.Vector".
		for (int32_t outer = entry->Outer; outer < 0; outer = file->GetImportEntry(outer)->Outer)
			path = file->GetNameEntry(file->GetImportEntry(outer)->ObjectName).Name.ToString() + "." + path;
		return file->GetNameEntry(entry->ClassName).Name.ToString() + " " + path;
	}

	std::string Hex(ObjectStream& data, int64_t count)
	{
		std::string text;
		char byte[4];
		for (int64_t i = 0; i < count; i++)
		{
			std::snprintf(byte, sizeof(byte), "%02x", data.ReadUInt8());
			text += byte;
		}
		return text;
	}
}

int32_t ExportRefNamed(Package* file, const std::string& objectName)
{
	int32_t ref = 0;
	for (size_t i = 0; i < file->ExportTable.size(); i++)
	{
		// There is no early exit, so the last match wins, unlike ScriptPackageBuilder::ExportRef,
		// which returns the first.
		if (file->GetNameEntry(file->ExportTable[i].ObjectName).Name.ToString() == objectName)
			ref = static_cast<int32_t>(i + 1);
	}
	return ref;
}

std::unique_ptr<ObjectStream> ExportDataNamed(Package* file, const std::string& objectName)
{
	int32_t ref = ExportRefNamed(file, objectName);
	// References count from 1, the stream's export index from 0.
	return ref > 0 ? file->CreateObjectStream(ref - 1) : nullptr;
}

std::vector<std::string> TagMeaningsOf(Package* file, const std::string& objectName, const std::map<std::string, std::string>& structForms)
{
	std::unique_ptr<ObjectStream> data = ExportDataNamed(file, objectName);
	if (!data)
		return { "no export " + objectName };
	std::vector<std::string> tags;
	NameString name;
	PropertyHeader header;
	while (data->ReadPropertyTag(name, header))
	{
		std::string tag = name.ToString() + " type " + std::to_string(header.Type) + " [" + std::to_string(header.ArrayIndex) + "] ";
		// A bool keeps its value in the tag header and has no bytes after it, so its end is where
		// the stream already stands.
		int64_t end = data->Tell() + (header.Type == PropertyTagBool ? 0 : header.Size);
		auto form = structForms.find(header.StructName.ToString());
		if (header.Type == PropertyTagBool)
			tag += header.BoolValue ? "true" : "false";
		else if (header.Type == PropertyTagName)
			tag += "name " + data->ReadName().ToString();
		else if (header.Type == PropertyTagObject)
			tag += "object " + ObjectPath(file, data->ReadIndex());
		else if (header.Type == PropertyTagStruct && form != structForms.end())
		{
			tag += header.StructName.ToString();
			for (char member : form->second)
			{
				if (member == 'n')
					tag += " name " + data->ReadName().ToString();
				else if (member == 'o')
					tag += " object " + ObjectPath(file, data->ReadIndex());
				else
					tag += " " + Hex(*data, member == 'i' ? 4 : 1);
			}
		}
		else
			tag += Hex(*data, header.Size);
		// Catches a form that does not fit the struct: "iii" reads 12 bytes, so a value of 16 is
		// marked. Seeking to the end then keeps the next tag aligned.
		if (data->Tell() != end)
			tag += " (value of another size than its tag's)";
		data->Seek(end);
		tags.push_back(tag);
	}
	return tags;
}
