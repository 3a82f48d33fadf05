/*
 * Puts four logging widgets into box layouts in an X11 window, prints their pixel frames, then
 * replays a script of pointer actions and prints what the widgets' handlers logged after each one.
 * The input comes from a second X client, XPeerSession, so a step has to reach the X server and
 * come back through PumpX11Events before the log holds anything. Loader, theme and display backend
 * are set through static calls before the first widget is created.
 */
#include "Probe.h"

#include "Support/LoggingWidget.h"
#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/Layout.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"
#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "Support/XPeerSession.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
	// The first match wins and the argument after it is taken as it stands, so --png --theme gives
	// the value --theme. A name in last place has no value and yields the fallback.
	std::string BoxOption(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return args[i + 1];
		}
		return fallback;
	}

	// Images from a folder; fonts from the desktop as the default loader finds them.
	class FolderResourceLoader : public ResourceLoader
	{
	public:
		explicit FolderResourceLoader(std::string folder) : Folder(std::move(folder)) {}

		std::vector<SingleFontData> LoadFont(const std::string& name) override { return Fonts.LoadFont(name); }
		std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) override
		{
			std::ifstream file(Folder + "/" + resourceName, std::ios::binary);
			if (!file)
				throw std::runtime_error("Could not load " + resourceName);
			return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		}

	private:
		std::string Folder;
		ResourceLoaderUnix Fonts;
	};

	// The widgets point at Log, so this object has to outlive Window; RunWidgetBoxes deletes the
	// window itself while Log still exists.
	struct Boxes
	{
		std::vector<std::string> Log;
		LoggingWidget* Window = nullptr;
		// In order of creation, which is the order of the printed widget lines: the tab comes
		// before the list view although it lies below it.
		std::vector<std::pair<std::string, LoggingWidget*>> Widgets;

		// The style class doubles as the name for Find. No parent is given: the layouts bring the
		// widget into the window's tree, and PixelFrame depends on that through Parent().
		LoggingWidget* Make(const std::string& styleClass, const std::string& state, double width, double height)
		{
			auto* widget = new LoggingWidget(&Log, styleClass);
			widget->SetStyleClass(styleClass);
			widget->SetStyleState(state);
			widget->PreferredWidth = width;
			widget->PreferredHeight = height;
			Widgets.push_back({ styleClass, widget });
			return widget;
		}

		// pushbutton and lineedit in a row, the list view below, the active tab in a row of its own, with
		// stretches taking the free space.
		void Build()
		{
			Window = new LoggingWidget(&Log, "window", nullptr, WidgetType::Window);
			Window->OnClosing = [] {};
			auto* top = new HBoxLayout();
			top->AddWidget(Make("pushbutton", "", 80, 24));
			top->AddStretch();
			top->AddWidget(Make("lineedit", "", 120, 24));
			auto* bottom = new HBoxLayout();
			bottom->AddWidget(Make("tabbar-tab", "active", 60, 24));
			bottom->AddStretch();
			auto* column = new VBoxLayout();
			column->AddLayout(top);
			column->AddWidget(Make("listview", "", 200, 100));
			column->AddStretch();
			column->AddLayout(bottom);
			Window->SetLayout(column);
		}

		// The widget's frame in window pixels.
		Rect PixelFrame(Widget* widget) const
		{
			// The frame is relative to the parent, so it is mapped to the window's content, moved
			// by the content's offset in the window and then scaled. At a scale of 1.25 a y of 10
			// gives 12.5, which lround takes to 13, and a height of 24 gives 30.
			Rect frame = widget->GetFrameGeometry();
			Point pos = widget->Parent()->MapTo(Window, frame.Pos()) + Window->GetContentGeometry().Pos();
			double s = Window->GetDpiScale();
			return Rect(std::lround(pos.x * s), std::lround(pos.y * s), std::lround(frame.width * s), std::lround(frame.height * s));
		}

		Widget* Find(const std::string& name) const
		{
			for (const auto& entry : Widgets)
			{
				if (entry.first == name)
					return entry.second;
			}
			ProbeUsageError("no widget " + name);
			return nullptr;
		}

		// Handler lines since the last call, without the geometry ones.
		void PrintLog()
		{
			for (const std::string& line : Log)
			{
				if (line.rfind("geometry", 0) != 0)
					std::cout << line << "\n";
			}
			Log.clear();
		}
	};

	void WriteWindowPng(XPeerSession& peer, void* window, int width, int height, const std::string& path)
	{
		int x = 0, y = 0;
		peer.WindowOrigin(window, x, y);
		WriteRgbPngFile(path, uint32_t(width), uint32_t(height), peer.GrabRoot(x, y, width, height));
	}

	int RunWidgetBoxes(const std::vector<std::string>& args)
	{
		XPeerSession peer;
		peer.InternDesktopAtoms();
		// The resource string is set before the backend is created, because Xlib keeps the one it
		// reads when a display is opened.
		std::string dpi = BoxOption(args, "--xft-dpi");
		if (!dpi.empty())
			peer.SetResources("Xft.dpi:\t" + dpi + "\n");
		std::string resources = BoxOption(args, "--resources");
		if (!resources.empty())
			ResourceLoader::Set(std::make_unique<FolderResourceLoader>(resources));
		WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(GetBuiltinStylesheet(), BoxOption(args, "--theme", "light")));
		DisplayBackend::Set(DisplayBackend::TryCreateX11());

		Boxes boxes;
		boxes.Build();
		boxes.Window->SetFrameGeometry(Rect(100, 100, 400, 300));
		boxes.Window->Show();
		PumpX11Events();
		std::cout << "window " << boxes.Window->GetPixelWidth() << " " << boxes.Window->GetPixelHeight() << "\n";
		for (const auto& [name, widget] : boxes.Widgets)
		{
			Rect f = boxes.PixelFrame(widget);
			std::cout << "widget " << name << " " << f.x << " " << f.y << " " << f.width << " " << f.height << "\n";
		}
		// Drops what creation and showing logged, so that the first step prints just its own
		// lines.
		boxes.Log.clear();

		void* id = boxes.Window->GetNativeHandle();
		std::string png = BoxOption(args, "--png");
		if (!png.empty())
		{
			peer.Sync();
			WriteWindowPng(peer, id, boxes.Window->GetPixelWidth(), boxes.Window->GetPixelHeight(), png);
		}

		std::string script = BoxOption(args, "--inject");
		if (!script.empty())
		{
			int originX = 0, originY = 0;
			// Read once for the whole script, so the window must not move while the steps run.
			peer.WindowOrigin(id, originX, originY);
			std::stringstream actions(script);
			for (std::string action; std::getline(actions, action, ';');)
			{
				std::stringstream words(action);
				std::string verb;
				words >> verb;
				if (verb == "move")
				{
					// Window pixels; a missing number counts as 0, so move 10 goes to (10, 0).
					int x = 0, y = 0;
					words >> x >> y;
					peer.MoveTo(originX + x, originY + y);
				}
				else if (verb == "click")
				{
					std::string name;
					words >> name;
					Rect f = boxes.PixelFrame(boxes.Find(name));
					peer.MoveTo(originX + int(f.x + f.width / 2), originY + int(f.y + f.height / 2));
					peer.Click(1);
				}
				else if (!verb.empty())
				{
					ProbeUsageError("unknown input action: " + verb);
				}
				// The peer's requests must reach the server before the toolkit looks for events,
				// or this step's log lines could come out with a later step.
				peer.Sync();
				PumpX11Events();
				boxes.PrintLog();
			}
		}
		delete boxes.Window;
		std::cout.flush();
		return 0;
	}
}

ProbeCommands GetWidgetBoxesProbeCommands()
{
	return {
		{ "widget-boxes", "[--theme NAME] [--xft-dpi N] [--resources DIR] [--png FILE] [--inject SCRIPT]: styled widgets in box layouts in an X11 window",
			RunWidgetBoxes },
	};
}
