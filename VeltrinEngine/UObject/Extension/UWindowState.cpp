/*
 * Keeps the state of a window outside layout: visibility, sensitivity, focus, cursor, sounds,
 * fonts and background. Focus, the mouse grab and the mouse position live on the root window, so
 * the methods for them look it up first and give an empty answer or do nothing without one.
 * Visibility and sensitivity write their flag before raising the matching event, and a call that
 * changes nothing raises no event. Objects arrive as plain UObject pointers and go through
 * UObject::Cast to the type that the property holds.
 */
#include "UObject/Extension/UWindow.h"

#include "UObject/Extension/ExtensionGame.h"
#include "UObject/Resources/UFont.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Logger.h"

namespace
{
	constexpr Color White = Color(255, 255, 255, 255);
}

/////////////////////////////////////////////////////////////////////////////
// Visibility and sensitivity

void UWindow::Show(std::optional<bool> show)
{
	bool visible = show.value_or(true);
	if (visible == bool(bIsVisible()))
		return;
	if (visible)
	{
		bIsVisible() = true;
		VisibilityChanged(true);
		return;
	}
	if (UModalWindow* modal = UObject::TryCast<UModalWindow>(this))
	{
		// The focus must be saved before the root's is cleared, or preferredFocus would always be
		// null. A modal window clears the root's focus whichever window holds it; a plain window
		// does so only when it holds the focus itself.
		modal->preferredFocus() = GetFocusWindow();
		if (URootWindow* root = GetRootWindow())
			root->SetFocusWindow(nullptr);
	}
	else if (IsFocusWindow())
	{
		SetFocusWindow(nullptr);
	}
	bIsVisible() = false;
	VisibilityChanged(false);
}

namespace
{
	// The window's flag, or with recurse any descendant's.
	bool AnyInSubtree(UWindow* window, bool recurse, BitfieldBool (UWindow::*flag)(), int depth)
	{
		// The window's own flag settles the answer when set; descendants are looked at only when
		// it is clear.
		if ((window->*flag)())
			return true;
		if (!recurse)
			return false;
		if (depth > UWindow::MaxTreeDepth)
			UWindow::ThrowTreeLoop();
		bool found = false;
		// ForEachChild cannot stop early, so found makes the remaining visits skip the recursion.
		window->ForEachChild([&](UWindow* child) { found = found || AnyInSubtree(child, true, flag, depth + 1); });
		return found;
	}
}

// Looks downwards only: a window flagged visible inside a hidden parent still answers true.
bool UWindow::IsVisible(std::optional<bool> recurse)
{
	return AnyInSubtree(this, recurse.value_or(false), &UWindow::bIsVisible, 0);
}

bool UWindow::IsSensitive(std::optional<bool> recurse)
{
	return AnyInSubtree(this, recurse.value_or(false), &UWindow::bIsSensitive, 0);
}

void UWindow::SetSensitivity(bool sensitive)
{
	if (sensitive == bool(bIsSensitive()))
		return;
	bIsSensitive() = sensitive;
	SensitivityChanged(sensitive);
}

/////////////////////////////////////////////////////////////////////////////
// Focus

bool UWindow::SetFocusWindow(UWindow* window)
{
	URootWindow* root = GetRootWindow();
	return root ? root->SetFocusWindow(window) : false;
}

UWindow* UWindow::GetFocusWindow()
{
	URootWindow* root = GetRootWindow();
	return root ? root->FocusWindow().Get() : nullptr;
}

bool UWindow::IsFocusWindow()
{
	URootWindow* root = GetRootWindow();
	return root && root->FocusWindow() == this;
}

// Searches depth first, lowest child first, and tests selectability and sensitivity but not
// visibility. The answer says that a candidate was found, not what SetFocusWindow returned.
bool UWindow::FocusFirstSelectable()
{
	TreeDepthScope depth;
	if (bIsSelectable() && bIsSensitive())
	{
		SetFocusWindow(this);
		return true;
	}
	bool found = false;
	ForEachChild([&](UWindow* child) { found = found || child->FocusFirstSelectable(); });
	return found;
}

UWindow* UWindow::MoveFocus(int direction)
{
	URootWindow* root = GetRootWindow();
	if (!root)
		return nullptr;
	// Movement starts from the window that has the focus, not from the one the method is called
	// on.
	UWindow* focus = root->FocusWindow();
	if (!focus)
	{
		// With nothing focused, the call only establishes a focus and takes no step from it.
		root->EnsureFocus();
		return root->FocusWindow();
	}
	if (direction == 2 || direction == 3)
	{
		WalkGuard guard;
		// Up follows prevSibling and down nextSibling, passing over siblings that cannot take the
		// focus. At the end of the row the focus stays where it was.
		for (UWindow* w = direction == 2 ? focus->prevSibling() : focus->nextSibling(); w; w = direction == 2 ? w->prevSibling() : w->nextSibling())
		{
			guard.Step();
			if (w->bIsSelectable() && w->bIsSensitive())
			{
				w->SetFocusWindow(w);
				break;
			}
		}
	}
	return root->FocusWindow();
}

