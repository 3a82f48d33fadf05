#pragma once

#include "UObject/UField.h"
#include "UObject/UStruct.h"

// Chains the members of owner through Next in the order given (any range of fields or properties).
template<typename Members>
void ChainMembers(UStruct* owner, const Members& members)
{
	UField* previous = nullptr;
	for (UField* member : members)
	{
		if (previous)
			previous->Next = member;
		else
			owner->Children = member;
		previous = member;
	}
}
