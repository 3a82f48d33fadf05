#include "Editor/EditorMainWindow.h"
#include "Editor/EditorTestSupport.h"
#include "Engine.h"
#include "Package/Package.h"
#include "Render/RenderSubsystem.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/XPeerSession.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/UActor.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/MainWindow/Menu.h"
#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "Render/LightCache.h"
#include "Support/MiniGameEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{
	bool IsLine(uint32_t pixel)
	{
		const Colorf& line = EditorViewport::LineColor;
		return IsNear(pixel, line.r, line.g, line.b, 40);
	}

	bool IsFrame(uint32_t pixel)
	{
		const Colorf& frame = EditorViewport::FrameColor;
		return IsNear(pixel, frame.r, frame.g, frame.b, 10);
	}

	bool ShowsLines(const WindowPixels& pixels, Widget* window)
	{
		for (EditorViewport* view : static_cast<EditorMainWindow*>(window)->GetViewports()->Views)
		{
			if (pixels.Count(view, IsLine) < 100)
				return false;
		}
		return true;
	}

	// A point on one of the room's walls as each 2D view shows it: the middle of an edge of its outline.
	vec3 RoomEdgePoint(EditorViewKind kind)
	{
		switch (kind)
		{
		case EditorViewKind::Top: return vec3(0.0f, -1024.0f, 0.0f);
		case EditorViewKind::Front: return vec3(0.0f, 0.0f, -256.0f);
		default: return vec3(0.0f, 0.0f, 512.0f);
		}
	}

	// Whether a line pixel lies within two pixels of the point.
	bool LineNear(const WindowPixels& pixels, EditorViewport* view, const Point& pos)
	{
		for (double dy = -2.0; dy <= 2.0; dy += 1.0)
		{
			for (double dx = -2.0; dx <= 2.0; dx += 1.0)
			{
				if (IsLine(pixels.At(view, Point(pos.x + dx, pos.y + dy))))
					return true;
			}
		}
		return false;
	}
}

namespace
{
	// The editor's window over a fixture game (by default the one whose start map is the room), with the
	// engine of the game, in a home of its own.
	struct RoomEditor
	{
		explicit RoomEditor(RenderAPI api, const MiniGameOptions& options = { .Maps = true, .RoomMap = true }) : Game(options), EngineObj(Game.Info)
		{
			EngineObj.Session.InEditor = true;
			Window = std::make_unique<EditorMainWindow>(&EngineObj, api);
		}

		bool Display = (UseEditorDisplay(), true);
		HomeScope Home;
		MiniGame Game;
		Engine EngineObj;
		std::unique_ptr<EditorMainWindow> Window;
	};
}

class EditorMainWindowTest : public testing::TestWithParam<RenderAPI>
{
};

