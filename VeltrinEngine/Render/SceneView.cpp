/*
 * Collects and draws one view of a level. Setup empties the lists and the span buffer, then walks
 * the BSP front to back, so that each polygon and box is tested against what nearer polygons have
 * covered. Process draws the resulting lists in a fixed order; the actor pass still appends to the
 * translucent list, which is why sorting comes after it. Polygons travel through the renderer's
 * shared scratch vertices, whose contents last until the next one is gathered.
 */
#include "Render/SceneView.h"
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/ScenePolyFlags.h"

#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "UObject/Extension/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Positive in front of the plane, negative behind it. The plane's w is subtracted, unlike the
	// d of Setup's clip plane, which is added: plane (0, 0, 1, 64) and a point at z = 100 with w =
	// 1 give 36.
	float SignedDistance(const vec4& plane, const vec4& p)
	{
		return plane.x * p.x + plane.y * p.y + plane.z * p.z - plane.w * p.w;
	}
}

void SceneView::Setup(const vec3& eye, const mat4& worldToView, const Coords& viewCoords, bool mirrored, int32_t portalDepth,
	const Array<SpanPiece>& windowPieces, const vec4& clipPlane)
{
	Device = Renderer->Device;
	Renderer->Stats.ViewsThisFrame++;
	// Every view takes a new serial, so marks that other views left on actors, which all views
	// share, do not match this one.
	ViewStamp = Renderer->Clock.ViewSerial++;
	Mirrored = mirrored;
	PortalDepth = portalDepth;
	// Must run before the span buffer's reset, which multiplies the matrices set here.
	SetupFrame(worldToView);
	Spans.SpanInserts = Spans.Polygons = Spans.Triangles = 0;
	Spans.Reset(Frame.Projection * Frame.WorldToView * Frame.ObjectToWorld, windowPieces, clipPlane);
	Eye = vec4(eye, 1.0f);
	ViewCoords = viewCoords;
	OpaqueSurfaces.resize(0);
	Actors.resize(0);
	Translucents.resize(0);
	Coronas.resize(0);
	while (!Portals.empty())
		Portals.pop_back();

	RenderHost* host = Renderer->Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	Model = level ? level->Model : nullptr;
	// A model without nodes has no tree to walk: the view shows nothing of the level.
	if (!Model || Model->Nodes.empty())
	{
		EyeZone = 0;
		return;
	}
	// New entries take a stamp no view has; old ones hold stamps of earlier views.
	if (NodeStamps.size() < Model->Nodes.size())
	{
		uint64_t old = NodeStamps.size();
		NodeStamps.resize(Model->Nodes.size());
		for (uint64_t i = old; i < NodeStamps.size(); i++)
			NodeStamps[i] = -1;
	}
	EyeZone = FindZone(Eye, 0);
	WalkBsp(0);
}

