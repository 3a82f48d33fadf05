/*
 * Three actor types that add only their place in the class tree, which casts can tell apart.
 */
#pragma once

#include "UObject/World/UActor.h"

class UDecoration : public UActor
{
public:
	using UActor::UActor;
};

class UCarcass : public UDecoration
{
public:
	using UDecoration::UDecoration;
};

class UDeusExDecoration : public UDecoration
{
public:
	using UDecoration::UDecoration;
};
