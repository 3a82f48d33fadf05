/*
 * Holds the native side of two window classes: a viewport window that shows a rendered scene, and
 * a scroll area that moves a child seen through a clip window. The viewport setters only write
 * properties; its DrawWindow then hands the window to the renderer. The scroll area makes its
 * parts in InitWindow and keeps them in object properties, which the later methods read again
 * through ScrollParts. Visibility of the two scale managers decides the layout in
 * ConfigurationChanged, and DrawWindow copies the clip window's scroll position into the scales.
 */
#include "UObject/Extension/UWindow.h"

#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <cmath>

/////////////////////////////////////////////////////////////////////////////
// Viewport window

void UViewportWindow::EnableViewport(std::optional<bool> enable) { BoolValue(PropOffsets_ViewportWindow.bEnableViewport) = enable.value_or(true); }
void UViewportWindow::ClearZBuffer(std::optional<bool> clear) { BoolValue(PropOffsets_ViewportWindow.bClearZ) = clear.value_or(true); }
void UViewportWindow::ShowViewportActor(std::optional<bool> show) { BoolValue(PropOffsets_ViewportWindow.bShowActor) = show.value_or(true); }
void UViewportWindow::ShowWeapons(std::optional<bool> show) { BoolValue(PropOffsets_ViewportWindow.bShowWeapons) = show.value_or(true); }

void UViewportWindow::SetFOVAngle(std::optional<float> fov)
{
	// An absent angle leaves the property as it is, unlike the switches above, where an absent
	// argument means true. A given angle is stored without a range check.
	if (fov)
		Value<float>(PropOffsets_ViewportWindow.FOV) = *fov;
}

void UViewportWindow::SetViewportLocation(const vec3& location, std::optional<bool> enable)
{
	// The location is written in any case, but the viewport is switched on or off only when enable
	// is given; setting a location alone does not enable it.
	Value<vec3>(PropOffsets_ViewportWindow.Location) = location;
	if (enable)
		BoolValue(PropOffsets_ViewportWindow.bEnableViewport) = *enable;
}

void UViewportWindow::SetRotation(std::optional<Rotator> rotation)
{
	if (rotation)
		Value<Rotator>(PropOffsets_ViewportWindow.Rotation) = *rotation;
}

void UViewportWindow::SetRelativeLocation(std::optional<vec3> location)
{
	if (location)
		Value<vec3>(PropOffsets_ViewportWindow.relLocation) = *location;
}

void UViewportWindow::SetRelativeRotation(std::optional<Rotator> rotation)
{
	if (rotation)
		Value<Rotator>(PropOffsets_ViewportWindow.relRotation) = *rotation;
}

void UViewportWindow::SetViewportActor(std::optional<UObject*> actor, std::optional<bool> eyeLevel, std::optional<bool> enable)
{
	// An absent actor and a given null are different requests: the first keeps the current origin
	// actor, the second goes through the cast and is stored.
	if (actor)
		Value<UObject*>(PropOffsets_ViewportWindow.originActor) = UObject::Cast<UActor>(*actor);
	if (eyeLevel)
		BoolValue(PropOffsets_ViewportWindow.bUseEyeHeight) = *eyeLevel;
	if (enable)
		BoolValue(PropOffsets_ViewportWindow.bEnableViewport) = *enable;
}

void UViewportWindow::SetWatchActor(std::optional<UObject*> actor, std::optional<bool> eyeLevel)
{
	if (actor)
		Value<UObject*>(PropOffsets_ViewportWindow.watchActor) = UObject::Cast<UActor>(*actor);
	if (eyeLevel)
		BoolValue(PropOffsets_ViewportWindow.bWatchEyeHeight) = *eyeLevel;
}

void UViewportWindow::SetDefaultTexture(std::optional<UObject*> texture, std::optional<Color> color)
{
	if (texture)
		Value<UObject*>(PropOffsets_ViewportWindow.DefaultTexture) = UObject::Cast<UTexture>(*texture);
	if (color)
		Value<Color>(PropOffsets_ViewportWindow.DefaultColor) = *color;
}

