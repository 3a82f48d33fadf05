/*
 * Turns stored sounds into float samples, and files or tracker modules into streams the audio
 * devices can read. DecodeSound picks a decoder by format name and returns the whole sound;
 * CreateAudioSource picks by file extension and wraps either such a sound or an Ogg stream decoded
 * while it is read. CreateModuleSource does the same for tracker music. Most decoders sit in
 * libraries fetched through Require, which raises when one can't be opened. Channel count, rate
 * and decoded size are checked on the way, because the headers come from the data itself.
 */
#include "Audio/SoundDecoder.h"

#include "RuntimeSonames.h"
#include "Utils/Array.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "VeltrinFoundation/RuntimeLibrary.h"
#include "Utils/StrUtil.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <sndfile.h>
#include <soxr.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

namespace
{
	// The decoders and the resampler are opened when a sound first needs them instead of being linked:
	// with the codec libraries behind them they are a dozen libraries that every start loaded, while
	// commandlets, the compiler and most probes play nothing. The handles stay open for the life of the
	// process.
#define VELTRIN_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_open_virtual) X(sf_close) X(sf_strerror) X(sf_readf_float) X(sf_writef_float)
#define VELTRIN_MPG123_FUNCTIONS(X) \
	X(mpg123_new) X(mpg123_delete) X(mpg123_param) X(mpg123_open_feed) X(mpg123_feed) X(mpg123_read) X(mpg123_getformat) X(mpg123_plain_strerror)
#define VELTRIN_SOXR_FUNCTIONS(X) X(soxr_quality_spec) X(soxr_oneshot)
#define VELTRIN_OPENMPT_FUNCTIONS(X) \
	X(openmpt_module_create_from_memory2) X(openmpt_module_destroy) X(openmpt_module_select_subsong) \
	X(openmpt_module_set_repeat_count) X(openmpt_module_get_num_orders) X(openmpt_module_set_position_order_row) \
	X(openmpt_module_read_interleaved_float_stereo) X(openmpt_log_func_silent) X(openmpt_error_func_ignore)
	// A table of one library's functions.
#define VELTRIN_SOUND_LIBRARY(Type, soname, purpose, FUNCTIONS) \
	struct Type : RuntimeLibraryTable<Type> \
	{ \
		FUNCTIONS(VELTRIN_RUNTIME_FUNCTION) \
		static constexpr const char* Sonames[] = { soname }; \
		static constexpr const char* Purpose = purpose; \
		void FindAll(RuntimeLibrary& libraries) { FUNCTIONS(VELTRIN_RUNTIME_FIND) } \
	};
	// Each line makes a table type of its own, so one missing library affects just the formats
	// that need it.
	VELTRIN_SOUND_LIBRARY(SndfileLibrary, VELTRIN_SONAME_SNDFILE, "WAV and FLAC sounds", VELTRIN_SNDFILE_FUNCTIONS)
	VELTRIN_SOUND_LIBRARY(Mpg123Library, VELTRIN_SONAME_MPG123, "MP3 and MP2 sounds", VELTRIN_MPG123_FUNCTIONS)
	VELTRIN_SOUND_LIBRARY(SoxrLibrary, VELTRIN_SONAME_SOXR, "resampling sounds to the mixer's rate", VELTRIN_SOXR_FUNCTIONS)
	VELTRIN_SOUND_LIBRARY(OpenmptLibrary, VELTRIN_SONAME_OPENMPT, "tracker music", VELTRIN_OPENMPT_FUNCTIONS)
#undef VELTRIN_SOUND_LIBRARY

	// The table of the library, which raises "<soname> could not be opened" without it.
	template<typename Table>
	const Table& Require()
	{
		// The check is made at each use, so a missing library surfaces as an exception in the call
		// that needed it.
		const Table& library = Table::Get();
		if (!library.Loaded)
			Exception::Throw(std::string(Table::Sonames[0]) + " could not be opened");
		return library;
	}

	// The most channels and the highest rate a stored sound may claim.
	constexpr int MaxChannels = 8;
	constexpr int MaxRate = 384000;
	// Decoded samples per stored byte: PCM and ADPCM give at most a few, compressed formats far more; a
	// stream that decodes to more than this is damaged.
	constexpr size_t PcmSamplesPerByte = 16;
	constexpr size_t CompressedSamplesPerByte = 512;
	// Decoding goes in blocks of this many frames, so the size limits are tested while the output
	// grows and not after it has filled memory.
	constexpr size_t BlockFrames = 4096;

