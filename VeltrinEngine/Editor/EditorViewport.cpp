/*
 * Draws a level as outlines of its BSP polygons plus a square mark per actor, either through a
 * movable 3D camera or flat along two world axes, and turns mouse and key input into camera moves,
 * panning, zooming and actor picks. Handing over a level builds the edge list and its bounds once;
 * painting afterwards only projects those stored edges, while actors are read afresh from the
 * level each time. Painting and picking share one projection and one actor filter, so what is
 * clicked agrees with what is drawn. The 3D view uses the camera's location, yaw and pitch; the
 * flat views use a centre and a scale instead.
 */
#include "Editor/EditorViewport.h"

#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "Utils/Mat.h"
#include "VeltrinWidgets/Core/Canvas.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The distance at which a view of this width spans its field of view, from the tangent the scene's
	// projection takes, so that the lines lie on the scene the device draws.
	double FocalLength(double width, float fieldOfView)
	{
		// With a width of 800 and a half-angle tangent of 1 the result is 400, so a point as far
		// to the side as it is ahead lands on the view's edge.
		return width * 0.5 / PerspectiveFromFov(fieldOfView, 1.0f, 1.0f, ZeroPositiveW).TanHalfFov;
	}
}

const Colorf EditorViewport::BackgroundColor = Colorf(0.11f, 0.11f, 0.14f, 1.0f);
const Colorf EditorViewport::LineColor = Colorf(0.35f, 0.75f, 1.0f, 1.0f);
const Colorf EditorViewport::FrameColor = Colorf(0.55f, 0.55f, 0.6f, 1.0f);

EditorViewColors EditorViewColors::Defaults()
{
	// The values are positional and must keep the order in which EditorViewColors takes them:
	// background, line, frame, grid, actor, selection.
	return { EditorViewport::BackgroundColor, EditorViewport::LineColor, EditorViewport::FrameColor, Colorf(0.2f, 0.2f, 0.25f, 1.0f),
		Colorf(1.0f, 0.75f, 0.25f, 1.0f), Colorf(1.0f, 0.2f, 0.85f, 1.0f) };
}

Colorf EditorViewColors::Label() const
{
	// The background's luminance (Rec. 709 weights) decides which of the two reads on it.
	float luminance = 0.2126f * Background.r + 0.7152f * Background.g + 0.0722f * Background.b;
	// The default background comes to a luminance of about 0.11 and so gets the white label.
	return luminance > 0.5f ? Colorf(0.05f, 0.05f, 0.08f, 1.0f) : Colorf(1.0f, 1.0f, 1.0f, 1.0f);
}

namespace
{
	// Nearest depth that is projected; it also keeps the divisions by depth away from zero.
	constexpr float NearPlane = 1.0f;
	constexpr float MoveStep = 64.0f;
	constexpr float TurnStep = 0.08f;
	// Radians, just under a quarter turn (about 1.571), so the camera never tips over and its up
	// axis keeps a positive z part.
	constexpr float MaxPitch = 1.55f;

	// The two world axes a 2D view shows, to the right and downwards, with their signs.
	struct PlaneAxes
	{
		int Right;
		float RightSign;
		int Down;
		float DownSign;
	};

	// Front and Side carry a sign of -1 for z because screen y grows downwards while greater
	// heights must appear further up. Top shows x to the right and y downwards; the 3D kind gets
	// the same axes, but its projection does not use them.
	PlaneAxes AxesOf(EditorViewKind kind)
	{
		switch (kind)
		{
		case EditorViewKind::Front: return { 0, 1.0f, 2, -1.0f };
		case EditorViewKind::Side: return { 1, 1.0f, 2, -1.0f };
		default: return { 0, 1.0f, 1, 1.0f };
		}
	}

	float Axis(const vec3& v, int axis)
	{
		return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
	}
}

EditorViewport::EditorViewport(Widget* parent, EditorViewKind kind) : Widget(parent), Kind(kind)
{
}

std::string EditorViewport::KindName(EditorViewKind kind)
{
	switch (kind)
	{
	case EditorViewKind::Perspective: return "3D";
	case EditorViewKind::Top: return "Top";
	case EditorViewKind::Front: return "Front";
	case EditorViewKind::Side: return "Side";
	}
	return {};
}

