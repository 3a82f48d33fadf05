#include "Utils/MappedBytes.h"

#include "Utils/MappedFile.h"

#include <cstring>

MappedBytes::MappedBytes(std::shared_ptr<const MappedFile> file, const uint8_t* data, uint64_t count)
{
	// An empty run needs no mapping held for it.
	if (count == 0)
		return;
	Mapping = std::move(file);
	View = data;
	ViewCount = count;
}

bool MappedBytes::IsWhole() const
{
	return !Mapping || Mapping->Holds(View, ViewCount);
}

void MappedBytes::clear()
{
	Mapping.reset();
	View = nullptr;
	ViewCount = 0;
	Owned.clear();
}

void MappedBytes::CopyOutOfMapping()
{
	// Owned is empty while the bytes are mapped.
	Owned.AssignValues(View, ViewCount);
	Mapping.reset();
	View = nullptr;
	ViewCount = 0;
}

bool MappedBytes::operator==(const MappedBytes& other) const
{
	return size() == other.size() && (size() == 0 || std::memcmp(data(), other.data(), size()) == 0);
}
