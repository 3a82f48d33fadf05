// AVI movie files from any bytes: the reader either raises its error or gives chunks inside the file, and
// a player made from what it read decodes its first chunks or raises, never more.

#include "FuzzSupport.h"

#include "Video/AviFile.h"
#include "Video/VideoPlayer.h"

#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<uint8_t> bytes(data, data + size);
	try
	{
		std::unique_ptr<AviSource> source = AviSource::FromMemory(bytes);
		AviFile file = AviFile::Read(*source, "fuzz.avi");
		for (const AviChunk& chunk : file.Chunks)
		{
			fuzz::Check(chunk.Offset <= size && chunk.Size <= size - chunk.Offset, "a chunk lies inside the file");
			fuzz::Check(size_t(chunk.Stream) < file.Streams.size(), "a chunk belongs to a stream");
		}

		std::unique_ptr<VideoPlayer> player = VideoPlayer::Create(AviSource::FromMemory(bytes), "fuzz.avi", nullptr);
		for (int i = 0; i < 64 && player->DecodeNextChunk(); i++)
		{
			while (MovieFrame* frame = player->TakeNextFrame())
				fuzz::Check(frame->Pixels.size() == size_t(frame->Width) * size_t(frame->Height), "a picture holds its pixels");
		}
		std::vector<int16_t> sound(4096);
		while (player->ReadSound(sound.data(), sound.size() / 2) > 0)
		{
		}
	}
	catch (const std::runtime_error&)
	{
	}
	return 0;
}