void EditorViewport::SetLevel(ULevel* level)
{
	Edges.clear();
	HasBounds = false;
	ShownLevel = level;
	// The selection points into the level shown before, so it must not outlive the change.
	Selected = nullptr;
	UModel* model = level ? level->Model : nullptr;
	if (model)
	{
		// Every polygon of every node, closed; indices that lead outside the model's arrays are skipped,
		// so a damaged map draws what it can.
		for (const BspNode& node : model->Nodes)
		{
			std::vector<vec3> polygon;
			for (int32_t i = 0; i < int32_t(node.VertexCount); i++)
			{
				const BspVert* vert = model->VertAt(node.FirstVertex + i);
				const vec3* point = vert ? model->PointAt(vert->Point) : nullptr;
				if (point && std::isfinite(point->x) && std::isfinite(point->y) && std::isfinite(point->z))
					polygon.push_back(*point);
			}
			// Skipped points leave the rest joined: four vertices with one bad index become a
			// closed triangle. A single point makes no line.
			if (polygon.size() < 2)
				continue;
			for (size_t i = 0; i < polygon.size(); i++)
			{
				const vec3& a = polygon[i];
				const vec3& b = polygon[(i + 1) % polygon.size()];
				Edges.emplace_back(a, b);
				if (!HasBounds)
				{
					// The first point seeds both corners; growing from a zero box would wrongly
					// take in the world's origin. Taking only a is enough below, since the closed
					// loop makes every point a start once.
					BoundsMin = BoundsMax = a;
					HasBounds = true;
				}
				BoundsMin = vec3(std::min(BoundsMin.x, a.x), std::min(BoundsMin.y, a.y), std::min(BoundsMin.z, a.z));
				BoundsMax = vec3(std::max(BoundsMax.x, a.x), std::max(BoundsMax.y, a.y), std::max(BoundsMax.z, a.z));
			}
		}
	}

	// The middle of the map is the fallback; the first PlayerStart in the actor list takes its
	// place where there is one.
	CameraLocation = HasBounds ? (BoundsMin + BoundsMax) * 0.5f : vec3(0.0f);
	CameraYaw = 0.0f;
	CameraPitch = 0.0f;
	if (level)
	{
		for (UActor* actor : level->Actors)
		{
			if (actor && actor->IsA(NameString("PlayerStart")))
			{
				CameraLocation = actor->Location();
				break;
			}
		}
	}
	// Needs the new bounds, so it comes after the polygons have been read.
	FitView();
	Update();
}

void EditorViewport::FitView()
{
	if (!HasBounds)
	{
		ViewCenter = vec3(0.0f);
		ViewScale = 0.1;
		return;
	}
	ViewCenter = (BoundsMin + BoundsMax) * 0.5f;
	PlaneAxes axes = AxesOf(Kind);
	// At least one world unit, so a map that is flat along an axis does not divide by zero.
	double width = std::max(double(Axis(BoundsMax, axes.Right) - Axis(BoundsMin, axes.Right)), 1.0);
	double height = std::max(double(Axis(BoundsMax, axes.Down) - Axis(BoundsMin, axes.Down)), 1.0);
	Size size = GetSize();
	// The tighter axis decides. A 420 by 440 view of a map 2000 by 1000 gives min(400 / 2000, 400
	// / 1000) = 0.2 screen units per world unit. A view smaller than the margins gives no positive
	// scale and falls back to 0.1, as other methods divide by ViewScale.
	double scale = std::min((size.width - 20.0) / width, (size.height - 40.0) / height);
	ViewScale = scale > 0.0 ? scale : 0.1;
}

void EditorViewport::OnGeometryChanged()
{
	// The fit depends on the widget's size; refitting replaces any panning and zooming done
	// before.
	FitView();
}

vec3 EditorViewport::ToView(const vec3& world) const
{
	// The view's axes: x to the right, y downwards, z forwards.
	float cy = std::cos(CameraYaw), sy = std::sin(CameraYaw);
	float cp = std::cos(CameraPitch), sp = std::sin(CameraPitch);
	// With yaw and pitch at zero the camera looks along +x, with +y to the right and +z up: from
	// the origin, the point (100, 10, 5) becomes (10, -5, 100).
	vec3 forward(cp * cy, cp * sy, sp);
	vec3 right(-sy, cy, 0.0f);
	vec3 up(-sp * cy, -sp * sy, cp);
	vec3 d = world - CameraLocation;
	return vec3(dot(d, right), -dot(d, up), dot(d, forward));
}

