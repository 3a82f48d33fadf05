/*
 * Two actor types in a line, each with its own macro of property accessors; the derived one also
 * inherits its parent's.
 */
#pragma once

#include "UObject/World/UActor.h"

class UPakPathNodeIterator : public UActor
{
public:
	VE_PROPERTY_ACCESSORS_UPakPathNodeIterator

	using UActor::UActor;
};

class UPakPawnPathNodeIterator : public UPakPathNodeIterator
{
public:
	VE_PROPERTY_ACCESSORS_UPakPawnPathNodeIterator

	using UPakPathNodeIterator::UPakPathNodeIterator;
};