TEST_P(EditorMainWindowTest, ShowsTheStartMapInFourViews)
{
	UseEditorDisplay();
	HomeScope home;
	MiniGame game({ .Maps = true, .RoomMap = true });
	{
		Engine engine(game.Info);
		engine.Session.InEditor = true;
		auto window = std::make_unique<EditorMainWindow>(&engine, GetParam());
		ASSERT_NE(window->GetRenderDevice(), nullptr);
		EXPECT_EQ(window->GetStartMap(), "Room.unr");
		window->OpenMap(window->GetStartMap());
		ASSERT_NE(engine.Maps.CurrentLevel.Level, nullptr);
		EXPECT_EQ(window->GetMenubar()->GetItems().size(), 5u);

		const auto& views = window->GetViewports()->Views;
		// The room's six faces and the pillar's six, each a closed polygon of four edges.
		for (EditorViewport* view : views)
			EXPECT_EQ(view->GetEdges().size(), 48u) << EditorViewport::KindName(view->GetKind());

		WindowPixels pixels = GrabWindowWhen(window.get(), ShowsLines);
		// The 3D view's scene went through the scene renderer, which walked the room's BSP.
		ASSERT_NE(window->GetScene(), nullptr);
		EXPECT_GT(window->GetScene()->Stats.ViewsThisFrame, 0u);
		EXPECT_GT(window->GetScene()->Stats.SurfacesThisFrame, 0u);
		pixels.SavePng(GetParam() == RenderAPI::Vulkan ? "editor-main-vulkan.png" : "editor-main-opengl.png");
		for (EditorViewport* view : views)
		{
			SCOPED_TRACE(EditorViewport::KindName(view->GetKind()));
			Size size = view->GetSize();
			// The frame on all four sides, and the view's lines inside it.
			EXPECT_TRUE(IsFrame(pixels.At(view, Point(0.5, size.height * 0.5))));
			EXPECT_TRUE(IsFrame(pixels.At(view, Point(size.width - 0.5, size.height * 0.5))));
			EXPECT_TRUE(IsFrame(pixels.At(view, Point(size.width * 0.5, 0.5))));
			EXPECT_TRUE(IsFrame(pixels.At(view, Point(size.width * 0.5, size.height - 0.5))));
			EXPECT_GE(pixels.Count(view, IsLine), 100);
			if (view->GetKind() != EditorViewKind::Perspective)
			{
				Point edge;
				ASSERT_TRUE(view->Project(RoomEdgePoint(view->GetKind()), edge));
				EXPECT_TRUE(LineNear(pixels, view, edge));
				// The middle of the room's floor or ceiling: nothing there in the views that look along it.
				if (view->GetKind() == EditorViewKind::Top)
				{
					Point middle;
					view->Project(vec3(-512.0f, 512.0f, 0.0f), middle);
					EXPECT_FALSE(LineNear(pixels, view, middle));
				}
			}
		}

		// One view alone fills the grid.
		window->GetViewports()->ShowOnly(2);
		EXPECT_EQ(views[2]->GetSize().width, window->GetViewports()->GetSize().width);
		EXPECT_TRUE(views[0]->IsHidden());
		window->GetViewports()->ShowOnly(-1);
		EXPECT_FALSE(views[0]->IsHidden());
	}
	// The engine's end writes the log.
	EXPECT_TRUE(std::filesystem::exists(home.Folder.Root / ".config" / "VeltrinEngine" / "VE-Log-LastRun.txt"));
}

namespace
{
	// A pixel of a drawn surface: lit (not the black of an unlit one), and neither the view's
	// background nor its outline colour.
	bool IsSurface(uint32_t pixel)
	{
		int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
		const Colorf& back = EditorViewport::BackgroundColor;
		return r + g + b > 120 && !IsLine(pixel) && !IsNear(pixel, back.r, back.g, back.b, 10);
	}

	EditorViewport* PerspectiveView(Widget* window)
	{
		return static_cast<EditorMainWindow*>(window)->GetViewports()->Views[1];
	}

	// The colours of the surface pixels of the 3D view, on a grid of every third point below its name.
	std::set<uint32_t> SurfaceColours(const WindowPixels& pixels, Widget* window)
	{
		std::set<uint32_t> colours;
		EditorViewport* view = PerspectiveView(window);
		Size size = view->GetSize();
		for (double y = 40.0; y < size.height; y += 3.0)
		{
			for (double x = 2.0; x < size.width - 2.0; x += 3.0)
			{
				uint32_t pixel = pixels.At(view, Point(x, y));
				if (IsSurface(pixel))
					colours.insert(pixel);
			}
		}
		return colours;
	}

	// Surfaces over most of the 3D view, in many colours (the window's own grey before its first frame
	// is one).
	bool ShowsSurfaces(const WindowPixels& pixels, Widget* window)
	{
		EditorViewport* view = PerspectiveView(window);
		Size size = view->GetSize();
		return pixels.Count(view, IsSurface) > int(size.width * size.height * pixels.Scale * pixels.Scale * 0.3) &&
			SurfaceColours(pixels, window).size() > 50;
	}
}

