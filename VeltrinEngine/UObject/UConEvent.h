/*
 * Declares the C++ types of conversation events, all derived from UConEvent so that code can
 * handle them as one family. They share the constructors passed down from UConObject and differ in
 * type rather than in behaviour. The random-label event at the end also holds data.
 */
#pragma once

#include "UObject/UConversation.h"

#include <string>
#include <vector>

// The events a conversation runs through.
class UConEvent : public UConObject
{
public:
	using UConObject::UConObject;
};

// Like the types after it up to UConEventTrigger, it adds no C++ members.
class UConEventAddCredits : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddGoal : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddNote : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAddSkillPoints : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventAnimation : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckFlag : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckObject : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventCheckPersona : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventChoice : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventComment : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventEnd : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventJump : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventMoveCamera : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventSetFlag : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventSpeech : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTrade : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTransferObject : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

class UConEventTrigger : public UConEvent
{
public:
	using UConEvent::UConEvent;
};

// A label's position in Labels is the index GetLabel takes and the one the cycle counts through,
// so the order in which they were loaded matters. An empty list yields an empty label.
class UConEventRandomLabel : public UConEvent
{
public:
	using UConEvent::UConEvent;

	// The labels one of which the event jumps to.
	std::vector<std::string> Labels;
};
