/*
 * Draws a 3D view of the level into a UI window's rectangle, borrowing the subsystem's root view.
 * The rectangle is stored on the root window first, because the view's frame setup reads it from
 * there. Eye and rotation then come from the window's properties, and the view is set up,
 * processed and given its coronas. Afterwards the canvas frame, the render viewport and the origin
 * actor's hidden state are put back.
 */
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"

#include "UObject/World/UActor.h"
#include "UObject/World/UPawn.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UWindow.h"
#include "Utils/Rotator.h"

#include <cmath>

void RenderSubsystem::DrawViewportWindowScene(UViewportWindow* window)
{
	RenderHost* host = Host();
	if (!window || !host || !host->GetLevel())
		return;
	URootWindow* root = host->GetRootWindow();
	float x = 0.0f, y = 0.0f;
	if (root)
	{
		window->ConvertCoordinates(window, 0.0f, 0.0f, root, x, y);
		root->SetRenderViewport(x, y, window->Width(), window->Height());
	}
	if (window->BoolValue(PropOffsets_ViewportWindow.bClearZ))
		Device->ClearDepth();

	UActor* origin = window->ObjectValue<UActor>(PropOffsets_ViewportWindow.originActor);
	bool originHidden = false;
	vec3 eye;
	if (origin)
	{
		originHidden = origin->bHidden();
		// The eye sits in or near this actor, so it is hidden while the BSP walk collects actors.
		origin->bHidden() = true;
		eye = origin->Location() + window->Value<vec3>(PropOffsets_ViewportWindow.relLocation);
		if (window->BoolValue(PropOffsets_ViewportWindow.bUseEyeHeight))
		{
			if (UPawn* pawn = UObject::TryCast<UPawn>(origin))
				eye.z += pawn->BaseEyeHeight();
		}
	}
	else
		eye = window->Value<vec3>(PropOffsets_ViewportWindow.Location) + window->Value<vec3>(PropOffsets_ViewportWindow.relLocation);

	Rotator rotation;
	UActor* watch = window->ObjectValue<UActor>(PropOffsets_ViewportWindow.watchActor);
	if (window->BoolValue(PropOffsets_ViewportWindow.bUseViewRotation))
		rotation = host->GetCameraRotation();
	else if (watch)
	{
		vec3 target = watch->Location();
		if (window->BoolValue(PropOffsets_ViewportWindow.bWatchEyeHeight))
		{
			if (UPawn* pawn = UObject::TryCast<UPawn>(watch))
				target.z += pawn->BaseEyeHeight();
		}
		vec3 d = target - eye;
		// The factor is 65536 / 2π, turning radians into rotator units: a target straight along +Y
		// gives 1.5708 * 10430.378, about 16384, a quarter turn.
		rotation.Yaw = int32_t(std::atan2(d.y, d.x) * 10430.378f);
		rotation.Pitch = int32_t(std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * 10430.378f);
		rotation.Roll = 0;
	}
	else
		rotation = origin ? origin->Rotation() : window->Value<Rotator>(PropOffsets_ViewportWindow.Rotation);
	Rotator relative = window->Value<Rotator>(PropOffsets_ViewportWindow.relRotation);
	// The mask wraps sums into one turn: 60000 + 10000 becomes 4464, and -16384 becomes 49152.
	rotation.Pitch = (rotation.Pitch + relative.Pitch) & 0xFFFF;
	rotation.Yaw = (rotation.Yaw + relative.Yaw) & 0xFFFF;
	rotation.Roll = (rotation.Roll + relative.Roll) & 0xFFFF;

	Coords axes = CameraAxes(rotation);
	// The plane (0, 0, 0, 1) gives 1 for any point, so nothing is clipped.
	RootView.Setup(eye, CameraWorldToView(axes, eye), axes, false, 0, {}, vec4(0.0f, 0.0f, 0.0f, 1.0f));
	RootView.Process();
	RootView.DrawCoronas();

	Device->SetSceneFrame(&Canvas.CanvasFrame);
	if (root)
		root->ResetRenderViewport();
	if (origin)
		origin->bHidden() = originHidden;
}