TEST_P(EditorMainWindowTest, TheThreeDViewDrawsTheDemosStartMapTexturedAndLit)
{
	RoomEditor editor(GetParam(), { .Demo = true });
	EditorMainWindow* window = editor.Window.get();
	EXPECT_EQ(window->GetStartMap(), "DemoRoom.unr");
	window->OpenMap(window->GetStartMap());
	ASSERT_NE(editor.EngineObj.Maps.CurrentLevel.Level, nullptr);

	WindowPixels pixels = GrabWindowWhen(window, ShowsSurfaces);
	pixels.SavePng(GetParam() == RenderAPI::Vulkan ? "editor-3d-vulkan.png" : "editor-3d-opengl.png");
	EXPECT_TRUE(ShowsSurfaces(pixels, window));
	RenderSubsystem* scene = window->GetScene();
	EXPECT_GT(scene->Stats.SurfacesThisFrame, 0u);
	// The surfaces are light-mapped: the map's light built their maps.
	EXPECT_GT(LevelLights(editor.EngineObj.Maps.CurrentLevel.Level).MapsBuilt, 0u);
	// Textured, not flat: the surface pixels hold many colours.
	EXPECT_GT(SurfaceColours(pixels, window).size(), 50u);
}

namespace
{
	bool IsMarkGreen(uint32_t pixel)
	{
		return IsNear(pixel, 0.0f, 1.0f, 0.0f, 8);
	}

	// The pixels of the whole window for which test holds.
	int CountAll(const WindowPixels& pixels, bool (*test)(uint32_t))
	{
		int count = 0;
		for (uint32_t pixel : pixels.Pixels)
			count += test(pixel) ? 1 : 0;
		return count;
	}
}

TEST_P(EditorMainWindowTest, TheMarksOfAZoomedViewStayInsideIt)
{
	// The demo's room, with its lamp, lights and player start apart.
	RoomEditor editor(GetParam(), { .Demo = true });
	EditorMainWindow* window = editor.Window.get();
	window->OpenMap(window->GetStartMap());
	GrabWindowWhen(window, ShowsLines);
	WindowPixels before = GrabWindow(window);
	const int greenElsewhere = CountAll(before, IsMarkGreen);

	// The top view alone marks in green, zoomed in and moved so that one actor's mark straddles its right
	// edge, where the 3D view begins; the other actors' marks land around it, over the other views, the
	// tool bars and the status bar.
	EditorViewport* top = window->GetViewports()->Views[0];
	std::vector<UActor*> actors = top->ShownActors();
	ASSERT_GE(actors.size(), 2u);
	top->Colors.Actor = Colorf(0.0f, 1.0f, 0.0f, 1.0f);
	top->ViewScale *= 4.0;
	Size size = top->GetSize();
	vec3 at = actors[0]->Location();
	top->ViewCenter = vec3(at.x - float((size.width * 0.5 - 2.0) / top->ViewScale), at.y, at.z);
	top->Update();
	int outside = 0;
	for (UActor* actor : actors)
	{
		Point mark;
		top->Project(actor->Location(), mark);
		outside += mark.x + EditorViewport::MarkSize * 0.5 > size.width || mark.y < 0.0 || mark.x < 0.0 || mark.y > size.height ? 1 : 0;
	}
	ASSERT_GT(outside, 0);

	WindowPixels pixels = GrabWindowWhen(window, [](const WindowPixels& p, Widget* w) {
		return p.Count(static_cast<EditorMainWindow*>(w)->GetViewports()->Views[0], IsMarkGreen) > 5;
	});
	pixels.SavePng(GetParam() == RenderAPI::Vulkan ? "editor-zoomed-marks-vulkan.png" : "editor-zoomed-marks-opengl.png");
	int inside = pixels.Count(top, IsMarkGreen);
	EXPECT_GT(inside, 5) << "the inner part of the mark on the edge shows";
	EXPECT_EQ(CountAll(pixels, IsMarkGreen) - inside, greenElsewhere) << "a mark drawn outside its view";
}

INSTANTIATE_TEST_SUITE_P(Devices, EditorMainWindowTest, testing::Values(RenderAPI::Vulkan, RenderAPI::OpenGL),
	[](const testing::TestParamInfo<RenderAPI>& info) { return info.param == RenderAPI::Vulkan ? "Vulkan" : "OpenGL"; });

