/*
 * Runs the editor's main window: it loads a map through the engine, shows it in four viewports and
 * lets the user select and delete actors, save the map and play it. OpenMap and OpenMapFile both
 * end in LoadDocument, which checks the file before LoadLevel replaces the engine's level.
 * Selected, DeletedActors, SourcePath and MapPath describe the open document together: SourcePath
 * is the file the level was read from, MapPath the file that Save writes, empty for a new map. A
 * deletion changes the live level and is remembered by actor name, and saving applies those names
 * to the source file. Failures inside Try end as status text and a log line.
 */
#include "Editor/EditorMainWindow.h"
#include "Editor/EditorMapSave.h"

#include "Engine.h"
#include "Launcher/ErrorWindow.h"
#include "Launcher/WidgetResources.h"
#include "Launcher/WindowPlacement.h"
#include "Package/GameFiles.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDeviceCanvas.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/UClass.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/BitfieldBool.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/SettingValue.h"
#include "VeltrinWidgets/MainWindow/Menu.h"
#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Widgets/Dialog.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"
#include "VeltrinWidgets/Window/FileDialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

ViewportGrid::ViewportGrid(Widget* parent) : Widget(parent)
{
	// The position in this list is the index that ShowOnly and the tool buttons use: 0 top, 1
	// perspective, 2 front, 3 side. A new order here needs the indices in CreateTools changed with
	// it.
	const EditorViewKind kinds[4] = { EditorViewKind::Top, EditorViewKind::Perspective, EditorViewKind::Front, EditorViewKind::Side };
	for (int i = 0; i < 4; i++)
		Views[size_t(i)] = new EditorViewport(this, kinds[i]);
}

// An index from 0 to 3 shows that view alone; any other value, such as -1 or 7, is stored as -1
// and shows all four.
void ViewportGrid::ShowOnly(int index)
{
	ShownOnly = index >= 0 && index < 4 ? index : -1;
	for (int i = 0; i < 4; i++)
	{
		if (ShownOnly < 0 || ShownOnly == i)
			Views[size_t(i)]->Show();
		else
			Views[size_t(i)]->Hide();
	}
	// The grid's own size has not changed, so the layout is run by hand to fit the new set of
	// visible views.
	OnGeometryChanged();
	Update();
}

// Lays the views out in two columns and two rows: i % 2 is the column, i / 2 the row. At 802 by
// 602 each view gets 400 by 300, and view 3 starts at (402, 302). With one view shown alone, the
// hidden ones keep their old rectangles until all four are laid out again.
void ViewportGrid::OnGeometryChanged()
{
	Size size = GetSize();
	if (ShownOnly >= 0)
	{
		Views[size_t(ShownOnly)]->SetFrameGeometry(Rect(0.0, 0.0, size.width, size.height));
		return;
	}
	const double gap = 2.0;
	// A grid smaller than the gap would give negative sizes; they are held at zero.
	double w = std::max((size.width - gap) * 0.5, 0.0), h = std::max((size.height - gap) * 0.5, 0.0);
	for (int i = 0; i < 4; i++)
		Views[size_t(i)]->SetFrameGeometry(Rect((i % 2) * (w + gap), (i / 2) * (h + gap), w, h));
}

// Paired by index with the fields that ColorFields returns; both lists must keep the same order,
// or a colour is read and written under another one's key.
const std::array<const char*, 6> EditorMainWindow::ViewColorKeys = { "BackgroundColor", "LineColor", "FrameColor", "GridColor", "ActorColor",
	"SelectionColor" };

