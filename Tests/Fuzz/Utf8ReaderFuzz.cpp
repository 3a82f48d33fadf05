// The UTF-8 cursor over any bytes: walking forwards and backwards stays inside the buffer, always moves
// and reaches the other end.

#include "FuzzSupport.h"

#include "VeltrinFoundation/UTF8Reader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	UTF8Reader reader(data, size);
	std::vector<size_t> starts;
	while (!reader.IsEnd())
	{
		size_t length = reader.CharLength();
		fuzz::Check(length >= 1 && length <= 6 && length <= size - reader.Position(), "a character lies inside the buffer");
		fuzz::Check(length > 1 || reader.Character() < 0x80 || reader.Character() == '?', "a one-byte character is ASCII or '?'");
		starts.push_back(reader.Position());
		reader.Next();
	}
	fuzz::Check(reader.Position() == size && reader.Character() == 0 && reader.CharLength() == 0, "the walk ends at the end");

	// Backwards every step moves back and lands on a position that aligning leaves alone.
	size_t steps = 0;
	while (reader.Position() > 0)
	{
		size_t before = reader.Position();
		reader.Prev();
		fuzz::Check(reader.Position() < before, "Prev moves back");
		size_t at = reader.Position();
		reader.AlignToCharStart();
		fuzz::Check(reader.Position() == at, "Prev lands on an aligned position");
		fuzz::Check(++steps <= size, "Prev reaches the start");
	}

	// Aligning from any byte never moves forwards, nor past the reach of the longest sequence.
	for (size_t i = 0; i <= size; i++)
	{
		reader.SetPosition(i);
		reader.AlignToCharStart();
		fuzz::Check(reader.Position() <= i && i - reader.Position() <= 5, "aligning stays near the position");
	}

	// Past the end the cursor reads nothing and steps back onto the buffer.
	reader.SetPosition(size + 3);
	fuzz::Check(reader.IsEnd() && reader.Character() == 0 && reader.CharLength() == 0, "past the end reads nothing");
	reader.Prev();
	fuzz::Check(size == 0 || reader.Position() < size, "Prev from past the end lands inside");
	return 0;
}
