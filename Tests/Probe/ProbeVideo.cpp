/*
 * Provides the probe commands for movies: decoder checks, writing and reading AVI files, the
 * window cut into a picture, and a playavi line run in a headless engine. The smaller commands
 * follow one path: read the options, check their ranges, call the video code and print counts or
 * hashes. EngineMovie instead replaces process-wide hooks for clock, window and log, registers
 * fake films with the engine, and prints events from observers while the loop runs. Those hooks
 * must be in place before the engine is created and are taken back when the command ends.
 */
#include "Probe.h"

#include "Engine.h"
#include "HeadlessGameWindow.h"
#include "Package/PackageManager.h"
#include "RenderDevice/NullRenderDevice.h"
#include "Support/MiniGameEvents.h"
#include "Support/MovieFixture.h"
#include "Support/TestFiles.h"
#include "Utils/BitfieldBool.h"
#include "Utils/Clock.h"
#include "Utils/Logger.h"
#include "Utils/NameString.h"
#include "Utils/SHA1.h"
#include "VeltrinVideo/VeltrinVideo.h"
#include "Video/AviFile.h"
#include "Video/MovieCarve.h"
#include "Video/VideoPlayer.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// "--name value" after the positional arguments, as an integer.
	int IntOption(const std::vector<std::string>& args, const std::string& name, int fallback)
	{
		// Stops one short of the end, so an option name without a value is ignored and the
		// fallback applies. If the option is given twice, the first one counts.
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
		// The length test is written as a negated range so that NaN, which fails every comparison,
		// is refused too.
		if (channels < 1 || channels > 2 || rate < 1000 || rate > 96000 || !(seconds > 0.0 && seconds <= 60.0))
			ProbeUsageError("usage: adpcm-check [--channels 1|2] [--rate HZ] [--block-align N] [--seconds S]");
		std::vector<std::vector<uint8_t>> blocks = EncodeAdpcmBlocks(MakeTone(channels, rate, seconds), channels, rate, blockAlign);
		// The decoder is given back through DecoderRelease and not by a plain delete.
		std::shared_ptr<IAudioDecoder> decoder(CreateAudioDecoder(channels, blockAlign), DecoderRelease());
		if (!decoder)
			throw std::runtime_error("CreateAudioDecoder refused " + std::to_string(channels) + " channels and block alignment " + std::to_string(blockAlign));
		size_t samples = 0, differences = 0;
		for (const std::vector<uint8_t>& block : blocks)
		{
			std::vector<int16_t> reference = DecodeAdpcmWithLibavcodec(block, channels, blockAlign);
			int result = decoder->Decode(block.data(), int(block.size()));
			// The decoder counts samples per channel, while the reference holds interleaved
			// values: 100 stereo samples are 200 values. Any result other than OutputReady counts
			// as no output.
			size_t count = result == VideoDecode::OutputReady ? size_t(decoder->GetSampleCount()) * size_t(channels) : 0;
			samples += count / size_t(channels);
			// Blocks of different length are not compared value by value; the longer length is
			// charged in full. With 180 values against 200 the block adds 200 differences.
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
		// The fixed seed gives the same bytes on each run, so the printed result can be compared.
		// The arithmetic wraps at 32 bits, and the top byte is used because the low bits of such a
		// generator repeat quickly.
		uint32_t seed = 1;
		for (uint8_t& byte : garbage)
		{
			seed = seed * 1664525u + 1013904223u;
			byte = uint8_t(seed >> 24);
		}
		garbage[0] = 0; // no picture start code
		// The numeric result is printed as it is, since a refusal is a valid outcome here and not
		// an error of the command.
		std::cout << "decode " << decoder->Decode(garbage.data(), int(garbage.size())) << std::endl;
		return 0;
	}

	int MakeTestAvi(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: make-test-avi OUT [--seconds S] [--fps N] [--width W] [--height H] [--channels C] [--block-align N]");
		TestAvi avi;
		// The option helpers search all arguments, including OUT at index 0, and options left out
		// get the values given here.
		avi.Seconds = DoubleOption(args, "--seconds", 2.0);
		avi.Rate = IntOption(args, "--fps", 15);
		avi.Width = IntOption(args, "--width", 320);
		avi.Height = IntOption(args, "--height", 240);
		avi.Channels = IntOption(args, "--channels", 2);
		avi.BlockAlign = IntOption(args, "--block-align", 2048);
		// Checked before Write, which bounds the file at 60 seconds of 120 pictures, or 7200
		// pictures.
		if (!(avi.Seconds > 0.0 && avi.Seconds <= 60.0) || avi.Rate < 1 || avi.Rate > 120)
			ProbeUsageError("the length must be above 0 and at most 60 seconds, the rate 1 to 120 pictures a second");
		std::vector<uint8_t> bytes = avi.Write();
		// The iterator range copies zero bytes along with the others, which a C string would cut
		// short.
		WriteTestFile(args[0], std::string(bytes.begin(), bytes.end()));
		return 0;
	}

	int AviInfo(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: avi-info FILE");
		std::unique_ptr<AviSource> source = AviSource::OpenFile(args[0]);
		AviFile file = AviFile::Read(*source, args[0]);
		// -1 means not found yet. The tests against it make the first stream of each type win if
		// the file has several.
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
			// The comparison adds 1 or 0, so chunks of further streams are counted for neither.
			videoChunks += chunk.Stream == video;
			soundChunks += chunk.Stream == sound;
		}
		const AviStream& v = file.Streams[size_t(video)];
		const AviStream& a = file.Streams[size_t(sound)];
		// Rate and scale are printed apart because the picture rate is their quotient: 30000 over
		// 1001 is about 29.97 a second.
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
		// The upper limit keeps the picture at 4096 x 4096 pixels of 4 bytes, which is 64 MiB.
		if (frame.Width < 1 || frame.Height < 1 || frame.Width > 4096 || frame.Height > 4096)
			ProbeUsageError("the size must be 1 to 4096 pixels each way");
		// One uniform colour beforehand means that a pixel with another value afterwards was
		// changed by the carving.
		frame.Pixels.assign(size_t(frame.Width) * size_t(frame.Height), 0xFF336699u);
		CarveMovieWindow(frame);
		int row = IntOption(args, "--row", -1);
		size_t changed = 0;
		for (uint32_t pixel : frame.Pixels)
			changed += pixel != 0xFF336699u;
		for (const MovieWindowSpan& span : GetMovieWindowSpans())
		{
			// Several spans may lie in the same row, and each prints its own pair of edges.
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
		// Decoding and taking are separate steps: a chunk may yield no picture or more than one,
		// so the inner loop empties the player before the next chunk is decoded.
		while (player->DecodeNextChunk())
		{
			while (MovieFrame* frame = player->TakeNextFrame())
			{
				sha1::SHA1 digest;
				// The hash runs over the pixels as they lie in memory, 4 bytes each, with a fresh
				// digest per picture. The size of the picture is not part of it and is printed
				// beside it.
				digest.Update(frame->Pixels.data(), frame->Pixels.size() * sizeof(uint32_t));
				digest.Finish();
				std::cout << "frame " << index++ << " " << frame->Width << " " << frame->Height << " " << digest.HexDigest() << "\n";
			}
		}
		return 0;
	}
}

