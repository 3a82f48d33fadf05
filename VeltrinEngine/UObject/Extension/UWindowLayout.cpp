/*
 * Turns the positions and sizes that setters record into each window's Width, Height, AbsoluteX
 * and AbsoluteY. ConfigureTree is the pass that does it, parent before child: it places the
 * window, raises ConfigurationChanged if the window is marked, sizes children that have no
 * configured size, then descends. The size queries feed that step, and a hard-coded dimension wins
 * over whatever ParentRequestedPreferredSize answers. Coordinate conversion and the hit test read
 * the placements of the last pass, so they do not see a SetPos until the next one.
 */
#include "UObject/Extension/UWindow.h"

#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Mat.h"

#include <algorithm>

namespace
{
	using WindowSystem::Nearest;

	// Without the null test, a null window would count as the root while no engine root exists.
	bool IsEngineRoot(UWindow* window)
	{
		return window && window == static_cast<UWindow*>(WindowSystem::GetEngineRoot());
	}

	// The width that children of parent spread over with full horizontal alignment.
	float FullWidthOf(UWindow* parent)
	{
		return IsEngineRoot(parent) ? WindowSystem::GetUIWidescreenWidth() : parent->Width();
	}
}

// Needs no reconfigure mark, because PlaceInParent reads X and Y again in each pass over a visible
// window.
void UWindow::SetPos(float x, float y)
{
	X() = x;
	Y() = y;
}

// Width itself stays as it is until SizeChild or ConfigureChild next runs on this window.
void UWindow::SetWidth(float w)
{
	hardcodedWidth() = w;
	WidthSet = true;
	bNeedsReconfigure() = true;
}

void UWindow::SetHeight(float h)
{
	hardcodedHeight() = h;
	HeightSet = true;
	bNeedsReconfigure() = true;
}

void UWindow::SetSize(float w, float h)
{
	SetWidth(w);
	SetHeight(h);
}

void UWindow::SetConfiguration(float x, float y, float w, float h)
{
	SetPos(x, y);
	SetWidth(w);
	SetHeight(h);
}

void UWindow::ResetWidth()
{
	WidthSet = false;
	bNeedsReconfigure() = true;
}

void UWindow::ResetHeight()
{
	HeightSet = false;
	bNeedsReconfigure() = true;
}

void UWindow::ResetSize()
{
	WidthSet = false;
	HeightSet = false;
	bNeedsReconfigure() = true;
}

// Precedence runs upwards: the arguments, then a hard-coded size, then full alignment (3), which
// overrides both.
void UWindow::ConfigureChild(float x, float y, float w, float h)
{
	if (WidthSet)
		w = hardcodedWidth();
	if (HeightSet)
		h = hardcodedHeight();
	if (UWindow* parent = parentOwner())
	{
		// With a parent 200 wide and margins 10 and 20 the width becomes 170. x is 0 because
		// PlaceInParent adds the left margin itself.
		if (winHAlign() == 3)
		{
			w = std::max(0.0f, FullWidthOf(parent) - hMargin0() - hMargin1());
			x = 0.0f;
		}
		if (winVAlign() == 3)
		{
			h = std::max(0.0f, parent->Height() - vMargin0() - vMargin1());
			y = 0.0f;
		}
		// An explicitly placed window is no longer centred.
		if (winHAlign() == 1)
			winHAlign() = 0;
		if (winVAlign() == 1)
			winVAlign() = 0;
	}
	X() = x;
	Y() = y;
	// Stops ConfigureTree from replacing this size with the preferred one through SizeChild.
	bConfigured() = true;
	Width() = w;
	Height() = h;
	bNeedsReconfigure() = true;
}

void UWindow::SetWindowAlignments(uint8_t horizontal, uint8_t vertical, std::optional<float> left, std::optional<float> top,
	std::optional<float> right, std::optional<float> bottom)
{
	winHAlign() = horizontal;
	winVAlign() = vertical;
	if (left)
		hMargin0() = *left;
	if (top)
		vMargin0() = *top;
	// A missing right margin copies a given left one, so left 5 alone sets both to 5; with neither
	// given the old margin stays. Bottom follows top in the same way.
	if (right || left)
		hMargin1() = right ? *right : *left;
	if (bottom || top)
		vMargin1() = bottom ? *bottom : *top;
}

float UWindow::QueryPreferredWidth(float height)
{
	float w;
	if (WidthSet)
	{
		w = hardcodedWidth();
	}
	else
	{
		UTexture* background = Background();
		// The background's size is only the starting value; ParentRequestedPreferredSize takes it
		// by reference and may replace it.
		w = background ? static_cast<float>(background->USize()) : 0.0f;
		ParentRequestedPreferredSize(false, w, true, height);
	}
	lastQueryWidth() = w;
	return w;
}

float UWindow::QueryPreferredHeight(float width)
{
	float h;
	if (HeightSet)
	{
		h = hardcodedHeight();
	}
	else
	{
		UTexture* background = Background();
		h = background ? static_cast<float>(background->VSize()) : 0.0f;
		ParentRequestedPreferredSize(true, width, false, h);
	}
	lastQueryHeight() = h;
	return h;
}

