#pragma once

#include "Editor/EditorViewport.h"
#include "VeltrinWidgets/MainWindow/MainWindow.h"

#include "Utils/URL.h"
#include "Utils/NameString.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Dialog;
class Engine;
class RenderDevice;
class RenderSubsystem;
class ToolbarButton;
class UActor;

// The four views of the editor in a grid (top, 3D / front, side), or one of them alone.
class ViewportGrid : public Widget
{
public:
	explicit ViewportGrid(Widget* parent);

	std::array<EditorViewport*, 4> Views{};
	// -1 shows all four.
	void ShowOnly(int index);
	int GetShownOnly() const { return ShownOnly; }

protected:
	void OnGeometryChanged() override;

private:
	int ShownOnly = -1;
};

// One entry of a menu of the editor's menu bar; an entry without text is a separator.
struct EditorMenuItem
{
	std::string Text;
	std::function<void()> Action;
};

struct EditorMenu
{
	std::string Name;
	std::vector<EditorMenuItem> Items;
};

// A button of one of the two tool bars ("top" or "left") with its text and icon.
struct EditorTool
{
	std::string Bar;
	std::string Text;
	std::string Icon;
	ToolbarButton* Button = nullptr;
};

// The editor's main window: the menus File, Edit, View, Tools and Help, the tool bars (New, Open and Save
// at the top; the selection tool and the four views on the left), the viewports of the engine's current
// map and the status bar, all drawn through a render device of the window's own for the chosen graphics
// interface. The map shown is a document: a file, the actors deleted since it was opened, and the file it
// is saved to. Closing the window leaves the toolkit's event loop; the owner then deletes it.
class EditorMainWindow : public MainWindow
{
public:
	// The window's size where the screen's is not known; otherwise it opens at the screen's size.
	static constexpr double Width = 1024.0;
	static constexpr double Height = 768.0;
	static constexpr const char* ProgramName = "Veltrin Editor";
	static constexpr const char* ProgramVersion = "0.9";

	// Opens the window, shown maximized (at the screen's size also where no window manager maximizes it);
	// raises when the render device cannot be made.
	EditorMainWindow(Engine* engine, RenderAPI api);
	~EditorMainWindow() override;

	// Makes the map (a map name as the game's URLs give it) the engine's current level and shows it in
	// every view. Raises when it cannot be loaded; the map open before stays open then, with its
	// selection and its unsaved deletions.
	void OpenMap(const std::string& mapText);
	// Opens a map by a path, the file as written, or by a bare map name, looked up in the game's map
	// folders first and then in the folder a map was last opened from by its path. Raises as OpenMap.
	void OpenMapFile(const std::string& pathOrName);
	// The map the editor opens at start: the map of the engine's start URL, the one the game starts on.
	// Empty when neither the launch information nor the game's LocalMap names one.
	std::string GetStartMap() const;
	// Asks for a map file and opens it; an error shows in the status bar, and the editor goes on. Where
	// no file chooser can be shown, the status bar asks for the path in the command field.
	void ChooseMap();
	// An empty map (a level with its level info and an empty world), made in a scratch folder and opened;
	// it has no file of its own until it is saved under a name.
	void NewMap();
	// Saves the map to its file (a new map asks for a name first): the file as it was opened, byte for
	// byte, with the actors deleted since marked so in its export table (SaveEditedMap); the old file stays
	// beside it as ".old". True when it was saved; the outcome shows in the status bar.
	bool SaveMap();
	// Asks for a file name (the file chooser, else the command field) and saves there.
	void SaveMapAs();
	// Saves to a path: a bare name goes into the game's Maps folder, and the map extension is added
	// when the name has none. The saved file is opened again and becomes the map's file.
	bool SaveMapTo(const std::string& pathOrName);
	// The file the map is saved to; empty for a new map.
	const std::string& GetMapPath() const { return MapPath; }

	// Selection: the views outline the actor; the status bar names its class, name and location.
	void SelectActor(UActor* actor);
	UActor* GetSelectedActor() const { return Selected; }
	// Deletes the selected actor from the map; the status bar says why when there is none or it cannot be.
	void DeleteSelectedActor();
	const std::set<NameString>& GetDeletedActors() const { return DeletedActors; }

