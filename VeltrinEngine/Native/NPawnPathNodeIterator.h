#pragma once

class UObject;

// The native functions of script class PawnPathNodeIterator (package UPak).
class NPawnPathNodeIterator
{
public:
	// Adds the natives of PawnPathNodeIterator to the native function registry.
	static void RegisterFunctions();

	// Keeps the pawn the iterator works for.
	static void SetPawn(UObject* self, UObject*& pawn);
};
