#pragma once

#include "UObject/UArray.h"
#include "UObject/UProperty.h"

// A dynamic-array variable: each of its ArrayDim values is one UArray whose elements Inner describes.
// Stored as a compact element count followed by the elements in Inner's struct member form.
class UArrayProperty : public UProperty
{
public:
	UArrayProperty(NameString name, UClass* cls, ObjectFlags flags);

	GCHeader* MarkReferences(GCHeader* markList) override;
	// A declaration without an element property is rejected.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// A stored count below 0, or above the bytes left in the export (every element takes at least one),
	// raises an error before anything is allocated.
	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void LoadStructMemberValue(void* value, ObjectStream& stream) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;

	size_t Alignment() const override { return 8; }
	size_t Size() const override { return sizeof(UArray); }
	void Construct(void* value) const override { new (value) UArray(Inner); }
	void CopyConstruct(void* dst, const void* src) const override;
	void CopyValue(void* dst, const void* src) const override { Get(dst) = Get(src); }
	void Destruct(void* value) const override { Get(value).~UArray(); }
	bool ValuesEqual(const void* a, const void* b) const override { return Get(a) == Get(b); }
	// Orders by element count alone.
	bool ValueLess(const void* a, const void* b) const override { return Get(a).Count < Get(b).Count; }
	GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const override;

	// One line in Inner's form for every element that differs from the same element of the defaults.
	void GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const override;
	std::string GetValueText(const void*) const override { return "array"; }

	static UArray& Get(void* value) { return *static_cast<UArray*>(value); }
	static const UArray& Get(const void* value) { return *static_cast<const UArray*>(value); }

	UProperty* Inner = nullptr;
};