	// Has to run before the channel count is used to size a block or the rate is stored. Both
	// values are long so that a library's wide result is tested before it is narrowed.
	void CheckLayout(const char* kind, long rate, long channels)
	{
		if (channels < 1 || channels > MaxChannels)
			Exception::Throw(std::string(kind) + " sound has " + std::to_string(channels) + " channels");
		if (rate < 1 || rate > MaxRate)
			Exception::Throw(std::string(kind) + " sound has a rate of " + std::to_string(rate));
	}

	// Called after each appended block, so a sound overshoots its limit by at most one block
	// before it is refused. A WAV of 1000 bytes may give up to 16000 samples, a FLAC of that size
	// 512000.
	void CheckLimit(const DecodedSound& sound, size_t limit, const char* kind)
	{
		if (sound.Samples.size() > limit)
			Exception::Throw(std::string(kind) + " sound decodes to more samples than its data can hold");
	}

	// libsndfile reading from memory.
	struct MemoryFile
	{
		// Points into the caller's bytes without owning them; they must stay valid while the
		// decoder is open.
		const uint8_t* Data;
		sf_count_t Size;
		sf_count_t Position = 0;
	};

	sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->Size; }
	sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->Position; }
	// The callback table has a slot for writing, but these handles are opened for reading, so
	// nothing is accepted.
	sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

	// Moves within 0 to Size, the end included, and leaves Position alone when the target lies
	// outside. With Size 100, SEEK_END and -10 give 90, while SEEK_END and 1 return -1.
	sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
	{
		MemoryFile* file = static_cast<MemoryFile*>(user);
		sf_count_t base = whence == SEEK_CUR ? file->Position : whence == SEEK_END ? file->Size : 0;
		sf_count_t target = base + offset;
		if (target < 0 || target > file->Size)
			return -1;
		file->Position = target;
		return target;
	}

	sf_count_t MemoryRead(void* output, sf_count_t count, void* user)
	{
		MemoryFile* file = static_cast<MemoryFile*>(user);
		// Position never passes Size, so the upper bound can't be negative; at the end n is 0,
		// which reads as end of file.
		sf_count_t n = std::clamp<sf_count_t>(count, 0, file->Size - file->Position);
		std::memcpy(output, file->Data + file->Position, static_cast<size_t>(n));
		file->Position += n;
		return n;
	}

	DecodedSound DecodeWithSndfile(const uint8_t* data, size_t size, bool flac)
	{
		const char* kind = flac ? "FLAC" : "WAV";
		const SndfileLibrary& sndfile = Require<SndfileLibrary>();
		// The decoder keeps a pointer to this object for its callbacks. It is declared before
		// closer, so the handle is closed first when the function is left, also by an exception.
		MemoryFile file{ data, static_cast<sf_count_t>(size) };
		SF_VIRTUAL_IO io = { MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell };
		SF_INFO info = {};
		SNDFILE* handle = sndfile.sf_open_virtual(&io, SFM_READ, &info, &file);
		// Without a handle, the reason for a failed open is asked for with a null one.
		if (!handle)
			Exception::Throw(std::string("Could not read ") + kind + " sound: " + sndfile.sf_strerror(nullptr));
		std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(handle, sndfile.sf_close);
		int major = info.format & SF_FORMAT_TYPEMASK;
		// libsndfile recognises the format from the content, so data it can read may still be of
		// another kind than the caller named. WAVEX is the extensible form of WAV and counts as
		// one.
		bool matches = flac ? major == SF_FORMAT_FLAC : (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX);
		if (!matches)
			Exception::Throw(std::string("Sound data is not a ") + kind + " file");
		CheckLayout(kind, info.samplerate, info.channels);

		DecodedSound sound;
		sound.Rate = info.samplerate;
		sound.Channels = info.channels;
		size_t limit = size * (flac ? CompressedSamplesPerByte : PcmSamplesPerByte);
		std::vector<float> block(BlockFrames * static_cast<size_t>(info.channels));
		while (true)
		{
			sf_count_t frames = sndfile.sf_readf_float(handle, block.data(), static_cast<sf_count_t>(BlockFrames));
			if (frames <= 0)
				break;
			// The read counts frames while the vector holds single samples: 4096 stereo frames
			// append 8192 floats.
			sound.Samples.insert(sound.Samples.end(), block.begin(), block.begin() + frames * info.channels);
			CheckLimit(sound, limit, kind);
		}
		return sound;
	}

	// MP3 and MP2 through mpg123. Every error starts "mp3dec_ex_open_buf failed", names the file when
	// subject is one ("mp3dec_ex_open_buf failed on PATH: ...") and says what failed.
	DecodedSound DecodeMpeg(const uint8_t* data, size_t size, const std::string& subject)
	{
		auto fail = [&](const std::string& what) {
			Exception::Throw("mp3dec_ex_open_buf failed" + (subject.empty() ? std::string() : " on " + subject) + ": " + what);
		};
		const Mpg123Library& mpg123 = Require<Mpg123Library>();
		int error = MPG123_OK;
		mpg123_handle* handle = mpg123.mpg123_new(nullptr, &error);
		if (!handle)
			fail(std::string("the decoder could not be created (") + mpg123.mpg123_plain_strerror(error) + ")");
		std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> closer(handle, mpg123.mpg123_delete);
		// Forced float output is what lets the read below fill a float block and divide its byte
		// count by sizeof(float).
		mpg123.mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
		// The whole sound is fed in one go, so the decoder asking for more later means the data is
		// used up. The second call runs only if the first succeeded, and error holds the code of
		// the one that failed.
		if ((error = mpg123.mpg123_open_feed(handle)) != MPG123_OK || (error = mpg123.mpg123_feed(handle, data, size)) != MPG123_OK)
			fail(std::string("the decoder did not take the ") + std::to_string(size) + " bytes (" + mpg123.mpg123_plain_strerror(error) + ")");

		DecodedSound sound;
		size_t limit = size * CompressedSamplesPerByte;
		std::vector<float> block(BlockFrames * 2);
		int ended = MPG123_OK;
		while (true)
		{
			size_t done = 0;
			int result = mpg123.mpg123_read(handle, block.data(), block.size() * sizeof(float), &done);
			if (result == MPG123_NEW_FORMAT)
			{
				// The decoder announces the format before the samples that use it, and may
				// announce it again later.
				long rate = 0;
				int channels = 0, encoding = 0;
				mpg123.mpg123_getformat(handle, &rate, &channels, &encoding);
				auto layout = [](long frameRate, int frameChannels) {
					return std::to_string(frameChannels) + (frameChannels == 1 ? " channel at " : " channels at ") + std::to_string(frameRate) + " Hz";
				};
				if (channels < 1 || channels > MaxChannels || rate < 1 || rate > MaxRate)
					fail("a frame gives " + layout(rate, channels));
				// A DecodedSound has one rate and one channel count, so a real change can't be
				// represented and is refused. The same format announced twice passes.
				if (sound.Channels && (sound.Channels != channels || sound.Rate != rate))
					fail("its format changes midway, from " + layout(sound.Rate, sound.Channels) + " to " + layout(rate, channels));
				sound.Rate = static_cast<int>(rate);
				sound.Channels = channels;
			}
			size_t count = done / sizeof(float);
			if (count && !sound.Channels)
				fail("the decoder gave samples before their format");
			// Samples are appended before the result is judged, since the read that ends the
			// stream can still deliver some.
			sound.Samples.insert(sound.Samples.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(count));
			if (sound.Samples.size() > limit)
				fail("the " + std::to_string(size) + " bytes decode to more samples than they can hold");
			if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
			{
				ended = result;
				break;
			}
		}
		// The feed ends with "needs more data"; anything else that ends it before a sample is the reason.
		auto reason = [&] { return ended == MPG123_NEED_MORE || ended == MPG123_DONE ? std::string() : std::string(" (") + mpg123.mpg123_plain_strerror(ended) + ")"; };
		// Channels is still 0 when no format was ever announced, which tells data without any MPEG
		// frame apart from frames that yielded nothing.
		if (!sound.Channels)
			fail("no MPEG audio frame in the " + std::to_string(size) + " bytes" + reason());
		if (sound.Samples.empty())
			fail("its frames hold no samples" + reason());
		// Cuts a trailing partial frame: 1001 samples in stereo become 1000.
		sound.Samples.resize(sound.Samples.size() - sound.Samples.size() % static_cast<size_t>(sound.Channels));
		return sound;
	}

	stb_vorbis* OpenVorbis(const uint8_t* data, size_t size)
	{
		// stb_vorbis takes the length as an int, so a larger size would be cut by the cast.
		if (size > static_cast<size_t>(INT_MAX))
			Exception::Throw("Unable to read ogg file");
		int error = 0;
		stb_vorbis* vorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
		if (!vorbis)
			Exception::Throw("Unable to read ogg file");
		stb_vorbis_info info = stb_vorbis_get_info(vorbis);
		if (info.channels < 1 || info.channels > MaxChannels || info.sample_rate < 1 || info.sample_rate > unsigned(MaxRate))
		{
			// Nothing owns the handle yet, so it is closed by hand before raising. Callers get a
			// handle whose channels and rate are within the limits, and they have to close it.
			stb_vorbis_close(vorbis);
			Exception::Throw("Unable to read ogg file");
		}
		return vorbis;
	}

	DecodedSound DecodeVorbis(const uint8_t* data, size_t size)
	{
		std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(OpenVorbis(data, size), stb_vorbis_close);
		stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
		DecodedSound sound;
		sound.Rate = static_cast<int>(info.sample_rate);
		sound.Channels = info.channels;
		size_t limit = size * CompressedSamplesPerByte;
		std::vector<float> block(BlockFrames * static_cast<size_t>(info.channels));
		while (true)
		{
			// Takes the room in floats but returns frames per channel, hence the multiplication
			// when the block is appended.
			int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, block.data(), static_cast<int>(block.size()));
			if (frames <= 0)
				break;
			sound.Samples.insert(sound.Samples.end(), block.begin(), block.begin() + frames * info.channels);
			CheckLimit(sound, limit, "Ogg Vorbis");
		}
		return sound;
	}

	// A whole decoded sound, played once.
	class DecodedAudioSource : public AudioSource
	{
	public:
		explicit DecodedAudioSource(DecodedSound sound) : Sound(std::move(sound)) {}
		int GetFrequency() const override { return Sound.Rate; }
		int GetChannels() const override { return Sound.Channels; }
		bool IsFinished() const override { return Position >= Sound.Samples.size(); }
		size_t ReadSamples(float* output, size_t count) override
		{
			// The last read gives what is left, and reads after it give 0. IsFinished turns true
			// as soon as the final sample is handed out.
			size_t n = std::min(count, Sound.Samples.size() - Position);
			std::copy_n(Sound.Samples.data() + Position, n, output);
			Position += n;
			return n;
		}

	private:
		DecodedSound Sound;
		size_t Position = 0;
	};

	// Ogg Vorbis decoded as it is read, starting over at the end when it loops.
	class VorbisAudioSource : public AudioSource
	{
	public:
		VorbisAudioSource(Array<uint8_t> bytes, bool loop) : Bytes(std::move(bytes)), Loop(loop)
		{
			// The decoder reads from Bytes for as long as it lives, so the data is moved into the
			// member first and the member's memory is opened, not the argument's.
			Vorbis = OpenVorbis(Bytes.data(), Bytes.size());
			Info = stb_vorbis_get_info(Vorbis);
		}
		~VorbisAudioSource() override { stb_vorbis_close(Vorbis); }

		int GetFrequency() const override { return static_cast<int>(Info.sample_rate); }
		int GetChannels() const override { return Info.channels; }
		bool IsFinished() const override { return Finished; }
		size_t ReadSamples(float* output, size_t count) override
		{
			size_t written = 0;
			bool restarted = false;
			// Goes on while a whole frame still fits: with count 5 and stereo it stops at 4
			// samples. Looping back to the start happens inside this loop, so a single read can
			// span the seam without a gap.
			while (written + static_cast<size_t>(Info.channels) <= count && !Finished)
			{
				int frames = stb_vorbis_get_samples_float_interleaved(Vorbis, Info.channels, output + written, static_cast<int>(count - written));
				if (frames > 0)
				{
					written += static_cast<size_t>(frames * Info.channels);
					// Samples arrived, so the next empty read is a real end of the stream and may
					// start over again.
					restarted = false;
				}
				else if (Loop && !restarted)
				{
					// A stream without samples must not loop forever.
					stb_vorbis_seek_start(Vorbis);
					restarted = true;
				}
				else
					Finished = true;
			}
			return written;
		}

	private:
		// Must not be changed or released while Vorbis is open; the destructor closes the decoder
		// before the members go.
		Array<uint8_t> Bytes;
		bool Loop;
		stb_vorbis* Vorbis = nullptr;
		stb_vorbis_info Info = {};
		bool Finished = false;
	};

	// Tracker music rendered by libopenmpt as it is read, in stereo at the rate given. It takes
	// over the module and destroys it, and it keeps a reference to the function table, which must
	// outlive it.
	class ModuleAudioSource : public AudioSource
	{
	public:
		ModuleAudioSource(const OpenmptLibrary& library, openmpt_module* module, int rate) : Library(library), Module(module), Rate(rate) {}
		~ModuleAudioSource() override { Library.openmpt_module_destroy(Module); }
		int GetFrequency() const override { return Rate; }
		int GetChannels() const override { return 2; }
		bool IsFinished() const override { return Finished; }
		size_t ReadSamples(float* output, size_t count) override
		{
			size_t frames = Library.openmpt_module_read_interleaved_float_stereo(Module, Rate, count / 2, output);
			// No frames for a request of at least one frame means the module has ended. A count
			// below 2 asks for zero frames, so getting none says nothing about the end.
			if (frames == 0 && count >= 2)
				Finished = true;
			return frames * 2;
		}

	private:
		const OpenmptLibrary& Library;
		openmpt_module* Module;
		int Rate;
		bool Finished = false;
	};
}

