/*
 * Connects the events of a conversation to actors in the level, finds speech sounds and builds an
 * actor's list of conversations. Binding, clearing and counting all go through WalkActorEvents,
 * which follows the event chain and looks up each event's type in EventKinds to learn which of its
 * fields hold a name and which the matching actor. A new kind of event that names actors therefore
 * needs only a row in that table. New objects are created in the package of the loaded map, so a
 * map must be present before any are made.
 */
#include "UObject/Extension/UConEvent.h"
#include "UObject/Extension/UConversation.h"

#include "UObject/GameHost.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/USound.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include <map>
#include <string>
#include <unordered_set>

namespace
{
	// Walks a chain of objects linked by an object property. The chains come from package data, so one
	// that comes back to an object it met is an error, not an endless walk.
	template<typename Visit>
	void WalkChain(UObject* first, const PropertyDataOffset& next, const char* what, Visit visit)
	{
		// An object is checked before it is visited: in a chain A, B, A, both A and B are visited
		// once and the second A throws. Work done on the earlier objects stays done.
		std::unordered_set<UObject*> seen;
		for (UObject* item = first; item; item = item->Value<UObject*>(next))
		{
			if (!seen.insert(item).second)
				Exception::Throw(std::string("The ") + what + " chain loops at " + item->Name.ToString());
			visit(item);
		}
	}

	void WalkEvents(UConversation* conversation, auto visit)
	{
		WalkChain(conversation->Value<UObject*>(PropOffsets_Conversation.eventList), PropOffsets_ConEvent.nextEvent, "conversation event", visit);
	}

	// Which actor a name field of BindActorEvents takes: its BindName or BarkBindName, its BarkBindName or
	// (in a first-person conversation) its BindName, or only its BindName.
	enum class ActorRule
	{
		BindOrBark,
		BarkOrFirstPersonBind,
		BindOnly,
	};

	// Pairs a text field that names an actor with the field that receives the actor. Rule matters
	// only to BindActorEvents.
	struct ActorReference
	{
		const PropertyDataOffset* NameField;
		const PropertyDataOffset* ActorField;
		ActorRule Rule;
	};

	// The event kinds that name actors: the class an event of the kind must be, and its name and actor fields.
	struct EventKind
	{
		uint8_t Type;
		UObject* (*Cast)(UObject*);
		ActorReference References[2];
		// The number of filled entries in References. Entries past it hold null pointers, so loops
		// must stop here.
		int Count;
	};

	template<typename T>
	UObject* CastTo(UObject* object)
	{
		return UObject::Cast<T>(object);
	}

	const EventKind EventKinds[] = {
		{ 0, &CastTo<UConEventSpeech>, { { &PropOffsets_ConEventSpeech.speakerName, &PropOffsets_ConEventSpeech.speaker, ActorRule::BindOrBark },
			{ &PropOffsets_ConEventSpeech.speakingToName, &PropOffsets_ConEventSpeech.speakingTo, ActorRule::BindOrBark } }, 2 },
		{ 5, &CastTo<UConEventTransferObject>,
			{ { &PropOffsets_ConEventTransferObject.fromName, &PropOffsets_ConEventTransferObject.fromActor, ActorRule::BarkOrFirstPersonBind },
				{ &PropOffsets_ConEventTransferObject.toName, &PropOffsets_ConEventTransferObject.toActor, ActorRule::BarkOrFirstPersonBind } }, 2 },
		{ 6, &CastTo<UConEventMoveCamera>,
			{ { &PropOffsets_ConEventMoveCamera.cameraActorName, &PropOffsets_ConEventMoveCamera.cameraActor, ActorRule::BindOnly } }, 1 },
		{ 7, &CastTo<UConEventAnimation>,
			{ { &PropOffsets_ConEventAnimation.eventOwnerName, &PropOffsets_ConEventAnimation.eventOwner, ActorRule::BarkOrFirstPersonBind } }, 1 },
		{ 8, &CastTo<UConEventTrade>, { { &PropOffsets_ConEventTrade.eventOwnerName, &PropOffsets_ConEventTrade.eventOwner, ActorRule::BindOnly } }, 1 },
		{ 9, &CastTo<UConEventJump>, {}, 0 },
	};

