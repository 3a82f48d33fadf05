#pragma once

class UObject;

// The native function of script class DeusExDecoration (Deus Ex): the decoration's conversation binding.
class NDeusExDecoration
{
public:
	// Adds the natives of DeusExDecoration to the native function registry.
	static void RegisterFunctions();

	static void ConBindEvents(UObject* self);
};
