/*
 * Produces sound and AVI files in memory for tests, and the decoders to check them with.
 * TestAvi::Write is the main path: a generated tone goes through libavcodec into ADPCM blocks,
 * which are interleaved with picture bytes in nested RIFF chunks. RiffWriter reserves each chunk's
 * size and fills it in when the chunk is closed, so inner chunks have to be closed before outer
 * ones. DecodeAdpcmWithLibavcodec goes the other way for a single block, and FakeVideoDecoder
 * turns picture bytes into pixels without a codec.
 */
#include "Support/MovieFixture.h"

#include "VeltrinVideo/AvLibrary.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
	// libavcodec as the tests use it: a test that needs it fails loudly when it cannot be opened.
	const AvLibrary& Av()
	{
		const AvLibrary& library = AvLibrary::Get();
		if (!library.Loaded)
			throw std::runtime_error("libavcodec could not be opened");
		return library;
	}

	// Frees its context at the end of the scope, also when a later step throws. A null codec,
	// meaning that libavcodec did not find one, ends in the same exception as a failed allocation.
	struct CodecContext
	{
		explicit CodecContext(const AVCodec* codec) : Context(codec ? Av().avcodec_alloc_context3(codec) : nullptr)
		{
			if (!Context)
				throw std::runtime_error("libavcodec has no ADPCM codec");
		}
		~CodecContext() { Av().avcodec_free_context(&Context); }
		AVCodecContext* Context;
	};

	struct Frame
	{
		Frame() : Value(Av().av_frame_alloc()) {}
		~Frame() { Av().av_frame_free(&Value); }
		AVFrame* Value;
	};

	struct Packet
	{
		Packet() : Value(Av().av_packet_alloc()) {}
		~Packet() { Av().av_packet_free(&Value); }
		AVPacket* Value;
	};

	// RIFF chunks: a four-character code, a 32-bit little-endian size, the data and one byte of padding
	// after an odd size.
	class RiffWriter
	{
	public:
		void U16(uint32_t value) { Bytes.push_back(uint8_t(value)); Bytes.push_back(uint8_t(value >> 8)); }
		void U32(uint32_t value) { U16(value & 0xFFFF); U16(value >> 16); }
		void Code(const char* code) { Bytes.insert(Bytes.end(), code, code + 4); }
		void Data(const std::vector<uint8_t>& data) { Bytes.insert(Bytes.end(), data.begin(), data.end()); }

		// Leaves zero as the size and returns the position of the first data byte, which End needs
		// to find the size field four bytes before it. A position stays valid when the vector
		// reallocates; a pointer would not.
		size_t Begin(const char* code)
		{
			Code(code);
			U32(0);
			return Bytes.size();
		}
		size_t BeginList(const char* listCode, const char* type)
		{
			size_t start = Begin(listCode);
			Code(type);
			return start;
		}
		void End(size_t start)
		{
			uint32_t size = uint32_t(Bytes.size() - start);
			std::memcpy(&Bytes[start - 4], &size, 4);
			// The padding byte is left out of the chunk's own size but counts in the lists around
			// it, which end later: 13 bytes of data store size 13 and take up 14.
			if (size & 1)
				Bytes.push_back(0);
		}
		void Chunk(const char* code, const std::vector<uint8_t>& data)
		{
			size_t start = Begin(code);
			Data(data);
			End(start);
		}

		std::vector<uint8_t> Bytes;
	};
}

std::vector<int16_t> MakeTone(int channels, int rate, double seconds)
{
	size_t frames = size_t(seconds * rate);
	std::vector<int16_t> samples(frames * size_t(channels));
	for (size_t i = 0; i < frames; i++)
	{
		for (int c = 0; c < channels; c++)
		{
			double t = double(i) / rate;
			// The peak is at most 0.75, so 15000 after scaling, which fits 16 bits. Channel 0 has
			// 440 Hz and channel 1 has 550 Hz, so swapped channels give different samples.
			double value = 0.5 * std::sin(2.0 * M_PI * (440.0 + 110.0 * c) * t) + 0.25 * std::sin(2.0 * M_PI * 1250.0 * t);
			samples[i * size_t(channels) + size_t(c)] = int16_t(value * 20000.0);
		}
	}
	return samples;
}