void UWindow::QueryPreferredSize(float& width, float& height)
{
	// With one dimension hard-coded the request still runs for the other, and its answer for the
	// fixed one is overwritten below. Without a background the caller's incoming values are the
	// starting values.
	if (!WidthSet || !HeightSet)
	{
		if (UTexture* background = Background())
		{
			width = static_cast<float>(background->USize());
			height = static_cast<float>(background->VSize());
		}
		ParentRequestedPreferredSize(false, width, false, height);
	}
	if (WidthSet)
		width = hardcodedWidth();
	if (HeightSet)
		height = hardcodedHeight();
	lastQueryWidth() = width;
	lastQueryHeight() = height;
}

// Marks each ancestor before asking it, and stops at the first that answers true. Each is told of
// the window that asked, not of the child the request came through.
void UWindow::AskParentForReconfigure()
{
	WalkGuard guard;
	for (UWindow* ancestor = parentOwner(); ancestor; ancestor = ancestor->parentOwner())
	{
		guard.Step();
		ancestor->bNeedsReconfigure() = true;
		if (ancestor->ChildRequestedReconfiguration(this))
			break;
	}
}

void UWindow::AskParentToShowArea(std::optional<float> x, std::optional<float> y, std::optional<float> width, std::optional<float> height)
{
	if (UWindow* parent = parentOwner())
		parent->ChildRequestedShowArea(this, x.value_or(X()), y.value_or(Y()), width.value_or(Width()), height.value_or(Height()));
}

namespace
{
	// Adds the placements of the window and its ancestors below the topmost window, times sign.
	void AddPlacements(UWindow* window, float sign, float& x, float& y)
	{
		// The topmost window's own placement is left out, since it is relative to the viewport;
		// sums are therefore in the topmost window's coordinates.
		UWindow::WalkGuard guard;
		for (; window && window->parentOwner(); window = window->parentOwner())
		{
			guard.Step();
			x += sign * window->AbsoluteX;
			y += sign * window->AbsoluteY;
		}
	}
}

void UWindow::ConvertCoordinates(UWindow* from, float x, float y, UWindow* to, float& outX, float& outY)
{
	// Without both windows there is nothing to convert between; the caller's values stay.
	if (!from || !to)
		return;
	// Goes up to the topmost window and down again: x 80 in a window placed at 30 is 110 there,
	// and 10 in a window placed at 100.
	AddPlacements(from, 1.0f, x, y);
	AddPlacements(to, -1.0f, x, y);
	outX = x;
	outY = y;
}

bool UWindow::ConvertVectorToCoordinates(const vec3& location, float& x, float& y)
{
	const WindowSystem::SceneMatrices& scene = WindowSystem::CurrentSceneMatrices();
	vec4 view = scene.View * vec4(location.x, location.y, location.z, 1.0f);
	// Rejects points behind the viewer or less than one unit in front, before the division by
	// clip.w. x and y are untouched on this path, but are written when the point merely falls
	// outside the window.
	if (view.z < 1.0f)
		return false;
	vec4 clip = scene.Projection * view;
	URootWindow* root = GetRootWindow();
	if (!root)
		return false;
	float w = WindowSystem::GetViewportWidth();
	float h = WindowSystem::GetViewportHeight();
	float invW = 1.0f / clip.w;
	// Maps -1..1 to the virtual screen: 0.5 on a virtual width of 640 gives 1.5 * 0.5 * 640 = 480.
	float sx = (clip.x * invW + 1.0f) * w * 0.5f * WindowSystem::GetUIVirtualWidth() / w;
	float sy = (clip.y * invW + 1.0f) * h * 0.5f * WindowSystem::GetUIVirtualHeight() / h;
	ConvertCoordinates(root, sx, sy, this, x, y);
	return x >= 0.0f && x < Width() && y >= 0.0f && y < Height();
}

bool UWindow::IsPointInWindow(float x, float y)
{
	// The right and bottom edges are outside, so adjoining windows never both claim a point on
	// their shared edge.
	return x >= 0.0f && x < Width() && y >= 0.0f && y < Height();
}

// Searches the whole tree from the topmost window, not just below this one. Siblings are tried
// from the last, which is on top, and a hit is final: the search goes down into it and never
// returns to windows beneath. If no child is hit, the parent reached so far is the answer.
UWindow* UWindow::FindWindow(float x, float y, float& outX, float& outY)
{
	UWindow* topmost = GetTopmostWindow();
	ConvertCoordinates(this, x, y, topmost, x, y);
	UWindow* parent = topmost;
	UWindow* child = topmost->lastChild();
	WalkGuard guard;
	while (child)
	{
		guard.Step();
		if (child->bIsVisible() && child->AbsoluteX <= x && x < child->AbsoluteX + child->Width() && child->AbsoluteY <= y &&
			y < child->AbsoluteY + child->Height())
		{
			x -= child->AbsoluteX;
			y -= child->AbsoluteY;
			if (!child->firstChild() && !child->lastChild())
			{
				outX = x;
				outY = y;
				return child;
			}
			parent = child;
			child = child->lastChild();
		}
		else
		{
			child = child->prevSibling();
		}
	}
	outX = x;
	outY = y;
	return parent;
}

