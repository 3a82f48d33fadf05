/*
 * Loads, saves and picks the labels of a random-label conversation event, with the cycling state
 * kept in object properties so that each pick carries on from the last.
 */
#include "UObject/Extension/UConEvent.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/PropertyOffsets.h"

#include <cstdint>
#include <cstdlib>

void UConEventRandomLabel::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	int32_t count = stream.ReadIndex();
	// A negative count reads no labels.
	for (int32_t i = 0; i < count; i++)
		Labels.push_back(stream.ReadString());
}

void UConEventRandomLabel::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteIndex(static_cast<int32_t>(Labels.size()));
	for (const std::string& label : Labels)
		writer.WriteString(label);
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

std::string UConEventRandomLabel::GetRandomLabel()
{
	if (Labels.empty())
		return {};
	const PropertyOffsets_ConEventRandomLabel& offsets = PropOffsets_ConEventRandomLabel;
	int32_t count = static_cast<int32_t>(Labels.size());
	int32_t& cycleIndex = Value<int32_t>(offsets.cycleIndex);
	// With 3 labels, the first three cycling calls from index 0 return labels 0, 1 and 2 and leave
	// the index at 3. The fourth call sets the flag here, then picks at random if bCycleRandom is
	// set and otherwise returns label 0.
	if (cycleIndex == count)
		BoolValue(offsets.bLabelsCycled) = true;

	int32_t label;
	if (!BoolValue(offsets.bCycleEvents) || (BoolValue(offsets.bCycleRandom) && BoolValue(offsets.bLabelsCycled)))
	{
		label = std::rand() % count;
	}
	else
	{
		// A negative index (from a saved game or a script) still picks a label inside the list.
		label = ((cycleIndex % count) + count) % count;
		// The index is not wrapped when stored, only for the lookup; the limit keeps the increment
		// from overflowing.
		if (cycleIndex < INT32_MAX)
			cycleIndex++;
	}
	return Labels[static_cast<size_t>(label)];
}
