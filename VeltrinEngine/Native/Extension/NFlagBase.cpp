/*
 * Gives script access to a store of named, typed values with expirations, held by a UFlagBase
 * object. Setters and getters come as one pair for each value type, and further calls check,
 * delete, expire or walk the entries. Walking takes several calls: CreateIterator yields an int,
 * the next calls take that int, and DestroyIterator ends it. Nothing is stored on this side, so
 * values and iterators alike belong to the object passed as self.
 */
#include "Native/Extension/NFlagBase.h"

#include "UObject/Extension/UFlag.h"
#include "VM/NativeFuncBinders.h"

void NFlagBase::RegisterFunctions()
{
	// Five parameters after self: name, value, add, expiration and result. The seven setters share
	// this shape and differ only in the type of value, so pairing a script name with the wrong
	// setter would still compile.
	RegisterVMNativeFunc_5("FlagBase", "SetBool", &NFlagBase::SetBool, 1100);
	RegisterVMNativeFunc_5("FlagBase", "SetByte", &NFlagBase::SetByte, 1101);
	RegisterVMNativeFunc_5("FlagBase", "SetInt", &NFlagBase::SetInt, 1102);
	RegisterVMNativeFunc_5("FlagBase", "SetFloat", &NFlagBase::SetFloat, 1103);
	RegisterVMNativeFunc_5("FlagBase", "SetName", &NFlagBase::SetName, 1104);
	RegisterVMNativeFunc_5("FlagBase", "SetVector", &NFlagBase::SetVector, 1105);
	RegisterVMNativeFunc_5("FlagBase", "SetRotator", &NFlagBase::SetRotator, 1106);
	RegisterVMNativeFunc_2("FlagBase", "GetBool", &NFlagBase::GetBool, 1110);
	RegisterVMNativeFunc_2("FlagBase", "GetByte", &NFlagBase::GetByte, 1111);
	RegisterVMNativeFunc_2("FlagBase", "GetInt", &NFlagBase::GetInt, 1112);
	RegisterVMNativeFunc_2("FlagBase", "GetFloat", &NFlagBase::GetFloat, 1113);
	RegisterVMNativeFunc_2("FlagBase", "GetName", &NFlagBase::GetName, 1114);
	RegisterVMNativeFunc_2("FlagBase", "GetVector", &NFlagBase::GetVector, 1115);
	RegisterVMNativeFunc_2("FlagBase", "GetRotator", &NFlagBase::GetRotator, 1116);
	RegisterVMNativeFunc_3("FlagBase", "CheckFlag", &NFlagBase::CheckFlag, 1120);
	RegisterVMNativeFunc_3("FlagBase", "DeleteFlag", &NFlagBase::DeleteFlag, 1121);
	RegisterVMNativeFunc_3("FlagBase", "SetExpiration", &NFlagBase::SetExpiration, 1122);
	RegisterVMNativeFunc_3("FlagBase", "GetExpiration", &NFlagBase::GetExpiration, 1123);
	RegisterVMNativeFunc_1("FlagBase", "DeleteExpiredFlags", &NFlagBase::DeleteExpiredFlags, 1124);
	RegisterVMNativeFunc_1("FlagBase", "SetDefaultExpiration", &NFlagBase::SetDefaultExpiration, 1125);
	RegisterVMNativeFunc_2("FlagBase", "CreateIterator", &NFlagBase::CreateIterator, 1126);
	RegisterVMNativeFunc_3("FlagBase", "GetNextFlagName", &NFlagBase::GetNextFlagName, 1127);
	// One parameter more than GetNextFlagName, because the type of the entry is returned too.
	RegisterVMNativeFunc_4("FlagBase", "GetNextFlag", &NFlagBase::GetNextFlag, 1128);
	RegisterVMNativeFunc_1("FlagBase", "DestroyIterator", &NFlagBase::DestroyIterator, 1129);
	RegisterVMNativeFunc_0("FlagBase", "DeleteAllFlags", &NFlagBase::DeleteAllFlags, 1130);
}

// The value is required, while add and expiration can be omitted and then reach the object as
// empty optionals. An expiration given as 0 is therefore not the same as none given. The bool the
// object returns becomes the script result.
void NFlagBase::SetBool(UObject* self, const NameString& name, bool value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetBool(name, value, add, expiration);
}

void NFlagBase::SetByte(UObject* self, const NameString& name, uint8_t value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetByte(name, value, add, expiration);
}

