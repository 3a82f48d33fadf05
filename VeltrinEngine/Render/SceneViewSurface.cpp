/*
 * Turns one visible BSP surface into a single device call: it resolves the textures, gathers the
 * polygon, fetches the light and fog maps, draws, and then adds the decals. The stencil path sends
 * the outlines of a portal's surfaces instead. Both fill the same scratch vertices, so each
 * polygon has to be drawn before another is gathered.
 */
#include "Render/LightCache.h"
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Render/ScenePolyFlags.h"

#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"

void SceneView::DrawSurface(const SurfaceEntry& entry)
{
	RenderHost* host = Renderer->Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	UModel* model = level ? level->Model : nullptr;
	const BspNode& node = *entry.Node;
	const BspSurface* surf = model ? model->SurfaceAt(node.Surface) : nullptr;
	// A surface can be found only through a host and its level, so both are used without further
	// checks below.
	if (!surf)
		return;
	const vec3* base = model->PointAt(surf->Base);
	const vec3* u = model->VectorAt(surf->TextureU);
	const vec3* v = model->VectorAt(surf->TextureV);

	Renderer->UpdateTexture(surf->Texture);
	// The zone on the eye's side of the plane, the opposite choice to the far zone in ProcessNode;
	// its pan speeds move the texture.
	UZoneInfo* zone = host->GetZoneInfo(node.Zone[entry.EyeBehind ? 0 : 1]);
	float uSpeed = zone ? zone->TexUPanSpeed() : 0.0f;
	float vSpeed = zone ? zone->TexVPanSpeed() : 0.0f;

	TextureInfo main, detail, macro;
	UTexture* tex = surf->Texture ? RenderSubsystem::CurrentFrame(surf->Texture) : nullptr;
	if (!surf->Texture)
	{
		ULevelInfo* levelInfo = host->GetLevelInfo();
		tex = levelInfo ? levelInfo->DefaultTexture().Get() : nullptr;
	}
	Renderer->UpdateTexture(tex);
	Renderer->GetSurfaceTextureInfo(main, *surf, tex, uSpeed, vSpeed);
	// Detail and macro textures are those of the surface's texture, not of its animation frame.
	UTexture* detailTexture = surf->Texture ? RenderSubsystem::CurrentFrame(surf->Texture->DetailTexture()) : nullptr;
	if (detailTexture)
	{
		Renderer->UpdateTexture(detailTexture);
		Renderer->GetSurfaceTextureInfo(detail, *surf, detailTexture, uSpeed, vSpeed);
	}
	UTexture* macroTexture = surf->Texture ? RenderSubsystem::CurrentFrame(surf->Texture->MacroTexture()) : nullptr;
	if (macroTexture)
	{
		Renderer->UpdateTexture(macroTexture);
		Renderer->GetSurfaceTextureInfo(macro, *surf, macroTexture, uSpeed, vSpeed);
	}

	int count = GatherPolygon(node);

	TextureInfo lightMap, fogMap;
	{
		FrameTimer timer(Renderer->Times, &FrameTimes::LightMaps);
		if (!(entry.PolyFlags & ScenePolyFlag::Unlit))
		{
			LightCache& lights = LevelLights(level);
			lightMap = lights.GetSurfaceLightMap(*surf, zone, model);
			// These fields describe the cache's latest build, so they are read before the fog map
			// is requested from it.
			if (lightMap.bRealtimeChanged && lights.LastBuildPartial)
			{
				// Only the texels the changing lights reach were written: a device that holds the map takes
				// those alone (and clears the flag), one that does not yet uploads it whole as it draws.
				const TexelRect& r = lights.LastBuildTexels;
				FrameTimer upload(Renderer->Times, &FrameTimes::DrawCalls);
				// X1 is exclusive: X0 = 4 and X1 = 12 update 8 columns. An empty rectangle still
				// sends one texel, so that the device sees the map and clears its flag.
				if (r.X0 < r.X1)
					Device->UpdateTextureRect(&lightMap, r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0);
				else
					Device->UpdateTextureRect(&lightMap, 0, 0, 1, 1);
			}
		}
		UActor* viewer = host->GetCameraActor();
		// Fog is taken from the zone of the camera actor, not from the surface's; without a camera
		// actor there is none.
		if (viewer)
			fogMap = LevelLights(level).GetSurfaceFogMap(*surf, viewer->Region().Zone, model);
	}

	SurfaceInfo info;
	info.PolyFlags = entry.PolyFlags;
	info.Texture = &main;
	info.LightMap = lightMap.NumMips != 0 ? &lightMap : nullptr;
	info.MacroTexture = macroTexture ? &macro : nullptr;
	info.DetailTexture = detailTexture ? &detail : nullptr;
	info.FogMap = fogMap.NumMips != 0 ? &fogMap : nullptr;

	SurfaceFacet facet;
	// A missing base point or texture axis becomes a zero vector, so the facet is still complete.
	facet.MapCoords.Origin = base ? *base : vec3(0.0f);
	facet.MapCoords.XAxis = u ? *u : vec3(0.0f);
	facet.MapCoords.YAxis = v ? *v : vec3(0.0f);
	facet.Points = Renderer->Scratch.ScratchVertices.data();
	facet.NumPoints = count;
	{
		FrameTimer timer(Renderer->Times, &FrameTimes::DrawCalls);
		Device->DrawComplexSurface(&info, &facet);
	}
	Renderer->Stats.SurfacesThisFrame++;
	DrawDecals(node);
}

void SceneView::DrawStencilNodes(const PortalEntry& entry, int32_t mode)
{
	for (const SurfaceEntry& surface : entry.Nodes)
	{
		// Entries keep nodes rather than vertices, so the polygon is gathered again, with the same
		// reversal in a mirrored view. ProcessNode has already turned away those with fewer than
		// three points.
		int count = GatherPolygon(*surface.Node);
		Device->DrawStencilPolygon(mode, Renderer->Scratch.ScratchVertices.data(), count);
	}
}
