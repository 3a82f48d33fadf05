#pragma once

#include "VeltrinWidgets/Core/Colorf.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"
#include "VeltrinWidgets/Core/Rect.h"
#include "VeltrinWidgets/Theme/StyleValue.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Canvas;
class CustomCursor;
class Font;
class Image;
class Layout;
class Timer;

// The base of every window and control. Widgets form a tree in which a parent owns its children; a
// widget whose type is not Child owns a native window and the canvas its whole tree paints on, and
// routes that window's events to the widgets of its tree. Lengths are device-independent units; a
// child's frame and content rectangles are in its parent's content coordinates.
class Widget : DisplayWindowHost
{
public:
	explicit Widget(Widget* parent = nullptr, WidgetType type = WidgetType::Child, RenderAPI renderAPI = RenderAPI::Unspecified);
	~Widget() override;

	Widget(const Widget&) = delete;
	Widget& operator=(const Widget&) = delete;

	// Tree.
	void SetParent(Widget* newParent);
	void MoveBefore(Widget* sibling);
	Widget* Parent() const { return ParentObj; }
	Widget* PrevSibling() const { return PrevSiblingObj; }
	Widget* NextSibling() const { return NextSiblingObj; }
	Widget* FirstChild() const { return FirstChildObj; }
	Widget* LastChild() const { return LastChildObj; }
	// The first widget from this one upwards that owns a native window, or null.
	Widget* Window();
	bool IsAncestorOf(const Widget* w) const;
	bool IsDescendantOf(const Widget* w) const;
	// The widget owns and deletes its layout; the layout's items move under this widget.
	void SetLayout(Layout* layout);
	Layout* GetLayout() const { return WidgetLayout.get(); }
	WidgetType GetType() const { return Type; }
	// The native window of this widget itself (null for a child). The render devices reach the window's
	// pixel size, GL and Vulkan through the window widget's one.
	DisplayWindow* GetDisplayWindow() const { return DispWindow.get(); }

	// Geometry.
	void SetFrameGeometry(const Rect& frame);
	Rect GetFrameGeometry() const;
	Rect GetContentGeometry() const { return ContentGeometry; }
	Size GetSize() const { return ContentGeometry.GetSize(); }
	Point MapFrom(const Widget* ancestor, const Point& pos) const;
	Point MapTo(const Widget* ancestor, const Point& pos) const;
	Point MapFromGlobal(const Point& screenPos) const;
	Point MapToGlobal(const Point& pos) const;
	double GetDpiScale() const;
	double GridFitSize(double size) const;
	double GridFitPosition(double v) const;
	static Size GetScreenSize();
	int GetPixelWidth() const;
	int GetPixelHeight() const;
	void SetNoncontentSizes(double left, double top, double right, double bottom);

	// Visibility and window state.
	void Show();
	void ShowFullscreen();
	void ShowMaximized();
	void ShowMinimized();
	void ShowNormal();
	void Hide();
	bool IsHidden() const;
	bool IsVisible() const { return !IsHidden(); }
	bool IsFullscreen() const;
	void ActivateWindow();
	bool IsEnabled() const { return true; }
	void Close();

	// Painting.
	void Update();
	// Paints the window now, without waiting for the next pass of the event loop.
	void Repaint();
	void Paint(Canvas* canvas);
	Canvas* GetCanvas() const;
	void SetCanvas(std::unique_ptr<Canvas> canvas);

