#pragma once

// The native functions of script class Conversation.
class NConversation
{
public:
	// Adds the natives of Conversation to the native function registry.
	static void RegisterFunctions();
};
