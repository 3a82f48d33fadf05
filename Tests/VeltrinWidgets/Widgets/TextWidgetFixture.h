#pragma once

#include "../TrueTypeTestFont.h"

#include "Support/FakeDisplayWindow.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A font in which every character advances 10 units at size 10 (characters without a glyph measure as
// the space, which is as wide as "A"): ascent 9, descent 2.5, external leading 0.9.
inline std::vector<uint8_t> FixedAdvanceFont()
{
	TestFontBuilder builder;
	builder.SetMetrics({ { 500, 50 }, { 1000, 0 }, { 1000, 0 } });
	return builder.Build();
}

// A software canvas that also records its solid fills and image tiles, in device pixels.
class RecordingCanvas : public BitmapCanvas
{
public:
	struct Fill
	{
		Rect Box;
		Colorf Color;
	};

	void FillTile(float x, float y, float width, float height, Colorf color) override
	{
		Fills.push_back({ Rect(x, y, width, height), color });
		BitmapCanvas::FillTile(x, y, width, height, color);
	}
	void DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint) override
	{
		Tiles.push_back(Rect(x, y, width, height));
		BitmapCanvas::DrawTile(texture, x, y, width, height, u, v, uvWidth, uvHeight, tint);
	}
	void DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color) override
	{
		Glyphs.push_back({ Rect(x, y, width, height), color });
		BitmapCanvas::DrawGlyph(texture, x, y, width, height, u, v, uvWidth, uvHeight, color);
	}

	// The fills of exactly this colour.
	std::vector<Rect> FillsOf(const Colorf& color) const
	{
		std::vector<Rect> boxes;
		for (const Fill& fill : Fills)
		{
			if (fill.Color == color)
				boxes.push_back(fill.Box);
		}
		return boxes;
	}

	std::vector<Fill> Fills;
	std::vector<Rect> Tiles;
	std::vector<Fill> Glyphs;
};

// Text widgets on the fake display backend, with the fixed-advance font as "Fixed" and a small theme
// whose colours tell the parts apart.
class TextWidgetTest : public ::testing::Test
{
protected:
	static constexpr const char* Stylesheet = R"css(
widget { font-family: "Fixed"; font-size: 10; color: #000000; }
lineedit {
	color: #101010;
	selection-color: #ffffff;
	selection-background: #0000ff;
	selection-color-nofocus: #eeeeee;
	selection-background-nofocus: #808080;
}
pushbutton { color: #202020; }
checkbox-label, radiobutton-label {
	checked-outer-border-color: #ff0000;
	checked-inner-border-color: #00ff00;
	checked-color: #0000ff;
	unchecked-outer-border-color: #ff00ff;
	unchecked-inner-border-color: #00ffff;
	color: #303030;
}
scrollbar { track-color: #111111; thumb-color: #222222; }
listview-body { color: #010101; selection-color: #020202; selection-background: #4a6d7c; }
tabbar { spacer-left: 20; }
tabbar-tab { noncontent-left: 15; noncontent-right: 15; }
)css";

	void SetUp() override
	{
		auto backend = std::make_unique<FakeDisplayBackend>();
		Backend = backend.get();
		DisplayBackend::Set(std::move(backend));
		auto loader = std::make_unique<MemoryResourceLoader>();
		loader->AddFont("Fixed", { FixedAdvanceFont(), "" });
		ResourceLoader::Set(std::move(loader));
		WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(Stylesheet, "test"));
		Fixed = Font::Create("Fixed", 10.0);
	}

	void TearDown() override
	{
		Window.reset();
		WidgetTheme::SetTheme(nullptr);
		ResourceLoader::Set(nullptr);
		DisplayBackend::Set(nullptr);
	}

	// A window of the content size with a recording canvas; widgets go below it.
	Widget* OpenWindow(double width, double height)
	{
		Window = std::make_unique<Widget>(nullptr, WidgetType::Window);
		auto canvas = std::make_unique<RecordingCanvas>();
		Canvas = canvas.get();
		Window->SetCanvas(std::move(canvas));
		FakeWindow()->SetWindowFrame(Rect(0, 0, width, height));
		Backend->Post(FakeWindow(), [](DisplayWindowHost& host) { host.OnWindowGeometryChanged(); });
		Backend->ProcessEvents();
		return Window.get();
	}

	FakeDisplayWindow* FakeWindow() const { return static_cast<FakeDisplayWindow*>(Window->GetDisplayWindow()); }

	// Paints the window now with fresh records.
	void PaintNow()
	{
		Canvas->Fills.clear();
		Canvas->Tiles.clear();
		Canvas->Glyphs.clear();
		Window->Repaint();
	}

	uint32_t Pixel(int x, int y) const { return FakeWindow()->Presented[size_t(y) * size_t(FakeWindow()->Width) + size_t(x)] & 0xFFFFFFu; }

	// Events as the backend delivers them, at window content coordinates.
	void Click(Point pos, InputKey button = InputKey::LeftMouse)
	{
		Backend->PostClick(FakeWindow(), pos, button);
		Backend->ProcessEvents();
	}
	void Key(InputKey key)
	{
		Backend->PostKeyDown(FakeWindow(), key);
		Backend->PostKeyUp(FakeWindow(), key);
		Backend->ProcessEvents();
	}
	void KeyWith(InputKey modifier, InputKey key)
	{
		Backend->PostKeyDown(FakeWindow(), modifier);
		Key(key);
		Backend->PostKeyUp(FakeWindow(), modifier);
		Backend->ProcessEvents();
	}
	void Type(const std::string& text)
	{
		Backend->PostKeyChar(FakeWindow(), text);
		Backend->ProcessEvents();
	}

	FakeDisplayBackend* Backend = nullptr;
	std::unique_ptr<Widget> Window;
	RecordingCanvas* Canvas = nullptr;
	std::shared_ptr<Font> Fixed;
};
