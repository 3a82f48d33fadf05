// Small actor natives: the Deus Ex AI event lists, the animation channel stand-in, and the natives of some
// games' classes that have no behaviour here.

#include "UObject/World/UActor.h"

#include "Utils/Logger.h"

#include <algorithm>

namespace
{
	template<typename Record, typename Match>
	void EraseFirst(std::vector<Record>& records, Match&& match)
	{
		// Removes at most one record and keeps the order of the rest; without a match the list is
		// left alone.
		auto found = std::find_if(records.begin(), records.end(), match);
		if (found != records.end())
			records.erase(found);
	}

	// What a native without behaviour answers, after saying once that it stands in.
	template<typename T>
	T Unimplemented(const char* text, T answer)
	{
		LogUnimplemented(text);
		return answer;
	}
}

void UActor::AIStartEvent(NameString name, uint8_t type, std::optional<float> value, std::optional<float> radius)
{
	for (AIEventRecord& record : AIEvents)
	{
		// Name and type together identify an event, so starting it again updates its record in
		// place. The new options replace the old ones even when left out: an event started with a
		// value and then again without one ends up with none.
		if (record.AIEventName == name && record.AIEventType == type)
		{
			record.AIEventValue = value;
			record.AIEventRadius = radius;
			return;
		}
	}
	AIEventRecord record;
	record.AIEventName = name;
	record.AIEventType = type;
	record.AIEventValue = value;
	record.AIEventRadius = radius;
	AIEvents.push_back(record);
}

void UActor::AIEndEvent(NameString name, uint8_t type)
{
	// One erase is enough, since AIStartEvent keeps a single record per name and type.
	EraseFirst(AIEvents, [&](const AIEventRecord& record) { return record.AIEventName == name && record.AIEventType == type; });
}

void UActor::AIClearEvent(NameString name)
{
	EraseFirst(AIEvents, [&](const AIEventRecord& record) { return record.AIEventName == name; });
}

void UActor::AISetEventCallback(NameString name, NameString callback, std::optional<NameString> scoreCallback, const std::optional<bool> (&flags)[4])
{
	// Clearing first keeps one callback per name: a new registration replaces the old one and goes
	// to the end of the list. AIClearEventCallback relies on this when it erases a single record.
	AIClearEventCallback(name);
	AIEventCallbackRecord record;
	record.AIEventName = name;
	record.AICallbackName = callback;
	record.AIScoreCallbackName = scoreCallback;
	// Copied one by one so that a flag the caller left out stays empty in the record, distinct
	// from false.
	std::copy(std::begin(flags), std::end(flags), std::begin(record.AICallbackFlags));
	AIEventCallbacks.push_back(record);
}

void UActor::AIClearEventCallback(NameString name)
{
	EraseFirst(AIEventCallbacks, [&](const AIEventCallbackRecord& record) { return record.AIEventName == name; });
}

UActor* UActor::CreateAnimChannel(UClass* cls)
{
	// A real actor is spawned, with all of Spawn's events and refusals, so the result is null for
	// a null or abstract class.
	UActor* channel = Spawn(cls);
	LogUnimplemented("Actor.CreateAnimChannel");
	return channel;
}

UTexture* UActor::CreateTextureFromScreenShot() { return Unimplemented("Actor.CreateTextureFromScreenShot", nullptr); }

UTexture* UActor::CreateTextureFromBMP() { return Unimplemented("Actor.CreateTextureFromBMP", nullptr); }

// False tells the script that nothing was written; the other save and load natives here answer the
// same way.
bool UActor::SaveObjectAsFile() { return Unimplemented("Actor.SaveObjectAsFile", false); }

bool UActor::LoadObjectAsFile() { return Unimplemented("Actor.LoadObjectAsFile", false); }

bool UActor::SaveGameSaveInfo() { return Unimplemented("Actor.SaveGameSaveInfo", false); }

bool UActor::LoadGameSaveInfo() { return Unimplemented("Actor.LoadGameSaveInfo", false); }

void UActor::AISendEvent() { LogUnimplemented("Actor.AISendEvent"); }

float UActor::AIVisibility() { return Unimplemented("Actor.AIVisibility", 0.0f); }

// Answers 1 for each actor, whatever the lighting around it, while AIVisibility answers 0.
float UActor::AIGetLightLevel() { return Unimplemented("Actor.AIGetLightLevel", 1.0f); }

void UActor::PlayAnim_HP() { LogUnimplemented("Actor.PlayAnim_HP"); }

void UActor::LoopAnim_HP() { LogUnimplemented("Actor.LoopAnim_HP"); }

int32_t UActor::BoneNumber() { return Unimplemented("Actor.BoneNumber", 0); }

// Gives an empty name, so callers must not expect it to match a bone of the mesh.
NameString UActor::BoneName() { return Unimplemented("Actor.BoneName", NameString()); }

vec3 UActor::BonePos() { return Unimplemented("Actor.BonePos", vec3(0.0f, 0.0f, 0.0f)); }

// A fixed extent of 100 per axis that does not follow the actor's mesh or DrawScale.
vec3 UActor::GetRenderExtent() { return Unimplemented("Actor.GetRenderExtent", vec3(100.0f, 100.0f, 100.0f)); }

// Both corners are the world origin, not the actor's Location.
BoundingBox UActor::GetWorldCollisionBox() { return Unimplemented("Actor.GetWorldCollisionBox", BoundingBox(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, 0.0f))); }