namespace
{
	Color ToSetting(const Colorf& c)
	{
		// Clamping comes before the cast, so a component above 1 stays at 255 instead of wrapping.
		// 0.78 becomes 198.9 and rounds to 199, so a colour read back from the ini can differ
		// slightly from the float it came from.
		auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
		return Color(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
	}

	Colorf FromSetting(const Color& c)
	{
		return Colorf::FromRgba8(c.R, c.G, c.B, c.A);
	}

	// The pointers lead into the caller's object, so they are good only while that object lives.
	std::array<Colorf*, 6> ColorFields(EditorViewColors& colors)
	{
		return { &colors.Background, &colors.Line, &colors.Frame, &colors.Grid, &colors.Actor, &colors.Selection };
	}

	// Rounds to whole units for the status bar: (12.6, -3.2, 100) reads "(13, -3, 100)".
	std::string LocationText(const vec3& v)
	{
		char text[96];
		std::snprintf(text, sizeof(text), "(%.0f, %.0f, %.0f)", double(v.x), double(v.y), double(v.z));
		return text;
	}

	// A box with a banner and lines of text over an Ok button, or a log over one.
	constexpr double BoxMargin = 16.0;
	constexpr double BoxButtonHeight = 32.0;
	constexpr double BoxButtonWidth = 100.0;
}

// The order of the steps matters: the grid exists before the menus, colours and click handlers
// that use its views, and the device before the canvas and the renderer built on it. The engine
// may be null; the window then has the bare program name as its title and the default colours.
EditorMainWindow::EditorMainWindow(Engine* engine, RenderAPI api) : MainWindow(api), EngineObj(engine)
{
	std::string title = ProgramName;
	if (engine)
		title = engine->Session.LaunchInfo.Title.empty() ? engine->Session.LaunchInfo.GameName + " - " + title : engine->Session.LaunchInfo.Title + " - " + title;
	SetWindowTitle(title);
	SetWindowIcon(LoadWindowIcons());

	Grid = new ViewportGrid(nullptr);
	SetCentralWidget(Grid);
	CreateMenus();
	CreateTools();
	LoadViewColors();
	for (EditorViewport* view : Grid->Views)
		view->OnActorClicked = [this](EditorViewport&, UActor* actor) { SelectActor(actor); };

	LineEdit* command = GetStatusbar()->GetCommandEdit();
	// The field is emptied before the line runs, so a command or an answer that puts the focus
	// back there finds it blank.
	command->OnEnterKey = [this, command] {
		std::string line = command->GetText();
		command->SetText({});
		EnterCommandLine(line);
	};

	// A status text too wide for the bar shows cut; the log keeps it whole.
	GetStatusbar()->OnTextElided = [](const std::string& text) { LogMessage("Status: " + text); };

	// The size of the screen, as a maximized window has it, also where no window manager maximizes it.
	Size screen = GetScreenSize();
	if (screen.width > 0.0 && screen.height > 0.0)
		SetFrameGeometry(Rect(0.0, 0.0, screen.width, screen.height));
	else
		SetFrameGeometry(CenteredOnScreen(Width, Height));
	ShowMaximized();
	Device = RenderDevice::Create(GetDisplayWindow(), api);
	SetCanvas(std::make_unique<RenderDeviceCanvas>(Device.get()));
	Scene = std::make_unique<RenderSubsystem>(Device.get());
	for (EditorViewport* view : Grid->Views)
	{
		// The perspective view is the one that gets the engine's renderer; the other three are
		// left without this hook.
		if (view->GetKind() == EditorViewKind::Perspective)
			view->DrawScene = [this](EditorViewport& v, Canvas* canvas) { return DrawScene(v, canvas); };
	}
	Update();
}

// Fills the Menus table first, then registers one callback per menu that builds its entries from
// the table. RunMenuItem reads the same table, so an entry added here can also be run by name. An
// item with empty text stands for a separator.
void EditorMainWindow::CreateMenus()
{
	std::vector<EditorMenuItem> views = { { "All viewports", [this] { Grid->ShowOnly(-1); } } };
	for (int i = 0; i < 4; i++)
	{
		std::string name = EditorViewport::KindName(Grid->Views[size_t(i)]->GetKind());
		views.push_back({ name == "3D" ? "3D view" : name + " view", [this, i] { Grid->ShowOnly(i); } });
	}
	views.push_back({});
	views.push_back({ "Toggle viewport background", [this] { ToggleViewBackground(); } });

	Menus = {
		{ "File", {
			{ "New map", [this] { NewMap(); } },
			{ "Open map...", [this] { ChooseMap(); } },
			{ "Save map", [this] { SaveMap(); } },
			{ "Save map as...", [this] { SaveMapAs(); } },
			{},
			{ "Exit", [this] { Close(); } },
		} },
		{ "Edit", {
			{ "Delete selected actor", [this] { DeleteSelectedActor(); } },
			{ "Select none", [this] { SelectActor(nullptr); } },
		} },
		{ "View", views },
		{ "Tools", {
			{ "Play map", [this] { PlayMap(); } },
			{ "Log...", [this] { ShowLog(); } },
		} },
		{ "Help", {
			{ "About", [this] { ShowAbout(); } },
		} },
	};
	for (size_t m = 0; m < Menus.size(); m++)
	{
		// The callback holds the index and looks the menu up when it is called, so it holds no
		// reference to an element of the table.
		GetMenubar()->AddItem(Menus[m].Name, [this, m](Menu* menu) {
			for (const EditorMenuItem& item : Menus[m].Items)
			{
				if (item.Text.empty())
					menu->AddSeparator();
				else
					menu->AddItem(nullptr, item.Text, item.Action);
			}
		});
	}
}

// Builds the buttons of both bars from one table and records each in Tools. The Select button is
// found by its text, so renaming that entry needs the comparison below changed too; otherwise
// SelectButton stays unset and the button no longer shows its state.
void EditorMainWindow::CreateTools()
{
	struct Entry
	{
		const char* Bar;
		const char* Text;
		const char* Icon;
		std::function<void()> Action;
	};
	auto showOnly = [this](int index) {
		// A second press on the view shown alone brings all four back.
		Grid->ShowOnly(Grid->GetShownOnly() == index ? -1 : index);
	};
	const Entry entries[] = {
		{ "top", "New", "editor/new.png", [this] { NewMap(); } },
		{ "top", "Open", "editor/open.png", [this] { ChooseMap(); } },
		{ "top", "Save", "editor/save.png", [this] { SaveMap(); } },
		{ "left", "Select", "editor/select.png", [this] {
			// SetSelectTool changes ClickSelects before the next line reads it, so the status text
			// tells the new state.
			SetSelectTool(!ClickSelects);
			SetStatusText(ClickSelects ? "Select: a click on an actor's mark selects it" : "Select: off; a click only moves the view");
		} },
		{ "left", "3D view", "editor/view3d.png", [showOnly] { showOnly(1); } },
		{ "left", "Top view", "editor/viewtop.png", [showOnly] { showOnly(0); } },
		{ "left", "Front view", "editor/viewfront.png", [showOnly] { showOnly(2); } },
		{ "left", "Side view", "editor/viewside.png", [showOnly] { showOnly(3); } },
	};
	for (const Entry& entry : entries)
	{
		bool top = std::string(entry.Bar) == "top";
		// The left bar is one icon wide: its tools show their icon alone.
		Toolbar* bar = top ? GetToolbar() : GetLeftToolbar();
		ToolbarButton* button = bar->AddButton(entry.Icon, top ? entry.Text : "", entry.Action);
		Tools.push_back({ entry.Bar, entry.Text, entry.Icon, button });
		if (std::string(entry.Text) == "Select")
			SelectButton = button;
	}
	// Run after the loop, when SelectButton is known, to give the views and the button the same
	// starting state.
	SetSelectTool(ClickSelects);
}

void EditorMainWindow::SetSelectTool(bool on)
{
	// The tool shows pressed while clicks select.
	ClickSelects = on;
	for (EditorViewport* view : Grid->Views)
		view->ClickSelects = on;
	if (SelectButton)
		SelectButton->SetChecked(on);
}

// Starts from the default colours and reads each key on its own, so one bad value costs that
// colour alone. The default is handed over in its text form and goes through the same parsing as a
// stored value.
void EditorMainWindow::LoadViewColors()
{
	EditorViewColors colors = EditorViewColors::Defaults();
	if (EngineObj)
	{
		IniFile& ini = EngineObj->Packages()->Config().GetSystemIni();
		std::array<Colorf*, 6> fields = ColorFields(colors);
		for (size_t i = 0; i < fields.size(); i++)
		{
			try
			{
				// A component outside 0 to 255 is refused as a malformed value is, not wrapped into another colour.
				std::string text = GetStringSetting(ini, NameString(ViewColorSection), NameString(ViewColorKeys[i]), ColorSettingToString(ToSetting(*fields[i])));
				*fields[i] = FromSetting(ParseColorSettingInRange(text));
			}
			catch (const std::exception& error)
			{
				// A value that is no colour keeps the default; the log says which.
				LogMessage(std::string("The editor's ") + ViewColorKeys[i] + " in [" + ViewColorSection + "] of the game's ini is no colour: " +
					Exception::FirstLine(error) + "; the default is used");
			}
		}
	}
	// The field pointers lead into the local copy, so the window and its views receive the colours
	// once all six have been read.
	ViewColors = colors;
	for (EditorViewport* view : Grid->Views)
		view->Colors = ViewColors;
	Update();
}

// Applies the colours to the views at once, then stores the changes in the game's ini. Without an
// engine there is no ini, and the colours last as long as the window.
void EditorMainWindow::SetViewColors(const EditorViewColors& colors)
{
	EditorViewColors old = ViewColors;
	ViewColors = colors;
	for (EditorViewport* view : Grid->Views)
		view->Colors = ViewColors;
	Update();
	if (!EngineObj)
		return;
	// Only the colours that changed are written, in their text form.
	std::array<Colorf*, 6> before = ColorFields(old), after = ColorFields(ViewColors);
	bool changed = false;
	for (size_t i = 0; i < after.size(); i++)
	{
		std::string text = ColorSettingToString(ToSetting(*after[i]));
		// Compared as text, so a change smaller than one byte step is not written: 0.500 and 0.501
		// both round to 128.
		if (text == ColorSettingToString(ToSetting(*before[i])))
			continue;
		EngineObj->Packages()->Config().SetIniValue(NameString("System"), NameString(ViewColorSection), NameString(ViewColorKeys[i]), text);
		changed = true;
	}
	if (changed)
		EngineObj->Packages()->Config().SaveAllIniFiles();
}

void EditorMainWindow::ToggleViewBackground()
{
	EditorViewColors colors = ViewColors;
	Colorf dark = EditorViewColors::Defaults().Background, light(0.78f, 0.78f, 0.8f, 1.0f);
	// Whatever is not the light colour counts as dark. A custom background therefore turns light
	// at the first toggle and the default dark at the second; it does not come back. The
	// comparison is in text form because a light colour read from the ini is 199 / 255, not
	// exactly 0.78.
	bool isDark = ColorSettingToString(ToSetting(colors.Background)) != ColorSettingToString(ToSetting(light));
	colors.Background = isDark ? light : dark;
	SetViewColors(colors);
	SetStatusText(isDark ? "Viewport background: light" : "Viewport background: dark");
}

// The names must match the table exactly, with the dots of "Open map..." included. True means that
// the item was found and its action returned, not that the action succeeded: many report their
// failures in the status bar.
bool EditorMainWindow::RunMenuItem(const std::string& menu, const std::string& item)
{
	for (const EditorMenu& entry : Menus)
	{
		if (entry.Name != menu)
			continue;
		for (const EditorMenuItem& candidate : entry.Items)
		{
			if (!candidate.Text.empty() && candidate.Text == item)
			{
				// A copy: the action may change the menus' owner.
				std::function<void()> action = candidate.Action;
				action();
				return true;
			}
		}
	}
	return false;
}

EditorMainWindow::~EditorMainWindow()
{
	// The renderer and the canvas draw with the device: they go first.
	Scene.reset();
	SetCanvas(nullptr);
	Device.reset();
	if (!Scratch.empty())
	{
		// With an error code, a folder that cannot be removed is passed over instead of raising
		// out of the destructor.
		std::error_code ec;
		std::filesystem::remove_all(Scratch, ec);
	}
}

// Hides the window and ends the loop that EditorApp::Run waits in; the object itself is left to
// its owner there. The flag makes a second close do nothing.
void EditorMainWindow::OnClose()
{
	if (Closed)
		return;
	Closed = true;
	Hide();
	DisplayWindow::ExitLoop();
}

std::string EditorMainWindow::GetStartMap() const
{
	return EngineObj ? EngineObj->GetStartURL().Map : std::string();
}

// Takes a map name as the engine's URLs write it, whereas OpenMapFile takes a file. Errors are
// passed to the caller; for the start map they reach the error window of EditorApp::Main.
void EditorMainWindow::OpenMap(const std::string& mapText)
{
	if (!EngineObj)
		return;
	// The engine's own lookup of a map name, portal and options with it.
	URL url = EngineObj->MakeLocalURL(mapText);
	LoadDocument(EngineObj->Packages()->Files().FindMapFile(url.Map), url);
}

// Turns a bare name or a path into one existing file and loads it, raising when there is none.
// After a map was opened as /work/First with its extension, the bare name Second is looked for in
// the game's folders and then in /work, with the game's map extension added. The error code makes
// an unreadable location count as no file.
void EditorMainWindow::OpenMapFile(const std::string& pathOrName)
{
	if (!EngineObj)
		return;
	namespace fs = std::filesystem;
	GameFiles& files = EngineObj->Packages()->Files();
	fs::path path(pathOrName);
	std::error_code ec;
	std::string file;
	if (!path.has_parent_path())
	{
		// A bare name: the game's own map first, then one beside the map last opened by its path.
		file = files.FindMapFile(pathOrName);
		if (!fs::is_regular_file(file, ec) && !OpenedFolder.empty())
		{
			fs::path beside = fs::path(OpenedFolder) / path;
			if (!beside.has_extension())
				beside += "." + files.MapExtension;
			if (fs::is_regular_file(beside, ec))
				file = beside.string();
		}
		if (!fs::is_regular_file(file, ec))
			Exception::Throw("No map " + pathOrName + " in the game's map folders");
	}
	else
	{
		// A path is the file as written.
		if (!fs::is_regular_file(path, ec))
			Exception::Throw("No map file " + pathOrName);
		file = fs::absolute(path, ec).lexically_normal().string();
	}
	// The URL carries the file's name without its folder; MapFileFirst in LoadLevel makes the
	// engine look in the right folder.
	URL url = EngineObj->MakeLocalURL({});
	url.Map = fs::path(file).filename().string();
	LoadDocument(file, url);
	// Set after the load, so a failed open keeps the earlier folder. New map, saving and playing
	// also come through here with a full path and move it too.
	if (path.has_parent_path())
		OpenedFolder = fs::path(file).parent_path().string();
}

namespace
{
	// While it lives, the engine's lookup of a map file's name finds exactly that file: its folder is
	// searched first, and its name is taken in its own letter case. The game's lists come back after.
	class MapFileFirst
	{
	public:
		// Keeps copies of both lists before changing them. With known folders A, B, C and a file
		// in B, the search order becomes B, A, C, with B listed once.
		MapFileFirst(GameFiles& files, const std::filesystem::path& file) : Files(files), Folders(files.MapFolders), Names(files.MapFileNames)
		{
			std::string folder = file.parent_path().string();
			Array<std::string> folders;
			folders.push_back(folder);
			for (const std::string& known : Folders)
			{
				if (known != folder)
					folders.push_back(known);
			}
			Files.MapFolders = std::move(folders);
			Files.MapFileNames.push_back(file.filename().string());
		}
		// Also runs when loading raises. Both lists are replaced whole, so anything added to them
		// in the meantime is dropped.
		~MapFileFirst()
		{
			Files.MapFolders = std::move(Folders);
			Files.MapFileNames = std::move(Names);
		}
		MapFileFirst(const MapFileFirst&) = delete;
		MapFileFirst& operator=(const MapFileFirst&) = delete;

