#pragma once

#include "UObject/Extension/UExtensionObject.h"
#include "Utils/Array.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/ExpressionValue.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

class UActor;
class UClass;
class UGC;
class UModalWindow;
class UPlayerPawn;
class URootWindow;
class UTabGroupWindow;
class UTexture;

// One timer of a window: the script function it calls, how often, and what it passes.
struct WindowTimer
{
	NameString FunctionName;
	float Interval = 0.0f;
	bool bLoop = false;
	int32_t ClientData = 0;
	// Seconds until the timer is due; starts equal to Interval.
	float Remaining = 0.0f;
};

// A node of the Deus Ex window tree. Nearly all of a window's state lives in its script properties;
// these members are the layout bookkeeping and the timers. The event operations raise the script event
// of their name; subclasses override them to do native work first.
class UWindow : public UExtensionObject
{
public:
	VE_PROPERTY_ACCESSORS_UWindow

	using UExtensionObject::UExtensionObject;

	// The window has not been through a layout pass yet; the first pass clears it and raises WindowReady.
	bool NeedsWindowReady = true;
	// The width or height is fixed by hardcodedWidth or hardcodedHeight (SetWidth, SetHeight, ...).
	bool WidthSet = false;
	bool HeightSet = false;
	float BaselineOffset = 0.0f;
	float UnderlineHeight = 0.0f;
	// The window's top-left corner in its parent's coordinates (the root's: in the viewport), written
	// by the layout pass.
	float AbsoluteX = 0.0f;
	float AbsoluteY = 0.0f;
	std::map<int32_t, WindowTimer> Timers;
	// The first timer of a window gets id 0.
	int32_t NextTimerId = 0;

	// Debugging tools watch every event raised on a window: called before the script runs. An answer it
	// gives is the event's result, and the script is then not called.
	static std::function<std::optional<ExpressionValue>(UWindow* window, const NameString& event, ArrayView<ExpressionValue> args)> EventTrace;

	// The tree.
	UWindow* NewChild(UClass* cls, std::optional<bool> show = {});
	void Destroy();
	void DestroyAllChildren();
	void Raise();
	void Lower();
	UWindow* GetParent() { return parentOwner(); }
	URootWindow* GetRootWindow();
	UModalWindow* GetModalWindow();
	UTabGroupWindow* GetTabGroupWindow();
	UWindow* GetTopChild(std::optional<bool> visibleOnly = {});
	UWindow* GetBottomChild(std::optional<bool> visibleOnly = {});
	UWindow* GetHigherSibling(std::optional<bool> visibleOnly = {});
	UWindow* GetLowerSibling(std::optional<bool> visibleOnly = {});
	UObject* GetClientObject() { return clientObject(); }
	void SetClientObject(UObject* object) { clientObject() = object; }
	UPlayerPawn* GetPlayerPawn();
	void AddActorRef(UObject* actor);
	void RemoveActorRef(UObject* actor);
	bool IsActorValid(UObject* actor);
	void UnlinkFromSiblings();
	// The window at the top of the parent chain (the window itself without a parent).
	UWindow* GetTopmostWindow();
	// Whether the window is ancestor or ancestor's descendant.
	bool IsSelfOrBelow(UWindow* ancestor);

	// Timers and styles.
	int32_t AddTimer(float timeout, std::optional<bool> loop = {}, std::optional<int32_t> clientData = {}, std::optional<NameString> function = {});
	void RemoveTimer(int32_t id) { Timers.erase(id); }
	void ChangeStyle();
	void ChangeStyleTree();

	// Geometry and layout.
	void SetPos(float x, float y);
	void SetWidth(float w);
	void SetHeight(float h);
	void SetSize(float w, float h);
	void SetConfiguration(float x, float y, float w, float h);
	void ResetWidth();
	void ResetHeight();
	void ResetSize();
	void ResizeChild() { bNeedsReconfigure() = true; }
	void ConfigureChild(float x, float y, float w, float h);
	void SetWindowAlignments(uint8_t horizontal, uint8_t vertical, std::optional<float> left = {}, std::optional<float> top = {},
		std::optional<float> right = {}, std::optional<float> bottom = {});
	void QueryPreferredSize(float& width, float& height);
	float QueryPreferredWidth(float height);
	float QueryPreferredHeight(float width);
	void QueryGranularity(float& horizontal, float& vertical) { ParentRequestedGranularity(horizontal, vertical); }
	void AskParentForReconfigure();
	void AskParentToShowArea(std::optional<float> x = {}, std::optional<float> y = {}, std::optional<float> width = {},
		std::optional<float> height = {});
	void ConvertCoordinates(UWindow* from, float x, float y, UWindow* to, float& outX, float& outY);
	bool ConvertVectorToCoordinates(const vec3& location, float& x, float& y);
	bool IsPointInWindow(float x, float y);
	UWindow* FindWindow(float x, float y, float& outX, float& outY);
	// The layout pass over the window and its subtree.
	void ConfigureTree();

