/*
 * Reads and writes the body of a sound as a format name, an optional skip offset, a count and the
 * raw bytes. Both directions test their own stream's version against the same constant, so they
 * agree on whether the offset is present.
 */
#include "UObject/Resources/SoundData.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Utils/Exception.h"

namespace
{
	constexpr int FirstVersionWithSkipOffset = 62;
}

void ReadSoundData(ObjectStream& stream, NameString& format, MappedBytes& data)
{
	format = stream.ReadName();
	bool skip = stream.GetVersion() >= FirstVersionWithSkipOffset;
	// The skip offset only lets a reader pass over the bytes; the count below is what is checked.
	if (skip)
		stream.ReadInt32();
	int32_t count = stream.ReadIndex();
	// Checked before any byte is taken: a count equal to the bytes left still passes.
	if (count < 0 || count > stream.BytesLeft())
		Exception::Throw("Sound data size " + std::to_string(count) + " runs past the end of the object");
	stream.ReadBytes(data, count);
}

void WriteSoundData(ObjectStreamWriter& writer, NameString format, const MappedBytes& data)
{
	writer.WriteName(format);
	bool skip = writer.GetVersion() >= FirstVersionWithSkipOffset;
	if (skip)
		writer.BeginSkipOffset();
	writer.WriteIndex(static_cast<int32_t>(data.size()));
	writer.WriteBytes(data.data(), data.size());
	// Closes the offset only after the last data byte, so the skipped span covers count and bytes.
	if (skip)
		writer.EndSkipOffset();
}