	private:
		GameFiles& Files;
		Array<std::string> Folders;
		Array<std::string> Names;
	};

	// A package read on its own, to look at a file before the engine loads it; its open file goes with it.
	struct ProbePackage
	{
		// The root keeps the package from being collected while it is examined. It is built from
		// Pkg, so Pkg has to stay declared before it.
		ProbePackage(PackageManager* packages, const std::filesystem::path& file)
			: Packages(packages), Pkg(GC::New<Package>(packages, NameString(file.stem().string()), file.string())), Root(Pkg)
		{
		}
		~ProbePackage() { Packages->UnloadMap(Pkg); }
		// A copy would unload the same package a second time.
		ProbePackage(const ProbePackage&) = delete;
		ProbePackage& operator=(const ProbePackage&) = delete;

		PackageManager* Packages;
		Package* Pkg;
		GCRoot Root;
	};
}

// Replaces the open document in two stages. A file that fails the probe is refused with the
// current map untouched. A failure after that comes when the old level is already gone, so the old
// document is rebuilt from its file and the error still goes on to the caller.
void EditorMainWindow::LoadDocument(const std::string& file, URL url)
{
	namespace fs = std::filesystem;
	fs::path path(file);
	// The engine opens maps by a file name with an extension: one without would open another file.
	if (!path.has_extension())
		Exception::Throw("Cannot open " + file + ": a map file's name needs an extension");
	{
		// The file is read as a package first, while the open map stays: one that is no package, is cut
		// short or holds no level is refused here.
		ProbePackage probe(EngineObj->Packages(), path);
		bool hasLevel = false;
		// The class lookup counts exports from 1, so table entry 0 is asked for as 1. The search
		// stops at the first level.
		for (size_t i = 0; i < probe.Pkg->ExportTable.size() && !hasLevel; i++)
			hasLevel = probe.Pkg->GetExportClassName(int32_t(i + 1)) == "Level";
		if (!hasLevel)
			Exception::Throw(file + " is not a map: it holds no level");
	}

	// What the open document is, to take it back when the engine cannot load the new one.
	struct ViewPlace
	{
		vec3 CameraLocation;
		float CameraYaw, CameraPitch;
		vec3 ViewCenter;
		double ViewScale;
	};
	// Copied now because LoadLevel clears these members as its first step. The selection is kept
	// as a name, since the actor object does not outlast its level.
	std::string sourcePath = SourcePath, mapPath = MapPath;
	std::set<NameString> deleted = DeletedActors;
	NameString selected = Selected ? Selected->Name : NameString();
	std::array<ViewPlace, 4> places;
	for (size_t i = 0; i < places.size(); i++)
	{
		const EditorViewport* view = Grid->Views[i];
		places[i] = { view->CameraLocation, view->CameraYaw, view->CameraPitch, view->ViewCenter, view->ViewScale };
	}
	try
	{
		LoadLevel(file, std::move(url));
	}
	catch (const std::exception&)
	{
		// No map was open before, so there is nothing to bring back.
		if (sourcePath.empty())
			throw;
		// The engine let go of the open level when it began on the new one: the open map is read again
		// from its file, with its deletions, its selection and the views where they were.
		try
		{
			URL again = EngineObj->MakeLocalURL({});
			again.Map = fs::path(sourcePath).filename().string();
			LoadLevel(sourcePath, again);
			// LoadLevel has set this to the source file. For a new map that was not saved yet it
			// was empty, and must be again, or Save map would write to the scratch file.
			MapPath = mapPath;
			if (ULevel* level = EngineObj->Maps.CurrentLevel.Level)
			{
				// Walks a copy of the list, because RemoveFromLevel changes entries of the
				// original.
				for (UActor* actor : std::vector<UActor*>(level->Actors.begin(), level->Actors.end()))
				{
					if (actor && deleted.count(actor->Name))
						RemoveFromLevel(actor);
				}
				DeletedActors = deleted;
				for (UActor* actor : level->Actors)
				{
					if (actor && !selected.IsNone() && actor->Name == selected)
						SelectActor(actor);
				}
			}
			for (size_t i = 0; i < places.size(); i++)
			{
				EditorViewport* view = Grid->Views[i];
				view->CameraLocation = places[i].CameraLocation;
				view->CameraYaw = places[i].CameraYaw;
				view->CameraPitch = places[i].CameraPitch;
				view->ViewCenter = places[i].ViewCenter;
				view->ViewScale = places[i].ViewScale;
				view->Update();
			}
		}
		catch (const std::exception& again)
		{
			LogMessage("Open map: the map open before could not be read again from " + sourcePath + ": " + Exception::FirstLine(again));
		}
		// The inner handler has ended, so this raises the error of the requested map, not one from
		// the attempt to restore the old map.
		throw;
	}
}

// Lets go of the old document before the engine loads, and records the new paths after it
// succeeds. If LoadMap raises, the window is left with no document: no selection, empty paths and
// views without a level. LoadDocument relies on this and repairs it.
void EditorMainWindow::LoadLevel(const std::string& file, URL url)
{
	// The old level's actors go with it: nothing may keep pointing at them.
	Selected = nullptr;
	DeletedActors.clear();
	SourcePath.clear();
	MapPath.clear();
	for (EditorViewport* view : Grid->Views)
		view->SetLevel(nullptr);
	{
		// The inner scope gives the game its own folder lists back as soon as the load is over.
		MapFileFirst first(EngineObj->Packages()->Files(), file);
		EngineObj->LoadMap(url, {});
	}
	if (Scene)
		Scene->ResetForNewLevel();
	// A map that could not be drawn must not keep the next one from being tried.
	SceneFailed = false;
	for (EditorViewport* view : Grid->Views)
		view->SetLevel(EngineObj->Maps.CurrentLevel.Level);
	SourcePath = MapPath = file;
	Update();
}

// Draws the engine's scene into one view; false tells the view that no scene was drawn. It needs a
// level, the engine's viewport object and this window's own canvas.
bool EditorMainWindow::DrawScene(EditorViewport& view, Canvas* canvas)
{
	// While the game plays, the camera and the level are the game's.
	if (!EngineObj || !Scene || SceneFailed || Playing || canvas != GetCanvas() || !EngineObj->Maps.CurrentLevel.Level || !EngineObj->Objects.Viewport)
		return false;
	// The scene takes its pixel rectangle from the viewport object and its camera from the engine.
	double scale = GetDpiScale();
	Point origin = view.MapTo(this, Point(0.0, 0.0));
	Size size = view.GetSize();
	UViewport* viewport = EngineObj->Objects.Viewport;
	// Positions and sizes in the window's units become pixels: at a scale of 1.5, an origin of 100
	// is pixel 150.
	viewport->ViewX = int32_t(std::lround(origin.x * scale));
	viewport->ViewY = int32_t(std::lround(origin.y * scale));
	viewport->SizeX = int32_t(std::lround(size.width * scale));
	viewport->SizeY = int32_t(std::lround(size.height * scale));
	// A full turn is 65536 units, so a quarter turn of 1.5708 radians becomes 16384.
	const double unitsPerRadian = 65536.0 / 6.283185307179586;
	EngineObj->Camera.CameraActor = nullptr;
	EngineObj->Camera.CameraLocation = view.CameraLocation;
	EngineObj->Camera.CameraRotation = Rotator(int32_t(std::lround(view.CameraPitch * unitsPerRadian)), int32_t(std::lround(view.CameraYaw * unitsPerRadian)), 0);
	EngineObj->Camera.CameraFovAngle = view.FieldOfView;
	// Must be matched by End3D on both ways out, after a successful draw and in the handler.
	canvas->Begin3D();
	try
	{
		Scene->DrawEditorScene();
	}
	catch (const std::exception& error)
	{
		// A map the renderer cannot draw leaves the editor usable: the view keeps its outlines, and the
		// log says why once.
		canvas->End3D();
		SceneFailed = true;
		LogMessage(std::string("The 3D view cannot draw the scene: ") + error.what());
		return false;
	}
	canvas->End3D();
	return true;
}

void EditorMainWindow::SetStatusText(const std::string& text)
{
	GetStatusbar()->SetStatusText(text);
}

const std::string& EditorMainWindow::GetStatusText() const
{
	return GetStatusbar()->GetStatusText();
}

// Runs a console line and returns the text it put in the status bar. A line counts as unknown when
// it printed nothing, was not marked as found and holds at least one word, so a blank line just
// clears the bar.
std::string EditorMainWindow::RunCommand(const std::string& line)
{
	if (!EngineObj)
		return {};
	std::string shown;
	try
	{
		// The found flag is a view of one bit in a word, so this local word has to outlive the
		// call.
		uint32_t foundWord = 0;
		BitfieldBool found(&foundWord, 1);
		shown = EngineObj->ConsoleCommand(nullptr, line, found);
		if (shown.empty() && !found && !Engine::SplitCommand(line).empty())
			shown = "Unknown command: " + line;
	}
	catch (const std::exception& error)
	{
		// A command that fails leaves the editor as it was; the bar says why.
		shown = Exception::FirstLine(error);
	}
	SetStatusText(shown);
	// A command may have changed what the views show (a setting, the map).
	Update();
	return shown;
}

// Runs an action and turns a standard exception into a message. The caller is not told of the
// failure: one that needs to know sets a flag as the action's last step, as SaveMapTo does.
void EditorMainWindow::Try(const std::string& prefix, const std::function<void()>& action)
{
	try
	{
		action();
	}
	catch (const std::exception& error)
	{
		SetStatusText(prefix + ": " + ErrorWindow::MessageOf(error));
		LogMessage(prefix + ": " + ErrorWindow::MessageOf(error));
	}
}

// Stands in for a file chooser where none is available. The next line entered goes to the answer
// function instead of the console; a new question replaces one still open.
void EditorMainWindow::AskInCommandField(const std::string& question, std::function<void(const std::string&)> answer)
{
	PendingAnswer = std::move(answer);
	SetStatusText(question);
	GetStatusbar()->GetCommandEdit()->SetFocus();
}

void EditorMainWindow::EnterCommandLine(const std::string& line)
{
	if (!PendingAnswer)
	{
		RunCommand(line);
		return;
	}
	// Taken out before it is called, so the answer may ask a further question without having it
	// erased afterwards. The member is then set to null, since a moved-from function has no
	// defined content.
	std::function<void(const std::string&)> answer = std::move(PendingAnswer);
	PendingAnswer = nullptr;
	std::string text = line;
	// The cast matters: isspace is undefined for negative char values, which bytes beyond ASCII
	// can have.
	while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
		text.pop_back();
	size_t first = text.find_first_not_of(" \t");
	text = first == std::string::npos ? std::string() : text.substr(first);
	// A blank line gives the question up; it does not reach the console either.
	if (text.empty())
	{
		SetStatusText("Cancelled");
		return;
	}
	answer(text);
}

void EditorMainWindow::ChooseMap()
{
	if (!EngineObj)
		return;
	// Used at once with the chosen file, or later as the answer typed in the command field. It
	// captures nothing but the window, because this method has returned by then.
	auto open = [this](const std::string& path) {
		Try("Open map", [&] {
			OpenMapFile(path);
			SetStatusText("Opened " + MapPath);
		});
	};
	std::unique_ptr<OpenFileDialog> chooser = OpenFileDialog::Create(this);
	chooser->SetTitle("Open map");
	std::string extension = EngineObj->Packages()->Files().MapExtension;
	chooser->AddFilter("Maps (*." + extension + ")", "*." + extension);
	chooser->AddFilter("All files", "*.*");
	chooser->SetInitialDirectory((std::filesystem::path(EngineObj->Session.LaunchInfo.RootFolderText) / "Maps").string());
	if (!chooser->Show())
	{
		if (chooser->Unavailable())
			AskInCommandField(NoFileChooserText, open);
		return;
	}
	open(chooser->Filename());
}

// Makes the folder on first use and returns the same one afterwards; the destructor removes it.
std::string EditorMainWindow::ScratchFolder()
{
	if (Scratch.empty())
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "VeltrinEditor-XXXXXX").string();
		// mkdtemp writes the final name over the X characters in place, so the pattern must be
		// writable and holds the folder's path afterwards.
		if (!mkdtemp(pattern.data()))
			Exception::Throw("Could not make a scratch folder for a new map in " + std::filesystem::temp_directory_path().string());
		Scratch = pattern;
	}
	return Scratch;
}

