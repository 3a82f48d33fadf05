#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"

class USound;

// The conversation objects of Deus Ex that are not events.
class UConObject : public UObject
{
public:
	using UObject::UObject;
};

class UConCamera : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConChoice : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConFlagRef : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConHistory : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConHistoryEvent : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConItem : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConListItem : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConSpeech : public UConObject
{
public:
	using UConObject::UConObject;
};

class UActor;

// A conversation: a chain of events from eventList through nextEvent, bound to the level's actors by name.
class UConversation : public UConObject
{
public:
	using UConObject::UConObject;

	// Sets every actor field of the events from the name beside it: the level's actors by BindName (names
	// compared as names, the later actor winning), the invoking actor over them; None for a name no actor
	// bears.
	void BindEvents(UObject* invokingActor);
	// Puts the actor into the actor fields whose name is the actor's BindName or BarkBindName (texts
	// compared byte for byte, by the rules of each event kind); other fields keep their actors.
	void BindActorEvents(UObject* actor);
	// Sets every actor field of the events to None.
	void ClearBindEvents();
	// The speech sound of a sound number from the conversation's audio package; null when there is none.
	UObject* GetSpeechAudio(int32_t soundNumber);
	// The speech sound's length in seconds; 1 without a sound.
	float GetSpeechLength(int32_t soundNumber);
	// New unnamed objects in the current map's package.
	UObject* CreateConCamera();
	UObject* CreateFlagRef(const NameString& flagName, bool value);

	// Counts the named actor references of the events: those that hold an actor and those that do not.
	void CountBindings(int& bound, int& unbound);

	// Rebuilds the actor's ConListItems from the conversations of the current mission that its BindName
	// and then its BarkBindName own, each new item going in front.
	static void BuildConListItems(UActor* actor);
};

class UConversationList : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConversationMissionList : public UConObject
{
public:
	using UConObject::UConObject;
};

// The speech sounds of one conversation audio package; a sound's position is its sound number.
class UConAudioList : public UConObject
{
public:
	using UConObject::UConObject;

	// The object part, then the sound list, which ends the export.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<USound*> Sounds;
};
