#pragma once

#include "Utils/MappedBytes.h"
#include "Utils/NameString.h"

#include <cstdint>

class ObjectStream;
class ObjectStreamWriter;

// The stored part of a sound or music resource: its format name, then the file's bytes as a counted
// array behind a skip offset (files of version 62 and later). The bytes are read in place from the mapping.
void ReadSoundData(ObjectStream& stream, NameString& format, MappedBytes& data);
void WriteSoundData(ObjectStreamWriter& writer, NameString format, const MappedBytes& data);
