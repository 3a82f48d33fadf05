#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Layout.h"
#include "VeltrinWidgets/Core/Timer.h"
#include "VeltrinWidgets/Theme/WidgetTheme.h"

#include <cmath>
#include <stdexcept>

namespace
{
	WidgetStyle* StyleOf(const std::string& styleClass)
	{
		WidgetTheme* theme = WidgetTheme::GetTheme();
		return theme ? theme->GetStyle(styleClass) : nullptr;
	}

	uint32_t PackColor(const Colorf& color)
	{
		auto component = [](float c) -> uint32_t {
			float v = c * 255.0f;
			if (v > 255.0f)
				return 255;
			if (v < 0.0f)
				return 0;
			return uint32_t(v);
		};
		return component(color.r) | component(color.g) << 8 | component(color.b) << 16 | component(color.a) << 24;
	}
}

Widget::Widget(Widget* parent, WidgetType type, RenderAPI renderAPI) : Type(type)
{
	if (type != WidgetType::Child)
	{
		Widget* owner = parent ? parent->Window() : nullptr;
		DispWindow = DisplayWindow::Create(this, type, owner ? owner->DispWindow.get() : nullptr, renderAPI);
		if (renderAPI == RenderAPI::Unspecified || renderAPI == RenderAPI::Bitmap)
		{
			DispCanvas = BitmapCanvas::Create();
			DispCanvas->Attach(DispWindow.get());
		}
		SetStyleState("root");
		SetWindowBackground(GetStyleColor("window-background"));
		Colorf border = GetStyleColor("window-border");
		if (border.a > 0.0f)
			SetBorderColor(border);
		Colorf caption = GetStyleColor("window-caption-color");
		if (caption.a > 0.0f)
			SetCaptionColor(caption);
		Colorf captionText = GetStyleColor("window-caption-text-color");
		if (captionText.a > 0.0f)
			SetCaptionTextColor(captionText);
	}
	if (parent)
		SetParent(parent);
}

Widget::~Widget()
{
	*Alive = false;
	if (DispCanvas)
		DispCanvas->Detach();
	while (LastChildObj)
		delete LastChildObj;
	while (FirstTimer)
		delete FirstTimer;
	DetachFromParent();
	// The layout holds only pointers to children already gone; the canvas goes before the window.
	WidgetLayout.reset();
	StyleValues.clear();
	CustomCursorImage.reset();
	DispCanvas.reset();
	DispWindow.reset();
}

void Widget::SetParent(Widget* newParent)
{
	if (newParent == ParentObj)
		return;
	DetachFromParent();
	if (!newParent)
		return;
	ParentObj = newParent;
	PrevSiblingObj = newParent->LastChildObj;
	if (PrevSiblingObj)
		PrevSiblingObj->NextSiblingObj = this;
	else
		newParent->FirstChildObj = this;
	newParent->LastChildObj = this;
}

void Widget::MoveBefore(Widget* sibling)
{
	if (sibling && sibling->ParentObj != ParentObj)
		throw std::runtime_error("Invalid sibling passed to Widget.MoveBefore");
	if (!ParentObj)
		throw std::runtime_error("Widget must have a parent before it can be moved");
	if (sibling == this || (sibling && sibling == NextSiblingObj))
		return;

	Widget* parent = ParentObj;
	DetachFromParent();
	ParentObj = parent;
	if (!sibling)
	{
		PrevSiblingObj = parent->LastChildObj;
		if (PrevSiblingObj)
			PrevSiblingObj->NextSiblingObj = this;
		else
			parent->FirstChildObj = this;
		parent->LastChildObj = this;
		return;
	}
	NextSiblingObj = sibling;
	PrevSiblingObj = sibling->PrevSiblingObj;
	sibling->PrevSiblingObj = this;
	if (PrevSiblingObj)
		PrevSiblingObj->NextSiblingObj = this;
	else
		parent->FirstChildObj = this;
}

void Widget::ClearWindowReferences(Widget* window)
{
	// This widget and its descendants leave the window: none of the window's pointers may keep naming
	// one of them. A capture of a kind with a window call is ended on the window too.
	auto inside = [this](Widget* w) { return w && (w == this || IsAncestorOf(w)); };
	if (inside(window->FocusWidget))
		window->FocusWidget = nullptr;
	if (inside(window->HoverWidget))
		window->HoverWidget = nullptr;
	if (inside(window->KeyboardLockWidget))
	{
		window->KeyboardLockWidget = nullptr;
		if (window->DispWindow)
			window->DispWindow->UnlockKeyboard();
	}
	if (inside(window->CaptureWidget))
	{
		window->CaptureWidget->ReleaseCapture(window->Capture);
	}
}