	// Visibility, sensitivity and focus.
	void Show(std::optional<bool> show = {});
	void Hide() { Show(false); }
	bool IsVisible(std::optional<bool> recurse = {});
	void SetSensitivity(bool sensitive);
	void EnableWindow(std::optional<bool> enable = {}) { SetSensitivity(enable.value_or(true)); }
	void DisableWindow() { SetSensitivity(false); }
	bool IsSensitive(std::optional<bool> recurse = {});
	void SetSelectability(bool selectable) { bIsSelectable() = selectable; }
	bool SetFocusWindow(UWindow* window);
	UWindow* GetFocusWindow();
	bool IsFocusWindow();
	UWindow* MoveFocusLeft() { return MoveFocus(0); }
	UWindow* MoveFocusRight() { return MoveFocus(1); }
	UWindow* MoveFocusUp() { return MoveFocus(2); }
	UWindow* MoveFocusDown() { return MoveFocus(3); }
	UWindow* MoveTabGroupNext() { return MoveFocus(4); }
	UWindow* MoveTabGroupPrev() { return MoveFocus(5); }
	// Gives the focus to the window when it is selectable and sensitive, else to its first such descendant.
	bool FocusFirstSelectable();
	// Directions: 0 left, 1 right, 2 up, 3 down, 4 next tab group, 5 previous tab group.
	UWindow* MoveFocus(int direction);
	// The deepest window that is a or b or an ancestor of both; none when either is none or the trees differ.
	static UWindow* FindCommonAncestor(UWindow* a, UWindow* b);

	// Mouse and cursor.
	void GrabMouse();
	void UngrabMouse();
	void GetCursorPos(float& x, float& y);
	void SetCursorPos(float x, float y);
	void SetDefaultCursor(UObject* cursor, std::optional<UObject*> shadow = {}, std::optional<float> hotX = {}, std::optional<float> hotY = {},
		std::optional<Color> color = {});

	// Appearance.
	void SetBackground(UObject* texture);
	void SetBackgroundStyle(uint8_t style) { backgroundStyle() = style; }
	void SetBackgroundSmoothing(bool smooth) { bSmoothBackground() = smooth; }
	void SetBackgroundStretching(bool stretch) { bStretchBackground() = stretch; }
	void SetTileColor(const Color& color) { tileColor() = color; }
	void SetTextColor(const Color& color) { TextColor() = color; }
	void SetFont(UObject* font);
	void SetFonts(UObject* normal, UObject* bold);
	void SetNormalFont(UObject* font);
	void SetBoldFont(UObject* font);
	void EnableTranslucentText(std::optional<bool> enable = {}) { bTextTranslucent() = enable.value_or(true); }
	void EnableSpecialText(std::optional<bool> enable = {}) { bSpecialText() = enable.value_or(true); }
	void SetBaselineData(std::optional<float> baseline = {}, std::optional<float> underline = {});
	void SetAcceleratorText(const std::string& text);
	// Sounds: the focus and visibility sounds are stored for the root and the scripts; PlaySound plays a
	// sound at the player of the window's root.
	void SetSoundVolume(float volume) { SoundVolume() = volume; }
	void SetFocusSounds(std::optional<UObject*> focus = {}, std::optional<UObject*> unfocus = {});
	void SetVisibilitySounds(std::optional<UObject*> visible = {}, std::optional<UObject*> invisible = {});
	void PlaySound(UObject* sound, std::optional<float> volume = {}, std::optional<float> pitch = {}, std::optional<float> x = {},
		std::optional<float> y = {});
	// The background drawn before the DrawWindow event, with the GC set from the window.
	void DrawBackground(UGC* gc);

	// Utilities.
	UGC* GetGC();
	void ReleaseGC(UObject*) {}
	bool IsKeyDown(uint8_t key);
	std::string CarriageReturn() { return "\r\n"; }
	std::string ConvertScriptString(const std::string& text) { return text; }
	float GetTickOffset();
	void SetChildVisibility(bool visible);

