/*
 * Info actors that differ only in type: each one takes over its parent's constructors and declares
 * no state, so a changed UActor constructor reaches them all through UInfo.
 */
#pragma once

#include "UObject/World/UActor.h"

class UInfo : public UActor
{
public:
	using UActor::UActor;
};

class UMutator : public UInfo
{
public:
	using UInfo::UInfo;
};

class UGameInfo : public UInfo
{
public:
	using UInfo::UInfo;
};

class USavedMove : public UInfo
{
public:
	using UInfo::UInfo;
};

class UReplicationInfo : public UInfo
{
public:
	using UInfo::UInfo;
};

/* A sibling of UGameReplicationInfo: a cast to UReplicationInfo accepts both, a cast to one
   rejects the other. */
class UPlayerReplicationInfo : public UReplicationInfo
{
public:
	using UReplicationInfo::UReplicationInfo;
};

class UGameReplicationInfo : public UReplicationInfo
{
public:
	using UReplicationInfo::UReplicationInfo;
};

class UInternetInfo : public UInfo
{
public:
	using UInfo::UInfo;
};

class UStatLog : public UInfo
{
public:
	using UInfo::UInfo;
};

class UStatLogFile : public UStatLog
{
public:
	using UStatLog::UStatLog;
};

class UDeusExLevelInfo : public UInfo
{
public:
	using UInfo::UInfo;
};
