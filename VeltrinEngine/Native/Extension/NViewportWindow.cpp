/*
 * Passes script calls that control a window's 3D view to its UViewportWindow object.
 * RegisterFunctions binds the functions; each later call casts self and forwards its arguments,
 * and none returns a value to the script. Almost all arguments are optional and travel on
 * unresolved, so the defaults are decided in UViewportWindow and not here.
 */
#include "Native/Extension/NViewportWindow.h"

#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

// The numbers are not consecutive: 1943 is followed by 1945, and 1948 by 1950. Each must match the
// script's own declaration, so they must not be renumbered to close the gaps.
void NViewportWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_3("ViewportWindow", "SetViewportActor", &NViewportWindow::SetViewportActor, 1940);
	RegisterVMNativeFunc_2("ViewportWindow", "SetViewportLocation", &NViewportWindow::SetViewportLocation, 1941);
	RegisterVMNativeFunc_2("ViewportWindow", "SetWatchActor", &NViewportWindow::SetWatchActor, 1942);
	RegisterVMNativeFunc_1("ViewportWindow", "SetRotation", &NViewportWindow::SetRotation, 1943);
	RegisterVMNativeFunc_1("ViewportWindow", "EnableViewport", &NViewportWindow::EnableViewport, 1945);
	RegisterVMNativeFunc_1("ViewportWindow", "SetFOVAngle", &NViewportWindow::SetFOVAngle, 1946);
	RegisterVMNativeFunc_1("ViewportWindow", "ShowViewportActor", &NViewportWindow::ShowViewportActor, 1947);
	RegisterVMNativeFunc_1("ViewportWindow", "ShowWeapons", &NViewportWindow::ShowWeapons, 1948);
	RegisterVMNativeFunc_1("ViewportWindow", "SetRelativeLocation", &NViewportWindow::SetRelativeLocation, 1950);
	RegisterVMNativeFunc_1("ViewportWindow", "SetRelativeRotation", &NViewportWindow::SetRelativeRotation, 1951);
	RegisterVMNativeFunc_2("ViewportWindow", "SetDefaultTexture", &NViewportWindow::SetDefaultTexture, 1955);
	RegisterVMNativeFunc_1("ViewportWindow", "ClearZBuffer", &NViewportWindow::ClearZBuffer, 1956);
}

// An omitted actor differs from an actor given as None: the first is an empty optional, the second
// an optional holding null. Both reach the window method as they came, and so do eyeLevel and
// enable.
void NViewportWindow::SetViewportActor(UObject* self, std::optional<UObject*> actor, std::optional<bool> eyeLevel, std::optional<bool> enable)
{
	UObject::Cast<UViewportWindow>(self)->SetViewportActor(actor, eyeLevel, enable);
}

// The location is the one argument in this class that a script must supply; enable may be left
// out.
void NViewportWindow::SetViewportLocation(UObject* self, const vec3& location, std::optional<bool> enable)
{
	UObject::Cast<UViewportWindow>(self)->SetViewportLocation(location, enable);
}

void NViewportWindow::SetWatchActor(UObject* self, std::optional<UObject*> actor, std::optional<bool> eyeLevel)
{
	UObject::Cast<UViewportWindow>(self)->SetWatchActor(actor, eyeLevel);
}

// This and SetRelativeRotation take the same type but call different window methods, so the two
// rotations must not be swapped.
void NViewportWindow::SetRotation(UObject* self, std::optional<Rotator> rotation)
{
	UObject::Cast<UViewportWindow>(self)->SetRotation(rotation);
}

void NViewportWindow::EnableViewport(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UViewportWindow>(self)->EnableViewport(enable);
}

// The angle is forwarded without a range check or a change of unit.
void NViewportWindow::SetFOVAngle(UObject* self, std::optional<float> fov)
{
	UObject::Cast<UViewportWindow>(self)->SetFOVAngle(fov);
}

void NViewportWindow::ShowViewportActor(UObject* self, std::optional<bool> show)
{
	UObject::Cast<UViewportWindow>(self)->ShowViewportActor(show);
}

void NViewportWindow::ShowWeapons(UObject* self, std::optional<bool> show)
{
	UObject::Cast<UViewportWindow>(self)->ShowWeapons(show);
}

void NViewportWindow::SetRelativeLocation(UObject* self, std::optional<vec3> location)
{
	UObject::Cast<UViewportWindow>(self)->SetRelativeLocation(location);
}

void NViewportWindow::SetRelativeRotation(UObject* self, std::optional<Rotator> rotation)
{
	UObject::Cast<UViewportWindow>(self)->SetRelativeRotation(rotation);
}

// Texture and colour are independent: a script can give a colour alone, in which case texture
// arrives empty.
void NViewportWindow::SetDefaultTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color)
{
	UObject::Cast<UViewportWindow>(self)->SetDefaultTexture(texture, color);
}

void NViewportWindow::ClearZBuffer(UObject* self, std::optional<bool> clear)
{
	UObject::Cast<UViewportWindow>(self)->ClearZBuffer(clear);
}