std::vector<std::vector<uint8_t>> EncodeAdpcmBlocks(const std::vector<int16_t>& samples, int channels, int rate, int blockAlign)
{
	CodecContext codec(Av().avcodec_find_encoder(AV_CODEC_ID_ADPCM_MS));
	AVCodecContext* context = codec.Context;
	Av().av_channel_layout_default(&context->ch_layout, channels);
	context->sample_rate = rate;
	context->sample_fmt = AV_SAMPLE_FMT_S16;
	AVDictionary* options = nullptr;
	Av().av_dict_set_int(&options, "block_size", blockAlign, 0);
	int opened = Av().avcodec_open2(context, context->codec, &options);
	// avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
	// and failure alike, before the check below can throw.
	Av().av_dict_free(&options);
	if (opened < 0 || context->block_align != blockAlign)
		throw std::runtime_error("the ADPCM encoder does not take block size " + std::to_string(blockAlign));

	std::vector<std::vector<uint8_t>> blocks;
	Frame frame;
	Packet packet;
	size_t framesPerBlock = size_t(context->frame_size);
	size_t total = samples.size() / size_t(channels);
	auto drain = [&]() {
		while (Av().avcodec_receive_packet(context, packet.Value) == 0)
		{
			blocks.emplace_back(packet.Value->data, packet.Value->data + packet.Value->size);
			Av().av_packet_unref(packet.Value);
		}
	};
	// Each frame fills one block. With 44100 samples per channel and 2036 in a block, 22 frames
	// are sent, and the last has 1344 real samples per channel followed by 692 zeros.
	for (size_t start = 0; start < total; start += framesPerBlock)
	{
		// av_frame_get_buffer works out the buffer size from these three fields, and
		// av_frame_unref below clears them, so they are set again for each frame.
		frame.Value->nb_samples = int(framesPerBlock);
		frame.Value->format = AV_SAMPLE_FMT_S16;
		Av().av_channel_layout_copy(&frame.Value->ch_layout, &context->ch_layout);
		if (Av().av_frame_get_buffer(frame.Value, 0) < 0)
			throw std::runtime_error("av_frame_get_buffer failed");
		int16_t* out = reinterpret_cast<int16_t*>(frame.Value->data[0]);
		for (size_t i = 0; i < framesPerBlock * size_t(channels); i++)
		{
			size_t source = start * size_t(channels) + i;
			out[i] = source < samples.size() ? samples[source] : 0;
		}
		if (Av().avcodec_send_frame(context, frame.Value) < 0)
			throw std::runtime_error("the ADPCM encoder refused a frame");
		Av().av_frame_unref(frame.Value);
		drain();
	}
	// A null frame tells the encoder that the input has ended, so that it hands out what it still
	// holds.
	Av().avcodec_send_frame(context, nullptr);
	drain();
	return blocks;
}

