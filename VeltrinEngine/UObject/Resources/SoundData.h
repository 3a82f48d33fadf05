#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>

class ObjectStream;
class ObjectStreamWriter;

// The stored part of a sound or music resource: its format name, then the file's bytes as a counted
// array behind a skip offset (files of version 62 and later).
void ReadSoundData(ObjectStream& stream, NameString& format, Array<uint8_t>& data);
void WriteSoundData(ObjectStreamWriter& writer, NameString format, const Array<uint8_t>& data);
