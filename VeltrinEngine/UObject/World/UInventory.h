/*
 * Two separate branches of plain actor types, one for inventory and one for attachments, without
 * state of their own.
 */
#pragma once

#include "UObject/World/UActor.h"

class UInventory : public UActor
{
public:
	using UActor::UActor;
};

class UWeapon : public UInventory
{
public:
	using UInventory::UInventory;
};

/* Derives from UActor directly, so a cast to UInventory rejects it and the two types below it. */
class UInventoryAttachment : public UActor
{
public:
	using UActor::UActor;
};

class UWeaponAttachment : public UInventoryAttachment
{
public:
	using UInventoryAttachment::UInventoryAttachment;
};

class UWeaponMuzzleFlash : public UInventoryAttachment
{
public:
	using UInventoryAttachment::UInventoryAttachment;
};