	// Visits each event of the conversation that is of a kind with actor references, cast to its class
	// first; jumps, which name nobody, are cast and visited only when asked.
	template<typename Visit>
	void WalkActorEvents(UConversation* conversation, bool withJumps, Visit visit)
	{
		WalkEvents(conversation, [&](UObject* event) {
			uint8_t type = event->Value<uint8_t>(PropOffsets_ConEvent.eventType);
			for (const EventKind& kind : EventKinds)
			{
				if (kind.Type != type || (kind.Count == 0 && !withJumps))
					continue;
				// The result is not used; the call stands before visit because visit reads fields
				// at offsets that belong to the kind's class.
				kind.Cast(event);
				visit(event, kind);
				// Ends the visit of this event, so the first matching row decides. An event whose
				// type has no row is passed over.
				return;
			}
		});
	}

	// A name as the binding compares it: letter case ignored; the empty text and "None" are None.
	NameString NameKey(const std::string& text)
	{
		// BindEvents and BuildConListItems compare names through this key, while BindActorEvents
		// compares the texts themselves.
		return text.empty() ? NameString() : NameString(text);
	}

	::Package* CurrentMapPackage()
	{
		::Package* package = GetRunningWorld().MapPackage;
		if (!package)
			Exception::Throw("No map is loaded for the conversation objects");
		return package;
	}

	UObject* NewConversationObject(const char* className)
	{
		UClass* cls = RequireRunningPackages().FindClass(NameString(className));
		return CurrentMapPackage()->NewObject(NameString(), cls, ObjectFlags::Transient, true);
	}
}

void UConversation::BindEvents(UObject* invokingActor)
{
	UActor* invoker = UObject::Cast<UActor>(invokingActor);
	std::map<NameString, UActor*> actors;
	if (ULevel* level = GetRunningWorld().Level)
	{
		for (UActor* actor : level->Actors)
		{
			if (!actor)
				continue;
			NameString key = NameKey(actor->Value<std::string>(PropOffsets_Actor.BindName));
			// Assigning through the key replaces an earlier entry: actors named "Guard" and
			// "guard" share one key, and the second keeps it.
			if (key != NameString())
				actors[key] = actor;
		}
	}
	// Entered after the level's actors so that it displaces a namesake. It is also found when it
	// is not in the level's list or no level is loaded.
	if (invoker)
	{
		NameString key = NameKey(invoker->Value<std::string>(PropOffsets_Actor.BindName));
		if (key != NameString())
			actors[key] = invoker;
	}

	WalkActorEvents(this, true, [&](UObject* event, const EventKind& kind) {
		for (int i = 0; i < kind.Count; i++)
		{
			const ActorReference& ref = kind.References[i];
			NameString key = NameKey(event->Value<std::string>(*ref.NameField));
			auto found = key != NameString() ? actors.find(key) : actors.end();
			// Written for each reference, so a name without a match also clears an actor bound
			// earlier.
			event->Value<UObject*>(*ref.ActorField) = found != actors.end() ? found->second : nullptr;
		}
	});
}

// Adds one actor to the existing bindings without clearing any. Letter case counts here: a field
// that says "guard" takes an actor named "Guard" in BindEvents but not in this method.
void UConversation::BindActorEvents(UObject* actorObject)
{
	UActor* actor = UObject::Cast<UActor>(actorObject);
	if (!actor)
		return;
	const std::string bind = actor->Value<std::string>(PropOffsets_Actor.BindName);
	const std::string bark = actor->Value<std::string>(PropOffsets_Actor.BarkBindName);
	const bool firstPerson = BoolValue(PropOffsets_Conversation.bFirstPerson);
	// An empty name field names nobody, even an actor without names.
	auto matches = [&](const std::string& name, ActorRule rule) {
		if (name.empty())
			return false;
		switch (rule)
		{
		case ActorRule::BindOrBark: return name == bind || name == bark;
		// With BindName "Joe" and BarkBindName "JoeBark", a field that says "Joe" matches only in
		// a first-person conversation, while "JoeBark" matches in either.
		case ActorRule::BarkOrFirstPersonBind: return name == bark || (firstPerson && name == bind);
		case ActorRule::BindOnly: return name == bind;
		}
		return false;
	};

	WalkActorEvents(this, false, [&](UObject* event, const EventKind& kind) {
		for (int i = 0; i < kind.Count; i++)
		{
			const ActorReference& ref = kind.References[i];
			if (matches(event->Value<std::string>(*ref.NameField), ref.Rule))
				event->Value<UObject*>(*ref.ActorField) = actor;
		}
	});
}

void UConversation::ClearBindEvents()
{
	WalkActorEvents(this, true, [&](UObject* event, const EventKind& kind) {
		for (int i = 0; i < kind.Count; i++)
			event->Value<UObject*>(*kind.References[i].ActorField) = nullptr;
	});
}

