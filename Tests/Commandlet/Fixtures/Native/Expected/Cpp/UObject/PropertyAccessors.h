class UObject
{
};

class UActor
{
	 vec3& Location() { return Value<vec3>(PropOffsets_Actor.Location); }
	 ObjectPropertyRef<UActor> Owner() { return ObjectValue<UActor>(PropOffsets_Actor.Owner); }
	 NameString& Tag() { return Value<NameString>(PropOffsets_Actor.Tag); }
	 BitfieldBool bHidden() { return BoolValue(PropOffsets_Actor.bHidden); }
	 Array<void*>& Skins() { return Value<Array<void*>>(PropOffsets_Actor.Skins); }
};

class UPawn
{
	 float& Health() { return Value<float>(PropOffsets_Pawn.Health); }
};

