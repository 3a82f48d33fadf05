/*
 * Connects a conversation's script calls to UConversation, which does the binding and speech work.
 * The plain handlers cast self, forward the arguments and write any answer to the result
 * reference. Index 2054 works differently: its slot holds a functor that looks at self on each
 * call and then picks one of two handlers.
 */
#include "Native/Extension/NConversation.h"

#include "Native/Extension/NConEvent.h"
#include "UObject/Extension/UConEvent.h"
#include "UObject/Extension/UConversation.h"
#include "VM/NativeFuncBinders.h"

void NConversation::RegisterFunctions()
{
	RegisterVMNativeFunc_3("Conversation", "CreateFlagRef", &NConversation::CreateFlagRef, 2050);
	RegisterVMNativeFunc_1("Conversation", "CreateConCamera", &NConversation::CreateConCamera, 2051);
	RegisterVMNativeFunc_2("Conversation", "BindEvents", &NConversation::BindEvents, 2052);
	RegisterVMNativeFunc_1("Conversation", "BindActorEvents", &NConversation::BindActorEvents, 2053);
	// Registered with a functor because the slot must unpack its arguments in two ways: none for
	// ClearBindEvents, a sound and a result for GetSoundLength. A single typed handler could
	// describe only one of them.
	NativeBinding::Register("Conversation", "ClearBindEvents", 2054, SharedSlot2054(), { 0, true });
	RegisterVMNativeFunc_2("Conversation", "GetSpeechAudio", &NConversation::GetSpeechAudio, 2055);
	RegisterVMNativeFunc_2("Conversation", "GetSpeechLength", &NConversation::GetSpeechLength, 2056);
}

void NConversation::SharedSlot2054::operator()(UObject* self, ExpressionValue* args) const
{
	// Static, so each invoker is built once, on the first call, and then reused.
	static const NativeFuncInvoker clear = NativeBinding::WithObject(&NConversation::ClearBindEvents);
	static const NativeFuncInvoker soundLength = NativeBinding::WithObject(&NConEvent::GetSoundLength);
	// The class has to be settled before args is unpacked, since the two signatures differ.
	// TryCast is used because failing is a normal outcome here: a conversation takes the else
	// branch.
	if (UObject::TryCast<UConEvent>(self))
		soundLength(self, args);
	else
		clear(self, args);
}

void NConversation::CreateFlagRef(UObject* self, const NameString& flagName, bool value, UObject*& result)
{
	result = UObject::Cast<UConversation>(self)->CreateFlagRef(flagName, value);
}

void NConversation::CreateConCamera(UObject* self, UObject*& result)
{
	result = UObject::Cast<UConversation>(self)->CreateConCamera();
}

// The second parameter is not read or written, but it must stay in the signature so that
// invokingActor keeps its place among the script's arguments.
void NConversation::BindEvents(UObject* self, UObject*&, UObject* invokingActor)
{
	UObject::Cast<UConversation>(self)->BindEvents(invokingActor);
}

void NConversation::BindActorEvents(UObject* self, UObject* actor)
{
	UObject::Cast<UConversation>(self)->BindActorEvents(actor);
}

void NConversation::ClearBindEvents(UObject* self)
{
	UObject::Cast<UConversation>(self)->ClearBindEvents();
}

void NConversation::GetSpeechAudio(UObject* self, int soundNumber, UObject*& result)
{
	result = UObject::Cast<UConversation>(self)->GetSpeechAudio(soundNumber);
}

void NConversation::GetSpeechLength(UObject* self, int soundNumber, float& result)
{
	result = UObject::Cast<UConversation>(self)->GetSpeechLength(soundNumber);
}
