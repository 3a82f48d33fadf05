/*
 * Answers how long a sound lasts when a conversation event's script asks, leaving the work to
 * UConEvent.
 */
#include "Native/Extension/NConEvent.h"

#include "UObject/Extension/UConEvent.h"
#include "UObject/Resources/USound.h"
#include "VM/NativeFuncBinders.h"

void NConEvent::RegisterFunctions()
{
	RegisterVMNativeFunc_2("ConEvent", "GetSoundLength", &NConEvent::GetSoundLength, 2054);
}

void NConEvent::GetSoundLength(UObject* self, UObject* sound, float& result)
{
	// The cast's result is dropped: the length depends on the sound alone, and self is only
	// checked for its class.
	UObject::Cast<UConEvent>(self);
	result = UConEvent::GetSoundLength(UObject::Cast<USound>(sound));
}
