/*
 * Draws what lies behind sky, warp and mirror portals by rendering a separate SceneView for each.
 * DrawPortals marks a portal's pixels in the stencil, hands the entry to DrawNestedView and closes
 * it again before the next one. DrawNestedView chooses the eye, world-to-view matrix and clip
 * plane by portal kind, with the Warp methods carrying points and directions between two warp
 * zones. Once all portals are closed, their masked or blended surfaces join this view's own draw
 * lists.
 */
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"

#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <memory>

namespace
{
	// Masked, invisible, translucent and modulated portal surfaces are drawn again after their view.
	constexpr uint32_t DrawnOver = PolyFlag::Invisible | PolyFlag::Masked | PolyFlag::Translucent | PolyFlag::Modulated;
	constexpr uint32_t Blended = PolyFlag::Translucent | PolyFlag::Modulated;

	// View Coords axes to device view space: x along the Y axis, y against Z, z along X.
	mat4 AxisExchange()
	{
		// Starts from all zeros, so these four entries are the whole mapping: (5, 2, 1) becomes
		// (2, -1, 5).
		mat4 s = mat4::null();
		s(2, 0) = 1.0f;
		s(0, 1) = 1.0f;
		s(1, 2) = -1.0f;
		s(3, 3) = 1.0f;
		return s;
	}

	// World directions onto the axes of a view Coords (whose origin is always zero).
	mat4 OntoViewAxes(const Coords& c)
	{
		mat3 inverse = mat3::inverse(mat3(AxesMatrix(c)));
		const vec3 axes[3] = { c.XAxis, c.YAxis, c.ZAxis };
		mat4 m = mat4::identity();
		for (int r = 0; r < 3; r++)
		{
			for (int k = 0; k < 3; k++)
				m(r, k) = inverse(r, k);
			m(r, 3) = dot(axes[r], c.Origin);
		}
		return m;
	}

	mat4 Translate(const vec3& v)
	{
		return mat4::translate(v.x, v.y, v.z);
	}

	// AlongAxes and OntoAxes undo each other on one frame only while its axes are perpendicular
	// and of unit length.
	vec3 AlongAxes(const Coords& frame, const vec3& v)
	{
		return frame.XAxis * v.x + frame.YAxis * v.y + frame.ZAxis * v.z;
	}

	vec3 OntoAxes(const Coords& frame, const vec3& v)
	{
		return vec3(dot(frame.XAxis, v), dot(frame.YAxis, v), dot(frame.ZAxis, v));
	}

	UWarpZoneInfo* OtherSide(UWarpZoneInfo* warp)
	{
		return UObject::TryCast<UWarpZoneInfo>(warp->Value<UObject*>(PropOffsets_WarpZoneInfo.OtherSideActor));
	}
}

// Carries the offset from this zone's origin through both sets of axes and adds it to the other
// zone's origin, so one origin lands on the other. Without another side the point comes back
// unchanged.
vec3 SceneView::WarpPoint(UWarpZoneInfo* warp, const vec3& point)
{
	UWarpZoneInfo* other = OtherSide(warp);
	if (!other)
		return point;
	const Coords& here = warp->WarpCoords();
	const Coords& there = other->WarpCoords();
	return there.Origin + OntoAxes(there, AlongAxes(here, point - here.Origin));
}

vec3 SceneView::WarpDirection(UWarpZoneInfo* warp, const vec3& direction)
{
	UWarpZoneInfo* other = OtherSide(warp);
	if (!other)
		return direction;
	return OntoAxes(other->WarpCoords(), AlongAxes(warp->WarpCoords(), direction));
}

Coords SceneView::WarpAxes(UWarpZoneInfo* warp, const Coords& axes)
{
	Coords result = axes;
	result.XAxis = WarpDirection(warp, axes.XAxis);
	result.YAxis = WarpDirection(warp, axes.YAxis);
	result.ZAxis = WarpDirection(warp, axes.ZAxis);
	return result;
}

bool SceneView::HasOtherSide(UWarpZoneInfo* warp)
{
	return OtherSide(warp) != nullptr;
}