// Decodes a whole sound held in memory; the format name may be in any case. The caller gets at
// least one frame or an exception, never an empty sound.
DecodedSound DecodeSound(const std::string& format, const uint8_t* data, size_t size)
{
	std::string name = ToLowerAscii(format);
	if (!data || size == 0)
		Exception::Throw("Sound has no data");
	DecodedSound sound;
	if (name == "wav")
		sound = DecodeWithSndfile(data, size, false);
	else if (name == "flac")
		sound = DecodeWithSndfile(data, size, true);
	else if (name == "mp3" || name == "mp2")
		sound = DecodeMpeg(data, size, {});
	else if (name == "ogg")
		sound = DecodeVorbis(data, size);
	else
		Exception::Throw("Unsupported sound format " + format);
	if (sound.Frames() == 0)
		Exception::Throw("Sound data holds no samples");
	return sound;
}

// Returns the samples unchanged when the rates agree or there is nothing to convert, so those
// cases don't need the soxr library at all.
std::vector<float> ResampleSound(const std::vector<float>& samples, int channels, int fromRate, int toRate)
{
	if (fromRate == toRate || samples.empty() || channels <= 0)
		return samples;
	size_t frames = samples.size() / static_cast<size_t>(channels);
	// Rounded to the nearest frame: 1001 frames from 44100 to 22050 Hz are 500.5, which gives room
	// for 501.
	size_t outFrames = static_cast<size_t>(static_cast<double>(frames) * toRate / fromRate + 0.5);
	std::vector<float> output(outFrames * static_cast<size_t>(channels));
	size_t done = 0;
	const SoxrLibrary& soxr = Require<SoxrLibrary>();
	soxr_quality_spec_t quality = soxr.soxr_quality_spec(SOXR_HQ, 0);
	soxr_error_t error = soxr.soxr_oneshot(fromRate, toRate, static_cast<unsigned>(channels), samples.data(), frames, nullptr,
		output.data(), outFrames, &done, nullptr, &quality, nullptr);
	// soxr reports an error as a text, and null means success.
	if (error)
		Exception::Throw(std::string("Could not resample sound: ") + error);
	// The resampler may produce fewer frames than there was room for; the unused zeros would be
	// heard as silence at the end.
	output.resize(done * static_cast<size_t>(channels));
	return output;
}

