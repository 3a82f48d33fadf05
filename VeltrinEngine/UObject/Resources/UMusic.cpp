/*
 * Handles the object's own part first and the sound data second, in both directions; a failure in
 * the first part leaves Format and Data untouched.
 */
#include "UObject/Resources/UMusic.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Resources/SoundData.h"

void UMusic::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadSoundData(stream, Format, Data);
}

void UMusic::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteSoundData(writer, Format, Data);
}
