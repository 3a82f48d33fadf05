#include "UObject/UEnum.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"

void UEnum::Load(ObjectStream& stream)
{
	UField::Load(stream);
	// Each name takes at least one byte, so a damaged count runs out of data instead of memory.
	int32_t count = stream.ReadIndex();
	for (int32_t i = 0; i < count; i++)
		ElementNames.push_back(stream.ReadName());
}

void UEnum::Save(ObjectStreamWriter& writer)
{
	UField::Save(writer);
	writer.WriteIndex(static_cast<int32_t>(ElementNames.size()));
	for (NameString name : ElementNames)
		writer.WriteName(name);
}
