#pragma once

#include "Render/SpanBuffer.h"
#include "RenderDevice/RenderDevice.h"
#include "Utils/Array.h"
#include "Utils/Coords.h"
#include "Utils/Mat.h"
#include "Utils/Vec.h"

#include <cstdint>

class RenderSubsystem;
class UActor;
class UMesh;
class UModel;
class UMover;
class USkyZoneInfo;
class UWarpZoneInfo;
struct BspNode;
struct BspPolygon;

// A visible BSP surface: its node, whether the eye is behind the node's plane, and the surface's poly
// flags with its texture's flags merged in.
struct SurfaceEntry
{
	const BspNode* Node = nullptr;
	uint8_t EyeBehind = 0;
	uint32_t PolyFlags = 0;
};

// An actor to draw and the draw type it was collected under.
struct ActorEntry
{
	uint32_t DrawType = 0;
	UActor* Actor = nullptr;
};

// A translucent surface (DrawType 0, no actor) or a deferred actor (an all-zero surface), with its
// squared distance from the eye as the sort key.
struct TranslucentEntry
{
	uint32_t DrawType = 0;
	UActor* Actor = nullptr;
	SurfaceEntry Surface;
	float DistanceSquared = 0.0f;
};

// The surfaces of one portal, grouped by what they show (a sky zone, a warp zone, or neither for a
// mirror), and the screen pieces they covered.
struct PortalEntry
{
	Array<SurfaceEntry> Nodes;
	Array<SpanPiece> Pieces;
	USkyZoneInfo* SkyZone = nullptr;
	UWarpZoneInfo* WarpZone = nullptr;
};

// One view of the level from one eye: the root view of a frame, or a view nested behind a portal. It
// walks the level's BSP front to back against its own span buffer, sorts what it finds into lists,
// then draws the lists through the device.
class SceneView
{
public:
	explicit SceneView(RenderSubsystem* renderer) : Renderer(renderer) {}
	SceneView(const SceneView&) = delete;
	SceneView& operator=(const SceneView&) = delete;

	// Prepares the view and walks the BSP; on return all lists are filled. Empty window pieces open the
	// whole screen; clipPlane keeps the world points p where a·x + b·y + c·z + d >= 0.
	void Setup(const vec3& eye, const mat4& worldToView, const Coords& viewCoords, bool mirrored, int32_t portalDepth,
		const Array<SpanPiece>& windowPieces, const vec4& clipPlane);
	// Draws what Setup collected: portals, opaque surfaces, actors, then the translucent items.
	void Process();
	void DrawPortals();
	void DrawOpaqueSurfaces();
	void DrawActors();
	// Nearest first.
	void SortTranslucents();
	void DrawTranslucents();
	// The coronas of the lights collected; the root view's owner calls it after Process.
	void DrawCoronas();

	// The zone that holds a point: walked down by plane sides from a node.
	uint32_t FindZone(const vec4& point, int32_t node) const;

	// One visible surface through the device, with its textures, light map and fog map, then its decals.
	void DrawSurface(const SurfaceEntry& entry);
	// The polygons of a portal's surfaces into the stencil buffer with the given mode.
	void DrawStencilNodes(const PortalEntry& entry, int32_t mode);

	// The actor tests of the walk: coronas, visibility to the viewer and the box test; appends to
	// Coronas and Actors.
	void AddActor(UActor* actor);
	// The opaque pass of one actor; appends to Translucents what has translucent parts.
	void DrawOpaqueActor(const ActorEntry& entry);
	void DrawTranslucentActor(const TranslucentEntry& entry);
	// The decals laid onto a node's polygon.
	void DrawDecals(const BspNode& node);

	// A camera-facing sprite, drawn in the translucent pass only.
	void DrawSprite(UActor* actor);
	// The glow tile of one corona light, in screen space.
	void DrawCorona(UActor* actor);
	// A mover's brush for one pass; true when polygons were left for the translucent pass.
	bool DrawBrushActor(UActor* actor, bool translucentPass);
	bool DrawBrushSurface(UModel* brush, const BspPolygon& polygon, UMover* mover, bool translucentPass);
	// An actor's mesh for one pass, and the weapon a pawn holds; true when triangles were left for the
	// translucent pass. The LOD mesh paths append the world positions of the mesh's attachment points.
	bool DrawMeshActor(Array<vec3>& attachmentPoints, UActor* actor, uint8_t unused, bool translucentPass);

	// Carry a point, a direction and a set of axes through a warp zone to its other side. A zone without
	// another side leaves them unchanged.
	static vec3 WarpPoint(UWarpZoneInfo* warp, const vec3& point);
	static vec3 WarpDirection(UWarpZoneInfo* warp, const vec3& direction);
	static Coords WarpAxes(UWarpZoneInfo* warp, const Coords& axes);
	// Whether the warp zone names the zone at its other end.
	static bool HasOtherSide(UWarpZoneInfo* warp);

	RenderSubsystem* GetRenderer() const { return Renderer; }

	RenderDevice* Device = nullptr;
	SceneFrame Frame;
	SpanBuffer Spans;
	vec4 Eye = vec4(0.0f, 0.0f, 0.0f, 1.0f);
	Coords ViewCoords;
	uint32_t EyeZone = 0;
	int32_t ViewStamp = 0;
	bool Mirrored = false;
	int32_t PortalDepth = 0;
	// The portal of the parent view that this nested view is drawn behind; null for the root view.
	const PortalEntry* SeenThrough = nullptr;
	Array<SurfaceEntry> OpaqueSurfaces;
	Array<ActorEntry> Actors;
	Array<TranslucentEntry> Translucents;
	Array<UActor*> Coronas;
	Array<PortalEntry> Portals;

private:
	void SetupFrame(const mat4& worldToView);
	// Hands Frame to the device, timed with the drawing calls.
	void SetDeviceFrame();
	void WalkBsp(int32_t node);
	void ProcessNode(const BspNode& node, bool eyeBehind);
	// The node's polygon from the point array into the renderer's scratch vertices, reversed in a
	// mirrored view; answers how many points it holds (vertex references outside the model are skipped).
	int GatherPolygon(const BspNode& node);
	void AddPortal(const BspNode& node, int count, bool eyeBehind, uint32_t flags, USkyZoneInfo* sky, UWarpZoneInfo* warp);
	// Sets up, draws and drops the view nested behind one portal entry.
	void DrawNestedView(const PortalEntry& entry);

	RenderSubsystem* Renderer = nullptr;
	// A node entered by the walk, and whether its coplanar polygons are next (1 eye in front, 2 behind).
	struct WalkStep
	{
		int32_t Node = 0;
		int32_t Stage = 0;
	};

	// The model walked by the current Setup.
	UModel* Model = nullptr;
	// The view stamp of the last walk that entered each node.
	Array<int32_t> NodeStamps;
	Array<WalkStep> WalkStack;
};