TEST(EditorMainWindowTest, OpensTheMapTheGameStartsOn)
{
	// The editor opens the map the engine's game starts on: for the demo, for the room game whose ini
	// names its LocalMap, and for a start URL with options and a portal on the command line.
	struct Case
	{
		MiniGameOptions Options;
		const char* StartUrl;
		const char* Map;
	};
	const Case cases[] = {
		{ { .Demo = true }, "", "DemoRoom" },
		{ { .Maps = true, .RoomMap = true }, "", "Room" },
		{ { .Maps = true, .RoomMap = true }, "Room?Name=Hero#Door", "Room" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Map) + " " + c.StartUrl);
		RoomEditor editor(RenderAPI::Vulkan, c.Options);
		Engine& engine = editor.EngineObj;
		engine.Session.LaunchInfo.StartUrl = c.StartUrl;
		engine.LoadMap(engine.GetStartURL(), {});
		ASSERT_NE(engine.Maps.CurrentLevel.Package, nullptr);
		EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), c.Map);

		editor.Window->OpenMap(editor.Window->GetStartMap());
		ASSERT_NE(engine.Maps.CurrentLevel.Package, nullptr);
		EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), c.Map);
	}
}

TEST(EditorMainWindowTest, AMapTheRendererCannotDrawKeepsItsOutlines)
{
	// A game whose Actor class lacks the light type the scene's light list reads.
	UseEditorDisplay();
	HomeScope home;
	MiniGame game({ .Maps = true, .RoomMap = true, .LeaveOut = "Actor.LightType" });
	Engine engine(game.Info);
	engine.Session.InEditor = true;
	size_t logged = Logger::Get().Lines.size();
	auto window = std::make_unique<EditorMainWindow>(&engine, RenderAPI::Vulkan);
	window->OpenMap(window->GetStartMap());
	WindowPixels pixels = GrabWindowWhen(window.get(), ShowsLines);
	EXPECT_TRUE(ShowsLines(pixels, window.get()));
	int reports = 0;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		reports += Logger::Get().Lines[i].Text.rfind("The 3D view cannot draw the scene: Property offset out of bounds!", 0) == 0 ? 1 : 0;
	EXPECT_EQ(reports, 1);
}

TEST(EditorViewportTest, CameraMovesAndTurns)
{
	UseEditorDisplay();
	EditorViewport view(nullptr, EditorViewKind::Perspective);
	view.SetFrameGeometry(Rect(0.0, 0.0, 400.0, 300.0));
	Point p;
	// Straight ahead lands in the middle; behind the camera does not land.
	ASSERT_TRUE(view.Project(vec3(100.0f, 0.0f, 0.0f), p));
	EXPECT_NEAR(p.x, 200.0, 1e-6);
	EXPECT_NEAR(p.y, 150.0, 1e-6);
	EXPECT_FALSE(view.Project(vec3(-100.0f, 0.0f, 0.0f), p));
	// +y is to the right, +z up.
	ASSERT_TRUE(view.Project(vec3(100.0f, 50.0f, 50.0f), p));
	EXPECT_GT(p.x, 200.0);
	EXPECT_LT(p.y, 150.0);

	view.MoveCamera(64.0f, 0.0f, 0.0f);
	EXPECT_NEAR(view.CameraLocation.x, 64.0f, 1e-4f);
	view.TurnCamera(3.14159265f * 0.5f, 0.0f);
	view.MoveCamera(10.0f, 0.0f, 0.0f);
	EXPECT_NEAR(view.CameraLocation.y, 10.0f, 1e-3f);
	// Pitch stops short of straight up.
	view.TurnCamera(0.0f, 10.0f);
	EXPECT_LT(view.CameraPitch, 1.5708f);
}

namespace
{
	bool IsWhite(uint32_t pixel)
	{
		return IsNear(pixel, 1.0f, 1.0f, 1.0f, 60);
	}

