#include "UObject/PropertyOffsets.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "Utils/Logger.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
	bool IsUnreal227Sub11(const GameLaunchInfo& info)
	{
		return IsUnreal227k(info);
	}

	ExpressionValueType ValueTypeOf(PropertyFieldKind kind)
	{
		switch (kind)
		{
		case PropertyFieldKind::Unchecked: break;
		case PropertyFieldKind::Byte: return ExpressionValueType::Byte;
		case PropertyFieldKind::Int: return ExpressionValueType::Int;
		case PropertyFieldKind::Bool: return ExpressionValueType::Bool;
		case PropertyFieldKind::Float: return ExpressionValueType::Float;
		case PropertyFieldKind::Object: return ExpressionValueType::Object;
		case PropertyFieldKind::Name: return ExpressionValueType::Name;
		case PropertyFieldKind::String: return ExpressionValueType::String;
		case PropertyFieldKind::Vector: return ExpressionValueType::Vector;
		case PropertyFieldKind::Rotator: return ExpressionValueType::Rotator;
		case PropertyFieldKind::Color: return ExpressionValueType::Color;
		case PropertyFieldKind::Coords: return ExpressionValueType::Coords;
		}
		return ExpressionValueType::Nothing;
	}

	const char* KindText(PropertyFieldKind kind)
	{
		static const char* const texts[] = { "unchecked", "byte", "int", "bool", "float", "object", "name", "string", "Vector", "Rotator", "Color", "Coords" };
		return texts[size_t(kind)];
	}

	// A message about the game's data is worth one line per run, however often the records are resolved.
	void LogOnce(const std::string& text)
	{
		Logger::Get().LogOnce(text);
	}

	// The engine reads the field as its accessor's type; a property of another kind would be read as
	// the wrong bytes, so say so (the game's data is not what the engine expects). A bool that the game
	// declares as a byte is read and written as that byte instead.
	void CheckKind(const PropertyOffsetRecord& record, const PropertyOffsetField& field, const UProperty* prop)
	{
		if (field.Kind == PropertyFieldKind::Unchecked || prop->ValueType == ValueTypeOf(field.Kind))
			return;
		if (field.Kind == PropertyFieldKind::Bool && prop->ValueType == ExpressionValueType::Byte)
		{
			// The byte's eight bits of the 32-bit word that holds it (package data is little-endian).
			size_t inWord = prop->DataOffset % 4;
			*field.Offset = { prop->DataOffset - inWord, 0xFFu << (8 * inWord) };
			return;
		}
		LogOnce(std::string("Property ") + record.Package + "." + record.Class + "." + field.Name + " is not of the kind " +
			KindText(field.Kind) + " that the engine reads");
	}

	// The names of one record, interned when a manager first needs them and kept for the process (the
	// name table only grows): every manager resolves the records again, and interning the texts cost more
	// than the look-ups they serve. A field's name stays None until its gate first holds.
	struct RecordNames
	{
		bool Interned = false;
		NameString Package;
		NameString Class;
		std::vector<NameString> Fields;
	};

	RecordNames& NamesOf(size_t record)
	{
		static std::vector<RecordNames> names(GetPropertyOffsetRecords().size());
		RecordNames& of = names[record];
		if (!of.Interned)
		{
			const PropertyOffsetRecord& source = GetPropertyOffsetRecords()[record];
			of.Package = NameString(source.Package);
			of.Class = NameString(source.Class);
			of.Fields.resize(source.FieldCount);
			of.Interned = true;
		}
		return of;
	}

	// The first property of each wanted name in a layout, found in one walk over the layout: a record names
	// tens of the hundreds of properties a class may have.
	class FirstByName
	{
	public:
		explicit FirstByName(size_t names)
		{
			size_t size = 16;
			while (size < names * 2)
				size *= 2;
			Slots.resize(size);
		}

		void Want(NameString name)
		{
			Slot& slot = Find(name.UpperIndex);
			slot.Used = true;
			slot.Name = name.UpperIndex;
		}

		void Walk(const Array<UProperty*>& layout)
		{
			for (UProperty* prop : layout)
			{
				Slot& slot = Find(prop->Name.UpperIndex);
				if (slot.Used && !slot.Prop)
					slot.Prop = prop;
			}
		}

		UProperty* Get(NameString name) { return Find(name.UpperIndex).Prop; }

	private:
		struct Slot
		{
			bool Used = false;
			int32_t Name = 0;
			UProperty* Prop = nullptr;
		};

		Slot& Find(int32_t name)
		{
			size_t mask = Slots.size() - 1;
			for (size_t i = (static_cast<uint32_t>(name) * 2654435761u) & mask;; i = (i + 1) & mask)
			{
				if (!Slots[i].Used || Slots[i].Name == name)
					return Slots[i];
			}
		}

		std::vector<Slot> Slots;
	};

	void ResolveRecord(PackageManager* packages, const PropertyOffsetRecord& record, RecordNames& names)
	{
		Package* package = packages->GetPackage(names.Package);
		static const NameString classClass("Class");
		UClass* cls = UObject::TryCast<UClass>(package->GetUObject(classClass, names.Class));
		if (!cls)
			return; // a class the game lacks leaves its record unresolved

		const GameLaunchInfo& info = packages->LaunchInfo;
		FirstByName layout(record.FieldCount);
		std::vector<bool> gated(record.FieldCount);
		for (uint32_t i = 0; i < record.FieldCount; i++)
		{
			gated[i] = PropertyFieldGateHolds(record.Fields[i].Gate, info);
			if (!gated[i])
				continue;
			NameString& name = names.Fields[i];
			if (name.IsNone())
				name = NameString(record.Fields[i].Name);
			layout.Want(name);
		}
		layout.Walk(cls->Properties);
		for (uint32_t i = 0; i < record.FieldCount; i++)
		{
			const PropertyOffsetField& field = record.Fields[i];
			if (!gated[i])
				continue;
			UProperty* prop = layout.Get(names.Fields[i]);
			if (!prop)
				continue;
			*field.Offset = { prop->DataOffset, prop->BitfieldMask, uint32_t(prop->ArrayDim), uint32_t(prop->GetElementStride()) };
			CheckKind(record, field, prop);
		}
	}

	// Whether GetPackage can give the package: opened already, or found by the folder scan.
	bool CanOpenPackage(PackageManager* packages, NameString key)
	{
		auto loaded = packages->LoadedPackages.find(key);
		if (loaded != packages->LoadedPackages.end() && loaded->second && loaded->second->Object)
			return true;
		return packages->PackageFiles.find(key) != packages->PackageFiles.end();
	}

	// Absence is no error; any other failure of the status query (a folder that may not be searched) is.
	bool HasMusicPlayerFile(PackageManager* packages)
	{
		return std::filesystem::exists(std::filesystem::path(packages->LaunchInfo.RootFolderText) / "System" / "RMusicPlayer.u");
	}
}

