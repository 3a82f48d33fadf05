/*
 * Forwards the decal natives to UDecal, choosing at registration the AttachDecal form whose result
 * type suits the running game. Both forms make the same call and differ only in how they report
 * the returned pointer.
 */
#include "Native/NDecal.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UDecal.h"
#include "VM/NativeFuncBinders.h"

void NDecal::RegisterFunctions()
{
	// AttachDecal is overloaded, so the template arguments are spelled out to select one form.
	if (IsDeusEx(GameLaunchInfo::Running()))
		RegisterVMNativeFunc_3<float, std::optional<vec3>, BitfieldBool&>("Decal", "AttachDecal", &NDecal::AttachDecal, 0);
	else
		RegisterVMNativeFunc_3<float, std::optional<vec3>, UObject*&>("Decal", "AttachDecal", &NDecal::AttachDecal, 0);
	RegisterVMNativeFunc_0("Decal", "DetachDecal", &NDecal::DetachDecal, 0);
}

void NDecal::AttachDecal(UObject* self, float traceDistance, std::optional<vec3> direction, UObject*& result)
{
	// An omitted direction becomes a default vec3, which UDecal cannot tell from the same value
	// passed explicitly.
	result = UObject::Cast<UDecal>(self)->AttachDecal(traceDistance, direction.value_or(vec3()));
}

void NDecal::AttachDecal(UObject* self, float traceDistance, std::optional<vec3> direction, BitfieldBool& result)
{
	result = UObject::Cast<UDecal>(self)->AttachDecal(traceDistance, direction.value_or(vec3())) != nullptr;
}

void NDecal::DetachDecal(UObject* self)
{
	UObject::Cast<UDecal>(self)->DetachDecal();
}
