#pragma once

class PackageManager;

void InitPropertyOffsets(PackageManager * packages); 

struct PropertyDataOffset
{
	size_t DataOffset = ~(size_t)0;
	uint32_t BitfieldMask = 1;
};

struct PropertyOffsets_Object
{
};

extern PropertyOffsets_Object PropOffsets_Object;

struct PropertyOffsets_Actor
{
	PropertyDataOffset Location;
	PropertyDataOffset Owner;
	PropertyDataOffset Tag;
	PropertyDataOffset bHidden;
	PropertyDataOffset Skins;
};

extern PropertyOffsets_Actor PropOffsets_Actor;

struct PropertyOffsets_Pawn
{
	PropertyDataOffset Health;
};

extern PropertyOffsets_Pawn PropOffsets_Pawn;