void Widget::DetachFromParent()
{
	if (!ParentObj)
		return;
	for (Widget* ancestor = ParentObj; ancestor; ancestor = ancestor->ParentObj)
	{
		ClearWindowReferences(ancestor);
		if (ancestor->DispWindow)
			break;
	}
	if (PrevSiblingObj)
		PrevSiblingObj->NextSiblingObj = NextSiblingObj;
	else
		ParentObj->FirstChildObj = NextSiblingObj;
	if (NextSiblingObj)
		NextSiblingObj->PrevSiblingObj = PrevSiblingObj;
	else
		ParentObj->LastChildObj = PrevSiblingObj;
	ParentObj = PrevSiblingObj = NextSiblingObj = nullptr;
}

Widget* Widget::Window()
{
	for (Widget* w = this; w; w = w->ParentObj)
	{
		if (w->DispWindow)
			return w;
	}
	return nullptr;
}

const Widget* Widget::WindowConst() const
{
	return const_cast<Widget*>(this)->Window();
}

Widget* Widget::OwnerWindow() const
{
	return ParentObj ? ParentObj->Window() : nullptr;
}

bool Widget::IsAncestorOf(const Widget* w) const
{
	for (const Widget* p = w ? w->ParentObj : nullptr; p; p = p->ParentObj)
	{
		if (p == this)
			return true;
	}
	return false;
}

bool Widget::IsDescendantOf(const Widget* w) const
{
	return w && w->IsAncestorOf(this);
}

void Widget::SetLayout(Layout* layout)
{
	if (WidgetLayout.get() == layout)
		return;
	WidgetLayout.reset(layout);
	if (layout)
		layout->SetOwner(this);
}

void Widget::SetFrameGeometry(const Rect& frame)
{
	if (Type != WidgetType::Child)
	{
		FrameSet = true;
		DispWindow->SetWindowFrame(frame);
		return;
	}
	FrameGeometry = frame;
	SetContentFromFrame(frame);
}

void Widget::SetContentFromFrame(const Rect& frame)
{
	double l = GridFitSize(GetStyleDouble("noncontent-left"));
	double t = GridFitSize(GetStyleDouble("noncontent-top"));
	double r = GridFitSize(GetStyleDouble("noncontent-right"));
	double b = GridFitSize(GetStyleDouble("noncontent-bottom"));
	double left = frame.x + l, top = frame.y + t;
	double right = frame.x + frame.width - r, bottom = frame.y + frame.height - b;
	// Edges are clamped into the frame first and snapped after, so the content never has a negative size.
	left = std::min(left, frame.x + frame.width);
	top = std::min(top, frame.y + frame.height);
	right = std::max(right, frame.x);
	bottom = std::max(bottom, frame.y);
	left = GridFitPosition(left);
	top = GridFitPosition(top);
	right = GridFitPosition(right);
	bottom = GridFitPosition(bottom);
	ContentGeometry = Rect(left, top, std::max(left, right) - left, std::max(top, bottom) - top);

	std::shared_ptr<bool> alive = Alive;
	if (WidgetLayout)
		WidgetLayout->OnGeometryChanged();
	if (*alive)
		OnGeometryChanged();
}

Rect Widget::GetFrameGeometry() const
{
	return Type != WidgetType::Child ? DispWindow->GetWindowFrame() : FrameGeometry;
}

Point Widget::MapFrom(const Widget* ancestor, const Point& pos) const
{
	Point p = pos;
	for (const Widget* w = this; w != ancestor; w = w->ParentObj)
	{
		if (!w)
			throw std::runtime_error("MapFrom: not a parent of widget");
		p -= w->ContentGeometry.Pos();
	}
	return p;
}

Point Widget::MapTo(const Widget* ancestor, const Point& pos) const
{
	Point p = pos;
	for (const Widget* w = this; w != ancestor; w = w->ParentObj)
	{
		if (!w)
			throw std::runtime_error("MapTo: not a parent of widget");
		p += w->ContentGeometry.Pos();
	}
	return p;
}

