#pragma once

#include "UObject/Extension/UWindow.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>

class UFont;
class USound;
class UTexture;

// A window that shows one text with alignments, margins and line limits. Its text natives are shared by
// the large-text, log, button and edit windows.
class UTextWindow : public UWindow
{
public:
	VE_PROPERTY_ACCESSORS_UTextWindow

	using UWindow::UWindow;

	void SetText(const std::string& text);
	void AppendText(const std::string& text);
	std::string GetText() { return Text(); }
	int32_t GetTextLength() { return int32_t(Text().size()); }
	// The part of the text from StartPos, Count bytes long, clipped to the text; the part's length.
	int32_t GetTextPart(int32_t startPos, int32_t count, std::string& part);
	void SetTextAlignments(uint8_t hAlign, uint8_t vAlign);
	void SetTextMargins(float hMargin, float vMargin);
	void SetLines(int32_t minLines, int32_t maxLines);
	void SetMinLines(int32_t lines);
	void SetMaxLines(int32_t lines);
	void SetMinWidth(float width);
	void SetWordWrap(bool wrap);
	void EnableTextAsAccelerator(std::optional<bool> enable = {});
	void ResetLines();
	void ResetMinWidth();

	void InitWindow() override;
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	void DrawWindow(UGC* gc) override;

	// Called after a text native changed the text; the edit window moves its insertion point.
	virtual void UpdateInsertionPoint() {}

protected:
	// The extent of text at the wrapping width, measured on the shared graphics context with this
	// window's fonts and the context's own word wrap; 0 x 0 without a context.
	void MeasureText(const std::string& text, float wrapWidth, float& width, float& height);
	// Limits a measured height to minLines and MaxLines lines of the normal font's "X".
	void ApplyLineLimits(float& height);
	// Writes the margins plus the text's extent into the outputs the parent left free, then raises the
	// script event, whose handlers see and may change the result.
	void ReportPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height, float textWidth, float textHeight);
	// Stores the text without the text-set hook: the reconfiguration request only when it changed.
	void StoreText(const std::string& text);
	// Draws the text in the rectangle inside the margins, with the window's alignments.
	void DrawTextInMargins(UGC* gc);
};

class ULargeTextWindow : public UTextWindow
{
public:
	using UTextWindow::UTextWindow;
};

// One line of a text log: its text, its colour and the log clock value at which it expires.
struct TextLogLine
{
	std::string LineText;
	Color LineColor;
	float ExpireTime = 0.0f;
};

// A list of coloured lines, each of which leaves when the log clock passes its expiry.
class UTextLogWindow : public UTextWindow
{
public:
	VE_PROPERTY_ACCESSORS_UTextLogWindow

	using UTextWindow::UTextWindow;

	// Oldest first; the tick removes expired lines from the front.
	Array<TextLogLine> LogLines;
	// Seconds of unpaused ticking since the window was created.
	float LogClock = 0.0f;

	void AddLog(const std::string& text, const Color& color);
	void ClearLog() { LogLines.clear(); }
	void SetTextTimeout(float timeout) { textTimeout() = timeout; }
	void PauseLog(bool pause) { bPaused() = pause; }

	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	void DrawWindow(UGC* gc) override;
	void Tick(float deltaSeconds) override;
};

// The look of a button in one state.
struct ButtonStateAppearance
{
	Color ButtonColor = Color(255, 255, 255, 255);
	Color TextColor = Color(255, 255, 255, 255);
	UTexture* Texture = nullptr;
};

// A push button: a press arms it and grabs the mouse, a release inside activates it.
class UButtonWindow : public UTextWindow
{
public:
	VE_PROPERTY_ACCESSORS_UButtonWindow

	using UTextWindow::UTextWindow;

	static constexpr int StateCount = 6;
	// By state: 0 normal, 1 pressed, 2 normal with focus, 3 pressed with focus,
	// 4 normal while insensitive, 5 pressed while insensitive. All white, no texture, until set.
	ButtonStateAppearance StateAppearances[StateCount];

	using OptionalColors = std::optional<Color>[StateCount];
	using OptionalObjects = std::optional<UObject*>[StateCount];

	void SetButtonColors(const OptionalColors& colors);
	void SetTextColors(const OptionalColors& colors);
	void SetButtonTextures(const OptionalObjects& textures);
	void SetButtonSounds(std::optional<UObject*> press = {}, std::optional<UObject*> click = {});
	void EnableAutoRepeat(std::optional<bool> enable = {}, std::optional<float> delay = {}, std::optional<float> rate = {});
	void SetActivateDelay(std::optional<float> delay = {});
	void EnableRightMouseClick(std::optional<bool> enable = {}) { bEnableRightMouseClick() = enable.value_or(true); }
	void ActivateButton(uint8_t key);
	void PressButton(std::optional<uint8_t> key = {});

	// The display state: 0 to 5 as for StateAppearances.
	int DisplayState();

	void InitWindow() override;
	void MouseMoved(float x, float y) override;
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;
	bool MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount) override;
	void MouseEnteredWindow() override;
	void DrawWindow(UGC* gc) override;

	GCHeader* MarkReferences(GCHeader* markList) override;

protected:
	// Wheel notches are not clicks: they go on to the window's parents.
	static bool IsWheelNotch(uint8_t key);
	bool IsInside(float x, float y);
};

// A button with an on/off state.
class UToggleWindow : public UButtonWindow
{
public:
	VE_PROPERTY_ACCESSORS_UToggleWindow

	using UButtonWindow::UButtonWindow;

	bool ToggleState = false;