// False only in the 3D view, for a point nearer than the near plane or behind the camera; out is
// then left untouched. A point outside the widget's rectangle still succeeds.
bool EditorViewport::Project(const vec3& world, Point& out) const
{
	Size size = GetSize();
	if (Kind == EditorViewKind::Perspective)
	{
		vec3 view = ToView(world);
		if (view.z < NearPlane)
			return false;
		double focal = FocalLength(size.width, FieldOfView);
		out = Point(size.width * 0.5 + view.x / view.z * focal, size.height * 0.5 + view.y / view.z * focal);
		return true;
	}
	PlaneAxes axes = AxesOf(Kind);
	out = Point(size.width * 0.5 + (Axis(world, axes.Right) - Axis(ViewCenter, axes.Right)) * axes.RightSign * ViewScale,
		size.height * 0.5 + (Axis(world, axes.Down) - Axis(ViewCenter, axes.Down)) * axes.DownSign * ViewScale);
	return true;
}

void EditorViewport::DrawLine3D(Canvas* canvas, vec3 a, vec3 b, const Colorf& color) const
{
	// Cut the segment at the near plane in view space, then project both ends.
	vec3 va = ToView(a), vb = ToView(b);
	if (va.z < NearPlane && vb.z < NearPlane)
		return;
	if (va.z < NearPlane || vb.z < NearPlane)
	{
		// Exactly one end is in front here, so the divisor cannot be zero. Depths of -3 and 5 give
		// t = 4 / 8 = 0.5 and a cut at depth 1. Projecting the end behind the camera instead would
		// mirror it across the view.
		float t = (NearPlane - va.z) / (vb.z - va.z);
		vec3 cut = va + (vb - va) * t;
		(va.z < NearPlane ? va : vb) = cut;
	}
	Size size = GetSize();
	double focal = FocalLength(size.width, FieldOfView);
	Point pa(size.width * 0.5 + va.x / va.z * focal, size.height * 0.5 + va.y / va.z * focal);
	Point pb(size.width * 0.5 + vb.x / vb.z * focal, size.height * 0.5 + vb.y / vb.z * focal);
	canvas->Line(pa, pb, color);
}

std::vector<UActor*> EditorViewport::ShownActors() const
{
	std::vector<UActor*> actors;
	if (!ShownLevel)
		return actors;
	for (UActor* actor : ShownLevel->Actors)
	{
		// Actors marked deleted can still be in the level's list; they are neither drawn nor
		// picked.
		if (actor && !actor->bDeleteMe())
			actors.push_back(actor);
	}
	return actors;
}

UActor* EditorViewport::ActorAt(const Point& pos) const
{
	UActor* nearest = nullptr;
	double best = MarkPickDistance;
	for (UActor* actor : ShownActors())
	{
		Point at;
		if (!Project(actor->Location(), at))
			continue;
		// The larger of the two offsets makes the pick area a square, like the marks.
		double distance = std::max(std::abs(at.x - pos.x), std::abs(at.y - pos.y));
		// On a tie the later actor wins, which is the one painted on top.
		if (distance <= best)
		{
			best = distance;
			nearest = actor;
		}
	}
	return nearest;
}

double EditorViewport::GridSpacing() const
{
	if (Kind == EditorViewKind::Perspective)
		return 0.0;
	// Powers of two from 16 world units, the first whose lines lie at least 12 units apart on screen.
	double spacing = 16.0;
	// At a scale of 0.1, 16 units would be 1.6 apart on screen; doubling stops at 128, which gives
	// 12.8. The upper limit ends the loop at very small scales.
	while (spacing * ViewScale < 12.0 && spacing < 1048576.0)
		spacing *= 2.0;
	return spacing;
}