// Writes interleaved float samples as a 16-bit WAV file. count covers the samples of all channels
// together, so 8 stereo samples are 4 frames.
void SaveWavFile(const std::string& path, int rate, int channels, const float* samples, size_t count)
{
	const SndfileLibrary& sndfile = Require<SndfileLibrary>();
	SF_INFO info = {};
	info.samplerate = rate;
	info.channels = channels;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	SNDFILE* handle = sndfile.sf_open(path.c_str(), SFM_WRITE, &info);
	if (!handle)
		Exception::Throw("Could not write " + path);
	sf_count_t frames = static_cast<sf_count_t>(count / static_cast<size_t>(channels));
	sf_count_t written = sndfile.sf_writef_float(handle, samples, frames);
	// Closed before the count is checked, so the handle is released on the failing path too.
	sndfile.sf_close(handle);
	if (written != frames)
		Exception::Throw("Could not write " + path);
}

// Gives null for an extension it doesn't know, without touching the file, while a known one that
// can't be decoded raises. loop reaches only the Ogg source; the other formats are decoded whole
// and played once.
std::unique_ptr<AudioSource> CreateAudioSource(const std::string& path, bool loop)
{
	std::string extension = std::filesystem::path(path).extension().string();
	const char* format = nullptr;
	if (extension == ".mp3" || extension == ".mp2")
		format = "mp3";
	else if (extension == ".ogg")
		format = "ogg";
	else if (extension == ".flac")
		format = "flac";
	else if (extension == ".wav")
		format = "wav";
	else
		return nullptr;

	Array<uint8_t> bytes = File::ReadAllBytes(path);
	if (std::strcmp(format, "mp3") == 0)
	{
		if (bytes.empty())
			Exception::Throw("mp3dec_ex_open_buf failed on " + path + ": the file is empty");
		// Goes to DecodeMpeg directly and not through DecodeSound, so that the path appears in the
		// error messages.
		return std::make_unique<DecodedAudioSource>(DecodeMpeg(bytes.data(), bytes.size(), path));
	}
	if (std::strcmp(format, "ogg") == 0)
		return std::make_unique<VorbisAudioSource>(std::move(bytes), loop);
	if (std::strcmp(format, "flac") == 0)
	{
		try
		{
			return std::make_unique<DecodedAudioSource>(DecodeSound(format, bytes.data(), bytes.size()));
		}
		catch (const std::exception&)
		{
			// Whatever the decoder reported is replaced by this one message.
			Exception::Throw("Could not open flac file");
		}
	}
	return std::make_unique<DecodedAudioSource>(DecodeSound(format, bytes.data(), bytes.size()));
}

