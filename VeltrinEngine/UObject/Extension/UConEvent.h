#pragma once

#include "UObject/Extension/UConversation.h"

#include <string>
#include <vector>

// The events a conversation runs through.
class UConEvent : public UConObject
{
public:
	using UConObject::UConObject;

	// The sound's length in seconds; 1 for no sound.
	static float GetSoundLength(USound* sound);
};

class UConEventAddCredits : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddGoal : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddNote : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddSkillPoints : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAnimation : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckFlag : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckObject : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckPersona : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventChoice : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventComment : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventEnd : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventJump : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventMoveCamera : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventSetFlag : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventSpeech : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTrade : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTransferObject : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTrigger : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

// A conversation event that jumps to one of several labels: at random, or walking them in order.
class UConEventRandomLabel : public UConEvent
{
public:
	using UConEvent::UConEvent;

	// The object part, then the label list (what follows it in the export is not examined: it is left
	// unread, so a save of the object is refused).
	void Load(ObjectStream& stream) override;
	// The object part and the label list, as Load reads them.
	void Save(ObjectStreamWriter& writer) override;

	int GetLabelCount() const;
	// Entry index of the labels; the empty label for an index outside the list.
	std::string GetLabel(int index) const;
	// The next label by the event's cycling settings (bCycleEvents, bCycleRandom, bLabelsCycled,
	// cycleIndex); the empty label when there are none.
	std::string GetRandomLabel();

	// The labels one of which the event jumps to, in file order.
	std::vector<std::string> Labels;
};