Point Widget::MapFromGlobal(const Point& screenPos) const
{
	Point p = screenPos;
	for (const Widget* w = this; w; w = w->ParentObj)
	{
		if (w->DispWindow)
			return w->DispWindow->MapFromGlobal(p);
		p -= w->ContentGeometry.Pos();
	}
	throw std::runtime_error("MapFromGlobal: no window widget found");
}

Point Widget::MapToGlobal(const Point& pos) const
{
	Point p = pos;
	for (const Widget* w = this; w; w = w->ParentObj)
	{
		if (w->DispWindow)
			return w->DispWindow->MapToGlobal(p);
		p += w->ContentGeometry.Pos();
	}
	throw std::runtime_error("MapToGlobal: no window widget found");
}

double Widget::GetDpiScale() const
{
	const Widget* window = WindowConst();
	return window ? window->DispWindow->GetDpiScale() : 1.0;
}

double Widget::GridFitSize(double size) const
{
	if (size <= 0.0)
		return 0.0;
	double s = GetDpiScale();
	return std::max(1.0, std::floor(size * s + 0.25)) / s;
}

double Widget::GridFitPosition(double v) const
{
	double s = GetDpiScale();
	return std::round(v * s) / s;
}

Size Widget::GetScreenSize()
{
	return DisplayWindow::GetScreenSize();
}

int Widget::GetPixelWidth() const
{
	const Widget* window = WindowConst();
	return window ? window->DispWindow->GetPixelWidth() : 0;
}

int Widget::GetPixelHeight() const
{
	const Widget* window = WindowConst();
	return window ? window->DispWindow->GetPixelHeight() : 0;
}

void Widget::SetNoncontentSizes(double left, double top, double right, double bottom)
{
	SetStyleDouble("noncontent-left", left);
	SetStyleDouble("noncontent-top", top);
	SetStyleDouble("noncontent-right", right);
	SetStyleDouble("noncontent-bottom", bottom);
}

void Widget::ApplyInitialGeometry()
{
	double w = GetPreferredWidth();
	double h = GetPreferredHeight();
	if (!(w > 0.0) || !(h > 0.0))
		return;
	w += GridFitSize(GetStyleDouble("noncontent-left")) + GridFitSize(GetStyleDouble("noncontent-right"));
	h += GridFitSize(GetStyleDouble("noncontent-top")) + GridFitSize(GetStyleDouble("noncontent-bottom"));
	double x = 0.0, y = 0.0;
	if (Widget* owner = OwnerWindow())
	{
		Rect f = owner->DispWindow->GetWindowFrame();
		x = f.x + (f.width - w) * 0.5;
		y = f.y + (f.height - h) * 0.5;
	}
	else
	{
		Size screen = DisplayWindow::GetScreenSize();
		x = (screen.width - w) * 0.5;
		y = (screen.height - h) * 0.5;
	}
	FrameSet = true;
	DispWindow->SetWindowFrame(Rect(x, y, w, h));
}

void Widget::Show()
{
	if (Type != WidgetType::Child)
		ShowWindow(&DisplayWindow::Show);
	else if (Hidden)
	{
		Hidden = false;
		Update();
	}
}

void Widget::ShowWindow(void (DisplayWindow::*show)())
{
	if (Type == WidgetType::Child)
		return;
	if (!FrameSet)
		ApplyInitialGeometry();
	(DispWindow.get()->*show)();
}

void Widget::ShowFullscreen()
{
	ShowWindow(&DisplayWindow::ShowFullscreen);
}

void Widget::ShowMaximized()
{
	ShowWindow(&DisplayWindow::ShowMaximized);
}

void Widget::ShowMinimized()
{
	ShowWindow(&DisplayWindow::ShowMinimized);
}

void Widget::ShowNormal()
{
	ShowWindow(&DisplayWindow::ShowNormal);
}

void Widget::Hide()
{
	if (Type != WidgetType::Child)
	{
		DispWindow->Hide();
	}
	else if (!Hidden)
	{
		Hidden = true;
		Update();
	}
}

bool Widget::IsHidden() const
{
	return Type == WidgetType::Child && Hidden;
}

bool Widget::IsFullscreen() const
{
	return Type != WidgetType::Child && DispWindow->IsWindowFullscreen();
}