void SceneView::DrawPortals()
{
	SetDeviceFrame();
	for (PortalEntry& entry : Portals)
	{
		// Mark the portal's visible pixels one deeper, open their depth, draw the view behind them, then
		// close them again with the portal polygon's own depth.
		DrawStencilNodes(entry, 0);
		Device->SetStencilReference(PortalDepth + 1);
		DrawStencilNodes(entry, 2);
		std::sort(entry.Pieces.begin(), entry.Pieces.end(),
			[](const SpanPiece& a, const SpanPiece& b) { return a.Row != b.Row ? a.Row < b.Row : a.Start < b.Start; });
		DrawNestedView(entry);
		// The nested view may have put its own frame on the device; the closing pass must run with
		// this view's frame.
		SetDeviceFrame();
		DrawStencilNodes(entry, 1);
		Device->SetStencilReference(PortalDepth);
	}
	for (const PortalEntry& entry : Portals)
	{
		for (const SurfaceEntry& surface : entry.Nodes)
		{
			if (!(surface.PolyFlags & DrawnOver))
				continue;
			if (surface.PolyFlags & Blended)
			{
				const BspSurface* surf = Model ? Model->SurfaceAt(surface.Node->Surface) : nullptr;
				const vec3* base = surf ? Model->PointAt(surf->Base) : nullptr;
				vec3 d = base ? *base - vec3(Eye.x, Eye.y, Eye.z) : vec3(0.0f);
				// The sort key is the squared distance from the eye to the surface's base point,
				// so an offset of (3, 4, 0) gives 25; without a base point it is 0.
				Translucents.push_back({ 0, nullptr, surface, dot(d, d) });
			}
			else
				OpaqueSurfaces.push_back(surface);
		}
	}
}

void SceneView::DrawNestedView(const PortalEntry& entry)
{
	if (entry.Nodes.empty())
		return;
	const BspNode& first = *entry.Nodes[0].Node;
	vec3 eye(Eye.x, Eye.y, Eye.z);
	const mat4 exchange = AxisExchange();
	vec3 nestedEye = eye;
	Coords coords = ViewCoords;
	mat4 worldToView;
	// This plane gives 1 for every point. The sky branch keeps it, as a sky has no portal plane to
	// cut at.
	vec4 clipPlane(0.0f, 0.0f, 0.0f, 1.0f);
	bool mirrored = Mirrored;
	if (USkyZoneInfo* sky = entry.SkyZone)
	{
		nestedEye = sky->Location();
		Coords turn = CameraAxes(sky->Rotation());
		coords = ToLocalCoords(ViewCoords, turn);
		// The rotation Coords of a Rotator has a zero origin: its matrix is its axes alone.
		worldToView = exchange * OntoViewAxes(ViewCoords) * AxesMatrix(turn) * Translate(nestedEye * -1.0f);
	}
	else if (UWarpZoneInfo* warp = entry.WarpZone)
	{
		nestedEye = WarpPoint(warp, eye);
		coords = WarpAxes(warp, ViewCoords);
		worldToView = exchange * OntoViewAxes(coords) * Translate(nestedEye * -1.0f);
		vec3 n(first.Plane.x, first.Plane.y, first.Plane.z);
		// The normal times the plane distance is a point on the portal plane, provided the normal
		// has unit length.
		vec3 p = WarpPoint(warp, n * first.Plane.w);
		vec3 warpedNormal = WarpDirection(warp, n);
		float d = dot(warpedNormal, p);
		// The plane is turned to be positive on the side away from the eye. With n = (1, 0, 0),
		// distance 10 and the eye at x = 4, the test gives -6 and the warped normal is kept as it
		// is.
		if (dot(n, eye) - first.Plane.w < 0.0f)
			clipPlane = vec4(warpedNormal, -d);
		else
			clipPlane = vec4(warpedNormal * -1.0f, d);
	}
	else
	{
		const BspSurface* surf = Model ? Model->SurfaceAt(first.Surface) : nullptr;
		const vec3* basePoint = surf ? Model->PointAt(surf->Base) : nullptr;
		const vec3* normalVector = surf ? Model->VectorAt(surf->Normal) : nullptr;
		if (!basePoint || !normalVector)
			return;
		vec3 base = *basePoint, normal = *normalVector;
		auto reflect = [&](const vec3& a) { return a - normal * (2.0f * dot(a, normal)); };
		coords.XAxis = reflect(ViewCoords.XAxis);
		coords.YAxis = reflect(ViewCoords.YAxis);
		coords.ZAxis = reflect(ViewCoords.ZAxis);
		// Reflects the world about the plane through base, then applies the ordinary view, which
		// is why nestedEye stays at the real eye. With base at z = 10 and an upward normal, z = 3
		// goes to -7, 7 and finally 17.
		worldToView = Frame.WorldToView * Translate(base) * mat4::mirror(normal) * Translate(base * -1.0f);
		clipPlane = vec4(normal, -dot(normal, base));
		// Toggled rather than set: a mirror seen in a mirror is the right way round again.
		mirrored = !Mirrored;
	}

	// Views nest one at a time: this one lives only while its portal is drawn.
	auto nested = std::make_unique<SceneView>(Renderer);
	nested->SeenThrough = &entry;
	nested->Setup(nestedEye, worldToView, coords, mirrored, PortalDepth + 1, entry.Pieces, clipPlane);
	Device->SetSceneFrame(&nested->Frame);
	nested->Process();
}
