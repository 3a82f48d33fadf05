#include "UObject/Extension/UConversation.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Resources/USound.h"
#include "Utils/Exception.h"

void UConAudioList::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	// Every reference takes at least one byte, so a damaged count runs out of data, not memory.
	int32_t count = stream.ReadIndex();
	for (int32_t i = 0; i < count; i++)
		Sounds.push_back(stream.ReadObject<USound>());
	if (stream.BytesLeft() != 0)
		Exception::Throw("Unexpected bytes at end of object stream");
}

void UConAudioList::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteIndex(static_cast<int32_t>(Sounds.size()));
	for (USound* sound : Sounds)
		writer.WriteObject(sound);
}