void Widget::ActivateWindow()
{
	if (Type != WidgetType::Child)
		DispWindow->Activate();
}

void Widget::Close()
{
	OnClose();
}

void Widget::OnClose()
{
	delete this;
}

void Widget::Update()
{
	if (Widget* window = Window())
		window->DispWindow->Update();
}

void Widget::Repaint()
{
	if (Widget* window = Window())
		window->OnWindowPaint();
}

void Widget::Paint(Canvas* canvas)
{
	Point origin = canvas->GetOrigin();
	canvas->PushClip(FrameGeometry);
	canvas->SetOrigin(origin + FrameGeometry.Pos());
	OnPaintFrame(canvas);
	canvas->SetOrigin(origin);
	canvas->PopClip();

	canvas->PushClip(ContentGeometry);
	canvas->SetOrigin(origin + ContentGeometry.Pos());
	OnPaint(canvas);
	for (Widget* child = FirstChildObj; child; child = child->NextSiblingObj)
	{
		if (child->Type == WidgetType::Child && !child->Hidden)
			child->Paint(canvas);
	}
	canvas->SetOrigin(origin);
	canvas->PopClip();
}

void Widget::OnPaintFrame(Canvas* canvas)
{
	WidgetStyle* style = StyleOf(StyleClass);
	if (!style)
		return;
	Rect frame = Type != WidgetType::Child ? DispWindow->GetWindowFrame() : FrameGeometry;
	style->Paint(this, canvas, frame.width, frame.height);
}

Canvas* Widget::GetCanvas() const
{
	for (const Widget* w = this; w; w = w->ParentObj)
	{
		if (w->DispCanvas)
			return w->DispCanvas.get();
	}
	static std::unique_ptr<Canvas> detached = BitmapCanvas::Create();
	return detached.get();
}

void Widget::SetCanvas(std::unique_ptr<Canvas> canvas)
{
	if (!DispWindow)
		return;
	if (DispCanvas)
		DispCanvas->Detach();
	DispCanvas = std::move(canvas);
	if (DispCanvas)
		DispCanvas->Attach(DispWindow.get());
}

void Widget::OnWindowPaint()
{
	if (!DispCanvas)
		return;
	DispCanvas->Begin(WindowBackground);
	Paint(DispCanvas.get());
	DispCanvas->End();
}

void Widget::SetWindowTitle(const std::string& text)
{
	if (text == WindowTitle)
		return;
	WindowTitle = text;
	if (DispWindow)
		DispWindow->SetWindowTitle(text);
}

void Widget::SetWindowIcon(const std::vector<std::shared_ptr<Image>>& images)
{
	WindowIcons = images;
	if (DispWindow)
		DispWindow->SetWindowIcon(images);
}

void Widget::SetWindowBackground(const Colorf& color)
{
	Widget* window = Window();
	if (!window)
		return;
	Colorf& stored = window->WindowBackground;
	if (stored.r == color.r && stored.g == color.g && stored.b == color.b && stored.a == color.a)
		return;
	stored = color;
	Update();
}

void Widget::SetBorderColor(const Colorf& color)
{
	if (Widget* window = Window())
	{
		window->DispWindow->SetBorderColor(PackColor(color));
		window->DispWindow->Update();
	}
}

void Widget::SetCaptionColor(const Colorf& color)
{
	if (Widget* window = Window())
	{
		window->DispWindow->SetCaptionColor(PackColor(color));
		window->DispWindow->Update();
	}
}

void Widget::SetCaptionTextColor(const Colorf& color)
{
	if (Widget* window = Window())
	{
		window->DispWindow->SetCaptionTextColor(PackColor(color));
		window->DispWindow->Update();
	}
}

std::string Widget::GetClipboardText()
{
	Widget* window = Window();
	return window ? window->DispWindow->GetClipboardText() : std::string();
}

void Widget::SetClipboardText(const std::string& text)
{
	if (Widget* window = Window())
		window->DispWindow->SetClipboardText(text);
}

void* Widget::GetNativeHandle()
{
	Widget* window = Window();
	return window ? window->DispWindow->GetNativeHandle() : nullptr;
}

bool Widget::GetKeyState(InputKey key)
{
	Widget* window = Window();
	return window && window->DispWindow->GetKeyState(key);
}