	bool GetToggle() { return ToggleState; }
	void SetToggle(bool toggle);
	void ChangeToggle() { NotifyToggleChanged(!ToggleState); }
	void SetToggleSounds(std::optional<UObject*> enable = {}, std::optional<UObject*> disable = {});
	// Stores the state and raises ToggleChanged up the owner chain.
	void NotifyToggleChanged(bool newToggle);
};

// A toggle drawn as a box texture beside its text; every release flips it.
class UCheckboxWindow : public UToggleWindow
{
public:
	VE_PROPERTY_ACCESSORS_UCheckboxWindow

	using UToggleWindow::UToggleWindow;

	void SetCheckboxStyle(uint8_t style) { checkboxStyle() = style; }
	void SetCheckboxSpacing(float spacing) { checkboxSpacing() = spacing; }
	void SetCheckboxColor(const Color& color) { checkboxColor() = color; }
	void ShowCheckboxOnRightSide(std::optional<bool> right = {}) { bRightSide() = right.value_or(true); }
	void SetCheckboxTextures(std::optional<UObject*> off = {}, std::optional<UObject*> on = {}, std::optional<float> width = {},
		std::optional<float> height = {});

	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;
	bool MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount) override;
	void DrawWindow(UGC* gc) override;

private:
	// The box shown for the current state; none draws nothing.
	UTexture* CurrentBox();
};

// An editable text field: an insertion point and a selection over the bytes of the text, edited by
// typed characters and by the natives that the scripts call from their key handlers.
class UEditWindow : public ULargeTextWindow
{
public:
	VE_PROPERTY_ACCESSORS_UEditWindow

	using ULargeTextWindow::ULargeTextWindow;

	// The text was changed by editing since the flag was last cleared.
	bool TextModified = false;

	// The bytes at which word moves stop.
	static constexpr const char* WordSeparators = " ::;,.-";

	bool InsertText(std::optional<std::string> text = {});
	void DeleteChar(std::optional<bool> before = {});
	void MoveInsertionPoint(uint8_t move, std::optional<bool> drag = {});
	void SetInsertionPoint(int32_t position, std::optional<bool> drag = {});
	int32_t GetInsertionPoint() { return insertPos(); }
	void SetSelectedArea(int32_t startPos, int32_t count);
	void GetSelectedArea(int32_t& startPos, int32_t& count);
	void Copy();
	void Cut();
	void Paste();
	void EnableEditing(std::optional<bool> enable = {}) { bEditable() = enable.value_or(true); }
	bool IsEditingEnabled() { return bEditable(); }
	void EnableSingleLineEditing(std::optional<bool> enable = {}) { bSingleLine() = enable.value_or(true); }
	bool IsSingleLineEditingEnabled() { return bSingleLine(); }
	void EnableUppercaseOnly(std::optional<bool> enable = {}) { bUppercaseOnly() = enable.value_or(true); }
	bool HasTextChanged() { return TextModified; }
	void ClearTextChangedFlag() { TextModified = false; }
	void SetTextChangedFlag(std::optional<bool> changed = {}) { TextModified = changed.value_or(true); }
	void SetMaxSize(int32_t size) { maxSize() = size; }
	void SetMaxUndos(int32_t undos) { maxUndos() = undos; }
	void SetInsertionPointBlinkRate(std::optional<float> start = {}, std::optional<float> period = {});
	void SetInsertionPointType(uint8_t type, std::optional<float> width = {}, std::optional<float> height = {});
	void SetInsertionPointTexture(std::optional<UObject*> texture = {}, std::optional<Color> color = {});
	void SetSelectedAreaTexture(std::optional<UObject*> texture = {}, std::optional<Color> color = {});
	void SetSelectedAreaTextColor(std::optional<Color> color = {});
	void SetEditCursor(std::optional<UObject*> cursor = {}, std::optional<UObject*> shadow = {}, std::optional<Color> color = {});
	void SetEditSounds(std::optional<UObject*> type = {}, std::optional<UObject*> del = {}, std::optional<UObject*> enter = {},
		std::optional<UObject*> move = {});
	// Plays one of the edit sounds at the player, as the scripts' key handlers ask.
	void PlayEditSound(UObject* sound, std::optional<float> volume = {}, std::optional<float> pitch = {}) { PlaySound(sound, volume, pitch); }
	void Undo();
	void Redo();
	void ClearUndo();

	// The separator at or before position, 0 when there is none; the one at or after it, else the length.
	int32_t FindPrevSeparator(int32_t position);
	int32_t FindNextSeparator(int32_t position);
	// Raises TextChanged up the owner chain.
	void NotifyTextChanged(bool modified);

	void InitWindow() override;
	bool KeyPressed(const std::string& typed) override;
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;
	bool MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount) override;
	void DrawWindow(UGC* gc) override;
	void Tick(float deltaSeconds) override;
	UTexture* GetCursorTexture() override { return editCursor(); }
	Color GetCursorColor() override { return editCursorColor(); }
	UTexture* GetCursorShadow() override { return editCursorShadow(); }
	float GetCursorHotX() override { return defaultHotX(); }
	float GetCursorHotY() override { return defaultHotY(); }
	void UpdateInsertionPoint() override;

private:
	// The selected area: its first byte and its length (0 when empty).
	void SelectedArea(int64_t& start, int64_t& count);
	// Removes count bytes at start from text and moves the insertion point position out of them; a
	// range outside the text is an error.
	static void RemoveRange(std::string& text, int64_t start, int64_t count, int64_t& position, const char* operation);
	void DrawSelection(UGC* gc, float innerWidth, float innerHeight);
	void DrawInsertionPoint(UGC* gc, float innerWidth, float innerHeight);
};
