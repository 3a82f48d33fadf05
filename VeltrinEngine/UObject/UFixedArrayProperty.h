#pragma once

#include "UObject/UProperty.h"

// A variable of Count elements of Inner's type laid out back to back. Its values are built, copied,
// compared, destroyed and written like any other; a stored value is skipped, never read back.
class UFixedArrayProperty : public UProperty
{
public:
	UFixedArrayProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags) {}

	GCHeader* MarkReferences(GCHeader* markList) override;
	// Rejects a declaration without an element property or with itself as one, with a negative count, with an element property
	// of more than one element, or whose value would exceed the largest property block.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	// Every element in Inner's tagged form, with no count.
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;

	// Both ask Inner each time, so fixed arrays of fixed arrays nest to any depth.
	size_t Alignment() const override;
	size_t Size() const override;
	void Construct(void* value) const override;
	void CopyConstruct(void* dst, const void* src) const override;
	void CopyValue(void* dst, const void* src) const override;
	void Destruct(void* value) const override;
	bool ValuesEqual(const void* a, const void* b) const override;
	// True at the first element pair where a's is less; not a lexicographic order.
	bool ValueLess(const void* a, const void* b) const override;
	GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const override;

	std::string GetValueText(const void*) const override { return "fixed array"; }

	UProperty* Inner = nullptr;
	int32_t Count = 0;

private:
	// The slots of one value: Count times Inner's elements (0 without Inner or for a count below 1). All
	// operations visit all of them, so none is written before it is built.
	size_t SlotCount() const;
};