void EditorViewport::DrawGrid(Canvas* canvas) const
{
	Size size = GetSize();
	PlaneAxes axes = AxesOf(Kind);
	double spacing = GridSpacing();
	// The world range each axis shows, and a line at every multiple of the spacing inside it.
	auto drawLines = [&](int axis, float sign, double extent, bool vertical) {
		double center = Axis(ViewCenter, axis);
		double half = extent * 0.5 / ViewScale;
		// An extent of 400 at scale 0.1 around centre 0 covers -2000 to 2000; with a spacing of
		// 128 that is k from -15 to 15. The range is symmetric about the centre, so the sign
		// matters only for the position.
		double first = std::ceil((center - half) / spacing), last = std::floor((center + half) / spacing);
		for (double k = first; k <= last && k - first < 1000.0; k += 1.0)
		{
			double at = extent * 0.5 + (k * spacing - center) * sign * ViewScale;
			if (vertical)
				canvas->FillRect(Rect(std::floor(at), 0.0, 1.0, size.height), Colors.Grid);
			else
				canvas->FillRect(Rect(0.0, std::floor(at), size.width, 1.0), Colors.Grid);
		}
	};
	drawLines(axes.Right, axes.RightSign, size.width, true);
	drawLines(axes.Down, axes.DownSign, size.height, false);
}

void EditorViewport::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	canvas->PushClip(Rect(0.0, 0.0, size.width, size.height));
	canvas->FillRect(Rect(0.0, 0.0, size.width, size.height), Colors.Background);
	if (Kind == EditorViewKind::Perspective)
	{
		// The scene where a renderer draws it, and the polygons' outlines over it.
		if (DrawScene)
			DrawScene(*this, canvas);
		for (const auto& [a, b] : Edges)
			DrawLine3D(canvas, a, b, Colors.Line);
	}
	else
	{
		DrawGrid(canvas);
		for (const auto& [a, b] : Edges)
		{
			Point pa, pb;
			// The result can be ignored, as a flat view projects every point.
			Project(a, pa);
			Project(b, pb);
			canvas->Line(pa, pb, Colors.Line);
		}
	}
	// A square mark on every actor; the selected one framed.
	for (UActor* actor : ShownActors())
	{
		Point at;
		if (!Project(actor->Location(), at))
			continue;
		double half = MarkSize * 0.5;
		canvas->FillRect(Rect(at.x - half, at.y - half, MarkSize, MarkSize), Colors.Actor);
		if (actor == Selected)
		{
			// The frame's bars are 2 thick and start 4 outside the mark, leaving a gap of 2 around
			// it.
			double outer = half + 4.0;
			canvas->FillRect(Rect(at.x - outer, at.y - outer, 2.0 * outer, 2.0), Colors.Selection);
			canvas->FillRect(Rect(at.x - outer, at.y + outer - 2.0, 2.0 * outer, 2.0), Colors.Selection);
			canvas->FillRect(Rect(at.x - outer, at.y - outer, 2.0, 2.0 * outer), Colors.Selection);
			canvas->FillRect(Rect(at.x + outer - 2.0, at.y - outer, 2.0, 2.0 * outer), Colors.Selection);
		}
	}
	Colorf label = Colors.Label();
	canvas->DrawText(GetStyleFont(), Point(6.0, 16.0), KindName(Kind), label);
	if (!ShownLevel)
		canvas->DrawText(GetStyleFont(), Point(6.0, 34.0), NoLevelText, label);
	canvas->PopClip();

	// The frame along the view's edges.
	canvas->FillRect(Rect(0.0, 0.0, size.width, 1.0), Colors.Frame);
	canvas->FillRect(Rect(0.0, size.height - 1.0, size.width, 1.0), Colors.Frame);
	canvas->FillRect(Rect(0.0, 0.0, 1.0, size.height), Colors.Frame);
	canvas->FillRect(Rect(size.width - 1.0, 0.0, 1.0, size.height), Colors.Frame);
}

void EditorViewport::MoveCamera(float forward, float right, float up)
{
	float cy = std::cos(CameraYaw), sy = std::sin(CameraYaw);
	float cp = std::cos(CameraPitch), sp = std::sin(CameraPitch);
	// Forward follows the pitch, sideways stays level, and up is the world's z whatever the camera
	// looks at.
	CameraLocation = CameraLocation + vec3(cp * cy, cp * sy, sp) * forward + vec3(-sy, cy, 0.0f) * right + vec3(0.0f, 0.0f, up);
	Update();
}

