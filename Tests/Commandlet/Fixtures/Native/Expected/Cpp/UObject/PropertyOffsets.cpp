#include "Precomp.h"
#include "PropertyOffsets.h"
#include "Package/PackageManager.h"
#include "UClass.h"
#include "UProperty.h"

PropertyOffsets_Object PropOffsets_Object;

static void InitPropertyOffsets_Object(PackageManager* packages)
{
	UClass* cls = UObject::TryCast<UClass>(packages->GetPackage("Core")->GetUObject("Class", "Object"));
	if (!cls)
	{
		memset(&PropOffsets_Object, 0xff, sizeof(PropOffsets_Object));
		return;
	}
}

PropertyOffsets_Actor PropOffsets_Actor;

static void InitPropertyOffsets_Actor(PackageManager* packages)
{
	UClass* cls = UObject::TryCast<UClass>(packages->GetPackage("Engine")->GetUObject("Class", "Actor"));
	if (!cls)
	{
		memset(&PropOffsets_Actor, 0xff, sizeof(PropOffsets_Actor));
		return;
	}
	PropOffsets_Actor.Location = cls->GetPropertyDataOffset("Location");
	PropOffsets_Actor.Owner = cls->GetPropertyDataOffset("Owner");
	PropOffsets_Actor.Tag = cls->GetPropertyDataOffset("Tag");
	PropOffsets_Actor.bHidden = cls->GetPropertyDataOffset("bHidden");
	PropOffsets_Actor.Skins = cls->GetPropertyDataOffset("Skins");
}

PropertyOffsets_Pawn PropOffsets_Pawn;

static void InitPropertyOffsets_Pawn(PackageManager* packages)
{
	UClass* cls = UObject::TryCast<UClass>(packages->GetPackage("Engine")->GetUObject("Class", "Pawn"));
	if (!cls)
	{
		memset(&PropOffsets_Pawn, 0xff, sizeof(PropOffsets_Pawn));
		return;
	}
	PropOffsets_Pawn.Health = cls->GetPropertyDataOffset("Health");
}