void UViewportWindow::InitWindow()
{
	// Set before the base InitWindow, so that a different value chosen during that call is not
	// overwritten.
	BoolValue(PropOffsets_ViewportWindow.bClearZ) = true;
	UWindow::InitWindow();
}

void UViewportWindow::DrawWindow(UGC* gc)
{
	if (BoolValue(PropOffsets_ViewportWindow.bEnableViewport))
	{
		// Without a renderer the scene is skipped, and the window still goes through the base
		// drawing below. The scene comes first so that what the base draws lands after it.
		if (WindowRenderer* renderer = WindowSystem::GetWindowRenderer())
			renderer->DrawViewportWindowScene(this);
	}
	UWindow::DrawWindow(gc);
}

/////////////////////////////////////////////////////////////////////////////
// Scroll area

namespace
{
	// The parts of a scroll area as their classes; a part a script cleared is none.
	struct ScrollParts
	{
		// Reads the properties at construction and holds plain pointers, so each method makes its
		// own short-lived copy instead of keeping one across calls. The managers and buttons are
		// taken as plain UWindow because only base window calls are made on them here.
		explicit ScrollParts(UScrollAreaWindow* w)
			: Clip(UObject::Cast<UClipWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.ClipWindow))),
			  HMgr(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.hScaleMgr))),
			  VMgr(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.vScaleMgr))),
			  HScale(UObject::Cast<UScaleWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.hScale))),
			  VScale(UObject::Cast<UScaleWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.vScale))),
			  Left(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.LeftButton))),
			  Right(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.RightButton))),
			  Up(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.UpButton))),
			  Down(UObject::Cast<UWindow>(w->Value<UObject*>(PropOffsets_ScrollAreaWindow.DownButton)))
		{
		}
		UClipWindow* Clip;
		UWindow* HMgr;
		UWindow* VMgr;
		UScaleWindow* HScale;
		UScaleWindow* VScale;
		UWindow* Left;
		UWindow* Right;
		UWindow* Up;
		UWindow* Down;
	};

	void SetVisible(UWindow* window, bool visible)
	{
		if (window)
			window->bIsVisible() = visible;
	}

	void PreferredSize(UWindow* window, float& width, float& height)
	{
		// For a missing window the outputs keep their values, so callers must set them to 0
		// beforehand.
		if (window)
			window->QueryPreferredSize(width, height);
	}

	void Configure(UWindow* window, float x, float y, float width, float height)
	{
		if (window)
			window->ConfigureChild(x, y, width, height);
	}

	// A size truncated to whole units; sizes a script made infinite or NaN give 0 or the int limits.
	int32_t Truncate(float value)
	{
		// NaN is the one value unequal to itself. It has to be caught here because clamping does
		// not remove it, and converting it to an integer is undefined.
		if (!(value == value))
			return 0;
		// The bound is 2^31 - 128, the largest float below 2^31; a bound of 2147483647 would round
		// up to 2^31, which does not fit in int32_t. So 100.7 gives 100 and 3e9 gives 2147483520.
		return int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f));
	}

	void MoveTo(UWindow* window, float x, float y)
	{
		if (window)
			window->SetPos(x, y);
	}
}