void UWindow::PlaceInParent(UWindow* parent)
{
	uint8_t hAlign = winHAlign();
	uint8_t vAlign = winVAlign();
	float pw = parent->Width();
	float ph = parent->Height();
	bool parentIsRoot = IsEngineRoot(parent);
	if (hAlign == 3 || vAlign == 3)
	{
		float nx = X(), ny = Y(), nw = Width(), nh = Height();
		if (hAlign == 3)
		{
			nw = std::max(0.0f, (parentIsRoot ? WindowSystem::GetUIWidescreenWidth() : pw) - hMargin0() - hMargin1());
			nx = 0.0f;
		}
		if (vAlign == 3)
		{
			nh = std::max(0.0f, ph - vMargin0() - vMargin1());
			ny = 0.0f;
		}
		X() = nx;
		Y() = ny;
		// Marks the window only on a real change of size; otherwise ConfigurationChanged would be
		// raised in every pass.
		if (nw != Width() || nh != Height())
		{
			Width() = nw;
			Height() = nh;
			bNeedsReconfigure() = true;
		}
	}

	// The root's children use the whole widened width, shifted left so that it stays centred on the root.
	float dx = 0.0f;
	if (parentIsRoot)
	{
		// Root 640 wide, widescreen 860: d is 220, dx -110 and pw 860. A centred window of 100
		// gets 380 - 110 = 270, the same as on the bare root, while a left-aligned one starts at
		// -110.
		float d = WindowSystem::GetUIWidescreenWidth() - pw;
		if (d >= 0.0f)
		{
			dx = -Nearest(d * 0.5f);
			pw += d;
		}
	}

	float w = Width(), h = Height();
	float x = 0.0f, y = 0.0f;
	switch (hAlign)
	{
	case 0: case 3: x = hMargin0() + X(); break;
	case 1: x = (pw - w) * 0.5f + X(); break;
	// X counts inwards from the right edge: parent 200, margin 10, width 50 and X 5 give 135.
	case 2: x = pw - hMargin1() - w - X(); break;
	default: break;
	}
	switch (vAlign)
	{
	case 0: case 3: y = vMargin0() + Y(); break;
	case 1: y = (ph - h) * 0.5f + Y(); break;
	case 2: y = ph - vMargin1() - h - Y(); break;
	default: break;
	}
	AbsoluteX = x + dx;
	AbsoluteY = y;
}

void UWindow::SizeChild(UWindow* child)
{
	float w = child->hardcodedWidth();
	float h = child->hardcodedHeight();
	// The other dimension given to the single queries is 1, not the hard-coded value.
	if (child->WidthSet)
		h = child->QueryPreferredHeight(1.0f);
	else if (child->HeightSet)
		w = child->QueryPreferredWidth(1.0f);
	else
		child->QueryPreferredSize(w, h);
	child->Width() = w;
	child->Height() = h;
	// Lets the child lay out its own content for the new size when the pass reaches it.
	child->bNeedsReconfigure() = true;
}

void UWindow::ConfigureTree()
{
	// A hidden window keeps its marks, and its WindowReady waits until a pass finds it visible.
	if (!bIsVisible())
		return;
	TreeDepthScope depth;
	if (UWindow* parent = parentOwner())
	{
		PlaceInParent(parent);
	}
	else
	{
		float vw = WindowSystem::GetUIVirtualWidth();
		float vh = WindowSystem::GetUIVirtualHeight();
		float s = WindowSystem::GetUIScale();
		// ConfigureChild marks the window, so it is called only when the virtual screen size
		// differs.
		if (Width() != vw || Height() != vh)
			ConfigureChild(0.0f, 0.0f, vw, vh);
		// The virtual screen is centred horizontally in the viewport and starts at its top.
		AbsoluteX = Nearest((WindowSystem::GetViewportWidth() - vw * s) * 0.5f) / s;
		AbsoluteY = 0.0f;
	}

	bool needs = bNeedsReconfigure();
	if (needs)
	{
		// Cleared before the event, so that a mark set by the handler survives for the next pass;
		// needs keeps the old value for the children.
		bNeedsReconfigure() = false;
		ConfigurationChanged();
	}

	// All children get their sizes before any of them is laid out. A child that is not ready yet
	// is sized even when this window was not marked.
	ForEachChild([&](UWindow* child) {
		if ((needs || child->NeedsWindowReady) && !child->bConfigured())
			SizeChild(child);
	});
	ForEachChild([](UWindow* child) { child->ConfigureTree(); });

	// Comes after the children's passes, so visible children are ready before their parent.
	if (NeedsWindowReady)
	{
		NeedsWindowReady = false;
		WindowReady();
	}
}