// Opens a tracker module from memory and returns it as a stereo stream at the rate given. The
// library's log and error callbacks are set to its quiet ones, so a failure shows only as a null
// module, which raises here.
std::unique_ptr<AudioSource> CreateModuleSource(const uint8_t* data, size_t size, int rate, int subsong, bool repeat, int startOrder)
{
	const OpenmptLibrary& openmpt = Require<OpenmptLibrary>();
	int error = 0;
	openmpt_module* module = openmpt.openmpt_module_create_from_memory2(data, size, openmpt.openmpt_log_func_silent, nullptr,
		openmpt.openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
	if (!module)
		Exception::Throw("Music data is not a module the player reads");
	// Has to come before the start order is set, because selecting a subsong moves playback to
	// that subsong's beginning.
	openmpt.openmpt_module_select_subsong(module, subsong);
	// -1 repeats without end, 0 plays the module once.
	openmpt.openmpt_module_set_repeat_count(module, repeat ? -1 : 0);
	// An order outside the module is ignored and playback starts at the beginning: with 20 orders,
	// 19 is the last one accepted.
	if (startOrder > 0 && startOrder < openmpt.openmpt_module_get_num_orders(module))
		openmpt.openmpt_module_set_position_order_row(module, startOrder, 0);
	return std::make_unique<ModuleAudioSource>(openmpt, module, rate);
}

// Lists the libraries opened at run time; stb_vorbis is called directly, so it has no entry.
std::vector<RuntimeLibraryUse> SoundDecoderLibraries()
{
	return { UseOfRuntimeLibrary<SndfileLibrary>(), UseOfRuntimeLibrary<Mpg123Library>(), UseOfRuntimeLibrary<SoxrLibrary>(),
		UseOfRuntimeLibrary<OpenmptLibrary>() };
}
