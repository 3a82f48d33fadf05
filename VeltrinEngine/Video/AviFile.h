#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where an AVI file's bytes come from: the file itself for playing, memory for checks.
class AviSource
{
public:
	virtual ~AviSource() = default;
	virtual uint64_t Size() const = 0;
	// Reads exactly size bytes at offset (inside Size()); a failed read is an error.
	virtual void Read(uint64_t offset, void* data, size_t size) = 0;

	static std::unique_ptr<AviSource> OpenFile(const std::string& path);
	static std::unique_ptr<AviSource> FromMemory(std::vector<uint8_t> bytes);
};

// One stream's "strh" header and the fields of its "strf" format that the movie player reads.
struct AviStream
{
	uint32_t Type = 0; // "vids", "auds", ... as a four-character code
	uint32_t Handler = 0;
	uint32_t Scale = 0;
	uint32_t Rate = 0;
	uint32_t Length = 0;
	// Video format (BITMAPINFOHEADER).
	int32_t Width = 0;
	int32_t Height = 0;
	uint32_t Compression = 0;
	// Sound format (WAVEFORMATEX).
	uint16_t FormatTag = 0;
	uint16_t Channels = 0;
	uint32_t SamplesPerSecond = 0;
	uint16_t BlockAlign = 0;
	uint16_t BitsPerSample = 0;
	bool HasFormat = false;
};

// One data chunk of the "movi" list: its stream and where its bytes lie in the file.
struct AviChunk
{
	int Stream = 0;
	uint64_t Offset = 0;
	uint32_t Size = 0;
};

// The structure of a RIFF "AVI " file: the main header's picture count and size, the streams of
// "hdrl", and the data chunks of "movi" (inside "LIST rec " groups as well) in file order. "JUNK",
// "idx1" and other chunks are passed over. Every size is checked against the file and the chunk around
// it; a damaged file raises one error that names it.
class AviFile
{
public:
	static AviFile Read(AviSource& source, const std::string& name);

	static uint32_t FourCC(const char* code) { return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24; }
	static std::string FourCCText(uint32_t code);

	uint32_t MicrosecondsPerFrame = 0;
	uint32_t TotalFrames = 0;
	uint32_t Width = 0;
	uint32_t Height = 0;
	std::vector<AviStream> Streams;
	std::vector<AviChunk> Chunks;
};