void EditorViewport::TurnCamera(float yaw, float pitch)
{
	// Wraps the yaw to within half a turn either way, so long turning does not cost float
	// precision: 3.1 + 0.08 becomes about -3.103.
	CameraYaw = std::remainder(CameraYaw + yaw, 6.2831853f);
	CameraPitch = std::clamp(CameraPitch + pitch, -MaxPitch, MaxPitch);
	Update();
}

bool EditorViewport::OnMouseDown(const Point& pos, InputKey key)
{
	SetFocus();
	if (key == InputKey::LeftMouse || key == InputKey::RightMouse)
	{
		Dragging = true;
		DragMoved = false;
		LastDrag = PressPos = pos;
		SetPointerCapture();
	}
	return true;
}

bool EditorViewport::OnMouseUp(const Point& pos, InputKey key)
{
	if (Dragging && (key == InputKey::LeftMouse || key == InputKey::RightMouse))
	{
		Dragging = false;
		ReleasePointerCapture();
		// A press and release in place is a click, which picks the actor under it.
		if (key == InputKey::LeftMouse && !DragMoved && ClickSelects && OnActorClicked)
			OnActorClicked(*this, ActorAt(pos));
	}
	return true;
}

void EditorViewport::OnMouseMove(const Point& pos)
{
	if (!Dragging)
		return;
	// Small jitter under 3 units still counts as a click. LastDrag stays at the press until then,
	// so the first real step includes the whole distance and nothing is lost.
	if (!DragMoved && std::max(std::abs(pos.x - PressPos.x), std::abs(pos.y - PressPos.y)) < 3.0)
		return;
	DragMoved = true;
	double dx = pos.x - LastDrag.x, dy = pos.y - LastDrag.y;
	LastDrag = pos;
	if (Kind == EditorViewKind::Perspective)
	{
		// Screen y grows downwards, so dy is negated: dragging up by 100 raises the pitch by 0.5
		// radians.
		TurnCamera(float(dx) * 0.005f, float(-dy) * 0.005f);
		return;
	}
	// Dragging moves the map with the pointer.
	PlaneAxes axes = AxesOf(Kind);
	float values[3] = { ViewCenter.x, ViewCenter.y, ViewCenter.z };
	// The centre moves against the pointer: at a scale of 0.5, dragging 10 to the right takes 20
	// world units off it, and the map shifts 10 on screen.
	values[axes.Right] -= float(dx / ViewScale) * axes.RightSign;
	values[axes.Down] -= float(dy / ViewScale) * axes.DownSign;
	ViewCenter = vec3(values[0], values[1], values[2]);
	Update();
}

bool EditorViewport::OnMouseWheel(const Point&, InputKey key)
{
	bool in = key == InputKey::MouseWheelUp;
	if (Kind == EditorViewKind::Perspective)
		MoveCamera(in ? MoveStep : -MoveStep, 0.0f, 0.0f);
	else
	{
		// 1.25 and 0.8 are reciprocals, so one notch in and one out restore the scale, except at
		// the limits, which keep it positive.
		ViewScale = std::clamp(ViewScale * (in ? 1.25 : 0.8), 1e-4, 1e3);
		Update();
	}
	return true;
}

void EditorViewport::OnKeyDown(InputKey key)
{
	if (Kind != EditorViewKind::Perspective)
		return;
	switch (key)
	{
	case InputKey::Up: case InputKey::W: MoveCamera(MoveStep, 0.0f, 0.0f); break;
	case InputKey::Down: case InputKey::S: MoveCamera(-MoveStep, 0.0f, 0.0f); break;
	case InputKey::A: MoveCamera(0.0f, -MoveStep, 0.0f); break;
	case InputKey::D: MoveCamera(0.0f, MoveStep, 0.0f); break;
	case InputKey::Left: TurnCamera(-TurnStep, 0.0f); break;
	case InputKey::Right: TurnCamera(TurnStep, 0.0f); break;
	case InputKey::PageUp: case InputKey::E: MoveCamera(0.0f, 0.0f, MoveStep); break;
	case InputKey::PageDown: case InputKey::Q: MoveCamera(0.0f, 0.0f, -MoveStep); break;
	default: break;
	}
}
