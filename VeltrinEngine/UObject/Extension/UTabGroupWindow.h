#pragma once

#include "UObject/Extension/UWindow.h"

class UPlayerPawnExt;

class UTabGroupWindow : public UWindow
{
public:
	VE_PROPERTY_ACCESSORS_UTabGroupWindow

	using UWindow::UWindow;
};

class UModalWindow : public UTabGroupWindow
{
public:
	VE_PROPERTY_ACCESSORS_UModalWindow

	using UTabGroupWindow::UTabGroupWindow;

	// A modal window's cursor is its default cursor.
	UTexture* GetCursorTexture() override;
	Color GetCursorColor() override;
	UTexture* GetCursorShadow() override;
	float GetCursorHotX() override;
	float GetCursorHotY() override;

	// Whether the window is the topmost visible modal child of its root.
	bool IsCurrentModal();
	// The byte is stored as given; the scripts read it.
	void SetMouseFocusMode(uint8_t mode);
};

class URootWindow : public UModalWindow
{
public:
	VE_PROPERTY_ACCESSORS_URootWindow

	using UModalWindow::UModalWindow;

	// Creates the root window of a player's window tree as an object "dxRootWindow" of cls in package
	// "Transient", makes it the engine's root and the player's, and raises its InitWindow.
	static URootWindow* Create(UClass* cls, UPlayerPawnExt* player);

	// The root is shown and accepts input from the start, with the cursor allowed.
	void InitWindow() override;

	// Centres the UI mouse on the virtual screen.
	void WindowReady() override;
	// Draws the mouse cursor over everything.
	void PostDrawWindow(UGC* gc) override;

	// The engine's input, offered to the window tree first: each answers whether the tree consumed it.
	bool HandleKeyDown(int32_t key);
	bool HandleKeyUp(int32_t key);
	bool HandleTextInput(const std::string& text);
	bool HandleMouseButtonDown(double x, double y, int32_t key);
	bool HandleMouseButtonUp(double x, double y, int32_t key);
	bool HandleMouseWheel(double x, double y, int32_t key);
	bool HandleMouseDelta(int32_t dx, int32_t dy);
	bool HandleMousePosition(double x, double y);
	bool HandleMouseDoubleClick(double x, double y, int32_t key);

	// Whether a modal window is among the root's children, shown or not.
	bool IsModalWindowActive();
	// The root's bCursorVisible when it has a modal child, else false.
	bool IsCursorShown();
	// Without a focus window, focuses the topmost visible modal child's preferred or first selectable window.
	void EnsureFocus();
	// Moves the focus with its leave and enter events; always true.
	bool SetFocusWindow(UWindow* window);
	// Moves the UI mouse to (x, y) in root coordinates, clamped to the screen, with its enter, leave and
	// move events.
	void MoveMouse(float x, float y);
	// The window the mouse is over (the grabbing window while the mouse is grabbed) and the point in it.
	UWindow* FindMouseWindow(float& x, float& y);

	void SetRenderViewport(float x, float y, float w, float h);
	void ResetRenderViewport() { RenderViewportSet = false; }
	void ShowCursor(std::optional<bool> show = {}) { bCursorVisible() = show.value_or(true); }

	// Settings the scripts keep on the root: an absent switch counts as true; an absent texture or colour
	// leaves its property as it is.
	void EnableRendering(std::optional<bool> enable = {});
	bool IsRenderingEnabled();
	void EnablePositionalSound(std::optional<bool> enable = {});
	bool IsPositionalSoundEnabled();
	void StretchRawBackground(std::optional<bool> stretch = {});
	void SetRawBackground(std::optional<UObject*> texture = {}, std::optional<Color> color = {});
	void SetRawBackgroundSize(float width, float height);
	void SetDefaultEditCursor(std::optional<UObject*> cursor = {});
	// Move, horizontal, vertical, top-left and top-right move cursors, cast and stored in that order.
	void SetDefaultMovementCursors(std::optional<UObject*> move = {}, std::optional<UObject*> horizontal = {},
		std::optional<UObject*> vertical = {}, std::optional<UObject*> topLeft = {}, std::optional<UObject*> topRight = {});
	// Locking the mouse and snapshots are not supported; they only report themselves.
	void LockMouse(std::optional<bool> lockMove = {}, std::optional<bool> lockButtons = {});
	void SetSnapshotSize(float width, float height);
	UObject* GenerateSnapshot(std::optional<bool> flag = {});

	// The render viewport rectangle is in force.
	bool RenderViewportSet = false;
};

// Lays out a row of toggle buttons; which of them is on is the scripts' business.
class URadioBoxWindow : public UTabGroupWindow
{
public:
	using UTabGroupWindow::UTabGroupWindow;

	UWindow* GetEnabledToggle();

	// The children side by side: the sum of their widths by the tallest height. No script event.
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	// With bSizeChildrenToParent the visible children share the width equally; otherwise, unless
	// bSizeParentToChildren, every child gets its preferred size, left to right.
	void ConfigurationChanged() override;
};

// Shows its first child, usually larger than itself, at an adjustable offset; the excess is clipped
// when drawn.
class UClipWindow : public UTabGroupWindow
{
public:
	VE_PROPERTY_ACCESSORS_UClipWindow

	using UTabGroupWindow::UTabGroupWindow;

	// Scroll position of the clipped child.
	float ChildPositionX = 0.0f;
	float ChildPositionY = 0.0f;

	// The child moves there at the clip window's next configuration.
	void SetChildPosition(int32_t x, int32_t y);
	void GetChildPosition(int32_t& x, int32_t& y);
	void ForceChildSize(std::optional<bool> width = {}, std::optional<bool> height = {});
	UWindow* GetChild() { return firstChild(); }

	// Natives that only report themselves.
	void EnableSnapToUnits(std::optional<bool> snap = {});
	void GetUnitSize(int32_t& horizontal, int32_t& vertical, std::optional<bool> unused1 = {}, std::optional<bool> unused2 = {});
	void SetUnitSize(int32_t horizontal, int32_t vertical);
	void SetUnitWidth(int32_t horizontal);
	void SetUnitHeight(int32_t vertical);
	void ResetUnitSize();
	void ResetUnitWidth();
	void ResetUnitHeight();

	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	void ConfigurationChanged() override;
	// Gives the focus to the child and stops the press here.
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;

	// The cursor over a clip window is its child's; without a child, a plain window's.
	UTexture* GetCursorTexture() override;
	Color GetCursorColor() override;
	UTexture* GetCursorShadow() override;
	float GetCursorHotX() override;
	float GetCursorHotY() override;
};