void NFlagBase::SetInt(UObject* self, const NameString& name, int value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetInt(name, value, add, expiration);
}

void NFlagBase::SetFloat(UObject* self, const NameString& name, float value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetFloat(name, value, add, expiration);
}

// Name and value have the same type here, so only their order tells them apart; a swap would
// compile and store under the wrong name.
void NFlagBase::SetName(UObject* self, const NameString& name, const NameString& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetName(name, value, add, expiration);
}

// The vector comes in by const reference, like the rotator below, so this layer makes no copy of
// it.
void NFlagBase::SetVector(UObject* self, const NameString& name, const vec3& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetVector(name, value, add, expiration);
}

void NFlagBase::SetRotator(UObject* self, const NameString& name, const Rotator& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->SetRotator(name, value, add, expiration);
}

// The result holds only the value. Whatever the object returns for a name it does not know looks
// to script like a stored value; CheckFlag is the call that returns a yes or no for a name and
// type.
void NFlagBase::GetBool(UObject* self, const NameString& name, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetBool(name);
}

void NFlagBase::GetByte(UObject* self, const NameString& name, uint8_t& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetByte(name);
}

void NFlagBase::GetInt(UObject* self, const NameString& name, int& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetInt(name);
}

void NFlagBase::GetFloat(UObject* self, const NameString& name, float& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetFloat(name);
}

void NFlagBase::GetName(UObject* self, const NameString& name, NameString& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetName(name);
}

void NFlagBase::GetVector(UObject* self, const NameString& name, vec3& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetVector(name);
}

void NFlagBase::GetRotator(UObject* self, const NameString& name, Rotator& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetRotator(name);
}

// Takes the type next to the name, as DeleteFlag and the two expiration calls do, whereas the
// getters have the type fixed by their own name.
void NFlagBase::CheckFlag(UObject* self, const NameString& name, uint8_t type, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->CheckFlag(name, type);
}

void NFlagBase::DeleteFlag(UObject* self, const NameString& name, uint8_t type, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->DeleteFlag(name, type);
}

// The byte for the type comes before the int for the expiration. Swapped arguments would convert
// silently: an expiration of 300 squeezed into the byte would become 44.
void NFlagBase::SetExpiration(UObject* self, const NameString& name, uint8_t type, int expiration)
{
	UObject::Cast<UFlagBase>(self)->SetExpiration(name, type, expiration);
}

void NFlagBase::GetExpiration(UObject* self, const NameString& name, uint8_t type, int& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetExpiration(name, type);
}

// The int is the expiration to compare against and is supplied by the caller; no current value is
// looked up here.
void NFlagBase::DeleteExpiredFlags(UObject* self, int expiration)
{
	UObject::Cast<UFlagBase>(self)->DeleteExpiredFlags(expiration);
}

void NFlagBase::SetDefaultExpiration(UObject* self, int expiration)
{
	UObject::Cast<UFlagBase>(self)->SetDefaultExpiration(expiration);
}

// With the type omitted the optional is empty, which differs from type 0. The int that comes back
// identifies the walk and has to be kept by script for the calls that follow.
void NFlagBase::CreateIterator(UObject* self, std::optional<uint8_t> type, int& result)
{
	result = UObject::Cast<UFlagBase>(self)->CreateIterator(type);
}

// The name is written through the reference and the bool is the script result, so a loop should
// test the result before it uses the name.
void NFlagBase::GetNextFlagName(UObject* self, int iterator, NameString& name, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetNextFlagName(iterator, name);
}

// The type goes on by address while the name goes on by reference, as the object's function
// expects a pointer there. The pointer refers to the caller's variable and is never null here.
void NFlagBase::GetNextFlag(UObject* self, int iterator, NameString& name, uint8_t& type, BitfieldBool& result)
{
	result = UObject::Cast<UFlagBase>(self)->GetNextFlag(iterator, name, &type);
}

// Ends the walk begun by CreateIterator. The int is passed by value, so script's own variable
// keeps the old number afterwards and must not be used for further steps.
void NFlagBase::DestroyIterator(UObject* self, int iterator)
{
	UObject::Cast<UFlagBase>(self)->DestroyIterator(iterator);
}

void NFlagBase::DeleteAllFlags(UObject* self)
{
	UObject::Cast<UFlagBase>(self)->DeleteAllFlags();
}