void UScrollAreaWindow::InitWindow()
{
	// All four part classes are looked up before any part is made, so a missing one leaves no half-built area.
	PackageManager& packages = WindowSystem::GetPackages();
	auto find = [&](const char* name) {
		UClass* cls = packages.FindClass(NameString(name));
		if (!cls)
			Exception::Throw(std::string("ScrollAreaWindow cannot make its parts: no class ") + name);
		return cls;
	};
	UClass* clipClass = find("Extension.ClipWindow");
	UClass* managerClass = find("Extension.ScaleManagerWindow");
	UClass* scaleClass = find("Extension.ScaleWindow");
	UClass* buttonClass = find("Extension.ButtonWindow");

	// Returns a reference to the property itself, so that assigning to part(...) stores the window
	// in the object.
	auto part = [&](const PropertyDataOffset& offset) -> UObject*& { return Value<UObject*>(offset); };
	UClipWindow* clip = UObject::Cast<UClipWindow>(NewChild(clipClass, true));
	part(PropOffsets_ScrollAreaWindow.ClipWindow) = clip;
	UScaleManagerWindow* hMgr = UObject::Cast<UScaleManagerWindow>(NewChild(managerClass, true));
	part(PropOffsets_ScrollAreaWindow.hScaleMgr) = hMgr;
	UScaleManagerWindow* vMgr = UObject::Cast<UScaleManagerWindow>(NewChild(managerClass, true));
	part(PropOffsets_ScrollAreaWindow.vScaleMgr) = vMgr;
	// The scales are children of their managers, not of the scroll area, which is why
	// ConfigurationChanged places the managers and does not touch the scales.
	UScaleWindow* hScale = UObject::Cast<UScaleWindow>(hMgr->NewChild(scaleClass, true));
	part(PropOffsets_ScrollAreaWindow.hScale) = hScale;
	UScaleWindow* vScale = UObject::Cast<UScaleWindow>(vMgr->NewChild(scaleClass, true));
	part(PropOffsets_ScrollAreaWindow.vScale) = vScale;
	part(PropOffsets_ScrollAreaWindow.DownButton) = NewChild(buttonClass, true);
	part(PropOffsets_ScrollAreaWindow.LeftButton) = NewChild(buttonClass, true);
	part(PropOffsets_ScrollAreaWindow.RightButton) = NewChild(buttonClass, true);
	part(PropOffsets_ScrollAreaWindow.UpButton) = NewChild(buttonClass, true);

	// Matches what EnableScrolling computes when both managers are visible: neither dimension of
	// the child is forced.
	clip->ForceChildSize(false, false);
	hScale->SetScaleOrientation(0);
	vScale->SetScaleOrientation(1);
	hMgr->SetScale(hScale);
	vMgr->SetScale(vScale);
	// The base call comes last, so that whatever it runs finds the parts stored and connected.
	UWindow::InitWindow();
}

void UScrollAreaWindow::EnableScrolling(std::optional<bool> horizontal, std::optional<bool> vertical)
{
	ScrollParts p(this);
	// An absent argument leaves that axis alone. Each bar is switched as a group, the manager
	// together with its two buttons, because the layout tests the manager's visibility only.
	if (horizontal)
	{
		SetVisible(p.HMgr, *horizontal);
		SetVisible(p.Left, *horizontal);
		SetVisible(p.Right, *horizontal);
	}
	if (vertical)
	{
		SetVisible(p.VMgr, *vertical);
		SetVisible(p.Up, *vertical);
		SetVisible(p.Down, *vertical);
	}
	// Both flags are computed again from the managers, as the call may have changed just one axis.
	// With the horizontal bar hidden and the vertical one shown this is ForceChildSize(true,
	// false): without a bar to scroll along it, the width is forced. A missing manager counts as
	// hidden.
	if (p.Clip)
		p.Clip->ForceChildSize(!(p.HMgr && p.HMgr->bIsVisible()), !(p.VMgr && p.VMgr->bIsVisible()));
	AskParentForReconfigure();
}

void UScrollAreaWindow::AutoHideScrollbars(std::optional<bool> hide)
{
	BoolValue(PropOffsets_ScrollAreaWindow.bHideScrollbars) = hide.value_or(true);
	AskParentForReconfigure();
}

void UScrollAreaWindow::SetAreaMargins(float width, float height)
{
	Value<float>(PropOffsets_ScrollAreaWindow.marginWidth) = width;
	Value<float>(PropOffsets_ScrollAreaWindow.marginHeight) = height;
}

void UScrollAreaWindow::SetScrollbarDistance(float distance) { Value<float>(PropOffsets_ScrollAreaWindow.scrollbarDistance) = distance; }

void UScrollAreaWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	ScrollParts p(this);
	float a = p.VScale ? p.VScale->ThumbWidth() : 0.0f;
	float b = p.HScale ? p.HScale->ThumbHeight() : 0.0f;
	if (widthGiven)
		height = a + (p.Clip ? p.Clip->QueryPreferredHeight(width - a) : 0.0f);
	else if (heightGiven)
		width = b + (p.Clip ? p.Clip->QueryPreferredWidth(height - b) : 0.0f);
	else
	{
		// Cleared first because PreferredSize leaves both values untouched when there is no clip
		// window.
		width = 0.0f;
		height = 0.0f;
		PreferredSize(p.Clip, width, height);
		width += b;
		height += a;
	}
}

void UScrollAreaWindow::ConfigurationChanged()
{
	ScrollParts p(this);
	float W = Width(), H = Height();
	// The sizes of a hidden bar's buttons stay 0, so the formulas below need no separate case for
	// it: its manager gets no thickness and the clip window takes the space.
	float upW = 0, upH = 0, downW = 0, downH = 0, leftW = 0, leftH = 0, rightW = 0, rightH = 0;
	float vb = 0.0f, hb = 0.0f;
	if (p.VMgr && p.VMgr->bIsVisible())
	{
		PreferredSize(p.Up, upW, upH);
		PreferredSize(p.Down, downW, downH);
		// The Up button's width sets the thickness of the whole vertical bar; likewise the Left
		// button's height sets that of the horizontal one.
		vb = upW;
	}
	if (p.HMgr && p.HMgr->bIsVisible())
	{
		PreferredSize(p.Left, leftW, leftH);
		PreferredSize(p.Right, rightW, rightH);
		hb = leftH;
	}
	// The bars run to the far edges: when both show, the managers overlap in the corner.
	Configure(p.Clip, 0.0f, 0.0f, W - vb, H - hb);
	// Example with W = 200, H = 100, only the vertical bar shown and 16 x 16 buttons: the clip
	// window gets 184 x 100 at (0, 0), the vertical manager 16 x 68 at (184, 16), and Down goes to
	// (184, 84).
	Configure(p.HMgr, leftW, H - hb, W - leftW - rightW, hb);
	Configure(p.VMgr, W - vb, upH, vb, H - upH - downH);
	MoveTo(p.Up, W - upW, 0.0f);
	MoveTo(p.Down, W - downW, H - hb - downH);
	MoveTo(p.Left, 0.0f, H - leftH);
	MoveTo(p.Right, W - rightW - vb, H - rightH);
	UWindow::ConfigurationChanged();
}

void UScrollAreaWindow::DrawWindow(UGC* gc)
{
	ScrollParts p(this);
	// Without a clip window or a child there is nothing to measure, and the scales keep their last
	// values.
	UWindow* child = p.Clip ? UObject::TryCast<UWindow>(p.Clip->GetChild()) : nullptr;
	if (child)
	{
		// The scales are refreshed at every draw, so a scroll position or child size changed by
		// other means shows up without a notification.
		int32_t cx = 0, cy = 0;
		p.Clip->GetChildPosition(cx, cy);
		if (p.HScale)
		{
			p.HScale->SetThumbSpan(Truncate(p.Clip->Width()));
			// The range is the part of the child that does not fit: a child 500 wide in a clip
			// window 184 wide scrolls from 0 to 316. A child that fits would give a negative
			// limit, so it is held at 0.
			p.HScale->SetValueRange(0.0f, std::max(0.0f, child->Width() - p.Clip->Width()));
			p.HScale->SetValue(float(cx));
		}
		if (p.VScale)
		{
			p.VScale->SetThumbSpan(Truncate(p.Clip->Height()));
			p.VScale->SetValueRange(0.0f, std::max(0.0f, child->Height() - p.Clip->Height()));
			p.VScale->SetValue(float(cy));
		}
	}
	UWindow::DrawWindow(gc);
}