	// Window pass-throughs.
	void SetWindowTitle(const std::string& text);
	std::string GetWindowTitle() const { return WindowTitle; }
	void SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images);
	std::vector<std::shared_ptr<Image>> GetWindowIcon() const { return WindowIcons; }
	void SetWindowBackground(const Colorf& color);
	Colorf GetWindowBackground() const { return WindowBackground; }
	void SetBorderColor(const Colorf& color);
	void SetCaptionColor(const Colorf& color);
	void SetCaptionTextColor(const Colorf& color);
	std::string GetClipboardText();
	void SetClipboardText(const std::string& text);
	void* GetNativeHandle();
	bool GetKeyState(InputKey key);

	// Focus, capture, keyboard lock and cursor, kept by the window widget.
	void SetFocus();
	bool HasFocus();
	void SetPointerCapture();
	void ReleasePointerCapture();
	void LockCursor();
	void UnlockCursor();
	void SetModalCapture();
	void ReleaseModalCapture();
	void LockKeyboard();
	void UnlockKeyboard();
	void SetCursor(StandardCursor cursor);
	void SetCustomCursor(std::shared_ptr<CustomCursor> cursor);
	StandardCursor GetCursor() const { return CursorType; }

	// The widget under the pointer, kept by the window widget (null for other widgets).
	Widget* GetHoverWidget() const { return HoverWidget; }

	// The deepest visible child widget under pos (this widget's content coordinates), or null.
	Widget* ChildAt(const Point& pos);
	static Widget* CommonAncestor(Widget* a, Widget* b);

	// Style access: the widget's own values first, then the theme's style of its class for its state.
	bool GetStyleBool(const std::string& name) const;
	int GetStyleInt(const std::string& name) const;
	double GetStyleDouble(const std::string& name) const;
	std::string GetStyleString(const std::string& name) const;
	Colorf GetStyleColor(const std::string& name) const;
	std::shared_ptr<Image> GetStyleImage(const std::string& name) const;
	std::shared_ptr<Font> GetStyleFont() const;
	void SetStyleBool(const std::string& name, bool value);
	void SetStyleInt(const std::string& name, int value);
	void SetStyleDouble(const std::string& name, double value);
	void SetStyleString(const std::string& name, const std::string& value);
	void SetStyleColor(const std::string& name, const Colorf& value);
	void SetStyleImage(const std::string& name, std::shared_ptr<Image> value);
	void SetStyleClass(const std::string& styleClass);
	void SetStyleState(const std::string& state);
	const std::string& GetStyleClass() const { return StyleClass; }
	const std::string& GetStyleState() const { return StyleState; }

	bool IsStretching() const { return Stretching; }

	// The preferred sizes of the content; by default the layout's, 0 without one.
	virtual double GetPreferredWidth();
	virtual double GetPreferredHeight();
	virtual double GetPreferredHeightForWidth(double width);

protected:
	virtual void OnPaintFrame(Canvas* canvas);
	virtual void OnPaint(Canvas* canvas) { (void)canvas; }
	// Mouse handlers get the point in this widget's content coordinates and return true when they
	// handled the event; false lets it go on to the parent.
	virtual bool OnMouseDown(const Point& pos, InputKey key);
	virtual bool OnMouseDoubleclick(const Point& pos, InputKey key);
	virtual bool OnMouseUp(const Point& pos, InputKey key);
	virtual bool OnMouseWheel(const Point& pos, InputKey key);
	virtual void OnMouseMove(const Point& pos) { (void)pos; }
	virtual void OnMouseLeave() {}
	virtual void OnRawInput(int data, uint8_t flag) { (void)data; (void)flag; }
	virtual void OnRawMouseMove(int dx, int dy) { (void)dx; (void)dy; }
	virtual void OnKeyChar(std::string text) { (void)text; }
	virtual void OnKeyDown(InputKey key) { (void)key; }
	virtual void OnKeyUp(InputKey key) { (void)key; }
	virtual void OnGeometryChanged() {}
	// By default deletes the widget.
	virtual void OnClose();
	virtual void OnSetFocus() {}
	virtual void OnLostFocus() {}
	virtual void OnEnableChanged() {}
	// For a child of the window widget laid over the window's other children (a drop-down's popup) that
	// sets PressOutsideNotify: a press in the window on a widget outside it, before that widget gets it.
	virtual void OnPressOutside(Widget* target) { (void)target; }
	bool PressOutsideNotify = false;

	bool Stretching = false;