// Builds a minimal map in memory, saves it to the scratch folder and opens that file like any
// other, so the rest of the editor can rely on a document having a source file.
void EditorMainWindow::NewMap()
{
	if (!EngineObj)
		return;
	Try("New map", [&] {
		PackageManager* packages = EngineObj->Packages();
		// Raises for a missing class, so the lookups below stop the action before any object is
		// made.
		auto findClass = [packages](const char* name) {
			UClass* cls = packages->FindClass(NameString(name));
			if (!cls)
				Exception::Throw(std::string("The game has no class ") + name);
			return cls;
		};
		UClass* levelClass = findClass("Engine.Level");
		UClass* modelClass = findClass("Engine.Model");
		UClass* levelInfoClass = findClass("Engine.LevelInfo");

		// The level, its empty world and its level info, in a package of the game's file version.
		const std::string name = "Untitled";
		Package* map = GC::New<Package>(packages, NameString(name), std::string());
		GCRoot root(map);
		Package* engine = packages->GetPackage(NameString("Engine"));
		map->FileVersion = engine->FileVersion;
		map->LicenseeVersion = engine->LicenseeVersion;
		ULevel* level = UObject::Cast<ULevel>(map->NewObject(NameString("MyLevel"), levelClass, ObjectFlags::NoFlags, true));
		level->Model = UObject::Cast<UModel>(map->NewObject(NameString("Model0"), modelClass, ObjectFlags::NoFlags, true));
		ULevelInfo* info = UObject::Cast<ULevelInfo>(map->NewObject(NameString("LevelInfo0"), levelInfoClass, ObjectFlags::NoFlags, true));
		info->Level() = info;
		info->XLevel() = level;
		// Matches its place in the level: the info is the first actor pushed into the list.
		info->ActorIndex = 0;
		// The game the open map is played with, or the game's default.
		if (ULevelInfo* current = EngineObj->Maps.CurrentLevel.LevelInfo)
			info->DefaultGameType() = current->DefaultGameType();
		level->Actors.push_back(info);
		level->MapURL.Map = name + "." + packages->Files().MapExtension;

		std::string path = (std::filesystem::path(ScratchFolder()) / (name + "." + packages->Files().MapExtension)).string();
		map->Save(level, path);
		// This sets both paths to the scratch file. SourcePath keeps it, because a later save
		// reads the map from there.
		OpenMapFile(path);
		// The scratch file is no home: Save asks for a name.
		MapPath.clear();
		SetStatusText("New map: save it with Save map as...");
	});
}

