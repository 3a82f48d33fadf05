#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"

class USound;

// The conversation objects of Deus Ex that are not events.
class UConObject : public UObject
{
public:
	using UObject::UObject;
};

class UConCamera : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConChoice : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConFlagRef : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConHistory : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConHistoryEvent : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConItem : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConListItem : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConSpeech : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConversation : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConversationList : public UConObject
{
public:
	using UConObject::UConObject;
};

class UConversationMissionList : public UConObject
{
public:
	using UConObject::UConObject;
};

// The speech sounds of one conversation audio package; a sound's position is its sound number.
class UConAudioList : public UConObject
{
public:
	using UConObject::UConObject;

	// The object part, then the sound list, which ends the export.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<USound*> Sounds;
};