	bool IsDarkText(uint32_t pixel)
	{
		return ((pixel >> 16) & 0xFF) < 90 && ((pixel >> 8) & 0xFF) < 90 && (pixel & 0xFF) < 90;
	}

	// The pixels of a rectangle of a widget (content units) for which test holds.
	int CountIn(const WindowPixels& pixels, Widget* widget, const Rect& box, bool (*test)(uint32_t))
	{
		int count = 0;
		for (double y = box.y + 0.5; y < box.y + box.height; y += 1.0)
		{
			for (double x = box.x + 0.5; x < box.x + box.width; x += 1.0)
				count += test(pixels.At(widget, Point(x, y))) ? 1 : 0;
		}
		return count;
	}

	// The line under a view's name, where it says that it shows no level.
	int NoLevelPixels(const WindowPixels& pixels, EditorViewport* view)
	{
		return CountIn(pixels, view, Rect(6.0, 21.0, 110.0, 16.0), IsWhite);
	}

	bool ShowsTheCommandPrompt(const WindowPixels& pixels, Widget* window)
	{
		Statusbar* bar = static_cast<EditorMainWindow*>(window)->GetStatusbar();
		return CountIn(pixels, bar, Rect(16.0, 8.0, 70.0, 18.0), IsDarkText) > 30;
	}
}

TEST(EditorMainWindowTest, LaysOutEdgeToEdgeAndRunsCommandsFromItsCommandRow)
{
	RoomEditor editor(RenderAPI::Vulkan);
	Engine& engine = editor.EngineObj;
	EditorMainWindow* window = editor.Window.get();

	// Tool bars, views and command row meet, and the views reach the right edge.
	Size size = window->GetSize();
	Rect grid = window->GetViewports()->GetFrameGeometry();
	EXPECT_EQ(grid.x, window->GetLeftToolbar()->GetFrameGeometry().width);
	EXPECT_EQ(grid.y, window->GetMenubar()->GetFrameGeometry().height + window->GetToolbar()->GetFrameGeometry().height);
	EXPECT_EQ(grid.x + grid.width, size.width);
	EXPECT_EQ(grid.y + grid.height, window->GetStatusbar()->GetFrameGeometry().y);

	// Without a level every view says so under its name; the prompt reads dark on the light bar.
	for (EditorViewport* view : window->GetViewports()->Views)
		EXPECT_FALSE(view->HasLevel());
	WindowPixels empty = GrabWindowWhen(window, ShowsTheCommandPrompt);
	empty.SavePng("editor-main-nolevel.png");
	EXPECT_TRUE(ShowsTheCommandPrompt(empty, window));
	window->OpenMap(window->GetStartMap());
	WindowPixels loaded = GrabWindowWhen(window, ShowsLines);
	for (EditorViewport* view : window->GetViewports()->Views)
	{
		SCOPED_TRACE(EditorViewport::KindName(view->GetKind()));
		EXPECT_GT(NoLevelPixels(empty, view), NoLevelPixels(loaded, view) + 20);
	}

	// Enter in the command box runs the line as a console command; the answer shows in the bar.
	LineEdit* command = window->GetStatusbar()->GetCommandEdit();
	ClickWidget(command);
	PumpX11Events(50);
	EXPECT_FALSE(engine.Session.SplashFlag);
	TypeKeys(command, { "s", "e", "t", "s", "p", "l", "a", "s", "h", "Return" });
	PumpX11Events(100);
	EXPECT_TRUE(engine.Session.SplashFlag);
	EXPECT_EQ(command->GetText(), "") << "the box is ready for the next line";
	TypeKeys(command, { "g", "e", "t", "s", "p", "l", "a", "s", "h", "Return" });
	PumpX11Events(100);
	EXPECT_EQ(window->GetStatusText(), "true");
	struct Case
	{
		std::string Line, Shown;
	};
	const Case cases[] = {
		{ "os", "Linux" },
		{ "nosuchcommand now", "Unknown command: nosuchcommand now" },
		{ "   ", "" },
		{ "keyname x", "" }, // the word is no number: the error's first line
	};
	for (const Case& c : cases)
	{
		std::string shown = window->RunCommand(c.Line);
		if (c.Line.rfind("keyname", 0) == 0)
			EXPECT_FALSE(shown.empty());
		else
			EXPECT_EQ(shown, c.Shown) << c.Line;
		EXPECT_EQ(window->GetStatusText(), shown);
	}
}

