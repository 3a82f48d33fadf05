/*
 * Declares two script classes, one deriving from the other, without added members.
 */
#pragma once

#include "UObject/UActor.h"

class UPakPathNodeIterator : public UActor
{
public:
	using UActor::UActor;
};

class UPakPawnPathNodeIterator : public UPakPathNodeIterator
{
public:
	using UPakPathNodeIterator::UPakPathNodeIterator;
};
