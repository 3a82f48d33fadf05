#include "VeltrinFoundation/UTF8Reader.h"

namespace
{
	// Number of continuation bytes announced by a lead byte. Five- and six-byte forms are
	// decoded like the others.
	int TrailingCount(uint8_t lead)
	{
		if (lead < 0xC0)
			return 0;
		if (lead < 0xE0)
			return 1;
		if (lead < 0xF0)
			return 2;
		if (lead < 0xF8)
			return 3;
		if (lead < 0xFC)
			return 4;
		return 5;
	}

	constexpr uint8_t LeadMask[6] = { 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01 };

	bool IsContinuation(uint8_t byte)
	{
		return (byte & 0xC0) == 0x80;
	}
}

uint32_t UTF8Reader::Character() const
{
	if (position >= size)
		return 0;
	uint8_t lead = data[position];
	int trailing = TrailingCount(lead);
	if (trailing == 0)
		return lead < 0x80 ? lead : '?';
	if (size - position - 1 < uint64_t(trailing))
		return '?';
	uint32_t value = lead & LeadMask[trailing];
	for (int i = 1; i <= trailing; i++)
	{
		uint8_t byte = data[position + i];
		if (!IsContinuation(byte))
			return '?';
		value = (value << 6) | (byte & 0x3F);
	}
	return value;
}

size_t UTF8Reader::CharLength() const
{
	if (position >= size)
		return 0;
	int trailing = TrailingCount(data[position]);
	if (trailing == 0 || size - position - 1 < uint64_t(trailing))
		return 1;
	for (int i = 1; i <= trailing; i++)
	{
		if (!IsContinuation(data[position + i]))
			return 1;
	}
	return trailing + 1;
}

void UTF8Reader::AlignToCharStart()
{
	if (position >= size)
		return;
	// No lead reaches more than five bytes ahead, so the search stops there: walking back over a long run
	// of stray continuation bytes stays linear.
	uint64_t i = position;
	while (i > 0 && position - i < 5 && IsContinuation(data[i]))
		i--;
	// Continuation bytes beyond the reach of the lead belong to no sequence: stay put.
	if (i + TrailingCount(data[i]) >= position)
		position = i;
}

void UTF8Reader::Prev()
{
	if (position > size)
		position = size;
	if (position == 0)
		return;
	position--;
	AlignToCharStart();
}