private:
	// The window's callbacks.
	void OnWindowPaint() override;
	void OnWindowMouseMove(const Point& pos) override;
	void OnWindowMouseLeave() override;
	void OnWindowMouseDown(const Point& pos, InputKey key) override;
	void OnWindowMouseDoubleclick(const Point& pos, InputKey key) override;
	void OnWindowMouseUp(const Point& pos, InputKey key) override;
	void OnWindowMouseWheel(const Point& pos, InputKey key) override;
	void OnWindowRawMouseMove(int dx, int dy) override;
	void OnWindowRawInput(int data, uint8_t flag) override;
	void OnWindowKeyChar(std::string text) override;
	void OnWindowKeyDown(InputKey key) override;
	void OnWindowKeyUp(InputKey key) override;
	void OnWindowGeometryChanged() override;
	void OnWindowClose() override;
	void OnWindowActivated() override {}
	void OnWindowDeactivated() override {}
	void OnWindowDpiScaleChanged() override {}

	// Which of the three kinds of capture the window widget holds; releasing undoes that kind's window call.
	enum class CaptureKind
	{
		None,
		Pointer,
		CursorLock,
		Modal,
	};

	enum class ButtonHandler
	{
		Down,
		Doubleclick,
		Up,
		Wheel,
	};

	void DetachFromParent();
	void ClearWindowReferences(Widget* window);
	void SetContentFromFrame(const Rect& frame);
	void ApplyInitialGeometry();
	// A top-level widget's show: the initial geometry while no frame was set, then the window's call.
	void ShowWindow(void (DisplayWindow::*show)());
	Widget* OwnerWindow() const;
	const Widget* WindowConst() const;
	void RouteButton(ButtonHandler handler, const Point& pos, InputKey key);
	void NotifyPressOutside(Widget* target);
	bool CallButton(ButtonHandler handler, const Point& pos, InputKey key);
	void SetCapture(CaptureKind kind);
	void ReleaseCapture(CaptureKind caller);
	void ApplyCursor(Widget* window);
	template<typename T>
	T GetStyleValue(const std::string& name, T fallback) const;

	WidgetType Type = WidgetType::Child;
	Widget* ParentObj = nullptr;
	Widget* PrevSiblingObj = nullptr;
	Widget* NextSiblingObj = nullptr;
	Widget* FirstChildObj = nullptr;
	Widget* LastChildObj = nullptr;
	Timer* FirstTimer = nullptr;
	Rect FrameGeometry;
	Rect ContentGeometry;
	Colorf WindowBackground = Colorf(0.94117653f, 0.94117653f, 0.94117653f, 1.0f);
	std::string WindowTitle;
	std::vector<std::shared_ptr<Image>> WindowIcons;
	std::unique_ptr<DisplayWindow> DispWindow;
	std::unique_ptr<Canvas> DispCanvas;
	bool FrameSet = false;
	Widget* FocusWidget = nullptr;
	Widget* KeyboardLockWidget = nullptr;
	Widget* CaptureWidget = nullptr;
	Widget* HoverWidget = nullptr;
	CaptureKind Capture = CaptureKind::None;
	bool Hidden = false;
	StandardCursor CursorType = StandardCursor::Pointer;
	std::shared_ptr<CustomCursor> CustomCursorImage;
	std::string StyleClass = "widget";
	std::string StyleState;
	std::unordered_map<std::string, StyleValue> StyleValues;
	std::unique_ptr<Layout> WidgetLayout;

	// The last press of the window, for telling a double click.
	InputKey LastPressKey = InputKey(0);
	Point LastPressPos;
	std::chrono::steady_clock::time_point LastPressTime;
	bool LastPressValid = false;

	// Expires with the widget, so that routing can tell whether a handler deleted it.
	std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

	friend class Timer;
	friend class PseudoWidget;
};

// A detached widget that carries only a style class and a state, so that a control can paint and
// measure its sub-parts (scroll bar buttons, list parts) through the theme.
class PseudoWidget : Widget
{
public:
	explicit PseudoWidget(const std::string& styleClass);

	void Paint(Canvas* canvas, const Rect& box);
	// True when the theme has a style of the part's own class.
	bool HasStyle() const;

	using Widget::GetStyleBool;
	using Widget::GetStyleColor;
	using Widget::GetStyleDouble;
	using Widget::GetStyleFont;
	using Widget::GetStyleImage;
	using Widget::GetStyleInt;
	using Widget::GetStyleString;
	using Widget::GetStyleState;
	using Widget::GridFitSize;
	using Widget::SetStyleBool;
	using Widget::SetStyleColor;
	using Widget::SetStyleDouble;
	using Widget::SetStyleImage;
	using Widget::SetStyleInt;
	using Widget::SetStyleState;
	using Widget::SetStyleString;
};