UWindow* UWindow::FindCommonAncestor(UWindow* a, UWindow* b)
{
	if (!a || !b)
		return nullptr;
	if (a == b)
		return a;
	auto chain = [](UWindow* w) {
		std::vector<UWindow*> windows;
		WalkGuard guard;
		for (; w; w = w->parentOwner())
		{
			guard.Step();
			windows.push_back(w);
		}
		return windows;
	};
	std::vector<UWindow*> ca = chain(a), cb = chain(b);
	UWindow* common = nullptr;
	// Compares both chains from the topmost window down and keeps the last match: root, A, B
	// against root, A, C gives A. If a is an ancestor of b, its chain runs out first and a is the
	// answer. Different trees already differ at the first pair, which leaves null.
	for (auto ia = ca.rbegin(), ib = cb.rbegin(); ia != ca.rend() && ib != cb.rend() && *ia == *ib; ++ia, ++ib)
		common = *ia;
	return common;
}

/////////////////////////////////////////////////////////////////////////////
// Mouse and cursor

void UWindow::GrabMouse()
{
	if (URootWindow* root = GetRootWindow())
		root->grabbedWindow() = this;
}

// Releases the grab whichever window holds it, not only when it is this one.
void UWindow::UngrabMouse()
{
	if (URootWindow* root = GetRootWindow())
		root->grabbedWindow() = nullptr;
}

void UWindow::GetCursorPos(float& x, float& y)
{
	// Gives the caller 0, 0 when there is no root to ask.
	x = y = 0.0f;
	if (URootWindow* root = GetRootWindow())
		ConvertCoordinates(root, root->MouseX(), root->MouseY(), this, x, y);
}

void UWindow::SetCursorPos(float x, float y)
{
	if (URootWindow* root = GetRootWindow())
	{
		float rx = 0.0f, ry = 0.0f;
		// MoveMouse gets root coordinates, so the window-relative position is converted first.
		ConvertCoordinates(this, x, y, root, rx, ry);
		root->MoveMouse(rx, ry);
	}
}

void UWindow::SetDefaultCursor(UObject* cursor, std::optional<UObject*> shadow, std::optional<float> hotX, std::optional<float> hotY,
	std::optional<Color> color)
{
	// The cursor is replaced on each call, while a left-out optional argument keeps its stored
	// value. An optional that is given but holds null is not the same as one left out.
	defaultCursor() = UObject::Cast<UTexture>(cursor);
	if (shadow)
		defaultCursorShadow() = UObject::Cast<UTexture>(*shadow);
	if (hotX)
		defaultHotX() = *hotX;
	if (hotY)
		defaultHotY() = *hotY;
	if (color)
		defaultCursorColor() = *color;
}

UTexture* UWindow::GetCursorTexture() { return nullptr; }
Color UWindow::GetCursorColor() { return White; }
UTexture* UWindow::GetCursorShadow() { return nullptr; }
float UWindow::GetCursorHotX() { return 0.0f; }
float UWindow::GetCursorHotY() { return 0.0f; }

// Modal windows answer with the values SetDefaultCursor stored; the UWindow versions above do not
// read them.
UTexture* UModalWindow::GetCursorTexture() { return defaultCursor(); }
Color UModalWindow::GetCursorColor() { return defaultCursorColor(); }
UTexture* UModalWindow::GetCursorShadow() { return defaultCursorShadow(); }
float UModalWindow::GetCursorHotX() { return defaultHotX(); }
float UModalWindow::GetCursorHotY() { return defaultHotY(); }

bool UModalWindow::IsCurrentModal()
{
	// The current modal window is the topmost visible modal child of the root; the root itself and
	// deeper windows never are.
	URootWindow* root = GetRootWindow();
	if (!root)
		return false;
	WalkGuard guard;
	for (UWindow* child = root->lastChild(); child; child = child->prevSibling())
	{
		guard.Step();
		// The first visible modal child from the top decides, so a visible modal below it gets
		// false.
		if (child->bIsVisible() && UObject::TryCast<UModalWindow>(child))
			return child == this;
	}
	return false;
}

void UModalWindow::SetMouseFocusMode(uint8_t mode) { Value<uint8_t>(PropOffsets_ModalWindow.focusMode) = mode; }

/////////////////////////////////////////////////////////////////////////////
// Sounds

void UWindow::SetFocusSounds(std::optional<UObject*> focus, std::optional<UObject*> unfocus)
{
	// A sound left out keeps the stored one; the visibility sounds below work the same way.
	if (focus)
		focusSound() = UObject::Cast<USound>(*focus);
	if (unfocus)
		unfocusSound() = UObject::Cast<USound>(*unfocus);
}

void UWindow::SetVisibilitySounds(std::optional<UObject*> visible, std::optional<UObject*> invisible)
{
	if (visible)
		visibleSound() = UObject::Cast<USound>(*visible);
	if (invisible)
		invisibleSound() = UObject::Cast<USound>(*invisible);
}

