#pragma once

class UObject;

// The native function of script class ConEvent (Deus Ex).
class NConEvent
{
public:
	// Adds the natives of ConEvent to the native function registry. GetSoundLength shares its index with
	// Conversation.ClearBindEvents, which holds the slot; the slot answers the length for an event.
	static void RegisterFunctions();

	static void GetSoundLength(UObject* self, UObject* sound, float& result);
};