	// The event operations.
	virtual void InitWindow();
	virtual void DestroyWindow();
	virtual void WindowReady();
	virtual void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height);
	virtual void ParentRequestedGranularity(float& horizontal, float& vertical);
	virtual void ChildRequestedVisibilityChange(UWindow* child, bool newVisibility);
	virtual bool ChildRequestedReconfiguration(UWindow* child);
	virtual void ChildRequestedShowArea(UWindow* child, float x, float y, float width, float height);
	virtual void ConfigurationChanged();
	virtual void VisibilityChanged(bool newVisibility);
	virtual void SensitivityChanged(bool newSensitivity);
	virtual void MouseMoved(float x, float y);
	virtual bool RawMouseButtonPressed(float x, float y, uint8_t key, uint8_t keyState);
	virtual bool RawKeyPressed(uint8_t key, uint8_t keyState, bool repeat);
	virtual bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount);
	virtual bool MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount);
	virtual bool KeyPressed(const std::string& typed);
	virtual bool AcceleratorKeyPressed(const std::string& key);
	virtual bool VirtualKeyPressed(uint8_t key, bool repeat);
	virtual void MouseEnteredWindow();
	virtual void MouseLeftWindow();
	virtual void FocusEnteredWindow();
	virtual void FocusLeftWindow();
	virtual void FocusEnteredDescendant(UWindow* descendant);
	virtual void FocusLeftDescendant(UWindow* descendant);
	virtual bool ButtonActivated(UWindow* button);
	virtual bool ToggleChanged(UWindow* button, bool newToggle);
	virtual bool BoxOptionSelected(UWindow* box, int32_t buttonNumber);
	virtual bool ScalePositionChanged(UWindow* scale, int32_t tick, float value, bool final);
	virtual bool ScaleRangeChanged(UWindow* scale, int32_t fromTick, int32_t toTick, float fromValue, float toValue, bool final);
	virtual bool ScaleRangeChanged(UWindow* scale, int32_t a, int32_t b, int32_t c);
	virtual bool ClipAttributesChanged(UWindow* clip, int32_t a, int32_t b, int32_t c, int32_t d);
	virtual bool ListRowActivated(UWindow* list, int32_t rowId);
	virtual bool ListSelectionChanged(UWindow* list, int32_t a, int32_t b);
	virtual bool TextChanged(UWindow* edit, bool modified);
	virtual bool EditActivated(UWindow* edit, bool modified);
	virtual void DrawWindow(UGC* gc);
	virtual void PostDrawWindow(UGC* gc);
	virtual void ChildAdded(UWindow* child);
	virtual void ChildRemoved(UWindow* child);
	virtual void DescendantAdded(UWindow* descendant);
	virtual void DescendantRemoved(UWindow* descendant);
	virtual void Tick(float deltaSeconds);

	// The cursor the root shows over the window: none, white, no shadow, hot spot 0 for plain windows.
	virtual UTexture* GetCursorTexture();
	virtual Color GetCursorColor();
	virtual UTexture* GetCursorShadow();
	virtual float GetCursorHotX();
	virtual float GetCursorHotY();

	// Raises a script event on the window: the handler's result, Nothing when none ran.
	ExpressionValue RaiseEvent(const char* event, std::initializer_list<ExpressionValue> args = {});
	ExpressionValue RaiseEvent(const NameString& event, Array<ExpressionValue>& args);
	// The same for an event with a bool answer: no handler answers false, another type raises "Not a bool value".
	bool RaiseBoolEvent(const char* event, std::initializer_list<ExpressionValue> args = {});
	// Raises the event on the window and then up its parents until one answers true; whether one did.
	bool BubbleEvent(const std::function<bool(UWindow*)>& raise);

	// Walks of the tree that scripts can link into a loop stop with a script error after this many
	// steps; deeper recursion than MaxTreeDepth is refused the same way.
	static constexpr int MaxTreeSteps = 100000;
	static constexpr int MaxTreeDepth = 500;
	[[noreturn]] static void ThrowTreeLoop();
	// Counts the steps of one walk over script-linked windows.
	struct WalkGuard
	{
		int Steps = 0;
		void Step()
		{
			if (++Steps > MaxTreeSteps)
				ThrowTreeLoop();
		}
	};

	// The next child of parent to visit after child in a walk that ran script code on child: the child's
	// next sibling while it is still parent's child, else the sibling saved before the call while that one
	// still is, else none.
	static UWindow* NextChildAfter(UWindow* parent, UWindow* child, UWindow* savedNext);
	// Visits the children bottom to top by that rule, so a child that destroys or moves itself does not
	// end the walk for its siblings.
	template<typename Visit>
	void ForEachChild(Visit&& visit)
	{
		WalkGuard guard;
		for (UWindow* child = firstChild(); child;)
		{
			guard.Step();
			UWindow* savedNext = child->nextSibling();
			visit(child);
			child = NextChildAfter(this, child, savedNext);
		}
	}

	// Counts the nesting of the recursive walks of the tree (Tick, the layout pass, restyling, drawing).
	struct TreeDepthScope
	{
		TreeDepthScope();
		~TreeDepthScope() { TreeDepth--; }
		TreeDepthScope(const TreeDepthScope&) = delete;
		TreeDepthScope& operator=(const TreeDepthScope&) = delete;
	};