TEST(EditorMainWindowTest, MenusHighlightTheItemUnderThePointerAndOpenMapSaysWhenItCannot)
{
	NoSessionBus noBus;
	RoomEditor editor(RenderAPI::Vulkan);
	Engine& engine = editor.EngineObj;
	EditorMainWindow* window = editor.Window.get();
	GrabWindowWhen(window, ShowsTheCommandPrompt);

	Menubar* bar = window->GetMenubar();
	ClickWidget(bar->GetItems()[0]);
	PumpX11Events(100);
	Menu* menu = bar->GetOpenMenu();
	ASSERT_NE(menu, nullptr);
	auto* open = static_cast<MenuItem*>(menu->FirstChild()->NextSibling());
	auto* exit = static_cast<MenuItem*>(menu->LastChild());
	// The item under the pointer carries the hover colour; the others keep the menu's.
	Colorf hover;
	auto highlighted = [&](MenuItem* item) {
		WindowPixels pixels;
		for (int attempt = 0; attempt < 50; attempt++)
		{
			pixels = GrabWindow(menu);
			if (IsNear(pixels.At(item, Point(150.0, 3.0)), hover.r, hover.g, hover.b, 12))
				break;
			PumpX11Events(50);
		}
		return pixels;
	};
	for (MenuItem* item : { open, exit, open })
	{
		MenuItem* other = item == open ? exit : open;
		MovePointerTo(item, Point(60.0, 15.0));
		PumpX11Events(100);
		EXPECT_EQ(menu->GetHighlight(), item);
		hover = item->GetStyleColor("background-color");
		EXPECT_FALSE(IsNear(0xd8d8d8, hover.r, hover.g, hover.b, 12)) << "the menu's own colour";
		WindowPixels pixels = highlighted(item);
		pixels.SavePng(item == open ? "editor-menu-highlight.png" : "editor-menu-highlight-exit.png");
		EXPECT_TRUE(IsNear(pixels.At(item, Point(150.0, 3.0)), hover.r, hover.g, hover.b, 12));
		EXPECT_FALSE(IsNear(pixels.At(other, Point(150.0, 3.0)), hover.r, hover.g, hover.b, 12));
	}

	// Without a desktop portal "Open map..." shows no chooser; the status bar asks for the map in the
	// command field, and Enter there opens it.
	ClickWidget(open);
	PumpX11Events(100);
	EXPECT_EQ(bar->GetOpenMenu(), nullptr);
	EXPECT_EQ(window->GetStatusText(), EditorMainWindow::NoFileChooserText);
	EXPECT_EQ(engine.Maps.CurrentLevel.Level, nullptr);
	EXPECT_TRUE(window->IsAsking());
	LineEdit* command = window->GetStatusbar()->GetCommandEdit();
	ClickWidget(command);
	PumpX11Events(50);
	TypeKeys(command, { "r", "o", "o", "m", "Return" });
	PumpX11Events(100);
	ASSERT_NE(engine.Maps.CurrentLevel.Level, nullptr);
	EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Room");
	EXPECT_FALSE(window->IsAsking());
	// A name that names no map says so and leaves the map open.
	window->RunMenuItem("File", "Open map...");
	window->EnterCommandLine("NoSuchMap");
	EXPECT_EQ(window->GetStatusText().rfind("Open map: ", 0), 0u) << window->GetStatusText();
	EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Room");
}

