/*
 * Connects script class ScriptedPawn to its C++ object. RegisterFunctions binds each static
 * function to a script name and number; a later script call lands in that function, which casts
 * self to UScriptedPawn, forwards the arguments and writes the answer to result. No state is kept
 * here.
 */
#include "Native/Extension/NScriptedPawn.h"

#include "UObject/Extension/UConversation.h"
#include "UObject/World/UPawn.h"
#include "VM/NativeFuncBinders.h"

void NScriptedPawn::RegisterFunctions()
{
	RegisterVMNativeFunc_0("ScriptedPawn", "ConBindEvents", &NScriptedPawn::ConBindEvents, 2102);
	RegisterVMNativeFunc_3("ScriptedPawn", "IsValidEnemy", &NScriptedPawn::IsValidEnemy, 2105);
	RegisterVMNativeFunc_2("ScriptedPawn", "GetAllianceType", &NScriptedPawn::GetAllianceType, 2106);
	RegisterVMNativeFunc_2("ScriptedPawn", "GetPawnAllianceType", &NScriptedPawn::GetPawnAllianceType, 2107);
	RegisterVMNativeFunc_2("ScriptedPawn", "HaveSeenCarcass", &NScriptedPawn::HaveSeenCarcass, 2108);
	RegisterVMNativeFunc_1("ScriptedPawn", "AddCarcass", &NScriptedPawn::AddCarcass, 2109);
}

// Unlike its neighbours, this calls no method of the pawn: the pawn is handed to UConversation,
// which builds the list of conversation items for it.
void NScriptedPawn::ConBindEvents(UObject* self)
{
	UConversation::BuildConListItems(UObject::Cast<UScriptedPawn>(self));
}

// An omitted checkEnemy is forwarded as an empty optional, so its default is chosen by the pawn's
// method.
void NScriptedPawn::IsValidEnemy(UObject* self, UObject* pawn, std::optional<bool> checkEnemy, BitfieldBool& result)
{
	result = UObject::Cast<UScriptedPawn>(self)->IsValidEnemy(pawn, checkEnemy);
}

void NScriptedPawn::GetAllianceType(UObject* self, const NameString& alliance, uint8_t& result)
{
	result = UObject::Cast<UScriptedPawn>(self)->GetAllianceType(alliance);
}

void NScriptedPawn::GetPawnAllianceType(UObject* self, UObject* pawn, uint8_t& result)
{
	result = UObject::Cast<UScriptedPawn>(self)->GetPawnAllianceType(pawn);
}

void NScriptedPawn::HaveSeenCarcass(UObject* self, const NameString& carcass, BitfieldBool& result)
{
	result = UObject::Cast<UScriptedPawn>(self)->HaveSeenCarcass(carcass);
}

void NScriptedPawn::AddCarcass(UObject* self, const NameString& carcass)
{
	UObject::Cast<UScriptedPawn>(self)->AddCarcass(carcass);
}
