/*
 * Binds the projector natives under fixed numbers, 350 to 354, and answers each call with a log
 * report alone. No function here reads its arguments or keeps state, so the order of calls does
 * not matter.
 */
#include "Native/NProjector.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NProjector::RegisterFunctions()
{
	RegisterVMNativeFunc_0("Projector", "AttachPrjDecal", &NProjector::AttachPrjDecal, 350);
	RegisterVMNativeFunc_0("Projector", "DeattachPrjDecal", &NProjector::DeattachPrjDecal, 351);
	RegisterVMNativeFunc_1("Projector", "AttachActor", &NProjector::AttachActor, 352);
	RegisterVMNativeFunc_1("Projector", "DeattachActor", &NProjector::DeattachActor, 353);
	RegisterVMNativeFunc_0("Projector", "DeattachAllActors", &NProjector::DeattachAllActors, 354);
}

void NProjector::AttachPrjDecal(UObject*)
{
	LogUnimplemented("Projector.AttachPrjDecal() [U227]");
}

void NProjector::DeattachPrjDecal(UObject*)
{
	LogUnimplemented("Projector.DeattachPrjDecal() [U227]");
}

void NProjector::AttachActor(UObject*, UObject*)
{
	// The actor is left unnamed and unread, so no link between projector and actor is recorded.
	LogUnimplemented("Projector.AttachActor() [U227]");
}

// Registered under the script's names; they report themselves as Detach.
void NProjector::DeattachActor(UObject*, UObject*)
{
	LogUnimplemented("Projector.DetachActor() [U227]");
}

void NProjector::DeattachAllActors(UObject*)
{
	LogUnimplemented("Projector.DetachAllActors() [U227]");
}