std::vector<int16_t> DecodeAdpcmWithLibavcodec(const std::vector<uint8_t>& block, int channels, int blockAlign)
{
	CodecContext codec(Av().avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS));
	AVCodecContext* context = codec.Context;
	Av().av_channel_layout_default(&context->ch_layout, channels);
	context->block_align = blockAlign;
	context->sample_rate = 22050;
	if (Av().avcodec_open2(context, context->codec, nullptr) < 0)
		throw std::runtime_error("the ADPCM decoder did not open");
	Packet packet;
	Frame frame;
	// Allocated by libavcodec because its decoders need padding behind the input, which the
	// caller's vector does not promise.
	if (Av().av_new_packet(packet.Value, int(block.size())) < 0)
		throw std::runtime_error("av_new_packet failed");
	std::memcpy(packet.Value->data, block.data(), block.size());
	std::vector<int16_t> samples;
	if (Av().avcodec_send_packet(context, packet.Value) < 0)
		return samples;
	while (Av().avcodec_receive_frame(context, frame.Value) == 0)
	{
		int count = frame.Value->nb_samples;
		for (int i = 0; i < count; i++)
		{
			for (int c = 0; c < channels; c++)
			{
				if (frame.Value->format == AV_SAMPLE_FMT_S16P)
					samples.push_back(reinterpret_cast<const int16_t*>(frame.Value->extended_data[c])[i]);
				else
					samples.push_back(reinterpret_cast<const int16_t*>(frame.Value->data[0])[size_t(i) * size_t(channels) + size_t(c)]);
			}
		}
		Av().av_frame_unref(frame.Value);
	}
	return samples;
}

int TestAvi::FrameCount() const
{
	// Rounds to the nearest picture: 2 seconds at 30000 / 1001 are 59.94, which gives 60.
	return int(std::lround(Seconds * Rate / Scale));
}