private:
	static int TreeDepth;

	void RunTimers(float deltaSeconds);
	void PlaceInParent(UWindow* parent);
	void SizeChild(UWindow* child);
	// The window's value of the Float out variable handed to the script.
	ExpressionValue FloatVariable(float& value);
};

// A live 3D view of the level inside the user interface; the scene renderer draws it.
class UViewportWindow : public UWindow
{
public:
	using UWindow::UWindow;

	void EnableViewport(std::optional<bool> enable = {});
	void ClearZBuffer(std::optional<bool> clear = {});
	void ShowViewportActor(std::optional<bool> show = {});
	void ShowWeapons(std::optional<bool> show = {});
	void SetFOVAngle(std::optional<float> fov = {});
	void SetViewportLocation(const vec3& location, std::optional<bool> enable = {});
	void SetRotation(std::optional<Rotator> rotation = {});
	void SetRelativeLocation(std::optional<vec3> location = {});
	void SetRelativeRotation(std::optional<Rotator> rotation = {});
	void SetViewportActor(std::optional<UObject*> actor = {}, std::optional<bool> eyeLevel = {}, std::optional<bool> enable = {});
	void SetWatchActor(std::optional<UObject*> actor = {}, std::optional<bool> eyeLevel = {});
	void SetDefaultTexture(std::optional<UObject*> texture = {}, std::optional<Color> color = {});

	// A new viewport clears the depth buffer before its view.
	void InitWindow() override;
	// The 3D view when enabled, then the background and the script's drawing.
	void DrawWindow(UGC* gc) override;
};

// Arranges its visible children in one row or one column, each stretched across the line.
class UTileWindow : public UWindow
{
public:
	using UWindow::UWindow;

	void SetOrientation(uint8_t value);
	void SetDirections(uint8_t horizontal, uint8_t vertical);
	// One of twelve orientation, direction and wrapping combinations; asks for a new layout.
	void SetOrder(uint8_t order);
	void EnableWrapping(bool wrap);
	void SetMargins(float horizontal, float vertical);
	void SetMinorSpacing(float spacing);
	void SetMajorSpacing(float spacing);
	void SetChildAlignments(uint8_t horizontal, uint8_t vertical);
	void MakeWidthsEqual(bool equal);
	void MakeHeightsEqual(bool equal);
	void FillParent(bool fill);

	// The children's preferred sizes summed along the line with spacing and margins. No script event.
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	bool ChildRequestedReconfiguration(UWindow* child) override;
	void ConfigurationChanged() override;
	// A new or lost child only marks the window for the next layout pass; no script event.
	void ChildAdded(UWindow* child) override;
	void ChildRemoved(UWindow* child) override;
};

// A scrolled area: a clip window with two scroll bars (scale managers holding scales) and four arrow
// buttons, all made by InitWindow.
class UScrollAreaWindow : public UWindow
{
public:
	using UWindow::UWindow;

	void EnableScrolling(std::optional<bool> horizontal = {}, std::optional<bool> vertical = {});
	void AutoHideScrollbars(std::optional<bool> hide = {});
	void SetAreaMargins(float width, float height);
	void SetScrollbarDistance(float distance);

	void InitWindow() override;
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	void ConfigurationChanged() override;
	// Brings the scales in step with the clip window's child, then draws as a plain window.
	void DrawWindow(UGC* gc) override;
};

