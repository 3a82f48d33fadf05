#pragma once

#include "Utils/Color.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <optional>

class UObject;

// The native functions of script class ViewportWindow (Deus Ex): where a window's live 3D view stands and
// looks.
class NViewportWindow
{
public:
	// Adds the natives of ViewportWindow to the native function registry.
	static void RegisterFunctions();

	static void SetViewportActor(UObject* self, std::optional<UObject*> actor, std::optional<bool> eyeLevel, std::optional<bool> enable);
	static void SetViewportLocation(UObject* self, const vec3& location, std::optional<bool> enable);
	static void SetWatchActor(UObject* self, std::optional<UObject*> actor, std::optional<bool> eyeLevel);
	static void SetRotation(UObject* self, std::optional<Rotator> rotation);
	static void EnableViewport(UObject* self, std::optional<bool> enable);
	static void SetFOVAngle(UObject* self, std::optional<float> fov);
	static void ShowViewportActor(UObject* self, std::optional<bool> show);
	static void ShowWeapons(UObject* self, std::optional<bool> show);
	static void SetRelativeLocation(UObject* self, std::optional<vec3> location);
	static void SetRelativeRotation(UObject* self, std::optional<Rotator> rotation);
	static void SetDefaultTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color);
	static void ClearZBuffer(UObject* self, std::optional<bool> clear);
};