void UWindow::PlaySound(UObject* sound, std::optional<float> volume, std::optional<float> pitch, std::optional<float> x, std::optional<float> y)
{
	// Interface sounds come from the player, in its slot 1, heard within its own radius.
	USound* played = UObject::Cast<USound>(sound);
	UPlayerPawnExt* player = UObject::Cast<UPlayerPawnExt>(GetPlayerPawn());
	UVeltrinAudioDevice* audio = WindowSystem::GetAudioDevice();
	// Stays silent unless the sound, the player and the audio device are all there.
	if (!played || !player || !audio)
		return;
	int32_t id = audio->CreateSoundId(player, 1, false);
	vec3 location = player->Location();
	// x and y replace single components of the player's world location; they are not window
	// coordinates, and z remains the player's.
	if (x)
		location.x = *x;
	if (y)
		location.y = *y;
	// The added 1 keeps the radius above zero: SoundRadius 0 gives 25, and 32 gives 825.
	float radius = (float(player->SoundRadius()) + 1.0f) * 25.0f;
	audio->PlaySound(player, id, played, location, volume.value_or(1.0f), radius, pitch.value_or(1.0f));
}

/////////////////////////////////////////////////////////////////////////////
// Appearance

void UWindow::SetBackground(UObject* texture)
{
	Background() = UObject::Cast<UTexture>(texture);
	// DrawBackground returns at once without this flag, so setting a texture also switches its
	// drawing on.
	bDrawRawBackground() = true;
}

void UWindow::SetFont(UObject* font)
{
	UFont* cast = UObject::Cast<UFont>(font);
	normalFont() = cast;
	boldFont() = cast;
}

void UWindow::SetFonts(UObject* normal, UObject* bold)
{
	normalFont() = UObject::Cast<UFont>(normal);
	boldFont() = UObject::Cast<UFont>(bold);
}

void UWindow::SetNormalFont(UObject* font) { normalFont() = UObject::Cast<UFont>(font); }
void UWindow::SetBoldFont(UObject* font) { boldFont() = UObject::Cast<UFont>(font); }

void UWindow::SetBaselineData(std::optional<float> baseline, std::optional<float> underline)
{
	if (baseline)
		BaselineOffset = *baseline;
	if (underline)
		UnderlineHeight = *underline;
}

void UWindow::SetAcceleratorText(const std::string& text)
{
	// The character after the first "|&", as a signed byte widened to 32 bits.
	size_t marker = text.find("|&");
	// "|&Save" gives 83, the code of S. No marker, or one that ends the text, gives 0, and a byte
	// above 127 turns negative: 0xE9 becomes -23.
	int32_t key = marker != std::string::npos && marker + 2 < text.size() ? int32_t(static_cast<int8_t>(text[marker + 2])) : 0;
	int32_t old = acceleratorKey();
	acceleratorKey() = key;
	// Only a real change marks the modal window's accelerators dirty; without a modal window the
	// key is still stored.
	if (key != old)
	{
		if (UModalWindow* modal = GetModalWindow())
			modal->bDirtyAccelerators() = true;
	}
}

UGC* UWindow::GetGC()
{
	ExtensionGame* game = WindowSystem::GetExtensionGame();
	// Hands out the game's one GC rather than a new one, which is why ReleaseGC has nothing to do.
	// Settings made on it are therefore shared by its users.
	return game ? game->GC : nullptr;
}

bool UWindow::IsKeyDown(uint8_t key)
{
	return WindowSystem::IsKeyHeld(key);
}

float UWindow::GetTickOffset()
{
	LogUnimplemented("Window.GetTickOffset");
	return 0.0f;
}

void UWindow::SetChildVisibility(bool)
{
	LogUnimplemented("Window.SetChildVisibility");
}

void UWindow::DrawBackground(UGC* gc)
{
	if (!bDrawRawBackground() || !gc)
		return;
	// The GC is set up before the texture test, so a window without a background still passes on
	// its style, smoothing and tile colour. With bDrawRawBackground off, the GC is left as it was.
	gc->SetStyle(backgroundStyle());
	gc->EnableSmoothing(bSmoothBackground());
	gc->SetTileColor(tileColor());
	UTexture* background = Background();
	if (!background)
		return;
	if (bStretchBackground())
	{
		// The stretched tile is given as a rectangle that includes the GC's draw offset and goes
		// through the UI scale, with the whole texture as its source. The pattern below takes
		// plain window coordinates from 0, 0 instead.
		GCClipRect destination = UGC::ScaleRectByUIScale(
			{ gc->DrawOffsetX, gc->DrawOffsetY, gc->DrawOffsetX + Width(), gc->DrawOffsetY + Height() });
		gc->DrawClippedTile(background, destination, { 0.0f, 0.0f, float(background->USize()), float(background->VSize()) }, tileColor(),
			gc->GetDrawPolyFlags());
	}
	else
	{
		gc->DrawPattern(0.0f, 0.0f, Width(), Height(), 0.0f, 0.0f, background);
	}
}