// Frames its area with nine border textures and a white outline, and stacks its children inside four
// child margins.
class UBorderWindow : public UWindow
{
public:
	using UWindow::UWindow;

	using OptionalTextures9 = std::optional<UObject*>[9];
	using OptionalTextures5 = std::optional<UObject*>[5];
	void SetBorders(const OptionalTextures9& textures);
	void SetBorderMargins(std::optional<float> left = {}, std::optional<float> right = {}, std::optional<float> top = {},
		std::optional<float> bottom = {});
	void BaseMarginsFromBorder(std::optional<bool> enable = {});
	void EnableResizing(std::optional<bool> enable = {});
	void SetMoveCursors(const OptionalTextures5& cursors);

	// The widest child by the children's summed heights, plus the margins, whatever was given.
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	// The children one below the other inside the margins.
	void ConfigurationChanged() override;
	void DrawWindow(UGC* gc) override;
	// A one-pixel white frame around the window in device pixels, outside the GC's clipping.
	void DrawOutline(UGC* gc);
};

// A text screen: scripts print into a buffer that the window draws in its text font.
class UComputerWindow : public UWindow
{
public:
	using UWindow::UWindow;

	// The text on the screen: Print appends to it, ClearScreen empties it.
	std::string ScreenText;

	void Print(const std::string& text, std::optional<bool> newLine = {});
	void ClearScreen() { ScreenText.clear(); }
	void SetTextFont(UObject* font, int32_t width, int32_t height, const Color& color);
	void SetTextSize(int32_t columns, int32_t rows);
	void SetFontColor(const Color& color);
	void SetCursorColor(const Color& color);
	void SetCursorBlinkSpeed(float speed);
	void SetFadeSpeed(float speed);
	void SetTextTiming(float interval);
	void ShowTextCursor(std::optional<bool> show = {});
	void EnableWordWrap(std::optional<bool>) {}

	// The natives that only report themselves ("ComputerWindow.<name>"), with their fixed results.
	static void Unimplemented(const char* name);
	float GetThrottle() { Unimplemented("GetThrottle"); return 0.0f; }
	bool IsBufferFlushed() { Unimplemented("IsBufferFlushed"); return false; }
	bool IsPaused() { Unimplemented("IsPaused"); return false; }
	void ClearLine(int32_t) { Unimplemented("ClearLine"); }
	void FadeOutText(std::optional<float>) { Unimplemented("FadeOutText"); }
	void GetChar(const std::string&, std::optional<bool>) { Unimplemented("GetChar"); }
	void GetInput(int32_t, const std::string&, std::optional<std::string>, std::optional<std::string>) { Unimplemented("GetInput"); }
	void Pause(std::optional<float>) { Unimplemented("Pause"); }
	void PlaySoundLater(UObject*) { Unimplemented("PlaySoundLater"); }
	void PrintGraphic(UObject*, int32_t, int32_t, std::optional<int32_t>, std::optional<int32_t>, std::optional<bool>, std::optional<bool>)
	{
		Unimplemented("PrintGraphic");
	}
	void PrintLn() { Unimplemented("PrintLn"); }
	void ResetThrottle() { Unimplemented("ResetThrottle"); }
	void Resume() { Unimplemented("Resume"); }
	void SetBackgroundTextures(UObject*, UObject*, UObject*, UObject*, UObject*, UObject*) { Unimplemented("SetBackgroundTextures"); }
	void SetComputerSoundVolume(float) { Unimplemented("SetComputerSoundVolume"); }
	void SetCursorTexture(UObject*, std::optional<int32_t>, std::optional<int32_t>) { Unimplemented("SetCursorTexture"); }
	void SetTextPosition(int32_t, int32_t) { Unimplemented("SetTextPosition"); }
	void SetTextSound(UObject*) { Unimplemented("SetTextSound"); }
	void SetTextWindowPosition(int32_t, int32_t) { Unimplemented("SetTextWindowPosition"); }
	void SetThrottle(float) { Unimplemented("SetThrottle"); }
	void SetTypingSound(UObject*) { Unimplemented("SetTypingSound"); }
	void SetTypingSoundVolume(float) { Unimplemented("SetTypingSoundVolume"); }

	// A grid of textCols by textRows cells of the text font's "X" for each dimension not given.
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	// The buffer, word-wrapped in the text font, then the script's drawing.
	void DrawWindow(UGC* gc) override;
};
