#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <vector>

// The lip-sync letters of a sound: one mouth shape for each step of LettersPerSecond of its length, as
// the Deus Ex pawns' scripts read them one letter at a time from their nextPhoneme text. The letters are
// the names of the mouth animations those scripts play ("MouthA" ... "MouthU"; "X" is "MouthClosed").
namespace LipSyncLetters
{
	// The one letter rate: letter i stands for the sound from i / LettersPerSecond seconds on.
	constexpr int LettersPerSecond = 10;
	// Each letter looks at this many samples of the sound, centred on the middle of its step.
	constexpr size_t WindowSize = 2048;
	// The lowest rate that gets letters. Below it the samples cannot hold the first two formants of speech
	// (up to 2 kHz) and a window spans many letters; it also bounds the work of a letter, whose spectrum is
	// smoothed over more bins the lower the rate. A header that claims less is damaged or hostile: a sound
	// of a few kilobytes at 1 Hz would be hours long.
	constexpr int MinimumRate = 4000;

	constexpr char Rest = 'X';   // silence: the mouth at rest
	constexpr char Open = 'A';   // open vowels (a, ah)
	constexpr char Wide = 'E';   // spread vowels (ee, eh)
	constexpr char Round = 'O';  // rounded vowels (oh, aw)
	constexpr char Narrow = 'U'; // close rounded vowels (oo)
	constexpr char Closed = 'M'; // closed lips: hums and the quiet closures of m, b, p
	constexpr char Lip = 'F';    // lip on teeth: flat hiss (f, v, th)
	constexpr char Teeth = 'T';  // teeth together: sharp hiss (s, t, z, ch)

	// What a computation did, for the checks that its cost follows the sound's length in seconds: the
	// samples it averaged into one channel, the letters it made and the steps of its per-letter loops (the
	// window's samples, the transform counted as one step a sample, and every spectrum bin each loop visits).
	struct Work
	{
		uint64_t SamplesMixed = 0;
		uint64_t Letters = 0;
		uint64_t LetterSteps = 0;
	};

	// Why samples of this layout get no letters, as a log line's end ("its rate of 1 Hz is below ..."); empty
	// when they get them.
	std::string Refusal(int channels, int rate);

	// The letters of interleaved samples of channels channels at rate frames a second: as many as the
	// sound has letter steps (one for any sound shorter than a step), none for a sound without frames or
	// channels or below MinimumRate. The same samples always give the same letters. work, when given, adds
	// up what was done; cancel, when given and set, stops the computation, which then gives none.
	std::vector<char> Compute(std::span<const float> samples, int channels, int rate, Work* work = nullptr,
		const std::atomic<bool>* cancel = nullptr);

	// The letter for a position in seconds; Rest before the start, past the last letter and for no letters.
	char At(const std::vector<char>& letters, double seconds);

	// Letters computed on a thread of their own, so that a sound's first speech costs its frame nothing
	// (where no thread can be started, they are computed at once). The samples must stay as they are until
	// the letters are taken or the job is destroyed; destroying it stops the computation and waits for it.
	class Job
	{
	public:
		Job(std::span<const float> samples, int channels, int rate);
		~Job();
		Job(const Job&) = delete;
		Job& operator=(const Job&) = delete;

		// True once Take gives the letters without waiting.
		bool Ready() const;
		// The letters, waiting for them when they are not ready; once only. What the computation raised
		// (it runs out of memory) is raised here.
		std::vector<char> Take();

	private:
		std::atomic<bool> Cancel{ false };
		std::future<std::vector<char>> Result;
	};
}
