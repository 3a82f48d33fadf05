/*
 * Chooses the actors a view shows and draws them in two passes. The BSP walk offers each actor to
 * AddActor, which filters it by ownership, visibility and draw type. The opaque pass then draws
 * what it can and queues the actor again when something is left over; the translucent pass draws
 * that remainder through the same mesh and brush methods with their pass flag set. Movers are
 * drawn polygon by polygon under a frame that carries their own object-to-world matrix.
 */
#include "Render/LightCache.h"
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Render/ScenePolyFlags.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"

namespace
{
	float DistanceSquared(const vec3& a, const vec4& eye)
	{
		vec3 d = a - vec3(eye.x, eye.y, eye.z);
		return dot(d, d);
	}
}

void SceneView::AddActor(UActor* actor)
{
	const GameLaunchInfo& game = GameLaunchInfo::Running();
	// Coronas come first: a hidden light, or one whose box is hidden, still shows its corona.
	if (actor->bCorona())
	{
		vec3 d = actor->Location() - vec3(Eye.x, Eye.y, Eye.z);
		// The limit is 2000 units squared, which spares a square root. An offset of (1200, 1600,
		// 0) gives exactly 4000000 and is already too far.
		if (!IsDeusEx(game) || dot(d, d) < 4000000.0f)
			Coronas.push_back(actor);
	}
	if (actor->bHidden())
		return;
	RenderHost* host = Renderer->Host();
	UViewport* viewport = host ? host->GetViewport() : nullptr;
	UActor* viewer = viewport ? viewport->Actor().Get() : nullptr;
	bool owned = viewer && UActor::IsOwnedBy(actor, viewer);
	UPawn* viewerPawn = UObject::TryCast<UPawn>(viewer);
	// True when the viewer is seen from outside, by a camera behind the pawn or through a portal.
	// In a nested view the camera actor is therefore drawn, its bOwnerNoSee items are kept and its
	// bOnlyOwnerSee items are left out.
	bool special = (viewerPawn && viewerPawn->bBehindView()) || PortalDepth > 0;
	if ((special || !owned) && actor->bOnlyOwnerSee())
		return;
	if (owned && !special && game.EngineVersion >= 220 && actor->bOwnerNoSee())
		return;
	if (!special && host && actor == host->GetCameraActor())
		return;
	// The result depends on when the walk gets here: the spans hold the nearer polygons processed
	// so far. An actor without valid bounds is not drawn.
	if (!actor->RenderBounds.IsValid || !Spans.IsBoxVisible(actor->RenderBounds))
		return;
	uint8_t drawType = actor->DrawType();
	bool drawable = false;
	// An actor needs the resource its draw type uses, and a brush must also belong to a mover. Any
	// other draw type is left out.
	if (drawType == 1 || drawType == 7)
		drawable = actor->Texture() != nullptr;
	else if (drawType == 2)
		drawable = actor->Mesh() != nullptr;
	else if (drawType == 3)
		drawable = actor->Brush() != nullptr && UObject::TryCast<UMover>(actor) != nullptr;
	if (drawable)
		Actors.push_back({ drawType, actor });
}

void SceneView::DrawOpaqueActor(const ActorEntry& entry)
{
	UActor* actor = entry.Actor;
	bool deferred = false;
	switch (entry.DrawType)
	{
	case 1:
	case 7:
		// Sprites are always drawn in the translucent pass.
		deferred = true;
		break;
	case 2:
	{
		Array<vec3> points;
		deferred = DrawMeshActor(points, actor, 0, false);
		break;
	}
	case 3:
		deferred = DrawBrushActor(actor, false);
		break;
	default:
		break;
	}
	// The draw type it was collected under goes along, so the translucent pass takes the same
	// branch. The sort key is the distance to the actor's location, not to its bounds.
	if (deferred)
		Translucents.push_back({ entry.DrawType, actor, SurfaceEntry(), DistanceSquared(actor->Location(), Eye) });
}

void SceneView::DrawTranslucentActor(const TranslucentEntry& entry)
{
	switch (entry.DrawType)
	{
	case 1:
	case 7:
		DrawSprite(entry.Actor);
		break;
	case 2:
	{
		Array<vec3> points;
		DrawMeshActor(points, entry.Actor, 0, true);
		break;
	}
	case 3:
		DrawBrushActor(entry.Actor, true);
		break;
	default:
		break;
	}
}