TEST(EditorMainWindowTest, OpensAtTheScreensSizeShowsTheSelectToolsStateAndKeepsALongStatusWhole)
{
	RoomEditor editor(RenderAPI::Vulkan);
	EditorMainWindow* window = editor.Window.get();
	GrabWindowWhen(window, ShowsTheCommandPrompt);
	// As a maximized window, also without a window manager to maximize it.
	Size screen = Widget::GetScreenSize();
	// (The screen's size in units, at the display's scale, and the window's in whole ones.)
	EXPECT_NEAR(window->GetFrameGeometry().width, screen.width, 1.0);
	EXPECT_NEAR(window->GetFrameGeometry().height, screen.height, 1.0);

	// The select tool is on at start and shows pressed; a click turns it off, and it shows so.
	ToolbarButton* select = nullptr;
	for (const EditorTool& tool : window->GetTools())
		select = tool.Text == "Select" ? tool.Button : select;
	ASSERT_NE(select, nullptr);
	EditorViewport* top = window->GetViewports()->Views[0];
	auto shown = [&](bool on) {
		// The pointer off the button, so that it shows its state rather than the hover colour.
		MovePointerTo(window->GetStatusbar(), Point(300.0, 10.0));
		EXPECT_EQ(select->IsChecked(), on);
		EXPECT_EQ(top->ClickSelects, on);
		uint32_t pixel = 0;
		for (int attempt = 0; attempt < 50; attempt++)
		{
			PumpX11Events(50);
			pixel = GrabWindow(window).At(select, Point(25.0, 12.0));
			Colorf expected = select->GetStyleColor("background-color");
			if (IsNear(pixel, expected.r, expected.g, expected.b, 6))
				break;
		}
		return pixel;
	};
	uint32_t on = shown(true);
	ClickWidget(select);
	PumpX11Events(100);
	uint32_t off = shown(false);
	EXPECT_FALSE(IsNear(on, float((off >> 16) & 0xFF) / 255.0f, float((off >> 8) & 0xFF) / 255.0f, float(off & 0xFF) / 255.0f, 6))
		<< std::hex << on << " " << off;
	ClickWidget(select);
	PumpX11Events(100);
	EXPECT_EQ(shown(true), on);

	// A status text wider than the bar shows cut with an ellipsis, and the log keeps it whole, once; a
	// short one shows whole.
	Statusbar* bar = window->GetStatusbar();
	std::string text = "Open map: No map file /" + std::string(300, 'x') + "/End.unr";
	size_t logged = Logger::Get().Lines.size();
	for (const std::string& status : { text, std::string("Nothing selected"), text })
	{
		window->SetStatusText(status);
		for (int attempt = 0; attempt < 50 && bar->GetShownText().find(status.substr(0, 8)) != 0; attempt++)
			GrabWindow(window);
		if (status == text)
		{
			EXPECT_TRUE(bar->GetShownText().ends_with("...")) << bar->GetShownText();
			EXPECT_LT(bar->GetShownText().size(), text.size());
			EXPECT_TRUE(text.starts_with(bar->GetShownText().substr(0, bar->GetShownText().size() - 3)));
		}
		else
			EXPECT_EQ(bar->GetShownText(), status);
	}
	int whole = 0;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		whole += Logger::Get().Lines[i].Text == "Status: " + text ? 1 : 0;
	EXPECT_EQ(whole, 2) << "once for each time it was set";
}

TEST(EditorMainWindowTest, PlayMapSaysWhyTheGameCouldNotStart)
{
	RoomEditor editor(RenderAPI::Vulkan);
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	// The room's game finds no start spot for the player, as a map without a player start of its kind.
	MiniGameEvents events;
	events.LoginFailsOnMaps = { "Room" };
	window->OpenMap(window->GetStartMap());
	std::string path = window->GetMapPath();
	ASSERT_TRUE(window->RunMenuItem("Tools", "Play map"));
	EXPECT_EQ(window->GetStatusText(), "Play map: could not log in: No starting spot for the player");
	EXPECT_EQ(engine.Window(), nullptr) << "the game's window is closed";
	// The editor shows the map again.
	EXPECT_EQ(window->GetMapPath(), path);
	for (EditorViewport* view : window->GetViewports()->Views)
		EXPECT_TRUE(view->HasLevel());
}
