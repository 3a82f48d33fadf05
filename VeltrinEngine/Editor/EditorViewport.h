#pragma once

#include "Utils/Vec.h"
#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class UActor;
class ULevel;
class UModel;

// The colours a view draws with; the editor reads them from the game's ini.
struct EditorViewColors
{
	Colorf Background;
	Colorf Line;      // the BSP polygons' edges
	Colorf Frame;     // the frame along the view's edges
	Colorf Grid;      // the 2D views' grid
	Colorf Actor;     // an actor's mark
	Colorf Selection; // the selected actor's outline

	static EditorViewColors Defaults();
	// The views' names and notes: white on a dark background, near black on a light one.
	Colorf Label() const;
};

enum class EditorViewKind
{
	Perspective, // the 3D view from a camera
	Top,         // looking down: x to the right, y downwards
	Front,       // looking along +y: x to the right, z upwards
	Side,        // looking along -x: y to the right, z upwards
};

// One view of the loaded map: the 3D view from a camera moved with the mouse and keys, the scene with the
// BSP polygons' outlines over it, or a 2D view that draws a grid and the map's BSP polygons as lines,
// panned by dragging and zoomed with the wheel. Every view marks the level's actors, the selected one
// outlined, and a click on a mark reports that actor. Each view shows its name in its top left corner and
// a frame around it.
class EditorViewport : public Widget
{
public:
	EditorViewport(Widget* parent, EditorViewKind kind);

	// The level whose BSP the view shows (null: none); the 2D views fit it, the 3D view starts at the
	// level's first player start (else the middle of the map) looking along +x.
	void SetLevel(ULevel* level);

	EditorViewKind GetKind() const { return Kind; }
	bool HasLevel() const { return ShownLevel != nullptr; }
	// Under the view's name while it shows no level.
	static constexpr const char* NoLevelText = "No level loaded";
	static std::string KindName(EditorViewKind kind);
	// The polygon edges of the BSP, world coordinates.
	const std::vector<std::pair<vec3, vec3>>& GetEdges() const { return Edges; }

	// The 3D camera: yaw and pitch in radians, yaw 0 along +x, pitch up positive.
	vec3 CameraLocation = vec3(0.0f);
	float CameraYaw = 0.0f;
	float CameraPitch = 0.0f;
	float FieldOfView = 90.0f;
	// Draws the 3D view's scene from the camera onto the canvas, under the polygons' outlines; false when
	// it cannot (no scene renderer for this canvas, no map).
	std::function<bool(EditorViewport& view, Canvas* canvas)> DrawScene;
	// The 2D views: the world point at the view's centre, and content units per world unit.
	vec3 ViewCenter = vec3(0.0f);
	double ViewScale = 0.1;

	// The point a world position lands on in the view (content units); false when it is behind the 3D camera.
	bool Project(const vec3& world, Point& out) const;
	// Moves the 3D camera: forward along the view and to the right, in world units; turns in radians.
	void MoveCamera(float forward, float right, float up);
	void TurnCamera(float yaw, float pitch);

	// The default colours.
	static const Colorf BackgroundColor;
	static const Colorf LineColor;
	static const Colorf FrameColor;
	EditorViewColors Colors = EditorViewColors::Defaults();

	// A click (a press and release without dragging) of the left button while ClickSelects: the actor
	// whose mark is under the pointer, or null.
	std::function<void(EditorViewport& view, UActor* actor)> OnActorClicked;
	bool ClickSelects = true;
	UActor* Selected = nullptr;
	// The actor whose mark lies nearest the point, within MarkPickDistance units; null when none.
	UActor* ActorAt(const Point& pos) const;
	static constexpr double MarkSize = 7.0;
	static constexpr double MarkPickDistance = 8.0;
	// The actors the views mark: those of the level's list that are not being deleted.
	std::vector<UActor*> ShownActors() const;
	// The world distance between two grid lines of a 2D view at its scale; 0 for the 3D view.
	double GridSpacing() const;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	bool OnMouseWheel(const Point& pos, InputKey key) override;
	void OnKeyDown(InputKey key) override;
	void OnGeometryChanged() override;

private:
	void FitView();
	vec3 ToView(const vec3& world) const;
	void DrawLine3D(Canvas* canvas, vec3 a, vec3 b, const Colorf& color) const;

	EditorViewKind Kind;
	ULevel* ShownLevel = nullptr;
	std::vector<std::pair<vec3, vec3>> Edges;
	vec3 BoundsMin = vec3(0.0f);
	vec3 BoundsMax = vec3(0.0f);
	bool HasBounds = false;
	void DrawGrid(Canvas* canvas) const;

	bool Dragging = false;
	bool DragMoved = false;
	Point LastDrag;
	Point PressPos;
};