bool SceneView::DrawBrushActor(UActor* actor, bool translucentPass)
{
	UMover* mover = UObject::TryCast<UMover>(actor);
	UModel* brush = mover ? mover->Brush().Get() : nullptr;
	if (!brush)
		return false;
	Renderer->Stats.ActorsThisFrame++;
	RenderHost* host = Renderer->Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	// Has to come before the polygons below ask the cache for their light maps.
	if (level)
		LevelLights(level).UpdateActorLights(mover);

	// Brush space to world: the brush is scaled about its pre-pivot, turned, then placed at the location.
	mat4 rotation = AxesMatrix(CameraAxes(mover->Rotation()));
	vec3 scale = mover->Value<vec3>(PropOffsets_Brush.MainScale);
	vec3 location = mover->Location();
	vec3 pivot = mover->PrePivot();
	SceneFrame frame = Frame;
	// The rightmost matrix applies first. With pivot (10, 0, 0), scale 2, no rotation and location
	// (100, 0, 0), the vertex (15, 0, 0) goes to 5, then 10, then 110 on X.
	frame.ObjectToWorld = mat4::translate(location.x, location.y, location.z) * rotation * mat4::scale(scale.x, scale.y, scale.z) *
		mat4::translate(-pivot.x, -pivot.y, -pivot.z);
	Device->SetSceneFrame(&frame);

	bool deferred = false;
	if (brush->Polys)
	{
		// The |= calls the function for every polygon; a short-circuiting || would stop drawing
		// after the first deferred one.
		for (const BspPolygon& polygon : brush->Polys->Polygons)
			deferred |= DrawBrushSurface(brush, polygon, mover, translucentPass);
	}
	// The device still holds the mover's frame, and whatever is drawn next expects the view's own.
	SetDeviceFrame();
	return deferred;
}

bool SceneView::DrawBrushSurface(UModel* brush, const BspPolygon& polygon, UMover* mover, bool translucentPass)
{
	uint32_t flags = polygon.PolyFlags;
	RenderHost* host = Renderer->Host();
	if ((flags & PolyFlag::Invisible) && !(host && host->IsInEditor()))
		return false;
	bool translucent = (flags & ScenePolyFlag::TranslucentPass) != 0;
	// True means "left for later". A mover with one opaque and one translucent polygon draws the
	// first and returns true here; in the translucent pass the opaque one is skipped and the other
	// drawn, and the result is false.
	if (!translucentPass && translucent)
		return true;
	if (translucentPass && !translucent)
		return false;
	if (polygon.Vertices.size() < 3)
		return false;

	ULevelInfo* levelInfo = host ? host->GetLevelInfo() : nullptr;
	UZoneInfo* zone = mover->Region().Zone;
	// The level info stands in as the zone, so panning speeds and lighting still have a source.
	if (!zone)
		zone = levelInfo;
	float uSpeed = zone ? zone->TexUPanSpeed() : 0.0f;
	float vSpeed = zone ? zone->TexVPanSpeed() : 0.0f;

	UTexture* texture = polygon.Texture ? polygon.Texture : (levelInfo ? levelInfo->DefaultTexture().Get() : nullptr);
	TextureInfo main, detail, macro;
	UTexture* frameTexture = RenderSubsystem::CurrentFrame(texture);
	UTexture* detailTexture = texture ? RenderSubsystem::CurrentFrame(texture->DetailTexture()) : nullptr;
	UTexture* macroTexture = texture ? RenderSubsystem::CurrentFrame(texture->MacroTexture()) : nullptr;
	Renderer->UpdateTexture(frameTexture);
	Renderer->GetPolyTextureInfo(main, polygon, frameTexture, uSpeed, vSpeed);
	if (detailTexture)
	{
		Renderer->UpdateTexture(detailTexture);
		Renderer->GetPolyTextureInfo(detail, polygon, detailTexture, uSpeed, vSpeed);
	}
	if (macroTexture)
	{
		Renderer->UpdateTexture(macroTexture);
		Renderer->GetPolyTextureInfo(macro, polygon, macroTexture, uSpeed, vSpeed);
	}

	Array<vec3>& points = Renderer->Scratch.ScratchVertices;
	if (points.size() < polygon.Vertices.size())
		points.resize(polygon.Vertices.size());
	// The vertices stay in brush space, since the frame's ObjectToWorld places them. The facet
	// points into this shared buffer, so it must not be refilled before the draw call.
	for (uint64_t i = 0; i < polygon.Vertices.size(); i++)
		points[i] = polygon.Vertices[i];
	SurfaceFacet facet;
	facet.MapCoords.Origin = polygon.Base;
	facet.MapCoords.XAxis = polygon.TextureU;
	facet.MapCoords.YAxis = polygon.TextureV;
	facet.Points = points.data();
	facet.NumPoints = int32_t(polygon.Vertices.size());

	ULevel* level = host ? host->GetLevel() : nullptr;
	LightCache* lights = level ? &LevelLights(level) : nullptr;
	TextureInfo lightMap, fogMap;
	if (lights && !(flags & ScenePolyFlag::Unlit))
		lightMap = lights->GetBrushLightMap(mover, polygon, zone, brush);
	UActor* viewer = host ? host->GetCameraActor() : nullptr;
	if (lights)
		fogMap = lights->GetBrushFogMap(mover, polygon, viewer ? viewer->Region().Zone : nullptr, brush);

	SurfaceInfo info;
	info.PolyFlags = flags;
	info.Texture = &main;
	// A map without mips is passed as null, so the device gets no light map for it. The pointers
	// refer to locals that live until the call returns.
	info.LightMap = lightMap.NumMips != 0 ? &lightMap : nullptr;
	info.MacroTexture = macroTexture ? &macro : nullptr;
	info.DetailTexture = detailTexture ? &detail : nullptr;
	info.FogMap = fogMap.NumMips != 0 ? &fogMap : nullptr;
	Device->DrawComplexSurface(&info, &facet);
	return false;
}