namespace
{
	// "NAME:frames=N,fps=F[,bad=I]": a stand-in film of N pictures at F a second whose picture I (when
	// given) does not decode.
	struct FakeFilm
	{
		std::string Name;
		TestAvi Avi;
	};

	FakeFilm ParseFakeFilm(const std::string& text, const std::string& usage)
	{
		size_t colon = text.find(':');
		// Both a missing colon and an empty name before it are refused.
		if (colon == std::string::npos || colon == 0)
			ProbeUsageError(usage);
		FakeFilm film;
		film.Name = text.substr(0, colon);
		int frames = 30, bad = -1;
		std::istringstream fields(text.substr(colon + 1));
		std::string field;
		// For "intro.avi:frames=30,fps=15,bad=4" the three fields set 30 pictures, a rate of 15
		// and picture 4 as the bad one. The order of the fields does not matter, and an unknown
		// key is a usage error.
		while (std::getline(fields, field, ','))
		{
			size_t equals = field.find('=');
			if (equals == std::string::npos)
				ProbeUsageError(usage);
			std::string key = field.substr(0, equals);
			int value = std::stoi(field.substr(equals + 1));
			if (key == "frames")
				frames = value;
			else if (key == "fps")
				film.Avi.Rate = value;
			else if (key == "bad")
				bad = value;
			else
				ProbeUsageError(usage);
		}
		if (frames < 1 || frames > 3600 || film.Avi.Rate < 1 || film.Avi.Rate > 120)
			ProbeUsageError("a fake film has 1 to 3600 pictures at 1 to 120 a second");
		// TestAvi takes a length and not a picture count, so the count is converted: 30 pictures
		// at 15 a second are 2.0 seconds.
		film.Avi.Seconds = double(frames) / double(film.Avi.Rate);
		// A picture is just two bytes that carry its index, low byte first: index 300 becomes
		// 0x2C, 0x01. The bad picture gets 0xEE as its first byte instead. With the default of -1
		// no index matches. The capture is by value because the film outlives this function.
		film.Avi.VideoPicture = [bad](int index) {
			return std::vector<uint8_t>{ uint8_t(index == bad ? 0xEE : index & 0xFF), uint8_t(index >> 8) };
		};
		return film;
	}