std::vector<uint8_t> TestAvi::Write() const
{
	std::vector<std::vector<uint8_t>> sound = EncodeAdpcmBlocks(MakeTone(Channels, SampleRate, Seconds), Channels, SampleRate, BlockAlign);
	int frames = FrameCount();
	// Samples per channel in a block. The 7-byte header of each channel already holds two samples
	// and every other byte holds two 4-bit ones: 2048 bytes in stereo leave 2034 after the
	// headers, so 2034 * 2 / 2 + 2 = 2036.
	int samplesPerBlock = (BlockAlign - 7 * Channels) * 2 / Channels + 2;

	RiffWriter w;
	size_t riff = w.BeginList("RIFF", "AVI ");
	size_t hdrl = w.BeginList("LIST", "hdrl");
	size_t avih = w.Begin("avih");
	w.U32(uint32_t(1000000.0 * Scale / Rate)); // microseconds per frame
	w.U32(0); // max bytes per second
	w.U32(0); // padding granularity
	w.U32(0x10); // flags: has index
	w.U32(uint32_t(frames));
	w.U32(0); // initial frames
	w.U32(2); // streams
	w.U32(0); // suggested buffer size
	w.U32(uint32_t(Width));
	w.U32(uint32_t(Height));
	for (int i = 0; i < 4; i++)
		w.U32(0);
	w.End(avih);

	auto streamHeader = [&](const char* type, const char* handler, uint32_t scale, uint32_t rate, uint32_t length, uint32_t sampleSize) {
		size_t strh = w.Begin("strh");
		w.Code(type);
		w.Code(handler);
		w.U32(0); // flags
		w.U16(0); // priority
		w.U16(0); // language
		w.U32(0); // initial frames
		w.U32(scale);
		w.U32(rate);
		w.U32(0); // start
		w.U32(length);
		w.U32(0); // suggested buffer size
		w.U32(0xFFFFFFFF); // quality
		w.U32(sampleSize);
		for (int i = 0; i < 4; i++)
			w.U16(0); // frame rectangle
		w.End(strh);
	};

	size_t videoList = w.BeginList("LIST", "strl");
	streamHeader("vids", "IV50", uint32_t(Scale), uint32_t(Rate), uint32_t(frames), 0);
	size_t videoFormat = w.Begin("strf");
	w.U32(40);
	w.U32(uint32_t(Width));
	w.U32(uint32_t(Height));
	w.U16(1); // planes
	w.U16(24); // bits per pixel
	w.Code("IV50");
	w.U32(uint32_t(Width * Height * 3));
	for (int i = 0; i < 4; i++)
		w.U32(0);
	w.End(videoFormat);
	w.End(videoList);

	size_t audioList = w.BeginList("LIST", "strl");
	streamHeader("auds", "\0\0\0\0", uint32_t(BlockAlign), uint32_t(SampleRate / samplesPerBlock * BlockAlign), uint32_t(sound.size()), uint32_t(BlockAlign));
	size_t audioFormat = w.Begin("strf");
	w.U16(2); // Microsoft ADPCM
	w.U16(uint32_t(Channels));
	w.U32(uint32_t(SampleRate));
	w.U32(uint32_t(SampleRate / samplesPerBlock * BlockAlign));
	w.U16(uint32_t(BlockAlign));
	w.U16(4);
	w.U16(32); // extra bytes: samples per block, coefficient count and the seven coefficient pairs
	w.U16(uint32_t(samplesPerBlock));
	w.U16(7);
	static const int16_t coefficients[7][2] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
	for (const auto& pair : coefficients)
	{
		w.U16(uint16_t(pair[0]));
		w.U16(uint16_t(pair[1]));
	}
	w.End(audioFormat);
	w.End(audioList);
	w.End(hdrl);

	// Thirteen is an odd size, so a reader has to skip an unknown chunk together with its padding
	// byte to reach the movie data.
	w.Chunk("JUNK", std::vector<uint8_t>(13, 0));

	struct IndexEntry
	{
		const char* Code;
		uint32_t Offset;
		uint32_t Size;
	};
	std::vector<IndexEntry> index;
	size_t movi = w.BeginList("LIST", "movi");
	size_t moviData = movi; // offsets in idx1 count from the "movi" code
	// Rounded up so that the pictures are enough to carry all the sound: 22 blocks over 30
	// pictures give 51 / 30 = 1, so the first 22 pictures get a block and the last 8 none. Without
	// pictures, one pass of the loop writes every block.
	size_t blocksPerFrame = frames > 0 ? (sound.size() + size_t(frames) - 1) / size_t(frames) : sound.size();
	size_t nextBlock = 0;
	for (int i = 0; i < frames || nextBlock < sound.size(); i++)
	{
		size_t record = RecordLists ? w.BeginList("LIST", "rec ") : 0;
		if (i < frames)
		{
			std::vector<uint8_t> picture = VideoPicture ? VideoPicture(i) : std::vector<uint8_t>{ uint8_t(i), uint8_t(i >> 8), 0x49, 0x56, 0x35 };
			// Noted before the chunk is written, when the end of the bytes is still the position
			// of its code. The first picture is at 16 inside a record list (4 for "movi", 12 for
			// the list header) and at 4 without one.
			index.push_back({ "00dc", uint32_t(w.Bytes.size() - moviData), uint32_t(picture.size()) });
			w.Chunk("00dc", picture);
		}
		for (size_t b = 0; b < blocksPerFrame && nextBlock < sound.size(); b++, nextBlock++)
		{
			index.push_back({ "01wb", uint32_t(w.Bytes.size() - moviData), uint32_t(sound[nextBlock].size()) });
			w.Chunk("01wb", sound[nextBlock]);
		}
		if (RecordLists)
			w.End(record);
	}
	w.End(movi);
	if (Index)
	{
		size_t idx1 = w.Begin("idx1");
		for (const IndexEntry& entry : index)
		{
			w.Code(entry.Code);
			w.U32(0x10);
			w.U32(entry.Offset);
			w.U32(entry.Size);
		}
		w.End(idx1);
	}
	w.End(riff);
	return w.Bytes;
}

int FakeVideoDecoder::Decode(const void* data, int size)
{
	const uint8_t* bytes = static_cast<const uint8_t*>(data);
	// The size is tested first, so both number bytes exist when they are read. An error leaves the
	// pixels and the count as the last good picture set them.
	if (size < 2 || bytes[0] == 0xEE)
		return VideoDecode::Error;
	Pixels.assign(12, uint32_t(bytes[0] | bytes[1] << 8));
	Decoded++;
	return VideoDecode::OutputReady;
}