void SceneView::SetupFrame(const mat4& worldToView)
{
	RenderHost* host = Renderer->Host();
	UViewport* viewport = host ? host->GetViewport() : nullptr;
	Frame.X = viewport ? viewport->ViewX : 0;
	Frame.Y = viewport ? viewport->ViewY : 0;
	Frame.XL = viewport ? viewport->SizeX : 0;
	Frame.YL = viewport ? viewport->SizeY : 0;
	Frame.FX = float(Frame.XL);
	Frame.FY = float(Frame.YL);
	URootWindow* root = host ? host->GetRootWindow() : nullptr;
	if (root && root->RenderViewportSet)
	{
		float s = WindowSystem::GetUIScale();
		float x = 0.0f, w = Frame.FX, y = 0.0f, h = Frame.FY;
		// Each axis is judged alone: one that the rectangle spans completely starts at 0 and keeps
		// the full frame size. Otherwise UI units are scaled to pixels: with the root at X 0,
		// renderX 100, renderWidth 200 and a scale of 2, the frame starts at 200 and is 400 wide.
		if (!(root->renderX() <= 0.0f && root->renderWidth() >= root->Width()))
		{
			x = (root->renderX() + root->X()) * s;
			w = root->renderWidth() * s;
		}
		if (!(root->renderY() <= 0.0f && root->renderHeight() >= root->Height()))
		{
			y = (root->renderY() + root->Y()) * s;
			h = root->renderHeight() * s;
		}
		Frame.X = int32_t(std::lround(x));
		Frame.Y = int32_t(std::lround(y));
		Frame.XL = int32_t(w);
		Frame.YL = int32_t(h);
		Frame.FX = w;
		Frame.FY = h;
	}
	Frame.FX2 = 0.5f * Frame.FX;
	Frame.FY2 = 0.5f * Frame.FY;
	Frame.ObjectToWorld = mat4::identity();
	Frame.WorldToView = worldToView;
	Frame.FovAngle = RenderHost::FovAngleOf(host);
	// Built last, from the final FX and FY, so that the projection has the proportions of the
	// window's rectangle and not those of the whole viewport.
	Frame.Projection = PerspectiveFromFov(Frame.FovAngle, Frame.FX, Frame.FY, ZeroPositiveW).Projection;
}

uint32_t SceneView::FindZone(const vec4& point, int32_t index) const
{
	if (!Model)
		return 0;
	// A damaged tree may loop: no walk down is longer than the model has nodes.
	for (uint64_t steps = 0; steps < Model->Nodes.size(); steps++)
	{
		const BspNode* node = Model->NodeAt(index);
		if (!node)
			return 0;
		float d = SignedDistance(node->Plane, point);
		int32_t next = d < 0.0f ? node->Back : node->Front;
		// A negative child index ends the walk. Zone[0] belongs to the back side and Zone[1] to
		// the front; a point exactly on the plane counts as in front.
		if (next < 0)
			return uint32_t(node->Zone[d < 0.0f ? 0 : 1]);
		index = next;
	}
	return 0;
}

void SceneView::WalkBsp(int32_t root)
{
	// Front to back without recursion, so a deep tree cannot exhaust the stack: entering a node walks
	// its near child first, then its coplanar polygons, then continues with its far child. Each node is
	// entered once per view, so a damaged tree that links back into itself ends.
	WalkStack.resize(0);
	WalkStack.push_back({ root, 0 });
	while (!WalkStack.empty())
	{
		WalkStep step = WalkStack.back();
		WalkStack.pop_back();
		const BspNode* node = Model->NodeAt(step.Node);
		if (!node)
			continue;
		if (step.Stage != 0)
		{
			bool eyeBehind = step.Stage == 2;
			Model->ForEachCoplanar(step.Node, [&](int32_t, const BspNode& coplanar) { ProcessNode(coplanar, eyeBehind); });
			int32_t farChild = eyeBehind ? node->Front : node->Back;
			if (farChild >= 0)
				WalkStack.push_back({ farChild, 0 });
			continue;
		}
		int32_t& stamp = NodeStamps[uint64_t(step.Node)];
		if (stamp == ViewStamp)
			continue;
		// Stamped before the box test, so a node rejected as hidden is not tested again in this
		// view. The rejection also drops the node's actors, its polygons and both its subtrees.
		stamp = ViewStamp;
		if (node->RenderBound != -1)
		{
			const BoundingBox* bound = Model->RenderBoundAt(node->RenderBound);
			if (bound && !Spans.IsBoxVisible(*bound))
				continue;
		}
		for (UActor* actor = node->NodeActors; actor; actor = actor->NextInNode)
		{
			if (actor->RenderMark != ViewStamp)
			{
				actor->RenderMark = ViewStamp;
				AddActor(actor);
			}
		}
		bool eyeBehind = SignedDistance(node->Plane, Eye) < 0.0f;
		// The stack is last in, first out, so the node's second stage goes on before its near
		// child. With the eye in front, { node, 1 } lies under { Front, 0 }: the whole front
		// subtree is finished before the node's own polygons are processed and Back is pushed.
		WalkStack.push_back({ step.Node, eyeBehind ? 2 : 1 });
		int32_t nearChild = eyeBehind ? node->Back : node->Front;
		if (nearChild >= 0)
			WalkStack.push_back({ nearChild, 0 });
	}
}

