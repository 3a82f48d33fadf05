/*
 * Adds no natives for Conversation: the registration body is empty.
 */
#include "Native/NConversation.h"

void NConversation::RegisterFunctions()
{
}