bool PropertyFieldGateHolds(PropertyFieldGate gate, const GameLaunchInfo& info)
{
	switch (gate)
	{
	case PropertyFieldGate::Always: return true;
	case PropertyFieldGate::DeusEx: return IsDeusEx(info);
	case PropertyFieldGate::Unreal227: return IsUnreal227(info);
	case PropertyFieldGate::Unreal227Sub11: return IsUnreal227Sub11(info);
	case PropertyFieldGate::NotUnreal227Sub11: return !IsUnreal227Sub11(info);
	}
	return false;
}

bool PropertyRecordGroupHolds(PropertyRecordGroup group, const GameLaunchInfo& info)
{
	switch (group)
	{
	case PropertyRecordGroup::EveryGame: return true;
	case PropertyRecordGroup::Unreal: return IsUnreal(info);
	case PropertyRecordGroup::Unreal227: return IsUnreal227(info);
	case PropertyRecordGroup::DeusEx: return IsDeusEx(info);
	}
	return false;
}

void ResetPropertyOffsets()
{
	for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
	{
		for (uint32_t i = 0; i < record.FieldCount; i++)
			*record.Fields[i].Offset = PropertyDataOffset();
	}
}

void InitPropertyOffsets(PackageManager* packages)
{
	// The records are process-wide: a later game must not read what an earlier one resolved.
	ResetPropertyOffsets();

	const GameLaunchInfo& info = packages->LaunchInfo;
	ArrayView<const PropertyOffsetRecord> records = GetPropertyOffsetRecords();
	for (size_t r = 0; r < records.size(); r++)
	{
		const PropertyOffsetRecord& record = records[r];
		if (!PropertyRecordGroupHolds(record.Group, info))
			continue;
		if (record.NeedsMusicPlayerFile && !HasMusicPlayerFile(packages))
			continue;
		// Installations lack packages the records name (Unreal without its add-on UPak, a folder without
		// Fire): the game starts with the records of such a package unresolved.
		RecordNames& names = NamesOf(r);
		if (!CanOpenPackage(packages, names.Package))
		{
			LogOnce(std::string("Package ") + record.Package + " not found: the property offsets of its classes stay unresolved");
			continue;
		}
		ResolveRecord(packages, record, names);
	}
}
