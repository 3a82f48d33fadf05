#pragma once

#include <cstdint>

class UActor;

// One entry of a Deus Ex player's actor references (its script array actorList): the actor and how
// many windows refer to it.
struct WindowActorRef
{
	UActor* Actor = nullptr;
	int32_t Count = 0;
};
