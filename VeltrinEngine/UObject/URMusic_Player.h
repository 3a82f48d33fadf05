#pragma once

#include "UObject/UActor.h"

class URMusic_Component : public UActor
{
public:
	using UActor::UActor;
};

class URMusic_Player : public URMusic_Component
{
public:
	using URMusic_Component::URMusic_Component;

	// An RMusic file has been handed to the audio device and not stopped since.
	bool Playing = false;
};