double Widget::GetPreferredWidth()
{
	return WidgetLayout ? WidgetLayout->GetPreferredWidth() : 0.0;
}

double Widget::GetPreferredHeight()
{
	return WidgetLayout ? WidgetLayout->GetPreferredHeight() : 0.0;
}

double Widget::GetPreferredHeightForWidth(double width)
{
	return WidgetLayout ? WidgetLayout->GetPreferredHeightForWidth(width) : GetPreferredHeight();
}

template<typename T>
T Widget::GetStyleValue(const std::string& name, T fallback) const
{
	auto it = StyleValues.find(name);
	if (it != StyleValues.end())
		return std::get<T>(it->second);
	WidgetStyle* style = StyleOf(StyleClass);
	if (!style)
		return fallback;
	if constexpr (std::is_same_v<T, bool>)
		return style->GetBool(StyleState, name);
	else if constexpr (std::is_same_v<T, int>)
		return style->GetInt(StyleState, name);
	else if constexpr (std::is_same_v<T, double>)
		return style->GetDouble(StyleState, name);
	else if constexpr (std::is_same_v<T, std::string>)
		return style->GetString(StyleState, name);
	else if constexpr (std::is_same_v<T, Colorf>)
		return style->GetColor(StyleState, name);
	else
		return style->GetImage(StyleState, name);
}

bool Widget::GetStyleBool(const std::string& name) const
{
	return GetStyleValue<bool>(name, false);
}

int Widget::GetStyleInt(const std::string& name) const
{
	return GetStyleValue<int>(name, 0);
}

double Widget::GetStyleDouble(const std::string& name) const
{
	return GetStyleValue<double>(name, 0.0);
}

std::string Widget::GetStyleString(const std::string& name) const
{
	return GetStyleValue<std::string>(name, std::string());
}

Colorf Widget::GetStyleColor(const std::string& name) const
{
	return GetStyleValue<Colorf>(name, Colorf(0.0f, 0.0f, 0.0f, 0.0f));
}

std::shared_ptr<Image> Widget::GetStyleImage(const std::string& name) const
{
	return GetStyleValue<std::shared_ptr<Image>>(name, nullptr);
}

std::shared_ptr<Font> Widget::GetStyleFont() const
{
	WidgetStyle* style = StyleOf(StyleClass);
	return style ? style->GetFont(StyleState) : nullptr;
}

void Widget::SetStyleBool(const std::string& name, bool value)
{
	StyleValues[name] = value;
}

void Widget::SetStyleInt(const std::string& name, int value)
{
	StyleValues[name] = value;
}

void Widget::SetStyleDouble(const std::string& name, double value)
{
	StyleValues[name] = value;
}

void Widget::SetStyleString(const std::string& name, const std::string& value)
{
	StyleValues[name] = value;
}

void Widget::SetStyleColor(const std::string& name, const Colorf& value)
{
	StyleValues[name] = value;
}

void Widget::SetStyleImage(const std::string& name, std::shared_ptr<Image> value)
{
	StyleValues[name] = std::move(value);
}

void Widget::SetStyleClass(const std::string& styleClass)
{
	if (styleClass == StyleClass)
		return;
	StyleClass = styleClass;
	Update();
}

void Widget::SetStyleState(const std::string& state)
{
	if (state == StyleState)
		return;
	StyleState = state;
	Update();
}

PseudoWidget::PseudoWidget(const std::string& styleClass) : Widget(nullptr, WidgetType::Child, RenderAPI::Unspecified)
{
	StyleClass = styleClass;
}

void PseudoWidget::Paint(Canvas* canvas, const Rect& box)
{
	WidgetStyle* style = StyleOf(StyleClass);
	if (!style)
		return;
	Point origin = canvas->GetOrigin();
	canvas->PushClip(box);
	canvas->SetOrigin(origin + box.Pos());
	style->Paint(this, canvas, box.width, box.height);
	canvas->SetOrigin(origin);
	canvas->PopClip();
}

bool PseudoWidget::HasStyle() const
{
	// Only a style of the part's own class counts: through the "widget" fallback every part would have
	// one, and controls would paint their parts as empty boxes instead of their own colours.
	WidgetTheme* theme = WidgetTheme::GetTheme();
	return theme && theme->GetStyles().count(StyleClass) != 0;
}
