/*
 * Serves ConBindEvents for decorations by passing the cast self to
 * UConversation::BuildConListItems, as the player's native of that name does.
 */
#include "Native/Extension/NDeusExDecoration.h"

#include "UObject/Extension/UConversation.h"
#include "UObject/World/UDecoration.h"
#include "VM/NativeFuncBinders.h"

void NDeusExDecoration::RegisterFunctions()
{
	RegisterVMNativeFunc_0("DeusExDecoration", "ConBindEvents", &NDeusExDecoration::ConBindEvents, 2101);
}

void NDeusExDecoration::ConBindEvents(UObject* self)
{
	UConversation::BuildConListItems(UObject::Cast<UDeusExDecoration>(self));
}