// True means that the file was written. When the map has no file yet the request passes to
// SaveMapAs and the answer is false, even if the user then saves it there.
bool EditorMainWindow::SaveMap()
{
	if (!EngineObj || !EngineObj->Maps.CurrentLevel.Level)
	{
		SetStatusText("Save map: no map is open");
		return false;
	}
	if (MapPath.empty())
	{
		SaveMapAs();
		return false;
	}
	return SaveMapTo(MapPath);
}

void EditorMainWindow::SaveMapAs()
{
	if (!EngineObj || !EngineObj->Maps.CurrentLevel.Level)
	{
		SetStatusText("Save map as: no map is open");
		return;
	}
	auto save = [this](const std::string& path) { SaveMapTo(path); };
	std::unique_ptr<SaveFileDialog> chooser = SaveFileDialog::Create(this);
	chooser->SetTitle("Save map as");
	std::string extension = EngineObj->Packages()->Files().MapExtension;
	chooser->AddFilter("Maps (*." + extension + ")", "*." + extension);
	chooser->SetDefaultExtension(extension);
	chooser->SetInitialDirectory((std::filesystem::path(EngineObj->Session.LaunchInfo.RootFolderText) / "Maps").string());
	if (!MapPath.empty())
		chooser->SetFilename(std::filesystem::path(MapPath).filename().string());
	if (!chooser->Show())
	{
		if (chooser->Unavailable())
			AskInCommandField(NoSaveChooserText, save);
		return;
	}
	save(chooser->Filename());
}

