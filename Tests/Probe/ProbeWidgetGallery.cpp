/*
 * Shows one page of widgets in a window, prints their pixel frames and replays a script against
 * them. Gallery builds the page and translates the script's names into a widget and a point,
 * InjectStep turns a step into input, and RunWidgetGallery then pumps the toolkit's events and
 * prints the lines of States that differ from the step before. A dialog step is the exception:
 * Gallery::RunDialog takes over the remaining steps and injects them from a timer while the
 * dialog's own loop handles the events.
 */
#include "Probe.h"

#include "Support/PngFixture.h"
#include "Support/XPeerSession.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Core/Timer.h"
#include "VeltrinWidgets/MainWindow/MainWindow.h"
#include "VeltrinWidgets/MainWindow/Menu.h"
#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Widgets/CheckboxLabel.h"
#include "VeltrinWidgets/Widgets/Dialog.h"
#include "VeltrinWidgets/Widgets/Dropdown.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "VeltrinWidgets/Widgets/ListView.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/RadioButtonLabel.h"
#include "VeltrinWidgets/Widgets/Scrollbar.h"
#include "VeltrinWidgets/Widgets/TabWidget.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>

// The widget set in an X11 window, one page at a time: each widget's frame, a picture of the window and
// input injected through a second X client, after which the widgets' states that changed are printed.
namespace
{
	std::string Option(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return args[i + 1];
		}
		return fallback;
	}

	// A small picture for the image boxes: a red-to-blue gradient, wider than high.
	std::shared_ptr<Image> GalleryPicture()
	{
		const int width = 64, height = 40;
		std::vector<uint32_t> pixels(size_t(width * height));
		for (int y = 0; y < height; y++)
		{
			for (int x = 0; x < width; x++)
			{
				// x stops at 63 and y at 39, so red runs from 255 to 3, blue from 0 to 252 and
				// green from 0 to 234; no channel leaves its byte and spills into the next one of
				// the packed pixel.
				uint32_t r = uint32_t(255 - x * 4), b = uint32_t(x * 4), g = uint32_t(y * 6);
				// Red is in the lowest byte, which gives R, G, B, A in memory on a little-endian
				// machine. The top left pixel is 0xFF0000FF, the bottom right one 0xFFFCEA03.
				pixels[size_t(y * width + x)] = 0xFF000000u | b << 16 | g << 8 | r;
			}
		}
		return Image::Create(width, height, ImageFormat::R8G8B8A8, pixels.data());
	}

	// Owns the window and the radio group; the other widget pointers are borrowed from the
	// window's tree. Pointers and lists that belong to the page not built stay null or empty, and
	// Target and States test for that. Button handlers capture this, so the object must stay where
	// it is.
	class Gallery
	{
	public:
		explicit Gallery(const std::string& page)
		{
			if (page == "controls")
				BuildControls();
			else if (page == "lists")
				BuildLists();
			else
				ProbeUsageError("unknown gallery page: " + page);
			Window->SetWindowTitle("Widget gallery");
		}

		~Gallery()
		{
			Group.reset();
			delete Window;
		}

		// Case matters: ok is the button on the controls page, Ok the one added while a dialog
		// runs. The first entry wins, so names have to be unique.
		Widget* Find(const std::string& name) const
		{
			for (const auto& [widgetName, widget] : Named)
			{
				if (widgetName == name)
					return widget;
			}
			ProbeUsageError("no widget " + name);
			return nullptr;
		}

		// The widget's frame in the pixels of its own window.
		static Rect PixelFrame(Widget* widget)
		{
			// A window passed in takes (0, 0) and never reaches Parent(). For other widgets the
			// position is mapped through the parent: at a scale of 1.5 an 11 becomes 16.5 and
			// rounds to 17.
			Widget* window = widget->Window();
			Rect frame = widget->GetFrameGeometry();
			Point pos = widget == window ? Point(0, 0) : widget->Parent()->MapTo(window, frame.Pos()) + window->GetContentGeometry().Pos();
			double s = window->GetDpiScale();
			return Rect(std::lround(pos.x * s), std::lround(pos.y * s), std::lround(frame.width * s), std::lround(frame.height * s));
		}

		// A point of a widget (its content coordinates) in its window's pixels.
		static Point PixelPoint(Widget* widget, const Point& pos)
		{
			Widget* window = widget->Window();
			Point p = widget->MapTo(window, pos) + window->GetContentGeometry().Pos();
			double s = window->GetDpiScale();
			return Point(std::lround(p.x * s), std::lround(p.y * s));
		}

		// Where a script names a place to click: a widget by name, a menu entry by its text, a row of the
		// list or of the open drop-down's popup; the widget and the point in its content coordinates.
		std::pair<Widget*, Point> Target(const std::string& words)
		{
			// The first word is the kind and the rest of the text, spaces included, is the name:
			// list-row 5 gives list-row and 5, while ok gives a kind with an empty name and so a
			// lookup by widget name.
			std::stringstream parts(words);
			std::string kind, name;
			parts >> kind;
			std::getline(parts >> std::ws, name);
			auto row = [&](ListView* list) {
				int index = std::stoi(name);
				// Middle of the row, less the scrolled distance. Were the rows 20 high, row 5 at a
				// scroll position of 60 would give 100 + 10 - 60 = 50. A row scrolled out of view
				// gives a point outside the list, so a script has to scroll first.
				double y = index * ListView::RowHeight + ListView::RowHeight / 2 - list->GetScrollbar()->GetPosition();
				return std::pair<Widget*, Point>(list->GetBody(), Point(40, y));
			};
			if (kind == "menu" && Menus)
			{
				for (MenubarItem* item : Menus->GetItems())
				{
					if (item->GetText() == name)
						return { item, Point(item->GetSize().width / 2, item->GetSize().height / 2) };
				}
			}
			else if (kind == "item" && Menus && Menus->GetOpenMenu())
			{
				// Searches the menu that is open now, so a step such as click menu File has to
				// come first. Children that are no MenuItem are passed over.
				for (Widget* entry = Menus->GetOpenMenu()->FirstChild(); entry; entry = entry->NextSibling())
				{
					auto* item = dynamic_cast<MenuItem*>(entry);
					if (item && item->GetLabel()->GetText() == name)
						return { item, Point(item->GetSize().width / 2, item->GetSize().height / 2) };
				}
			}
			else if (kind == "list-row" && List)
			{
				return row(List);
			}
			else if (kind == "popup-row" && Choice && Choice->GetList())
			{
				return row(Choice->GetList());
			}
			else if (kind == "tab" && Tabs)
			{
				TabBarTab* tab = Tabs->GetTabBar()->GetTab(std::stoi(name));
				if (tab)
					return { tab, Point(tab->GetSize().width / 2, tab->GetSize().height / 2) };
			}
			else if (name.empty())
			{
				Widget* widget = Find(kind);
				return { widget, Point(widget->GetSize().width / 2, widget->GetSize().height / 2) };
			}
			ProbeUsageError("nothing to click at " + words);
			return {};
		}

		// One line per state: the line edits first, then the boxes, then the button clicks.
		std::vector<std::string> States() const
		{
			// The caller compares two results index by index, so a page must yield the same number
			// of lines in the same order each time.
			std::vector<std::string> lines;
			for (const auto& [name, edit] : Edits)
			{
				lines.push_back(name + " text " + edit->GetText());
				int start = edit->GetSelectionStart(), length = edit->GetSelectionLength();
				// A negative length means the selection runs back from its start: start 5 and
				// length -3 give 2 and 5. An empty selection gives 0 0 wherever the caret is, so
				// moving the caret alone prints no change.
				int lo = length == 0 ? 0 : std::min(start, start + length);
				int hi = length == 0 ? 0 : std::max(start, start + length);
				lines.push_back(name + " selection " + std::to_string(lo) + " " + std::to_string(hi));
			}
			for (const auto& [name, box] : Checks)
				lines.push_back(name + " checked " + (box->GetChecked() ? "true" : "false"));
			for (const auto& [name, radio] : Radios)
				lines.push_back(name + " checked " + (radio->GetChecked() ? "true" : "false"));
			for (const auto& [name, count] : Clicks)
				lines.push_back(name + " clicked " + std::to_string(count));
			if (List)
				lines.push_back("list scroll " + std::to_string(int(List->GetScrollbar()->GetPosition())));
			if (Choice)
				lines.push_back(std::string("dropdown open ") + (Choice->IsOpen() ? "true" : "false"));
			if (Tabs)
				lines.push_back("tabs current " + std::to_string(Tabs->GetCurrentIndex()));
			return lines;
		}

		// A dialog with Ok and Cancel, run to its end while the given steps are injected from its loop.
		int RunDialog(const std::function<void(const std::string&)>& inject, std::deque<std::string> steps)
		{
			auto* dialog = new Dialog(Window);
			dialog->SetWindowTitle("Gallery dialog");
			dialog->SetFrameGeometry(Rect(200, 200, 260, 80));
			PushButton* ok = dialog->AddDialogButton(DialogButton::Ok);
			ok->SetFrameGeometry(Rect(20, 25, 100, 30));
			PushButton* cancel = dialog->AddDialogButton(DialogButton::Cancel);
			cancel->SetFrameGeometry(Rect(140, 25, 100, 30));
			Named.push_back({ "Ok", ok });
			Named.push_back({ "Cancel", cancel });
			auto* timer = new Timer(dialog);
			// The references stay valid because Exec blocks until the dialog has ended and the
			// dialog is deleted in this function. Once the steps run out the ticks do nothing, so
			// one of the steps has to close the dialog for Exec to return.
			timer->FuncExpired = [&inject, &steps] {
				if (steps.empty())
					return;
				std::string step = steps.front();
				steps.pop_front();
				inject(step);
			};
			timer->Start(200, true);
			int result = dialog->Exec();
			// Drops the last two entries, which are Ok and Cancel as long as nothing else is added
			// to Named while the dialog runs. Keeping them would leave Find with dangling
			// pointers.
			Named.resize(Named.size() - 2);
			delete dialog;
			return result;
		}

		Widget* Window = nullptr;
		std::vector<std::pair<std::string, Widget*>> Named;

	private:
		template<typename T>
		T* Add(const std::string& name, const Rect& frame, T* widget)
		{
			widget->SetFrameGeometry(frame);
			Named.push_back({ name, widget });
			return widget;
		}

		void BuildControls()
		{
			Window = new Widget(nullptr, WidgetType::Window);
			Window->SetFrameGeometry(Rect(100, 100, 640, 340));
			auto* label = Add("label", Rect(10, 10, 300, 64), new TextLabel(Window));
			label->SetText("A wrapped label: its words flow onto the next line and every line ends at the right edge.");
			label->SetTextAlignment(TextLabelAlignment::Right);

			std::shared_ptr<Image> picture = GalleryPicture();
			const std::pair<const char*, ImageBoxScaleMode> modes[] = { { "image-center", ImageBoxScaleMode::Center },
				{ "image-contain", ImageBoxScaleMode::Contain }, { "image-cover", ImageBoxScaleMode::Cover } };
			// The boxes start at 330, 430 and 530, the last ending at 620 inside the 640 wide
			// window. The 64 x 40 picture has another shape than the 90 x 64 boxes: 90 / 64 is
			// about 1.41 and 64 / 40 is 1.6, so fitting the width and filling the height need
			// different scales.
			double x = 330;
			for (const auto& [name, mode] : modes)
			{
				auto* box = Add(name, Rect(x, 10, 90, 64), new ImageBox(Window));
				box->SetImage(picture);
				box->SetScaleMode(mode);
				x += 100;
			}

			for (const auto& [name, text, left] : { std::tuple{ "ok", "OK", 10.0 }, std::tuple{ "cancel", "Cancel", 140.0 } })
			{
				auto* button = Add(name, Rect(left, 90, 120, 30), new PushButton(Window));
				button->SetText(text);
				// A copy for the handler, which runs after this loop step is over; before C++20 a
				// lambda cannot capture a structured binding at all.
				std::string key = name;
				// Entered at once, so that States has the clicked line from the start and the
				// first click does not add one and shift those after it.
				Clicks[key] = 0;
				button->OnClick = [this, key] { Clicks[key]++; };
			}

			auto* check1 = Add("check1", Rect(10, 136, 200, 22), new CheckboxLabel(Window));
			check1->SetText("Checked box");
			check1->SetChecked(true);
			auto* check2 = Add("check2", Rect(220, 136, 200, 22), new CheckboxLabel(Window));
			check2->SetText("Unchecked box");
			Checks = { { "check1", check1 }, { "check2", check2 } };

			// Made first because the radio buttons take a pointer to their group. They start at x
			// = 10, 140 and 270, and i == 0 checks the first one.
			Group = std::make_unique<RadioButtonGroup>();
			for (int i = 0; i < 3; i++)
			{
				std::string name = "radio" + std::to_string(i + 1);
				auto* radio = Add(name, Rect(10 + 130.0 * i, 166, 120, 22), new RadioButtonLabel(Group.get(), Window));
				radio->SetText("Choice " + std::to_string(i + 1));
				radio->SetChecked(i == 0);
				Radios.push_back({ name, radio });
			}

			auto* edit1 = Add("edit1", Rect(10, 200, 300, 26), new LineEdit(Window));
			auto* password = Add("password", Rect(10, 236, 300, 26), new LineEdit(Window));
			password->SetPasswordMode(true);
			password->SetText("secret");
			auto* number = Add("number", Rect(10, 272, 300, 26), new LineEdit(Window));
			number->SetNumericMode(true, true);
			number->SetTextInt(42);
			Edits = { { "edit1", edit1 }, { "password", password }, { "number", number } };
		}

		void BuildLists()
		{
			// One object under two types: main reaches the menubar and toolbars, while Window is
			// what the rest of the class uses and the destructor deletes.
			auto* main = new MainWindow();
			Window = main;
			Window->SetFrameGeometry(Rect(100, 100, 800, 560));
			Menus = main->GetMenubar();
			Menus->AddItem("File", [this](Menu* menu) {
				menu->AddItem(nullptr, "Open", [] { std::cout << "menu File/Open\n"; });
				menu->AddSeparator();
				menu->AddItem(nullptr, "Quit", [] { std::cout << "menu File/Quit\n"; });
			});
			Menus->AddItem("Edit", [](Menu* menu) { menu->AddItem(nullptr, "Undo", [] { std::cout << "menu Edit/Undo\n"; }); });
			Menus->AddItem("Help", [](Menu* menu) { menu->AddItem(nullptr, "About", [] { std::cout << "menu Help/About\n"; }); }, true);
			for (const char* text : { "New", "Open", "Save" })
				main->GetToolbar()->AddButton("", text, [text] { std::cout << "toolbar " << text << "\n"; });
			main->GetLeftToolbar()->AddButton("", "A", [] { std::cout << "toolbar A\n"; });
			Named.push_back({ "menubar", Menus });
			Named.push_back({ "toolbar", main->GetToolbar() });
			Named.push_back({ "statusbar", main->GetStatusbar() });

			Tabs = new TabWidget(nullptr);
			auto* page = new Widget(nullptr);
			Tabs->AddTab(page, "Lists");
			Tabs->AddTab(new Widget(nullptr), "Second");
			Tabs->AddTab(new Widget(nullptr), "Third");
			main->SetCentralWidget(Tabs);
			Named.push_back({ "tabs", Tabs });
			Tabs->OnCurrentChanged = [] { std::cout << "tabs changed\n"; };

			List = new ListView(page);
			List->SetFrameGeometry(Rect(10, 10, 460, 300));
			List->SetColumn(0, "Name", 180);
			List->SetColumn(1, "Size", 80);
			List->SetColumn(2, "Path", 200);
			List->ShowHeader(true);
			// The sizes do not simply rise with the row: row 58 has 986 and row 59 has 1003 % 1000
			// = 3.
			for (int i = 0; i < 200; i++)
				List->AddItem({ "Row " + std::to_string(i), std::to_string(i * 17 % 1000), "/games/row" + std::to_string(i) });
			List->SetSelectedItem(1);
			// Set after the rows are in and row 1 is selected, so building the page prints no
			// selection line.
			List->OnChanged = [](int index) { std::cout << "list selected " << index << "\n"; };
			List->OnActivated = [] { std::cout << "list activated\n"; };
			Named.push_back({ "list", List });

			Choice = new Dropdown(page);
			Choice->SetFrameGeometry(Rect(490, 10, 200, 28));
			for (const char* item : { "Nearest", "Bilinear", "Trilinear", "Anisotropic" })
				Choice->AddItem(item);
			Choice->OnChanged = [](int index) { std::cout << "dropdown changed " << index << "\n"; };
			Named.push_back({ "dropdown", Choice });

			Bar = new Scrollbar(page);
			Bar->SetFrameGeometry(Rect(490, 60, 20, 250));
			Bar->SetRangesForView(100, 400);
			Bar->SetPosition(100);
			Named.push_back({ "scrollbar", Bar });
		}

		Menubar* Menus = nullptr;
		TabWidget* Tabs = nullptr;
		ListView* List = nullptr;
		Dropdown* Choice = nullptr;
		Scrollbar* Bar = nullptr;
		std::unique_ptr<RadioButtonGroup> Group;
		std::vector<std::pair<std::string, LineEdit*>> Edits;
		std::vector<std::pair<std::string, CheckboxLabel*>> Checks;
		std::vector<std::pair<std::string, RadioButtonLabel*>> Radios;
		std::map<std::string, int> Clicks;
	};

	// Key names of the scripts as X keysym names.
	std::string KeysymName(const std::string& name)
	{
		// X has names for punctuation too, so . becomes period. A name that is not listed passes
		// through unchanged, for example a or F5.
		static const std::map<std::string, std::string> names = { { "enter", "Return" }, { "left", "Left" }, { "right", "Right" },
			{ "up", "Up" }, { "down", "Down" }, { "home", "Home" }, { "end", "End" }, { "backspace", "BackSpace" },
			{ "delete", "Delete" }, { "tab", "Tab" }, { "escape", "Escape" }, { "space", "space" }, { "ctrl", "ctrl" },
			{ "shift", "shift" }, { ".", "period" }, { "-", "minus" } };
		auto it = names.find(name);
		return it != names.end() ? it->second : name;
	}

	std::string KeyCombination(const std::string& combination)
	{
		std::string result;
		std::stringstream parts(combination);
		for (std::string part; std::getline(parts, part, '+');)
			result += (result.empty() ? "" : "+") + KeysymName(part);
		return result;
	}

	// Injects one step's input through the second client (without pumping the toolkit's connection).
	void InjectStep(Gallery& gallery, XPeerSession& peer, const std::string& step)
	{
		std::stringstream words(step);
		std::string verb, arg;
		words >> verb;
		std::getline(words >> std::ws, arg);
		auto moveTo = [&](const std::string& where) {
			auto [widget, pos] = gallery.Target(where);
			int x = 0, y = 0;
			// The origin is asked for at every move and for the widget's own window, since a menu,
			// popup or dialog can be a window apart from the gallery's.
			peer.WindowOrigin(X11WindowOf(widget->Window()->GetDisplayWindow()), x, y);
			Point p = Gallery::PixelPoint(widget, pos);
			peer.MoveTo(x + int(p.x), y + int(p.y));
			peer.Sync();
		};
		if (verb == "click" || verb == "double-click" || verb == "wheel-down" || verb == "wheel-up")
		{
			moveTo(arg);
			if (verb == "wheel-down" || verb == "wheel-up")
			{
				// X reports wheel turns as button presses, 4 for up and 5 for down.
				peer.Click(verb == "wheel-down" ? 5 : 4);
				return;
			}
			peer.Click(1);
			if (verb == "double-click")
				peer.Click(1);
		}
		else if (verb == "type")
		{
			for (char c : arg)
				peer.TypeKey(KeysymName(std::string(1, c)));
		}
		else if (verb == "key")
		{
			peer.TypeKey(KeyCombination(arg));
		}
		else if (verb == "key-up")
		{
			peer.Key(KeysymName(arg), false);
		}
		else if (verb == "focus")
		{
			gallery.Find(arg)->SetFocus();
		}
		else if (!verb.empty())
		{
			ProbeUsageError("unknown input action: " + verb);
		}
	}

	int RunWidgetGallery(const std::vector<std::string>& args)
	{
		if (args.empty() || args[0].rfind("--", 0) == 0)
			ProbeUsageError("usage: widget-gallery PAGE [--theme NAME] [--xft-dpi N] [--png FILE] [--inject SCRIPT]");
		XPeerSession peer;
		peer.InternDesktopAtoms();
		std::string dpi = Option(args, "--xft-dpi");
		if (!dpi.empty())
			peer.SetResources("Xft.dpi:\t" + dpi + "\n");
		ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
		WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(GetBuiltinStylesheet(), Option(args, "--theme", "light")));
		// X11 unless VELTRINWIDGETS_DISPLAY_BACKEND asks for SDL2 (which runs on its x11 driver here).
		DisplayBackend::Set(DisplayBackend::TryCreateBackend());
		std::cout << "backend " << (DisplayBackend::Get()->IsSDL2() ? "SDL2" : "X11") << "\n";

		Gallery gallery(args[0]);
		gallery.Window->Show();
		PumpX11Events();
		std::cout << "dpi-scale " << gallery.Window->GetDpiScale() << "\n";
		void* id = X11WindowOf(gallery.Window->GetDisplayWindow());
		// Key events go to the window with the X input focus, so it is set here and the resulting
		// events are pumped before the first step.
		peer.Focus(id);
		peer.Sync();
		PumpX11Events();
		for (const auto& [name, widget] : gallery.Named)
		{
			Rect f = gallery.PixelFrame(widget);
			std::cout << "widget " << name << " " << f.x << " " << f.y << " " << f.width << " " << f.height << "\n";
		}

		std::string png = Option(args, "--png");
		if (!png.empty())
		{
			int x = 0, y = 0;
			peer.WindowOrigin(id, x, y);
			WriteRgbPngFile(png, uint32_t(gallery.Window->GetPixelWidth()), uint32_t(gallery.Window->GetPixelHeight()),
				peer.GrabRoot(x, y, gallery.Window->GetPixelWidth(), gallery.Window->GetPixelHeight()));
		}

		std::string script = Option(args, "--inject");
		if (!script.empty())
		{
			std::deque<std::string> steps;
			std::stringstream words(script);
			for (std::string step; std::getline(words, step, ';');)
			{
				// Without this cut, the second step of "click ok; dialog" would keep its leading
				// space and fail the comparison below. Steps made of spaces alone are dropped.
				size_t start = step.find_first_not_of(' ');
				if (start != std::string::npos)
					steps.push_back(step.substr(start));
			}
			// Taken before the first step, so a state that was there from the start is not printed
			// as a change.
			std::vector<std::string> before = gallery.States();
			std::string clipboard;
			while (!steps.empty())
			{
				std::string step = steps.front();
				steps.pop_front();
				if (step == "dialog")
				{
					// The rest of the script runs inside the dialog's loop, one step per tick of its timer.
					std::deque<std::string> rest;
					// Leaves steps empty, so the loop ends after the dialog and steps it did not
					// use are dropped. No states are compared for the steps run inside it.
					rest.swap(steps);
					int result = gallery.RunDialog([&](const std::string& inner) { InjectStep(gallery, peer, inner); }, rest);
					std::cout << "dialog result " << result << "\n";
					continue;
				}
				InjectStep(gallery, peer, step);
				// Sends the input off before the toolkit reads its events, so that the states
				// below can already reflect this step.
				peer.Sync();
				PumpX11Events();
				std::vector<std::string> after = gallery.States();
				for (size_t i = 0; i < after.size(); i++)
				{
					if (i >= before.size() || after[i] != before[i])
						std::cout << after[i] << "\n";
				}
				before = after;
				std::string text = peer.ReadClipboard();
				if (text != clipboard)
					std::cout << "clipboard " << text << "\n";
				clipboard = text;
			}
		}
		std::cout.flush();
		return 0;
	}
}

ProbeCommands GetWidgetGalleryProbeCommands()
{
	return {
		{ "widget-gallery", "PAGE [--theme NAME] [--xft-dpi N] [--png FILE] [--inject SCRIPT]: a page of the widget set (controls, lists) in a window of the chosen backend",
			RunWidgetGallery },
	};
}