	// Runs a "playavi" line in the first frame of the game loop, headless on a steady clock, with fake
	// films: prints each film as it starts and each picture as it is first drawn, then whether input is
	// back on. Escape or the window's close can be sent once the play time reaches a point.
	int EngineMovie(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-movie DIR --game NAME --engine V --build V [--sub N] [--fake-film NAME:frames=N,fps=F[,bad=I]]... "
			"[--step-ms MS] [--escape-at S] [--close-at S] \"playavi ...\"";
		if (args.empty() || args[0].rfind("--", 0) == 0)
			ProbeUsageError(usage);
		// The folder at index 0 is left out; what ParseGameOptions does not use comes back in rest
		// for the loop below.
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseGameOptions(args, 1, args.size(), rest, usage);
		info.RootFolderText = args[0];

		std::vector<FakeFilm> films;
		double stepMs = 10.0, escapeAt = -1.0, closeAt = -1.0;
		std::string line;
		for (size_t i = 0; i < rest.size(); i++)
		{
			const std::string& option = rest[i];
			// An argument without dashes is the console line and may occur once, so the line has
			// to be quoted as a single argument.
			if (option.rfind("--", 0) != 0)
			{
				if (!line.empty())
					ProbeUsageError(usage);
				line = option;
				continue;
			}
			if (i + 1 >= rest.size())
				ProbeUsageError(usage);
			// Every option in this loop takes a value, so the index moves on here and the value is
			// never read as an option itself.
			const std::string& value = rest[++i];
			if (option == "--fake-film")
				films.push_back(ParseFakeFilm(value, usage));
			else if (option == "--step-ms")
				stepMs = std::stod(value);
			else if (option == "--escape-at")
				escapeAt = std::stod(value);
			else if (option == "--close-at")
				closeAt = std::stod(value);
			else
				ProbeUsageError(usage);
		}
		if (line.empty() || !(stepMs >= 0.0))
			ProbeUsageError(usage);

		// The hooks are process-wide, so the destructor clears them on any way out, exceptions
		// included. Being declared before the engine, it runs after the engine's own destructor,
		// and the hooks stay set during the teardown.
		struct Restore
		{
			~Restore()
			{
				Clock::SteadyOverride = nullptr;
				GameWindow::WindowFactory = nullptr;
				Logger::Get().LineCallback = nullptr;
			}
		} restore;
		// Time is in microseconds: the default step of 10 ms becomes 10000. The clock moves by one
		// step per reading and not with real time, so a run gives the same output on a slow or a
		// fast machine. A step of 0 makes it stand still.
		auto now = std::make_shared<uint64_t>(1000000);
		uint64_t step = static_cast<uint64_t>(stepMs * 1000.0);
		Clock::SteadyOverride = [now, step] {
			uint64_t value = *now;
			*now += step;
			return value;
		};
		// The factory hands ownership to its caller and keeps this raw pointer, through which the
		// observers reach the device and send input.
		HeadlessGameWindow* window = nullptr;
		GameWindow::WindowFactory = [&window](GameWindowHost* host) {
			auto made = std::make_unique<HeadlessGameWindow>(host);
			window = made.get();
			return made;
		};
		Logger::Get().LineCallback = [](const LogMessageLine& logLine) {
			if (logLine.Text.rfind("Error playing ", 0) == 0)
				std::cout << "log: " << logLine.Text.substr(0, logLine.Text.find('\n')) << "\n";
		};

		// Declared before the engine, so the folder and its films outlive the engine that plays
		// them.
		TempFolder folder;
		Engine engine(info);
		// The mini game's event natives, for the fixture games of the checks.
		MiniGameEvents events;
		for (const FakeFilm& film : films)
		{
			std::vector<uint8_t> bytes = film.Avi.Write();
			WriteTestFile(folder.Path(film.Name), std::string(bytes.begin(), bytes.end()));
			// Maps the film's name to the temporary file, so a playavi line can find it without a
			// film in the game folder.
			engine.Packages()->Files().VideoFiles[NameString(film.Name)] = folder.Path(film.Name);
		}
		// The fake decoder takes the place of the real one because the films hold two-byte
		// pictures and no real video.
		engine.Movies.MoviePlayerFactory = [](const std::string& path) { return VideoPlayer::Create(path, std::make_shared<FakeVideoDecoder>()); };
		uint64_t filmStart = 0;
		bool escaped = false, closed = false;
		// The device's frames and tiles of each film, printed when the next one starts and at the end.
		int locks = -1, tiles = 0;
		// The counters of the device keep running, so a film's share is the difference to the
		// values at its start: 42 locks now and 12 then give 30. Resetting to -1 keeps a second
		// call from printing the same film twice.
		auto filmDraws = [&] {
			if (locks >= 0)
				std::cout << "film-draws " << window->Device->Locks - locks << " tiles " << window->Device->Tiles - tiles << "\n";
			locks = -1;
		};
		engine.Movies.MovieObserver = [&](const VideoPlayer& film, bool background, int picture) {
			// A negative picture number announces a new film. The previous film's counts must be
			// printed before the start values are overwritten.
			if (picture < 0)
			{
				filmDraws();
				locks = window->Device->Locks;
				tiles = window->Device->Tiles;
				std::cout << "play " << std::filesystem::path(film.GetName()).filename().string() << (background ? " background" : "") << "\n";
				// Reads the stored time directly, since going through the clock hook would advance
				// it.
				filmStart = *now;
				return;
			}
			std::cout << "drawn " << picture << "\n";
			// Microseconds to seconds. The play time is looked at when a picture is drawn, so
			// Escape or the close is sent with the first picture at or after the requested point,
			// and the flags keep it to a single time over all films.
			double played = double(*now - filmStart) / 1000000.0;
			if (escapeAt >= 0.0 && !escaped && played >= escapeAt)
			{
				escaped = true;
				window->KeyDown(27);
			}
			if (closeAt >= 0.0 && !closed && played >= closeAt)
			{
				closed = true;
				window->Close();
			}
		};
		// The line runs in the first frame, as a script's console command would.
		engine.Hooks.FrameObserver = [&](const FrameReport& report) {
			if (report.Frame == 1)
			{
				// The command reports through a bit whether it was recognised; the mask 1 selects
				// the lowest bit of this word.
				uint32_t found = 0;
				engine.ConsoleCommand(nullptr, line, BitfieldBool(&found, 1));
				if (!found)
					std::cout << "unknown command\n";
				// The last film has no successor whose start would print its counts, so they are
				// printed here.
				filmDraws();
				std::cout << "input " << (engine.Movies.MoviePlaying ? "off" : "on") << "\n";
			}
			// One frame is enough, so the observer asks the loop to quit as soon as it is called.
			engine.Session.QuitRequested = true;
		};
		engine.Run();
		std::cout.flush();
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
		{ "engine-movie", "DIR --game NAME --engine V --build V [--fake-film NAME:frames=N,fps=F[,bad=I]]... [--step-ms MS] [--escape-at S] "
			"[--close-at S] \"playavi ...\": a playavi line in a headless game on fake films", EngineMovie },
	};
}
