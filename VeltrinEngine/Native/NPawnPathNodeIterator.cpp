/*
 * Stores a pawn on a path node iterator: SetPawn casts both objects and writes the pawn, possibly
 * null, only if self casts to the iterator type.
 */
#include "Native/NPawnPathNodeIterator.h"

#include "UObject/World/UPakPathNodeIterator.h"
#include "UObject/World/UPawn.h"
#include "VM/NativeFuncBinders.h"

void NPawnPathNodeIterator::RegisterFunctions()
{
	RegisterVMNativeFunc_1("PawnPathNodeIterator", "SetPawn", &NPawnPathNodeIterator::SetPawn, 0);
}

void NPawnPathNodeIterator::SetPawn(UObject* self, UObject*& pawn)
{
	UPawn* typed = UObject::Cast<UPawn>(pawn);
	if (UPakPawnPathNodeIterator* iterator = UObject::Cast<UPakPawnPathNodeIterator>(self))
		iterator->Pawn() = typed;
}
