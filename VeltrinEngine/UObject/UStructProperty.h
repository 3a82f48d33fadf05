#pragma once

#include "UObject/UProperty.h"

class UStruct;

// A variable whose value is a script struct: a block of the struct's size laid out by the struct's own
// property list. Every operation works member by member through the member properties; the memory and
// binary forms cover the whole layout (base struct members included), the text forms only the members the
// struct itself declares.
class UStructProperty : public UProperty
{
public:
	UStructProperty(NameString name, UClass* cls, ObjectFlags flags);

	GCHeader* MarkReferences(GCHeader* markList) override;
	// Also loads the struct at once and takes the value kind from its name. A declaration without a
	// struct is rejected; one whose struct contains it is kept in OwnStruct (logged once).
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// Sets Struct and the value kind its name gives: Vector, Rotator, Color, Coords, Quat, else Struct.
	void SetStruct(UStruct* structType);

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;
	void SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const override;

	size_t Alignment() const override;
	size_t Size() const override;
	void Construct(void* value) const override;
	void CopyConstruct(void* dst, const void* src) const override;
	void CopyValue(void* dst, const void* src) const override;
	void Destruct(void* value) const override;
	bool ValuesEqual(const void* a, const void* b) const override;
	bool ValueLess(const void* a, const void* b) const override;
	GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const override;

	// One line "Name=(A=1,B=2)" (with "(i)" after the name for an element of a struct array) holding the
	// members that differ from the default element; nothing when none does.
	void GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const override;
	// "(A=1, B=2)" over the struct's own members; "null struct" without a struct.
	std::string GetValueText(const void* value) const override;
	// Sets the members a property list names; the others keep their values.
	void SetValueFromString(void* value, const std::string& text) const override;

	UStruct* Struct = nullptr;
	// The struct the declaration names when that struct contains this member (directly or through another
	// struct): the member then takes no storage. Struct stays null, so it has size 0 and nothing is
	// constructed, copied or compared; its values are neither read (a tagged one is skipped) nor written.
	UStruct* OwnStruct = nullptr;

private:
	const UStruct& RequireStruct() const;
	// The struct's own members (its Children chain), in declaration order.
	template<typename Visit>
	void ForEachOwnMember(Visit&& visit) const;
};