// Adds to the caller's counters without resetting them, so they must be initialised first. A field
// with an empty name counts on neither side.
void UConversation::CountBindings(int& bound, int& unbound)
{
	WalkActorEvents(this, false, [&](UObject* event, const EventKind& kind) {
		for (int i = 0; i < kind.Count; i++)
		{
			if (event->Value<std::string>(*kind.References[i].NameField).empty())
				continue;
			(event->Value<UObject*>(*kind.References[i].ActorField) ? bound : unbound)++;
		}
	});
}

UObject* UConversation::GetSpeechAudio(int32_t soundNumber)
{
	// One text gives both names: "Intro" leads to the object ConAudioList_Intro in the package
	// DeusExConAudioIntro.
	const std::string audioPackage = Value<std::string>(PropOffsets_Conversation.audioPackageName);
	::Package* package = RequireRunningPackages().GetPackage(NameString("DeusExConAudio" + audioPackage));
	auto* list = UObject::Cast<UConAudioList>(package->GetUObject(NameString("ConAudioList"), NameString("ConAudioList_" + audioPackage)));
	if (!list)
	{
		LogMessage("Could not find ConAudioList in Conversation.GetSpeechAudio");
		return nullptr;
	}
	// The sign is tested first because a negative number cast to size_t would become a huge one. A
	// list of 3 sounds accepts 0 to 2.
	if (soundNumber < 0 || size_t(soundNumber) >= list->Sounds.size())
	{
		LogMessage("SoundID out of bounds in Conversation.GetSpeechAudio");
		return nullptr;
	}
	return list->Sounds[size_t(soundNumber)];
}

float UConversation::GetSpeechLength(int32_t soundNumber)
{
	// A missing list or a number out of range comes back as null, which GetSoundLength turns into
	// 1 second.
	return UConEvent::GetSoundLength(UObject::Cast<USound>(GetSpeechAudio(soundNumber)));
}

UObject* UConversation::CreateConCamera()
{
	return NewConversationObject("ConSys.ConCamera");
}

UObject* UConversation::CreateFlagRef(const NameString& flagName, bool value)
{
	auto* flagRef = UObject::Cast<UConFlagRef>(NewConversationObject("ConSys.ConFlagRef"));
	flagRef->Value<NameString>(PropOffsets_ConFlagRef.FlagName) = flagName;
	flagRef->BoolValue(PropOffsets_ConFlagRef.Value) = value;
	return flagRef;
}

// Walks the mission's list once for each of the actor's names and puts each match in front of the
// last. If BindName owns A and then B, and BarkBindName owns C, the result is C, B, A. Without a
// game host or a mission list the actor keeps its old items; with a list but no match it ends up
// with none. The actor must not be null.
void UConversation::BuildConListItems(UActor* actor)
{
	if (!GameHost::Current())
		return;
	auto* list = UObject::Cast<UConversationList>(GameHost::Current()->FindMissionConversationList());
	if (!list)
		return;
	// The new list is built apart and stored on the actor only after both walks, so an exception
	// from a looping chain leaves the actor's old list in place.
	UObject* head = nullptr;
	auto collect = [&](const std::string& ownerText) {
		NameString owner = NameKey(ownerText);
		// An empty name must stop here, or it would match every conversation that has no owner
		// name.
		if (owner == NameString())
			return;
		WalkChain(list->Value<UObject*>(PropOffsets_ConversationList.conversations), PropOffsets_ConItem.Next, "conversation list", [&](UObject* item) {
			auto* conversation = UObject::Cast<UConversation>(item->Value<UObject*>(PropOffsets_ConItem.ConObject));
			if (!conversation || NameKey(conversation->Value<std::string>(PropOffsets_Conversation.conOwnerName)) != owner)
				return;
			UObject* listItem = NewConversationObject("ConSys.ConListItem");
			listItem->Value<UObject*>(PropOffsets_ConListItem.con) = conversation;
			listItem->Value<UObject*>(PropOffsets_ConListItem.Next) = head;
			head = listItem;
		});
	};
	collect(actor->Value<std::string>(PropOffsets_Actor.BindName));
	collect(actor->Value<std::string>(PropOffsets_Actor.BarkBindName));
	actor->Value<UObject*>(PropOffsets_Actor.ConListItems) = head;
}

float UConEvent::GetSoundLength(USound* sound)
{
	return sound ? sound->GetDuration() : 1.0f;
}