// Writes the source file without the deleted actors, then opens the result as the new document. A
// bare name such as Test goes to the Maps folder under the game's root, with the map extension
// added if it has none. The return value tells of the writing; trouble with reopening shows in the
// status bar.
bool EditorMainWindow::SaveMapTo(const std::string& pathOrName)
{
	if (!EngineObj || !EngineObj->Maps.CurrentLevel.Level || SourcePath.empty())
	{
		SetStatusText("Save map: no map is open");
		return false;
	}
	namespace fs = std::filesystem;
	PackageManager* packages = EngineObj->Packages();
	fs::path path(pathOrName);
	if (!path.has_parent_path())
		path = packages->RootFolder / "Maps" / path;
	if (!path.has_extension())
		path += "." + packages->Files().MapExtension;
	bool saved = false;
	Try("Save map", [&] {
		SaveEditedMap(packages, SourcePath, DeletedActors, path.string());
		saved = true;
	});
	if (!saved)
		return false;
	std::string target = fs::absolute(path).string();
	// The views show the saved file from now on.
	Try("Save map", [&] {
		OpenMapFile(target);
		SetStatusText("Saved the map to " + target);
	});
	return true;
}

// Shares one selection among the four views; null clears it. It writes a status text of its own,
// so a caller with another message must set it afterwards.
void EditorMainWindow::SelectActor(UActor* actor)
{
	Selected = actor;
	for (EditorViewport* view : Grid->Views)
	{
		view->Selected = actor;
		view->Update();
	}
	if (actor)
		SetStatusText("Selected " + actor->Class->Name.ToString() + " " + actor->Name.ToString() + " at " + LocationText(actor->Location()));
	else
		SetStatusText("Nothing selected");
}

