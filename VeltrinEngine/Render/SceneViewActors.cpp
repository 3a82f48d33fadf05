#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"

#include "Launcher/GameLaunchInfo.h"
#include "UObject/UActor.h"
#include "UObject/UBrush.h"
#include "UObject/UPawn.h"
#include "UObject/UPlayer.h"

void SceneView::AddActor(UActor* actor)
{
	const GameLaunchInfo& game = GameLaunchInfo::Running();
	// Coronas come first: a hidden light, or one whose box is hidden, still shows its corona.
	if (actor->bCorona())
	{
		vec3 d = actor->Location() - vec3(Eye.x, Eye.y, Eye.z);
		if (game.GameName != "DeusEx" || dot(d, d) < 4000000.0f)
			Coronas.push_back(actor);
	}
	if (actor->bHidden())
		return;
	RenderHost* host = Renderer->Host();
	UViewport* viewport = host ? host->GetViewport() : nullptr;
	UActor* viewer = viewport ? viewport->Actor() : nullptr;
	bool owned = viewer && UActor::IsOwnedBy(actor, viewer);
	UPawn* viewerPawn = UObject::TryCast<UPawn>(viewer);
	bool special = (viewerPawn && viewerPawn->bBehindView()) || PortalDepth > 0;
	if ((special || !owned) && actor->bOnlyOwnerSee())
		return;
	if (owned && !special && game.EngineVersion >= 220 && actor->bOwnerNoSee())
		return;
	if (!special && host && actor == host->GetCameraActor())
		return;
	if (!actor->RenderBounds.IsValid || !Spans.IsBoxVisible(actor->RenderBounds))
		return;
	uint8_t drawType = actor->DrawType();
	bool drawable = false;
	if (drawType == 1 || drawType == 7)
		drawable = actor->Texture() != nullptr;
	else if (drawType == 2)
		drawable = actor->Mesh() != nullptr;
	else if (drawType == 3)
		drawable = actor->Brush() != nullptr && UObject::TryCast<UMover>(actor) != nullptr;
	if (drawable)
		Actors.push_back({ drawType, actor });
}

// The drawing of actors, portals, coronas and decals arrives with the actor renderer; until then the
// views collect them and draw only the level's surfaces.

void SceneView::DrawOpaqueActor(const ActorEntry& entry)
{
	(void)entry;
}

void SceneView::DrawTranslucentActor(const TranslucentEntry& entry)
{
	(void)entry;
}

void SceneView::DrawPortals()
{
}

void SceneView::DrawCoronas()
{
}

void SceneView::DrawDecals(const BspNode& node)
{
	(void)node;
}
