#pragma once

#include "UObject/UProperty.h"

#include <map>

// One key or one value of a map: a block of its own holding one value of ItemProperty.
class MapItem
{
public:
	// Without a property nothing is allocated; with one, the block holds a copy of source when one is
	// given, else a default value.
	explicit MapItem(UProperty* itemProperty, const void* source = nullptr);
	MapItem(const MapItem& other);
	MapItem& operator=(const MapItem& other);
	~MapItem();

	bool operator==(const MapItem& other) const;
	bool operator<(const MapItem& other) const;

	UProperty* ItemProperty = nullptr;
	void* ItemData = nullptr;

private:
	// Allocates the block and fills it with a copy of source, or a default value without one.
	void Build(const void* source);
	void Release();
};

using UMap = std::map<MapItem, MapItem>;

// A variable mapping keys of one property type to values of another. Map values live in memory with full
// value semantics; stored values are skipped when read, and cannot be written.
class UMapProperty : public UProperty
{
public:
	UMapProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags) {}

	GCHeader* MarkReferences(GCHeader* markList) override;
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	void LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const override;
	void SaveHeader(const void* value, PropertyHeader& header) const override;
	void SaveValue(const void* value, ObjectStreamWriter& writer) const override;

	size_t Alignment() const override { return 8; }
	size_t Size() const override { return sizeof(UMap); }
	void Construct(void* value) const override { new (value) UMap(); }
	void CopyConstruct(void* dst, const void* src) const override { new (dst) UMap(Get(src)); }
	void CopyValue(void* dst, const void* src) const override { Get(dst) = Get(src); }
	void Destruct(void* value) const override { Get(value).~UMap(); }
	bool ValuesEqual(const void* a, const void* b) const override { return Get(a) == Get(b); }
	// Orders by the number of pairs alone.
	bool ValueLess(const void* a, const void* b) const override { return Get(a).size() < Get(b).size(); }
	// Walks the values in key order; keys are not walked.
	GCHeader* MarkValueReferences(GCHeader* markList, const void* value) const override;

	std::string GetValueText(const void*) const override { return "map"; }

	static UMap& Get(void* value) { return *static_cast<UMap*>(value); }
	static const UMap& Get(const void* value) { return *static_cast<const UMap*>(value); }

	UProperty* KeyProperty = nullptr;
	UProperty* ValueProperty = nullptr;
};