int SceneView::GatherPolygon(const BspNode& node)
{
	Array<vec3>& points = Renderer->Scratch.ScratchVertices;
	int n = node.VertexCount;
	// The buffer grows but does not shrink, so its size says nothing about the current polygon;
	// callers must go by the returned count.
	if (points.size() < uint64_t(n))
		points.resize(uint64_t(n));
	int count = 0;
	for (int k = 0; k < n; k++)
	{
		const BspVert* vert = Model->VertAt(node.FirstVertex + k);
		const vec3* point = vert ? Model->PointAt(vert->Point) : nullptr;
		if (point)
			points[uint64_t(count++)] = *point;
	}
	// A reflection flips the winding, and reversing the points turns it back.
	if (Mirrored)
		std::reverse(points.begin(), points.begin() + count);
	return count;
}

void SceneView::ProcessNode(const BspNode& node, bool eyeBehind)
{
	if (node.VertexCount <= 2 || node.Surface < 0)
		return;
	const BspSurface* surface = Model->SurfaceAt(node.Surface);
	if (!surface)
		return;
	int count = GatherPolygon(node);
	if (count < 3)
		return;
	uint32_t flags = surface->PolyFlags;
	// Reads the whole 32-bit word at this property rather than one bit, so the texture's flags are
	// merged in with a single OR.
	if (surface->Texture)
		flags |= surface->Texture->Value<uint32_t>(PropOffsets_Texture.bInvisible);

	// Views at depths 0 to 3 may open portals. Deeper ones treat these surfaces as ordinary, which
	// bounds the nesting when portals face each other.
	if (PortalDepth <= 3)
	{
		RenderHost* host = Renderer->Host();
		// The zone across the plane from the eye: Zone[1], the front, when the eye is behind,
		// otherwise Zone[0].
		int32_t farZone = node.Zone[eyeBehind ? 1 : 0];
		// True when SkyBackdrop is set and Invisible is clear. A backdrop whose zone has no sky
		// zone falls through and is drawn as an ordinary surface.
		if ((flags & (ScenePolyFlag::SkyBackdrop | PolyFlag::Invisible)) == ScenePolyFlag::SkyBackdrop)
		{
			UZoneInfo* zone = host ? host->GetZoneInfo(farZone) : nullptr;
			if (USkyZoneInfo* sky = zone ? zone->SkyZone().Get() : nullptr)
			{
				AddPortal(node, count, eyeBehind, flags, sky, nullptr);
				return;
			}
		}
		else if (flags & ScenePolyFlag::WarpPortal)
		{
			UWarpZoneInfo* warp = farZone > 0 && host ? UObject::TryCast<UWarpZoneInfo>(host->GetZoneInfo(farZone)) : nullptr;
			// A warp zone without another side has nothing to show through it: an ordinary surface.
			if (warp && HasOtherSide(warp))
			{
				AddPortal(node, count, eyeBehind, flags, nullptr, warp);
				return;
			}
		}
		else if (flags & ScenePolyFlag::Mirror)
		{
			if (PortalDepth == 0)
			{
				AddPortal(node, count, eyeBehind, flags, nullptr, nullptr);
				return;
			}
			// Only the root view reflects. The mirror surfaces a view is seen through lie in its own picture's
			// plane and are not drawn in it; any other mirror seen through a portal (one mirror facing another)
			// shows its own texture, as at the deepest portal level, rather than a hole of whatever the
			// frame held there.
			if (SeenThrough && std::any_of(SeenThrough->Nodes.begin(), SeenThrough->Nodes.end(),
					[&](const SurfaceEntry& entry) { return entry.Node->Surface == node.Surface; }))
				return;
		}
	}

	const vec3* points = Renderer->Scratch.ScratchVertices.data();
	// See-through polygons are tested for visibility but must not cover what lies behind them.
	// Invisible ones are dropped straight afterwards, without an entry in a list.
	bool visible = Spans.DrawPolygon(points, count, (flags & ScenePolyFlag::SeeThrough) == 0);
	if (!visible || (flags & PolyFlag::Invisible))
		return;
	SurfaceEntry entry{ &node, uint8_t(eyeBehind ? 1 : 0), flags };
	if ((flags & (PolyFlag::Translucent | PolyFlag::Modulated)) || (flags & PolyFlag::DepthWrite))
	{
		const vec3* base = Model->PointAt(surface->Base);
		// The sort key is measured to the surface's base point, not to the nearest point of the
		// polygon. Without a base point it is 0, which sorts the surface first.
		vec3 d = base ? *base - vec3(Eye.x, Eye.y, Eye.z) : vec3(0.0f);
		Translucents.push_back({ 0, nullptr, entry, dot(d, d) });
	}
	else
		OpaqueSurfaces.push_back(entry);
}

