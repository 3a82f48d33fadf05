#include "Probe.h"

#include "Support/MovieFixture.h"
#include "Support/TestFiles.h"
#include "Utils/SHA1.h"
#include "VeltrinVideo/VeltrinVideo.h"
#include "Video/AviFile.h"
#include "Video/MovieCarve.h"
#include "Video/VideoPlayer.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// "--name value" after the positional arguments, as an integer.
	int IntOption(const std::vector<std::string>& args, const std::string& name, int fallback)
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return std::stoi(args[i + 1]);
		}
		return fallback;
	}

	double DoubleOption(const std::vector<std::string>& args, const std::string& name, double fallback)
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return std::stod(args[i + 1]);
		}
		return fallback;
	}

	// VeltrinVideo's ADPCM decoder against libavcodec's own on the same encoded tone.
	int AdpcmCheck(const std::vector<std::string>& args)
	{
		int channels = IntOption(args, "--channels", 2), rate = IntOption(args, "--rate", 22050);
		int blockAlign = IntOption(args, "--block-align", 2048);
		double seconds = DoubleOption(args, "--seconds", 2.0);
		if (channels < 1 || channels > 2 || rate < 1000 || rate > 96000 || !(seconds > 0.0 && seconds <= 60.0))
			ProbeUsageError("usage: adpcm-check [--channels 1|2] [--rate HZ] [--block-align N] [--seconds S]");
		std::vector<std::vector<uint8_t>> blocks = EncodeAdpcmBlocks(MakeTone(channels, rate, seconds), channels, rate, blockAlign);
		std::shared_ptr<IAudioDecoder> decoder(CreateAudioDecoder(channels, blockAlign), DecoderRelease());
		if (!decoder)
			throw std::runtime_error("CreateAudioDecoder refused " + std::to_string(channels) + " channels and block alignment " + std::to_string(blockAlign));
		size_t samples = 0, differences = 0;
		for (const std::vector<uint8_t>& block : blocks)
		{
			std::vector<int16_t> reference = DecodeAdpcmWithLibavcodec(block, channels, blockAlign);
			int result = decoder->Decode(block.data(), int(block.size()));
			size_t count = result == VideoDecode::OutputReady ? size_t(decoder->GetSampleCount()) * size_t(channels) : 0;
			samples += count / size_t(channels);
			if (count != reference.size())
				differences += std::max(count, reference.size());
			else
			{
				for (size_t i = 0; i < count; i++)
					differences += decoder->GetSamples()[i] != reference[i];
			}
		}
		std::cout << "blocks " << blocks.size() << "\nsamples " << samples << "\ndifferences " << differences << std::endl;
		return 0;
	}

	int VideoDecodeGarbage(const std::vector<std::string>&)
	{
		std::shared_ptr<IVideoDecoder> decoder(CreateVideoDecoder(), DecoderRelease());
		if (!decoder)
			throw std::runtime_error("CreateVideoDecoder failed");
		std::vector<uint8_t> garbage(256);
		uint32_t seed = 1;
		for (uint8_t& byte : garbage)
		{
			seed = seed * 1664525u + 1013904223u;
			byte = uint8_t(seed >> 24);
		}
		garbage[0] = 0; // no picture start code
		std::cout << "decode " << decoder->Decode(garbage.data(), int(garbage.size())) << std::endl;
		return 0;
	}

	int MakeTestAvi(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: make-test-avi OUT [--seconds S] [--fps N] [--width W] [--height H] [--channels C] [--block-align N]");
		TestAvi avi;
		avi.Seconds = DoubleOption(args, "--seconds", 2.0);
		avi.Rate = IntOption(args, "--fps", 15);
		avi.Width = IntOption(args, "--width", 320);
		avi.Height = IntOption(args, "--height", 240);
		avi.Channels = IntOption(args, "--channels", 2);
		avi.BlockAlign = IntOption(args, "--block-align", 2048);
		if (!(avi.Seconds > 0.0 && avi.Seconds <= 60.0) || avi.Rate < 1 || avi.Rate > 120)
			ProbeUsageError("the length must be above 0 and at most 60 seconds, the rate 1 to 120 pictures a second");
		std::vector<uint8_t> bytes = avi.Write();
		WriteTestFile(args[0], std::string(bytes.begin(), bytes.end()));
		return 0;
	}

	int AviInfo(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: avi-info FILE");
		std::unique_ptr<AviSource> source = AviSource::OpenFile(args[0]);
		AviFile file = AviFile::Read(*source, args[0]);
		int video = -1, sound = -1;
		for (size_t i = 0; i < file.Streams.size(); i++)
		{
			if (video < 0 && file.Streams[i].Type == AviFile::FourCC("vids"))
				video = int(i);
			if (sound < 0 && file.Streams[i].Type == AviFile::FourCC("auds"))
				sound = int(i);
		}
		if (video < 0 || sound < 0)
			throw std::runtime_error(args[0] + " has no picture stream or no sound stream");
		size_t videoChunks = 0, soundChunks = 0;
		for (const AviChunk& chunk : file.Chunks)
		{
			videoChunks += chunk.Stream == video;
			soundChunks += chunk.Stream == sound;
		}
		const AviStream& v = file.Streams[size_t(video)];
		const AviStream& a = file.Streams[size_t(sound)];
		std::cout << "width " << v.Width << "\nheight " << v.Height << "\ncodec " << AviFile::FourCCText(v.Compression) << "\nrate " << v.Rate
				  << "\nscale " << v.Scale << "\nframes " << v.Length << "\nchannels " << a.Channels << "\nsample-rate " << a.SamplesPerSecond
				  << "\nblock-align " << a.BlockAlign << "\nvideo-chunks " << videoChunks << "\nsound-chunks " << soundChunks << std::endl;
		return 0;
	}

	int MovieCarve(const std::vector<std::string>& args)
	{
		if (args.size() < 2)
			ProbeUsageError("usage: movie-carve WIDTH HEIGHT [--row R]");
		MovieFrame frame;
		frame.Width = std::stoi(args[0]);
		frame.Height = std::stoi(args[1]);
		if (frame.Width < 1 || frame.Height < 1 || frame.Width > 4096 || frame.Height > 4096)
			ProbeUsageError("the size must be 1 to 4096 pixels each way");
		frame.Pixels.assign(size_t(frame.Width) * size_t(frame.Height), 0xFF336699u);
		CarveMovieWindow(frame);
		int row = IntOption(args, "--row", -1);
		size_t changed = 0;
		for (uint32_t pixel : frame.Pixels)
			changed += pixel != 0xFF336699u;
		for (const MovieWindowSpan& span : GetMovieWindowSpans())
		{
			if (span.Row == row)
				std::cout << "xl " << span.Left << "\nxr " << span.Right << "\n";
		}
		std::cout << "carved " << changed << std::endl;
		return 0;
	}

	// Every picture of a real film through the Indeo Video 5 decoder, with the SHA-1 of its pixels.
	int MovieFrames(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: movie-frames FILM");
		std::unique_ptr<VideoPlayer> player = VideoPlayer::Create(args[0]);
		int index = 0;
		while (player->DecodeNextChunk())
		{
			while (MovieFrame* frame = player->TakeNextFrame())
			{
				sha1::SHA1 digest;
				digest.Update(frame->Pixels.data(), frame->Pixels.size() * sizeof(uint32_t));
				digest.Finish();
				std::cout << "frame " << index++ << " " << frame->Width << " " << frame->Height << " " << digest.HexDigest() << "\n";
			}
		}
		return 0;
	}
}

ProbeCommands GetVideoProbeCommands()
{
	return {
		{ "adpcm-check", "[--channels C] [--rate HZ] [--block-align N] [--seconds S]: VeltrinVideo's ADPCM decoding against libavcodec's", AdpcmCheck },
		{ "video-decode-garbage", ": the Indeo Video 5 decoder's result for bytes that are no picture", VideoDecodeGarbage },
		{ "make-test-avi", "OUT [--seconds S] [--fps N] ...: an AVI with stand-in IV50 pictures and an ADPCM tone", MakeTestAvi },
		{ "avi-info", "FILE: the picture and sound streams and chunk counts of an AVI movie", AviInfo },
		{ "movie-carve", "WIDTH HEIGHT [--row R]: the window cut into an opening film's last picture", MovieCarve },
		{ "movie-frames", "FILM: frame I W H SHA1 for every decoded picture", MovieFrames },
	};
}