void EditorMainWindow::DeleteSelectedActor()
{
	UActor* actor = Selected;
	if (!EngineObj || !EngineObj->Maps.CurrentLevel.Level || !actor)
	{
		SetStatusText("Delete selected actor: no actor is selected");
		return;
	}
	Package* package = EngineObj->Maps.CurrentLevel.Package;
	size_t index = size_t(actor->ExportIndex);
	// The actor counts as part of the file when it belongs to the map's package and the export
	// slot at its index holds this very object. The index is tested for being negative before the
	// converted value is used.
	bool inFile = actor->Package == package && actor->ExportIndex >= 0 && index < package->ExportObjects.size() && package->ExportObjects[index] == actor;
	if (!inFile)
	{
		SetStatusText("Delete selected actor: " + actor->Name.ToString() + " was made by the game as the map began; it is not in the map's file");
		return;
	}
	if (actor == EngineObj->Maps.CurrentLevel.LevelInfo)
	{
		SetStatusText("Delete selected actor: the map's level info cannot be deleted");
		return;
	}
	RemoveFromLevel(actor);
	// Remembered by name, so that saving can find the actor in the file and a restored document
	// can remove it again.
	DeletedActors.insert(actor->Name);
	SelectActor(nullptr);
	SetStatusText("Deleted " + actor->Class->Name.ToString() + " " + actor->Name.ToString() + "; Save map writes it");
}

void EditorMainWindow::RemoveFromLevel(UActor* actor)
{
	ULevel* level = EngineObj->Maps.CurrentLevel.Level;
	for (UActor*& entry : level->Actors)
	{
		// The entry is set to null, not erased, so the other actors keep their positions. Code
		// that walks the list has to expect null entries.
		if (entry == actor)
			entry = nullptr;
	}
	level->Hash.RemoveActor(actor);
	actor->bDeleteMe() = true;
}