void SceneView::AddPortal(const BspNode& node, int count, bool eyeBehind, uint32_t flags, USkyZoneInfo* sky, UWarpZoneInfo* warp)
{
	Array<SpanPiece> pieces = Spans.GetVisibleSpans(Renderer->Scratch.ScratchVertices.data(), count);
	// A portal that nearer polygons cover completely gets no entry and so costs no nested view.
	if (pieces.empty())
		return;
	SurfaceEntry entry{ &node, uint8_t(eyeBehind ? 1 : 0), flags };
	for (PortalEntry& portal : Portals)
	{
		// Surfaces showing the same zone share one entry: three openings onto one sky zone give
		// one entry with three nodes and all their pieces. Mirrors match with both pointers null.
		if (portal.SkyZone == sky && portal.WarpZone == warp)
		{
			portal.Nodes.push_back(entry);
			for (const SpanPiece& piece : pieces)
				portal.Pieces.push_back(piece);
			return;
		}
	}
	PortalEntry portal;
	portal.Nodes.push_back(entry);
	portal.Pieces = std::move(pieces);
	portal.SkyZone = sky;
	portal.WarpZone = warp;
	Portals.push_back(std::move(portal));
}

void SceneView::Process()
{
	DrawPortals();
	DrawOpaqueSurfaces();
	DrawActors();
	SortTranslucents();
	DrawTranslucents();
}

void SceneView::SetDeviceFrame()
{
	// A device that batches draws what it holds when the frame changes.
	FrameTimer timer(Renderer->Times, &FrameTimes::DrawCalls);
	Device->SetSceneFrame(&Frame);
}

void SceneView::DrawOpaqueSurfaces()
{
	// Views nested behind portals hand their own frames to the same device, so this view's frame
	// has to be set again.
	SetDeviceFrame();
	for (const SurfaceEntry& entry : OpaqueSurfaces)
		DrawSurface(entry);
}

void SceneView::DrawActors()
{
	SetDeviceFrame();
	for (uint64_t i = 0; i < Actors.size(); i++)
		DrawOpaqueActor(Actors[i]);
}

void SceneView::SortTranslucents()
{
	std::sort(Translucents.begin(), Translucents.end(),
		[](const TranslucentEntry& a, const TranslucentEntry& b) { return a.DistanceSquared < b.DistanceSquared; });
}

void SceneView::DrawTranslucents()
{
	SetDeviceFrame();
	for (uint64_t i = 0; i < Translucents.size(); i++)
	{
		const TranslucentEntry& entry = Translucents[i];
		if (entry.Actor)
			DrawTranslucentActor(entry);
		else
			DrawSurface(entry.Surface);
	}
}
