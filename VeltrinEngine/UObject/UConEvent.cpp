/*
 * Loads the labels of a random-label event and picks one on request. The labels are held in C++,
 * while the cycle index and the flags that steer the choice are script variables, reached by name
 * through PropertyWord. GetRandomLabel reads and updates them in place, so the position in the
 * cycle carries over to the next call.
 */
#include "UObject/UConEvent.h"

#include "Package/ObjectStream.h"
#include "UObject/UClass.h"

#include <cstdlib>

void UConEventRandomLabel::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	int32_t count = stream.ReadIndex();
	for (int32_t i = 0; i < count; i++)
		Labels.push_back(stream.ReadString());
}

int UConEventRandomLabel::GetLabelCount() const
{
	return static_cast<int>(Labels.size());
}

std::string UConEventRandomLabel::GetLabel(int index) const
{
	if (index < 0 || static_cast<size_t>(index) >= Labels.size())
		return {};
	return Labels[static_cast<size_t>(index)];
}

// Returns the 32-bit word that holds the property and puts its bit in mask. Several bools can
// share a word, so a bool must be read and written through the mask; an integer uses the whole
// word.
uint32_t* UConEventRandomLabel::PropertyWord(const char* name, uint32_t& mask)
{
	PropertyDataOffset offset = Class ? Class->GetPropertyDataOffset(NameString(name)) : PropertyDataOffset();
	mask = offset.BitfieldMask;
	return static_cast<uint32_t*>(PropertyData.RangePtr(offset.DataOffset, sizeof(uint32_t)));
}

bool UConEventRandomLabel::GetBoolProperty(const char* name)
{
	uint32_t mask = 0;
	return (*PropertyWord(name, mask) & mask) != 0;
}

void UConEventRandomLabel::SetBoolProperty(const char* name, bool value)
{
	uint32_t mask = 0;
	uint32_t* word = PropertyWord(name, mask);
	*word = value ? (*word | mask) : (*word & ~mask);
}

std::string UConEventRandomLabel::GetRandomLabel()
{
	if (Labels.empty())
		return {};
	int32_t count = static_cast<int32_t>(Labels.size());
	uint32_t unused = 0;
	int32_t* cycleIndex = reinterpret_cast<int32_t*>(PropertyWord("cycleIndex", unused));
	// With three labels, the first three calls from index 0 give labels 0, 1 and 2; the fourth
	// finds index 3 and sets the flag. It then picks at random if bCycleRandom is set, or else
	// wraps to label 0.
	if (*cycleIndex == count)
		SetBoolProperty("bLabelsCycled", true);

	int32_t label;
	if (!GetBoolProperty("bCycleEvents") || (GetBoolProperty("bCycleRandom") && GetBoolProperty("bLabelsCycled")))
	{
		label = std::rand() % count;
	}
	else
	{
		// A negative index (from a saved game or a script) still picks a label inside the list.
		label = ((*cycleIndex % count) + count) % count;
		// Stops at the largest value, where adding one would overflow.
		if (*cycleIndex < INT32_MAX)
			(*cycleIndex)++;
	}
	return Labels[static_cast<size_t>(label)];
}
