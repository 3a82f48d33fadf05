#pragma once

#include "Utils/NameString.h"

class ExpressionValue;
class UObject;

// The native functions of script class Conversation (Deus Ex): binding the level's actors to the events,
// the speech sounds, and the camera and flag-reference objects a conversation makes.
class NConversation
{
public:
	// Adds the natives of Conversation to the native function registry.
	static void RegisterFunctions();

	static void CreateFlagRef(UObject* self, const NameString& flagName, bool value, UObject*& result);
	static void CreateConCamera(UObject* self, UObject*& result);
	static void BindEvents(UObject* self, UObject*& object, UObject* invokingActor);
	static void BindActorEvents(UObject* self, UObject* actor);
	static void ClearBindEvents(UObject* self);
	static void GetSpeechAudio(UObject* self, int soundNumber, UObject*& result);
	static void GetSpeechLength(UObject* self, int soundNumber, float& result);

	// The native of index 2054, which the game declares both as Conversation.ClearBindEvents and as
	// ConEvent.GetSoundLength: it serves each by the class of Self.
	struct SharedSlot2054
	{
		void operator()(UObject* self, ExpressionValue* args) const;
	};
};