	// Runs a line as a console command of the engine and shows its answer in the status bar; the
	// answer, or the text shown for a line nothing knows or one that failed.
	std::string RunCommand(const std::string& line);
	// Enter in the command field: the answer to a question the bar asks (a path), else a command.
	void EnterCommandLine(const std::string& line);
	// Asks in the status bar; the next line entered in the command field goes to the answer.
	void AskInCommandField(const std::string& question, std::function<void(const std::string&)> answer);
	bool IsAsking() const { return bool(PendingAnswer); }
	void SetStatusText(const std::string& text);
	const std::string& GetStatusText() const;

	// The menus and tool buttons as the window holds them. RunMenuItem runs an item by its menu's name
	// and its text; false when there is none.
	const std::vector<EditorMenu>& GetMenus() const { return Menus; }
	const std::vector<EditorTool>& GetTools() const { return Tools; }
	bool RunMenuItem(const std::string& menu, const std::string& item);

	// Help > About: the banner, the program's name and version, and Ok. Runs until closed; the box is
	// reachable while it runs.
	void ShowAbout();
	Dialog* GetAboutBox() const { return AboutBox; }
	// Tools > Log: the log of the run in a window of its own until it is closed.
	void ShowLog();
	Dialog* GetLogBox() const { return LogBox; }
	// Tools > Play map: the current map in the game's window, until that window closes; then the editor
	// opens the map again. The status bar says "Played PATH" only for a game that ran; for one that could
	// not start it gives the reason ("Play map: could not log in: ..." when the map loaded and no player
	// could join it).
	void PlayMap();

	// The views' colours, in the section "VeltrinEditor.Viewports" of the game's system ini (keys named as
	// ViewColorKeys), read through the typed getters; a change is written back as text.
	static constexpr const char* ViewColorSection = "VeltrinEditor.Viewports";
	static const std::array<const char*, 6> ViewColorKeys;
	const EditorViewColors& GetViewColors() const { return ViewColors; }
	void SetViewColors(const EditorViewColors& colors);
	// View > Toggle viewport background: between the default dark background and a light one.
	void ToggleViewBackground();

	static constexpr const char* NoFileChooserText = "Open map: no file chooser can be shown on this desktop: type a map name or path in the command field and press Enter";
	static constexpr const char* NoSaveChooserText = "Save map as: no file chooser can be shown on this desktop: type a file name or path in the command field and press Enter";

	ViewportGrid* GetViewports() const { return Grid; }
	RenderDevice* GetRenderDevice() const { return Device.get(); }
	RenderSubsystem* GetScene() const { return Scene.get(); }
	bool IsClosed() const { return Closed; }

protected:
	void OnClose() override;

private:
	void CreateMenus();
	void CreateTools();
	// The scene of the engine's current level in the 3D view, from the view's camera.
	bool DrawScene(EditorViewport& view, Canvas* canvas);
	void LoadViewColors();
	// The document of a map file (taken as written) in place of the open one, through the engine's map
	// loading with url; the open one stays when the file cannot be loaded.
	void LoadDocument(const std::string& file, URL url);
	// The engine's current level from a map file and the views on it, the document's file with it.
	void LoadLevel(const std::string& file, URL url);
	// Takes the actor off the level the views show (the save marks it in the file).
	void RemoveFromLevel(UActor* actor);
	void SetSelectTool(bool on);
	// Runs an action whose error shows in the status bar after the prefix.
	void Try(const std::string& prefix, const std::function<void()>& action);
	std::string ScratchFolder();

	Engine* EngineObj = nullptr;
	std::unique_ptr<RenderDevice> Device;
	std::unique_ptr<RenderSubsystem> Scene;
	bool SceneFailed = false;
	bool Playing = false;
	ViewportGrid* Grid = nullptr;
	bool Closed = false;

	std::vector<EditorMenu> Menus;
	std::vector<EditorTool> Tools;
	EditorViewColors ViewColors;
	bool ClickSelects = true;
	ToolbarButton* SelectButton = nullptr;
	UActor* Selected = nullptr;
	std::function<void(const std::string&)> PendingAnswer;
	Dialog* AboutBox = nullptr;
	Dialog* LogBox = nullptr;

	// The document: the file it was read from, the file it is saved to (empty until a new map has a
	// name), and the names of the actors deleted since.
	std::string SourcePath;
	std::string MapPath;
	std::set<NameString> DeletedActors;
	// The folder a map was last opened from by its path: bare map names not in the game's map folders
	// are looked up there.
	std::string OpenedFolder;
	std::string Scratch;
};