void EditorMainWindow::ShowAbout()
{
	// The pointer doubles as a guard: while the box is open, a second request does nothing. It
	// leads to a local object, so it is reset as soon as Exec returns.
	if (AboutBox)
		return;
	Dialog box(this);
	box.SetWindowTitle(std::string("About ") + ProgramName);
	const double width = 560.0, bannerHeight = 70.0;
	auto* banner = new ImageBox(&box);
	banner->SetImage(Image::LoadResource(BannerResourceName));
	banner->SetScaleMode(ImageBoxScaleMode::Contain);
	auto* name = new TextLabel(&box);
	name->SetText(ProgramName);
	auto* version = new TextLabel(&box);
	version->SetText(std::string("Version ") + ProgramVersion);
	auto* game = new TextLabel(&box);
	if (EngineObj)
	{
		const GameLaunchInfo& info = EngineObj->Session.LaunchInfo;
		std::string version = info.VersionText.empty() ? std::to_string(info.EngineVersion) : info.VersionText;
		game->SetText("Editing " + (info.Title.empty() ? info.GameName : info.Title) + " (engine version " + version + ")");
	}
	PushButton* ok = box.AddDialogButton(DialogButton::Ok);
	// The box is laid out downwards: the banner starts at 16, the labels at 98, and the button at
	// 178 after three rows of 24 and a gap of 8. That makes the box 226 high.
	double y = BoxMargin;
	banner->SetFrameGeometry(Rect(BoxMargin, y, width - 2.0 * BoxMargin, bannerHeight));
	y += bannerHeight + 12.0;
	for (TextLabel* label : { name, version, game })
	{
		label->SetFrameGeometry(Rect(BoxMargin, y, width - 2.0 * BoxMargin, 22.0));
		y += 24.0;
	}
	y += 8.0;
	ok->SetFrameGeometry(Rect(width - BoxMargin - BoxButtonWidth, y, BoxButtonWidth, BoxButtonHeight));
	box.SetFrameGeometry(CenteredOnScreen(width, y + BoxButtonHeight + BoxMargin));
	AboutBox = &box;
	box.Exec();
	AboutBox = nullptr;
}

void EditorMainWindow::ShowLog()
{
	if (LogBox)
		return;
	Dialog box(this);
	box.SetWindowTitle(std::string("Log - ") + ProgramName);
	auto* log = new LogView(&box);
	// The text is put together once, before the box opens; messages logged while it is open do not
	// appear in it.
	std::string text;
	for (const LogMessageLine& line : Logger::Get().Lines)
		text += Logger::FormatLine(line) + "\n";
	log->SetText(text);
	PushButton* ok = box.AddDialogButton(DialogButton::Ok);
	const double width = 800.0, height = 500.0;
	// Three margins are taken off: above the log, between log and button, and below the button. At
	// a height of 500 the log is 420 high and the button starts at 452.
	log->SetFrameGeometry(Rect(BoxMargin, BoxMargin, width - 2.0 * BoxMargin, height - 3.0 * BoxMargin - BoxButtonHeight));
	ok->SetFrameGeometry(Rect(width - BoxMargin - BoxButtonWidth, height - BoxMargin - BoxButtonHeight, BoxButtonWidth, BoxButtonHeight));
	box.SetFrameGeometry(CenteredOnScreen(width, height));
	LogBox = &box;
	box.Exec();
	LogBox = nullptr;
}

// Hands the map's file to the engine's own run loop, then opens the map again in the editor
// whether the game ran or failed.
void EditorMainWindow::PlayMap()
{
	if (!EngineObj || !EngineObj->Maps.CurrentLevel.Level || SourcePath.empty())
	{
		SetStatusText("Play map: no map is open");
		return;
	}
	// The game reads the file, where the deleted actors still are, so it would not play what the
	// views show.
	if (!DeletedActors.empty())
	{
		SetStatusText("Play map: the map has unsaved deletions; save it first");
		return;
	}
	// A copy, because reopening clears SourcePath while the status text still needs the name.
	std::string map = SourcePath;
	bool ran = false;
	std::string failure;
	try
	{
		// The game plays the map's file in its own window until that window closes.
		std::string startUrl = EngineObj->Session.LaunchInfo.StartUrl;
		EngineObj->Session.LaunchInfo.StartUrl = std::filesystem::path(map).filename().string();
		// Puts the start URL back, closes the game's window and lets the 3D view draw again, on a
		// normal end as well as on an error. It is destroyed after the MapFileFirst below, and
		// before the handler's body runs.
		struct Restore
		{
			Engine* EngineObj;
			std::string StartUrl;
			bool& Playing;
			~Restore()
			{
				EngineObj->Session.LaunchInfo.StartUrl = StartUrl;
				EngineObj->CloseWindow();
				Playing = false;
			}
		} restore { EngineObj, startUrl, Playing };
		Playing = true;
		// The game loads the level anew, so the editor drops its pointers into the old one first.
		Selected = nullptr;
		for (EditorViewport* view : Grid->Views)
			view->SetLevel(nullptr);
		// A close of an earlier play is no request to end this one.
		EngineObj->Session.QuitRequested = false;
		MapFileFirst first(EngineObj->Packages()->Files(), map);
		EngineObj->Run();
		ran = true;
	}
	catch (const std::exception& error)
	{
		failure = ErrorWindow::MessageOf(error);
		// The map loaded and its game began, but no player of it is in the level: the login failed, and
		// the engine's message names the game's reason.
		const LevelBinding& current = EngineObj->Maps.CurrentLevel;
		UPlayerPawn* player = EngineObj->Objects.Viewport ? EngineObj->Objects.Viewport->Actor().Get() : nullptr;
		// Both paths are normalized before comparing, so maps/./A and maps/A count as the same
		// file.
		bool begun = current.Package && std::filesystem::path(current.Package->Path).lexically_normal() == std::filesystem::path(map).lexically_normal() && current.LevelInfo && current.LevelInfo->bBegunPlay();
		if (begun && !(player && player->XLevel() == current.Level))
		{
			for (const char* engineWords : { "GameInfo login failed: ", "GameInfo prelogin failed: " })
			{
				// Strips the engine's words when the message starts with them: "GameInfo login
				// failed: full" ends up as "could not log in: full".
				if (failure.rfind(engineWords, 0) == 0)
					failure = failure.substr(std::string(engineWords).size());
			}
			failure = "could not log in: " + failure;
		}
		LogMessage("Play map: " + failure);
	}
	Try("Play map", [&] {
		OpenMapFile(map);
		// Set after the reload, so the outcome of the play is what stays in the bar unless the
		// reload itself fails.
		SetStatusText(ran ? "Played " + map : "Play map: " + failure);
	});
}
