/*
 * Five probe commands decode sounds, lip-sync letters and music from game packages and print
 * figures about them or write WAV files. Those that name one resource go through OpenPackageIn,
 * which makes a package manager and opens the package, and then FindResource, which loads the
 * object. Sounds are decoded before their samples are used, and the two rendering commands pull
 * blocks from a SoftwareMixer into one stereo buffer that is saved at the end. Wrong arguments end
 * in ProbeUsageError, while a missing resource throws. The package manager has to stay alive for
 * as long as its packages and their objects are in use.
 */
#include "Probe.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/SoftwareMixer.h"
#include "Audio/SoundDecoder.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/Resources/USound.h"
#include "Utils/File.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace
{
	// Resampling, the mixer, the WAV header and the printed seconds all use this one rate. If one
	// of them differed, the saved sound would play at the wrong speed or its length would be
	// misreported.
	constexpr int MixerRate = 44100;

	std::string Seconds(double seconds)
	{
		char text[32];
		std::snprintf(text, sizeof(text), "%.3f", seconds);
		return text;
	}

	// The package manager of the running game with the packages of PKGDIR, and the package named.
	Package* OpenPackageIn(std::unique_ptr<PackageManager>& manager, const std::vector<std::string>& args, const std::string& usage,
		std::vector<std::string>& rest)
	{
		// The manager is handed back through the caller's pointer, because the returned Package
		// belongs to it and must not outlive it. What remains after the options lands in rest,
		// whose first two words must be the folder and the package name.
		manager = OpenProbePackages(args, rest, usage);
		if (rest.size() < 2)
			ProbeUsageError(usage);
		std::error_code ec;
		// With the error code overload, a folder that cannot be opened gives no entries instead of
		// throwing. The look-up below then works with the packages the manager already knows.
		for (const auto& entry : std::filesystem::directory_iterator(rest[0], ec))
		{
			// Files are matched by their name without extension, so any package type will do. The
			// entry replaces one the manager already had under that name, which lets PKGDIR
			// override the game's own package.
			if (entry.is_regular_file() && NameString(entry.path().stem().string()) == NameString(rest[1]))
				manager->PackageFiles[NameString(rest[1])] = entry.path().string();
		}
		Package* package = manager->GetPackage(NameString(rest[1]));
		// Folder and package are removed so that callers see only their own arguments: after 'DIR
		// Pkg Snd' rest holds just Snd, and sound-info expects a size of 1.
		rest.erase(rest.begin(), rest.begin() + 2);
		return package;
	}

	// The object comes back already loaded, so callers can read its data or decode it at once. The
	// class name and T must agree, since a failed cast is reported as a missing resource.
	template<typename T>
	T* FindResource(Package* package, const char* className, const std::string& name)
	{
		T* object = UObject::Cast<T>(package->GetUObject(NameString(className), NameString(name)));
		if (!object)
			throw std::runtime_error(std::string("No ") + className + " " + name + " in package " + package->Name.ToString());
		object->LoadNow();
		return object;
	}

	// sound-info PKGDIR PACKAGE SOUND
	int SoundInfo(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: sound-info [--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE SOUND";
		std::unique_ptr<PackageManager> manager;
		std::vector<std::string> rest;
		Package* package = OpenPackageIn(manager, args, usage, rest);
		if (rest.size() != 1)
			ProbeUsageError(usage);
		USound* sound = FindResource<USound>(package, "Sound", rest[0]);
		sound->Decode();
		std::cout << "format " << sound->Format.ToString() << "\n";
		std::cout << "rate " << sound->SampleRate << "\n";
		std::cout << "channels " << sound->ChannelCount << "\n";
		// Samples holds the values of all channels together, so dividing by the channel count
		// gives frames: 88200 values in 2 channels are 44100 frames.
		std::cout << "frames " << sound->Samples.size() / static_cast<uint64_t>(sound->ChannelCount) << "\n";
		std::cout << "duration " << Seconds(sound->GetDuration()) << "\n";
		return 0;
	}

	// sound-all ROOT --game ...: decodes every sound of every .uax package of the game folder.
	int SoundAll(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: sound-all ROOT --game NAME --engine V --build V [--sub N]";
		std::unique_ptr<PackageManager> manager = OpenGameFolder(ParseGameFolderArgs(args, args.size(), usage));
		int sounds = 0, decoded = 0, failed = 0;
		// The loop runs over a copy, so it stays valid even if opening a package changes the
		// manager's own map.
		std::vector<std::pair<NameString, std::string>> files(manager->PackageFiles.begin(), manager->PackageFiles.end());
		for (const auto& [name, path] : files)
		{
			if (ToLowerAscii(std::filesystem::path(path).extension().string()) != ".uax")
				continue;
			Package* package = nullptr;
			// A package that cannot be opened counts as one failure and the run goes on. Hence
			// decoded plus failed can exceed sounds: one bad package plus ten sounds, one of them
			// broken, gives sounds 10, decoded 9, failed 2.
			try
			{
				package = manager->GetPackage(name);
			}
			catch (const std::exception& e)
			{
				std::cout << "fail " << name.ToString() << ": " << e.what() << "\n";
				failed++;
				continue;
			}
			for (size_t i = 0; i < package->ExportTable.size(); i++)
			{
				// Object references number the exports from 1, since 0 means no object and
				// negative values are imports. Table index 0 is therefore reference 1.
				int32_t objref = static_cast<int32_t>(i + 1);
				if (package->GetExportClassName(objref) != "Sound")
					continue;
				sounds++;
				try
				{
					USound* sound = UObject::Cast<USound>(package->GetObjectByRef(objref));
					// Throwing here sends a failed cast through the same handler as a decoding
					// error, so it is printed and counted once.
					if (!sound)
						throw std::runtime_error("not a sound object");
					sound->LoadNow();
					sound->Decode();
					decoded++;
				}
				catch (const std::exception& e)
				{
					std::cout << "fail " << package->GetExportFullName(objref) << ": " << e.what() << "\n";
					failed++;
				}
			}
		}
		std::cout << "sounds " << sounds << "\n";
		std::cout << "decoded " << decoded << "\n";
		std::cout << "failed " << failed << "\n";
		return 0;
	}

	// sound-mix PKGDIR PACKAGE SOUND OUT.wav: the sound alone through the software mixer.
	int SoundMix(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: sound-mix [--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE SOUND OUT.wav";
		std::unique_ptr<PackageManager> manager;
		std::vector<std::string> rest;
		Package* package = OpenPackageIn(manager, args, usage, rest);
		if (rest.size() != 2)
			ProbeUsageError(usage);
		USound* sound = FindResource<USound>(package, "Sound", rest[0]);
		sound->Decode();

		auto mixed = std::make_shared<MixerSound>();
		mixed->Channels = sound->ChannelCount;
		std::vector<float> samples(sound->Samples.begin(), sound->Samples.end());
		// The sound is brought to the mixer's rate beforehand, with its channels kept: a 22050 Hz
		// sound gets about twice as many frames.
		mixed->Samples = ResampleSound(samples, sound->ChannelCount, sound->SampleRate, MixerRate);

		SoftwareMixer mixer(MixerRate, 32);
		mixer.Play(0, mixed, 1.0f, 0.0f, 1.0f, false);
		mixer.Submit();
		std::vector<float> output;
		constexpr size_t Block = 1024;
		// The mixer's output is stereo, so a block of 1024 frames takes 2048 floats.
		std::vector<float> block(Block * 2);
		while (true)
		{
			size_t frames = mixer.Render(block.data(), Block);
			output.insert(output.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(frames * 2));
			// The block is stored before this test, so the short last one is kept. A mix of 2500
			// frames arrives as 1024, 1024 and 452. The loop ends only on a short block, so the
			// sound must not be played looping.
			if (frames < Block)
				break;
		}
		SaveWavFile(rest[1], MixerRate, 2, output.data(), output.size());
		std::cout << "seconds " << Seconds(static_cast<double>(output.size() / 2) / MixerRate) << "\n";
		return 0;
	}

	// lipsync PKGDIR PACKAGE SOUND, or lipsync FILE.wav: the sound's lip-sync letters as the engine computes
	// them for a speaking pawn. A sound that does not decode has none, and its log line goes to stderr.
	int LipSync(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: lipsync [--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE SOUND | lipsync FILE.wav";
		// The callback is set before anything is loaded, so that messages from loading and
		// decoding reach stderr and leave stdout to the letters.
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		std::unique_ptr<PackageManager> manager;
		USound* sound = nullptr;
		if (args.size() == 1 && ToLowerAscii(std::filesystem::path(args[0]).extension().string()) == ".wav")
		{
			// A loose WAV file belongs to no package, so the object is created by hand and given
			// the format and bytes that loading would have filled in. That is why LoadNow is not
			// called on this path.
			sound = GC::New<USound>(NameString(std::filesystem::path(args[0]).stem().string()), nullptr, ObjectFlags::NoFlags);
			sound->Format = NameString("wav");
			sound->Data = MappedBytes(File::ReadAllBytes(args[0]));
		}
		else
		{
			std::vector<std::string> rest;
			Package* package = OpenPackageIn(manager, args, usage, rest);
			if (rest.size() != 1)
				ProbeUsageError(usage);
			sound = FindResource<USound>(package, "Sound", rest[0]);
		}
		const std::vector<char>& letters = sound->GetPhonemes();
		// A sound without letters still prints both lines, 'letters 0 ...' and an empty one, so
		// the output keeps its shape.
		std::cout << "letters " << letters.size() << " rate " << LipSyncLetters::LettersPerSecond << "\n";
		std::cout << std::string(letters.begin(), letters.end()) << "\n";
		return 0;
	}

	// music-render PKGDIR PACKAGE MUSIC SECONDS OUT.wav: a tracker song through the mixer's music stream.
	int MusicRender(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: music-render [--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE MUSIC SECONDS OUT.wav";
		std::unique_ptr<PackageManager> manager;
		std::vector<std::string> rest;
		Package* package = OpenPackageIn(manager, args, usage, rest);
		if (rest.size() != 3)
			ProbeUsageError(usage);
		UMusic* music = FindResource<UMusic>(package, "Music", rest[0]);
		double seconds = std::stod(rest[1]);
		// The condition is written as a negation so that NaN, which std::stod accepts, is refused
		// too. The upper limit bounds the buffer below: 3600 seconds need 317520000 floats.
		if (!(seconds > 0.0 && seconds <= 3600.0))
			ProbeUsageError("SECONDS must be above 0 and at most 3600");

		SoftwareMixer mixer(MixerRate, 32);
		const MappedBytes& data = music->Data;
		mixer.SetMusic(CreateModuleSource(data.data(), data.size(), MixerRate, 0, true));
		mixer.Submit();
		size_t total = static_cast<size_t>(std::llround(seconds * MixerRate));
		std::vector<float> output(total * 2);
		constexpr size_t Block = 1024;
		// The last block is cut to what is left: half a second is 22050 frames, 21 full blocks and
		// one of 546. The buffer starts zeroed, so frames that Render leaves unwritten stay
		// silent.
		for (size_t done = 0; done < total; done += Block)
			mixer.Render(output.data() + done * 2, std::min(Block, total - done));
		double sum = 0.0;
		for (float v : output)
			sum += static_cast<double>(v) * v;
		SaveWavFile(rest[2], MixerRate, 2, output.data(), output.size());
		std::cout << "seconds " << rest[1] << "\n";
		// The level covers both channels together. The lower bound of 1 avoids 0 / 0 when a tiny
		// SECONDS, such as 0.00001, rounds to no frames at all.
		std::cout << "rms " << std::sqrt(sum / static_cast<double>(std::max<size_t>(output.size(), 1))) << "\n";
		return 0;
	}
}

ProbeCommands GetSoundProbeCommands()
{
	return {
		{ "sound-info", "PKGDIR PACKAGE SOUND: the sound's format, rate, channels, frames and duration", SoundInfo },
		{ "sound-all", "ROOT --game NAME --engine V --build V [--sub N]: decodes every sound of every .uax package", SoundAll },
		{ "sound-mix", "PKGDIR PACKAGE SOUND OUT.wav: renders the sound through the software mixer at 44100 Hz", SoundMix },
		{ "lipsync", "PKGDIR PACKAGE SOUND | FILE.wav: the sound's lip-sync letters and their rate, then the letters as one text", LipSync },
		{ "music-render", "PKGDIR PACKAGE MUSIC SECONDS OUT.wav: renders a tracker song through the mixer, then its level", MusicRender },
	};
}
