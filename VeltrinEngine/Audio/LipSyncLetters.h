#pragma once

#include <cstddef>
#include <span>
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

	constexpr char Rest = 'X';   // silence: the mouth at rest
	constexpr char Open = 'A';   // open vowels (a, ah)
	constexpr char Wide = 'E';   // spread vowels (ee, eh)
	constexpr char Round = 'O';  // rounded vowels (oh, aw)
	constexpr char Narrow = 'U'; // close rounded vowels (oo)
	constexpr char Closed = 'M'; // closed lips: hums and the quiet closures of m, b, p
	constexpr char Lip = 'F';    // lip on teeth: flat hiss (f, v, th)
	constexpr char Teeth = 'T';  // teeth together: sharp hiss (s, t, z, ch)

	// The letters of interleaved samples of channels channels at rate frames a second: as many as the
	// sound has letter steps (one for any sound shorter than a step), none for a sound without frames, a
	// rate or channels. The same samples always give the same letters.
	std::vector<char> Compute(std::span<const float> samples, int channels, int rate);

	// The letter for a position in seconds; Rest before the start, past the last letter and for no letters.
	char At(const std::vector<char>& letters, double seconds);
}
